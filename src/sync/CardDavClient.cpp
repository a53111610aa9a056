#include "CardDavClient.h"

#include "DavXml.h"

namespace kinfile {

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

const Headers xmlHeaders(const char* depth)
{
    Headers h{{"Content-Type", "application/xml; charset=utf-8"}};
    if (depth)
        h.append(qMakePair(QByteArray("Depth"), QByteArray(depth)));
    return h;
}

QString statusText(const HttpResponse& r)
{
    return QString::number(r.status);
}

bool failed(const HttpResponse& r, DavError* error)
{
    if (r.ok())
        return false;
    if (error)
        *error = DavError{r.failure, r.status, r.error, r.certificateFingerprint};
    return true;
}

void setError(DavError* error, const HttpResponse& r, const QString& what)
{
    if (error)
        *error = DavError{HttpFailure::None, r.status, what, {}};
}

QString unquotedOrSame(const QString& etag)
{
    return etag.trimmed();
}

bool isCollection(const DavResponse& r)
{
    return r.has(r.property(DavNamespace, "resourcetype"), DavNamespace, "collection");
}

bool isAddressBook(const DavResponse& r)
{
    return r.has(r.property(DavNamespace, "resourcetype"), CardDavNamespace, "addressbook");
}

QUrl withTrailingSlash(QUrl url)
{
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

std::optional<Multistatus> propfind(HttpClient& http, const QUrl& url, const char* depth,
                                    const QList<QPair<const char*, const char*>>& props,
                                    QUrl* answeredAt, DavError* error)
{
    const HttpResponse r = http.send("PROPFIND", url, xmlHeaders(depth), propfindBody(props));
    if (failed(r, error))
        return std::nullopt;
    if (r.status != 207) {
        setError(error, r,
                 QStringLiteral("The server at %1 answered %2 to a request for its properties.")
                     .arg(HttpClient::shown(url), statusText(r)));
        return std::nullopt;
    }
    QString why;
    auto ms = parseMultistatus(r.body, &why);
    if (!ms) {
        setError(error, r,
                 QStringLiteral("The answer of the server at %1 could not be read: %2.")
                     .arg(HttpClient::shown(url), why));
        return std::nullopt;
    }
    if (answeredAt)
        *answeredAt = r.url;
    return ms;
}

} // namespace

CardDavClient::CardDavClient(HttpClient& http, QUrl addressBook)
    : m_http(http), m_book(withTrailingSlash(addressBook))
{
}

QUrl CardDavClient::urlOf(const QString& path) const
{
    QUrl url = m_book;
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString CardDavClient::pathOf(const QString& href) const
{
    const QUrl url = m_book.resolved(QUrl(href, QUrl::TolerantMode));
    if (url.host().compare(m_book.host(), Qt::CaseInsensitive) != 0 || url.port() != m_book.port())
        return {};
    return url.path(QUrl::FullyDecoded);
}

QUrl CardDavClient::discover(HttpClient& http, const QUrl& start, DavError* error)
{
    const QList<QPair<const char*, const char*>> first{{DavNamespace, "resourcetype"},
                                                       {DavNamespace, "current-user-principal"},
                                                       {CardDavNamespace, "addressbook-home-set"}};
    QUrl at = start;
    DavError quiet;
    QString principal, home;
    auto ms = propfind(http, start, "0", first, &at, &quiet);
    if (!ms && quiet.failure != HttpFailure::None) {
        if (error)
            *error = quiet;
        return {};
    }
    // What the address itself answered says most when nothing else is found.
    const DavError firstAnswer = ms ? DavError{} : quiet;
    const auto readHomes = [&](const Multistatus& m, const QUrl& base) {
        for (const DavResponse& r : m.responses) {
            if (isAddressBook(r) && !r.hrefs.isEmpty())
                return base.resolved(QUrl(r.hrefs.first()));
            if (const DavProperty* p = r.property(DavNamespace, "current-user-principal");
                p && !p->hrefs.isEmpty())
                principal = base.resolved(QUrl(p->hrefs.first())).toString();
            if (const DavProperty* p = r.property(CardDavNamespace, "addressbook-home-set");
                p && !p->hrefs.isEmpty())
                home = base.resolved(QUrl(p->hrefs.first())).toString();
        }
        return QUrl();
    };
    if (ms) {
        if (const QUrl book = readHomes(*ms, at); book.isValid())
            return book;
    }
    if (principal.isEmpty() && home.isEmpty()) {
        QUrl wellKnown = start;
        wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
        if (auto wk = propfind(http, wellKnown, "0", first, &at, &quiet)) {
            if (const QUrl book = readHomes(*wk, at); book.isValid())
                return book;
        } else if (quiet.failure == HttpFailure::Auth) {
            if (error)
                *error = quiet;
            return {};
        }
    }
    if (home.isEmpty() && !principal.isEmpty()) {
        if (auto p = propfind(http, QUrl(principal), "0",
                              {{CardDavNamespace, "addressbook-home-set"}}, &at, &quiet))
            readHomes(*p, at);
    }
    // The home's address books; the URL given may itself be a home.
    const QUrl homeUrl = home.isEmpty() ? at : QUrl(home);
    if (auto list = propfind(http, homeUrl, "1", {{DavNamespace, "resourcetype"}}, &at, &quiet)) {
        for (const DavResponse& r : list->responses)
            if (isAddressBook(r) && !r.hrefs.isEmpty())
                return at.resolved(QUrl(r.hrefs.first()));
    }
    if (error) {
        if (quiet.failure == HttpFailure::Auth)
            *error = quiet;
        else if (firstAnswer.isSet() && firstAnswer.status != 404)
            *error = firstAnswer;
        else
            *error = DavError{
                quiet.failure,
                quiet.status,
                QStringLiteral("No address book was found at %1.").arg(HttpClient::shown(start)),
                {}};
    }
    return {};
}

bool CardDavClient::multistatus(const HttpResponse& r, Multistatus& out, DavError* error) const
{
    if (failed(r, error))
        return false;
    if (r.status != 207) {
        setError(error, r,
                 QStringLiteral("The server at %1 answered %2.")
                     .arg(HttpClient::shown(r.url), statusText(r)));
        return false;
    }
    QString why;
    auto ms = parseMultistatus(r.body, &why);
    if (!ms) {
        setError(error, r,
                 QStringLiteral("The answer of the server at %1 could not be read: %2.")
                     .arg(HttpClient::shown(r.url), why));
        return false;
    }
    out = std::move(*ms);
    return true;
}

bool CardDavClient::syncCollection(const QString& token, DavListing& listing, bool* unsupported,
                                   DavError* error)
{
    *unsupported = false;
    const HttpResponse r =
        m_http.send("REPORT", m_book, xmlHeaders("1"), syncCollectionBody(token));
    if (r.ok() && r.status != 207 && r.status >= 400 && r.status < 500) {
        // Not offered (400, 403, 405, 501...) or the token has expired (403/409 valid-sync-token).
        *unsupported = true;
        return false;
    }
    if (r.ok() && r.status == 501) {
        *unsupported = true;
        return false;
    }
    Multistatus ms;
    if (!multistatus(r, ms, error))
        return false;
    listing = DavListing{};
    listing.delta = !token.isEmpty();
    listing.syncToken = ms.syncToken;
    const QString self = m_book.path(QUrl::FullyDecoded);
    for (const DavResponse& resp : ms.responses) {
        if (resp.hrefs.isEmpty())
            continue;
        const QString path = pathOf(resp.hrefs.first());
        if (path.isEmpty() || path == self || path + QLatin1Char('/') == self)
            continue;
        if (resp.status == 404) {
            listing.removed.append(path);
            continue;
        }
        if (isCollection(resp))
            continue;
        if (const DavProperty* p = resp.property(DavNamespace, "getetag"))
            listing.etags.insert(path, unquotedOrSame(p->text));
        else if (resp.status == 0 || resp.status == 200)
            listing.etags.insert(path, QString()); // changed, ETag not given
    }
    if (listing.syncToken.isEmpty()) {
        *unsupported = true;
        return false;
    }
    return true;
}

bool CardDavClient::listEtags(DavListing& listing, DavError* error)
{
    const HttpResponse r =
        m_http.send("PROPFIND", m_book, xmlHeaders("1"),
                    propfindBody({{DavNamespace, "resourcetype"}, {DavNamespace, "getetag"}}));
    Multistatus ms;
    if (!multistatus(r, ms, error))
        return false;
    listing = DavListing{};
    const QString self = m_book.path(QUrl::FullyDecoded);
    for (const DavResponse& resp : ms.responses) {
        if (resp.hrefs.isEmpty())
            continue;
        const QString path = pathOf(resp.hrefs.first());
        if (path.isEmpty() || path == self || path + QLatin1Char('/') == self || isCollection(resp))
            continue;
        const DavProperty* p = resp.property(DavNamespace, "getetag");
        listing.etags.insert(path, p ? unquotedOrSame(p->text) : QString());
    }
    return true;
}

bool CardDavClient::multiget(const QStringList& paths, QList<DavCard>& cards, qint64 maxCardBytes,
                             DavError* error)
{
    QStringList hrefs;
    for (const QString& p : paths)
        hrefs.append(urlOf(p).path(QUrl::FullyEncoded));
    const HttpResponse r = m_http.send("REPORT", m_book, xmlHeaders("1"), multigetBody(hrefs));
    Multistatus ms;
    if (!multistatus(r, ms, error))
        return false;
    for (const DavResponse& resp : ms.responses) {
        for (const QString& href : resp.hrefs) {
            DavCard card;
            card.path = pathOf(href);
            if (card.path.isEmpty() || !paths.contains(card.path))
                continue;
            const DavProperty* data = resp.property(CardDavNamespace, "address-data");
            const DavProperty* etag = resp.property(DavNamespace, "getetag");
            if (!data) {
                card.status = resp.status ? resp.status : 404;
            } else {
                card.data = data->text.toUtf8();
                card.etag = etag ? unquotedOrSame(etag->text) : QString();
                if (card.data.size() > maxCardBytes) {
                    card.data.clear();
                    card.status = 413;
                }
            }
            cards.append(card);
        }
    }
    return true;
}

bool CardDavClient::put(const QString& path, const QByteArray& card, const QString& ifMatch,
                        DavWrite& result, DavError* error)
{
    Headers h{{"Content-Type", "text/vcard; charset=utf-8"}};
    if (ifMatch.isEmpty())
        h.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        h.append(qMakePair(QByteArray("If-Match"), ifMatch.toUtf8()));
    const HttpResponse r = m_http.send("PUT", urlOf(path), h, card);
    if (failed(r, error))
        return false;
    result = DavWrite{r.status, QString::fromUtf8(r.header("etag")).trimmed()};
    // A weak ETag says nothing of the bytes stored.
    if (result.etag.startsWith(QLatin1String("W/")))
        result.etag.clear();
    if ((r.status >= 200 && r.status < 300) || r.status == 412 || r.status == 404)
        return true;
    setError(error, r,
             QStringLiteral("The server at %1 refused to store a card (%2).")
                 .arg(HttpClient::shown(urlOf(path)), statusText(r)));
    return false;
}

bool CardDavClient::remove(const QString& path, const QString& ifMatch, DavWrite& result,
                           DavError* error)
{
    Headers h;
    if (!ifMatch.isEmpty())
        h.append(qMakePair(QByteArray("If-Match"), ifMatch.toUtf8()));
    const HttpResponse r = m_http.send("DELETE", urlOf(path), h);
    if (failed(r, error))
        return false;
    result = DavWrite{r.status, {}};
    if ((r.status >= 200 && r.status < 300) || r.status == 412 || r.status == 404)
        return true;
    setError(error, r,
             QStringLiteral("The server at %1 refused to delete a card (%2).")
                 .arg(HttpClient::shown(urlOf(path)), statusText(r)));
    return false;
}

} // namespace kinfile
