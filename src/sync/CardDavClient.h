// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HttpClient.h"

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

namespace kinfile {

// The members of an address book and their ETags: all of them, or (with a sync token)
// those changed and removed since the token was given.
struct DavListing
{
    bool delta = false;
    // Card path -> ETag; in UTF-8 and at their size, as a listing may name a million cards.
    QHash<QString, QByteArray> etags;
    QStringList removed; // card paths, in a delta
    QStringList foreign; // hrefs named that are not cards of the address book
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
    Q_DECLARE_TR_FUNCTIONS(kinfile::CardDavClient)

public:
    CardDavClient(HttpClient& http, QUrl addressBook);

    const QUrl& addressBook() const { return m_book; }
    QUrl urlOf(const QString& path) const;
    // The decoded path of the card that `href` names, when it is a direct member of the
    // address book (its path and one segment, on its server, once dot segments and
    // percent-encoding are resolved); empty for anything else, which is never asked for.
    QString pathOf(const QString& href) const;

    // Finds the address book from a URL that may be a server's root, a principal or an
    // address-book home, through current-user-principal and addressbook-home-set.
    static Result<QUrl> discover(HttpClient& http, const QUrl& start);

    // sync-collection; nothing when the server does not offer it or has expired the token
    // (the caller then lists with PROPFIND).
    Result<std::optional<DavListing>> syncCollection(const QString& token);
    Result<DavListing> listEtags();
    Result<QList<DavCard>> multiget(const QStringList& paths, qint64 maxCardBytes);
    // ifMatch empty: create, with If-None-Match: *.
    Result<DavWrite> put(const QString& path, const QByteArray& card, const QString& ifMatch);
    Result<DavWrite> remove(const QString& path, const QString& ifMatch);

private:
    bool isMember(const QString& path) const;
    bool isSelf(const QString& href) const;
    // Adds a response of a listing to it: a card of the address book, or a foreign href.
    void take(DavListing& listing, const struct DavResponse& response) const;
    // A REPORT or PROPFIND (depth 1) of the address book whose 207 answer is read as it
    // arrives, each response handed to `each`; gives the answer's sync token.
    Result<QString> streamed(const QByteArray& verb, const QByteArray& body,
                             const std::function<void(struct DavResponse&&)>& each,
                             qsizetype maxText, int* status);
    // PUT or DELETE: 2xx done, 412 changed meanwhile and 404 gone are answers, not failures.
    Result<DavWrite> write(const QByteArray& verb, const QString& path,
                           const QList<QPair<QByteArray, QByteArray>>& headers,
                           const QByteArray& card, const QString& refusal);

    HttpClient& m_http;
    QUrl m_book;
};

} // namespace kinfile
