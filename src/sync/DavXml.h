// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <functional>

namespace kinfile {

inline constexpr const char* DavNamespace = "DAV:";
inline constexpr const char* CardDavNamespace = "urn:ietf:params:xml:ns:carddav";
inline constexpr const char* CalDavNamespace = "urn:ietf:params:xml:ns:caldav";

// One property of a multistatus response, as far as a client of address books needs it.
struct DavProperty
{
    QString ns;
    QString name;
    int status = 200;        // of its propstat
    QString text;            // its text, for getetag, address-data, sync-token
    QStringList hrefs;       // hrefs within it (current-user-principal, addressbook-home-set)
    QStringList descendants; // "{ns}name" of the elements within it (resourcetype, reports)
    bool truncated = false;  // the text was longer than the reader keeps
};

struct DavResponse
{
    QStringList hrefs; // usually one
    int status = 0;    // of the response itself, when it has one (404 in a sync report)
    QList<DavProperty> properties;

    const DavProperty* property(const char* ns, const char* name) const; // with status 2xx
    bool has(const DavProperty* p, const char* ns, const char* name) const;
};

struct Multistatus
{
    QList<DavResponse> responses;
    QString syncToken;
};

// Reads a 207 Multi-Status body as it arrives, in pieces of any size, and hands each
// response over as soon as it ends: a listing of a million cards is never held whole, only
// what the caller keeps of it. A text longer than maxTextSize is cut there and marked.
class MultistatusReader final
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::MultistatusReader)

public:
    explicit MultistatusReader(std::function<void(DavResponse&&)> onResponse,
                               qsizetype maxTextSize = qsizetype(64) << 20);
    MultistatusReader(const MultistatusReader&) = delete;
    MultistatusReader& operator=(const MultistatusReader&) = delete;

    // False once the body can no longer be a multistatus.
    bool feed(const QByteArray& piece);
    // At the end of the body: its sync token, or why it was not a whole multistatus.
    Result<QString> finish();
    const QString& error() const { return m_error; }

private:
    enum class Open
    {
        Root,
        Response,
        SyncToken,
        Href,
        Status,
        Propstat,
        Prop,
        PropstatStatus,
        Property,
        InProperty,
        PropertyHref,
        Other
    };
    bool read();
    void start();
    void end();
    void text(QStringView piece);

    QXmlStreamReader m_xml;
    std::function<void(DavResponse&&)> m_onResponse;
    qsizetype m_maxText;
    QList<Open> m_open;
    DavResponse m_response;
    QList<DavProperty> m_props;
    DavProperty m_property;
    int m_propstatStatus = 200;
    QString m_href, m_status, m_syncToken, m_error;
    bool m_done = false;
};

// Reads a whole 207 Multi-Status body; fails, with the reason, when it is not well-formed XML
// or not a multistatus.
Result<Multistatus> parseMultistatus(const QByteArray& body);

// The number of an HTTP status line such as "HTTP/1.1 404 Not Found"; 0 when there is none.
int statusOfLine(const QString& line);

// Request bodies.
QByteArray propfindBody(const QList<QPair<const char*, const char*>>& properties);
QByteArray syncCollectionBody(const QString& syncToken);
QByteArray multigetBody(const QStringList& encodedHrefs);

// Whether an error answer names the precondition valid-sync-token (the token has expired).
bool namesInvalidSyncToken(const QByteArray& body);

} // namespace kinfile
