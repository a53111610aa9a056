#pragma once

#include "HttpClient.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace kinfile {

// What went wrong in one exchange with the server, for the user.
struct DavError
{
    HttpFailure failure = HttpFailure::None;
    int status = 0;
    QString message;
    QByteArray certificateFingerprint; // of a certificate that was refused
    bool isSet() const { return !message.isEmpty(); }
};

// The members of an address book and their ETags: all of them, or (with a sync token)
// those changed and removed since the token was given.
struct DavListing
{
    bool delta = false;
    QHash<QString, QString> etags; // card path -> ETag
    QStringList removed;           // card paths, in a delta
    QString syncToken;
};

struct DavCard
{
    QString path;
    QString etag;
    QByteArray data;
    int status = 200; // 404: not there any more
};

struct DavWrite
{
    int status = 0; // 201/204 done, 412 changed meanwhile, 404 gone
    QString etag;   // the new one, when the server gave it
};

// The CardDAV requests a sync needs, on one address book. Card paths are the decoded
// paths of the cards on the address book's server.
class CardDavClient final
{
public:
    CardDavClient(HttpClient& http, QUrl addressBook);

    const QUrl& addressBook() const { return m_book; }
    QUrl urlOf(const QString& path) const;
    QString pathOf(const QString& href) const; // empty for an href on another server

    // Finds the address book from a URL that may be a server's root, a principal or an
    // address-book home, through current-user-principal and addressbook-home-set.
    static QUrl discover(HttpClient& http, const QUrl& start, DavError* error);

    // sync-collection; false with *unsupported set when the server does not offer it or
    // has expired the token (the caller then lists with PROPFIND).
    bool syncCollection(const QString& token, DavListing& listing, bool* unsupported,
                        DavError* error);
    bool listEtags(DavListing& listing, DavError* error);
    bool multiget(const QStringList& paths, QList<DavCard>& cards, qint64 maxCardBytes,
                  DavError* error);
    // ifMatch empty: create, with If-None-Match: *.
    bool put(const QString& path, const QByteArray& card, const QString& ifMatch, DavWrite& result,
             DavError* error);
    bool remove(const QString& path, const QString& ifMatch, DavWrite& result, DavError* error);

private:
    bool multistatus(const HttpResponse& response, struct Multistatus& out, DavError* error) const;

    HttpClient& m_http;
    QUrl m_book;
};

} // namespace kinfile
