// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CardDavClient.h"

#include "DavXml.h"

#include <QSet>

namespace kinfile {

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// A null depth leaves the Depth header out; "0" asks about the resource itself and "1" about its
// direct members as well.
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

Failure serverError(QString text)
{
    return httpFailure(HttpFailure::Server, std::move(text));
}

// Takes off surrounding whitespace and nothing else: the quotes belong to the ETag and must stay,
// because put() and remove() send the text back as it is in If-Match.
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

// An encoded path with the percent-encoding of unreserved characters undone (so that %2E
// is a dot) and its dot segments resolved.
QString normalPath(const QString& encoded)
{
    QString decoded;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        const QChar c = encoded.at(i);
        // An escape needs two characters after the percent sign. One that is cut short or not
        // hexadecimal falls through to the end of the loop and is copied as it stands.
        if (c == QLatin1Char('%') && i + 2 < encoded.size()) {
            bool ok = false;
            const int value = encoded.mid(i + 1, 2).toInt(&ok, 16);
            const QChar d(value);
            // The limit of 128 matters because a higher value is one byte of a UTF-8 sequence, not
            // a character: %E9 alone would otherwise pass isLetterOrNumber() as an accented
            // letter.
            if (ok && value < 128 &&
                (d.isLetterOrNumber() || d == QLatin1Char('-') || d == QLatin1Char('.') ||
                 d == QLatin1Char('_') || d == QLatin1Char('~'))) {
                decoded += d;
                i += 2;
                continue;
            }
            // Other escapes stay encoded, in upper case so that %2f and %2F compare equal. An
            // encoded slash must not be decoded here, or the split below would take it for a
            // separator.
            if (ok) {
                decoded += encoded.mid(i, 3).toUpper();
                i += 2;
                continue;
            }
        }
        decoded += c;
    }
    QStringList out;
    const QStringList segments = decoded.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString& s = segments.at(i);
        const bool last = i + 1 == segments.size();
        if (s == QLatin1String(".")) {
            // A dot segment at the end still names a directory, so the empty segment keeps the
            // final slash: /a/. becomes /a/.
            if (last)
                out.append(QString());
        } else if (s == QLatin1String("..")) {
            // The first entry is the empty text before the leading slash and is kept, so a path
            // cannot climb above the root: /a/../../b gives /b.
            if (out.size() > 1)
                out.removeLast();
            if (last)
                out.append(QString());
        } else {
            out.append(s);
        }
    }
    return out.join(QLatin1Char('/'));
}

// Relative hrefs and prefix tests depend on the slash. Without it, x.vcf resolved against
// /dav/book would give /dav/x.vcf, and /dav/book2/x.vcf would seem to lie inside /dav/book.
QUrl withTrailingSlash(QUrl url)
{
    if (!url.path().endsWith(QLatin1Char('/')))
        url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

// A PROPFIND's multistatus, where it came from after redirects, and the HTTP status when
// it was not 207.
Result<Multistatus> propfind(HttpClient& http, const QUrl& url, const char* depth,
                             const QList<QPair<const char*, const char*>>& props, QUrl* answeredAt,
                             int* status = nullptr)
{
    const Result<HttpResponse> r =
        http.send("PROPFIND", url, xmlHeaders(depth), propfindBody(props));
    if (!r)
        return r.failure();
    // Stored before the check for 207, so that discover() can tell a 404 from a 503 although both
    // come back as a failure. When no answer arrived at all, the caller's value stays.
    if (status)
        *status = r->status;
    if (r->status != 207)
        return serverError(
            CardDavClient::tr("The server at %1 answered %2 to a request for its properties.")
                .arg(HttpClient::shown(url), statusText(*r)));
    auto ms = parseMultistatus(r->body);
    if (!ms)
        return serverError(
            CardDavClient::tr("The answer of the server at %1 could not be read: %2.")
                .arg(HttpClient::shown(url), ms.errorText()));
    // Hrefs in the answer are relative to the address that gave it, so callers resolve them
    // against this one and not against the address they asked. On a failure it is left untouched.
    if (answeredAt)
        *answeredAt = r->url;
    return ms;
}

Failure wrongAddress(QString text)
{
    return httpFailure(HttpFailure::Address, std::move(text));
}

bool isRoot(const QUrl& url)
{
    return url.path().isEmpty() || url.path() == QLatin1String("/");
}

} // namespace

CardDavClient::CardDavClient(HttpClient& http, QUrl addressBook)
    : m_http(http), m_book(withTrailingSlash(addressBook))
{
}

QUrl CardDavClient::urlOf(const QString& path) const
{
    QUrl url = m_book;
    // The path is already decoded, so a percent sign in it is an ordinary character and must be
    // encoded again: a card named 50%.vcf is asked for as 50%25.vcf.
    url.setPath(path, QUrl::DecodedMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

QString CardDavClient::pathOf(const QString& href) const
{
    // The href may be a full URL, an absolute path or relative to the address book; resolving it
    // first lets the checks below treat the three alike.
    const QUrl url = m_book.resolved(QUrl(href.trimmed(), QUrl::StrictMode));
    if (!url.isValid() || !HttpClient::sameOrigin(url, m_book))
        return {};
    // Both paths are compared while still encoded and normalized the same way. With the book at
    // /dav/book/, the href /dav/./book/J%c3%bcrgen.vcf becomes /dav/book/J%C3%BCrgen.vcf, leaves
    // J%C3%BCrgen.vcf as the rest, and comes back decoded as /dav/book/Jürgen.vcf.
    const QString book = normalPath(m_book.path(QUrl::FullyEncoded));
    const QString path = normalPath(url.path(QUrl::FullyEncoded));
    if (!path.startsWith(book))
        return {};
    const QString rest = path.mid(book.size());
    // An empty rest is the address book itself, and a slash in it means a subcollection or
    // something deeper.
    if (rest.isEmpty() || rest.contains(QLatin1Char('/')))
        return {};
    // An encoded slash, backslash or NUL would name another place once a server decodes it.
    const QString name = QUrl::fromPercentEncoding(rest.toLatin1());
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QChar(0)) || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return QUrl::fromPercentEncoding(book.toLatin1()) + name;
}

// Tells whether the href names the address book itself, with or without its final slash. take()
// needs this because a listing of depth 1 may include the collection, which pathOf() answers with
// an empty path just as it does a stranger.
bool CardDavClient::isSelf(const QString& href) const
{
    const QUrl url = m_book.resolved(QUrl(href.trimmed(), QUrl::StrictMode));
    QString path = normalPath(url.path(QUrl::FullyEncoded));
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return url.isValid() && HttpClient::sameOrigin(url, m_book) &&
           path == normalPath(m_book.path(QUrl::FullyEncoded));
}

bool CardDavClient::isMember(const QString& path) const
{
    // A round trip: the path is encoded into a URL and read back through pathOf(), and must come
    // out unchanged. For /dav/book/a/../b.vcf it comes back as /dav/book/b.vcf, so the path is
    // refused. multiget() and write() check this before they send a request for a card.
    return !path.isEmpty() && pathOf(urlOf(path).toString(QUrl::FullyEncoded)) == path;
}

Result<QUrl> CardDavClient::discover(HttpClient& http, const QUrl& start)
{
    const QList<QPair<const char*, const char*>> props{{DavNamespace, "resourcetype"},
                                                       {DavNamespace, "current-user-principal"},
                                                       {CardDavNamespace, "addressbook-home-set"}};
    const QString given = HttpClient::shown(start);
    // An href of the server's is followed only on the server the user named.
    const auto onSameServer = [&](const QUrl& base, const QString& href) -> Result<QUrl> {
        // The origin is compared with the address the user gave, not with the base, so a redirect
        // on the way does not widen what may be followed.
        const QUrl url = withTrailingSlash(base.resolved(QUrl(href.trimmed())));
        if (!url.isValid() || !HttpClient::sameOrigin(url, start))
            return httpFailure(HttpFailure::Redirects,
                               CardDavClient::tr("The server at %1 named %2 as the place of the "
                                                 "address books, which is another server; nothing "
                                                 "was sent there.")
                                   .arg(given, HttpClient::shown(url)));
        return url;
    };
    // Picks the response that speaks of the requested resource, comparing paths with the final
    // slash evened out. If none matches, the first one stands in; null means that the multistatus
    // held no response.
    const auto selfOf = [](const Multistatus& ms, const QUrl& at) -> const DavResponse* {
        for (const DavResponse& r : ms.responses)
            if (!r.hrefs.isEmpty() &&
                withTrailingSlash(at.resolved(QUrl(r.hrefs.first()))).path() ==
                    withTrailingSlash(at).path())
                return &r;
        return ms.responses.isEmpty() ? nullptr : &ms.responses.first();
    };

    // From here on this is the address that answered last, after redirects; the hrefs found below
    // are resolved against it.
    QUrl at = start;
    int status = 0;
    Result<Multistatus> ms = propfind(http, start, "0", props, &at, &status);
    // A Server failure does not end the search yet: the root may refuse PROPFIND while the
    // well-known address answers it. Other kinds of failure are returned at once.
    if (!ms && !failedWith(ms.failure(), HttpFailure::Server))
        return ms.failure();
    const DavResponse* self = ms ? selfOf(*ms, at) : nullptr;
    // The HTTP status may be 207 while the response inside says 404; both ways of saying so lead
    // to the same message below.
    if (self && self->status == 404)
        status = 404;
    if (!isRoot(start)) {
        if (status == 404 || status == 410)
            return wrongAddress(CardDavClient::tr("There is no address book at %1: the server "
                                                  "answered %2 (not found).")
                                    .arg(given)
                                    .arg(status));
        // Statuses such as 405 or 501 mean that the address does not speak WebDAV, so the user
        // must correct it. 500 and 503 may pass, and an unreadable 207 is not a matter of the
        // address either; these keep their Server failure.
        if (!ms && status >= 400 && status != 500 && status != 503)
            return wrongAddress(CardDavClient::tr("%1 is not the address of a CardDAV server: it "
                                                  "answered %2 to a WebDAV request.")
                                    .arg(given)
                                    .arg(status));
        if (!ms)
            return ms.failure();
    }
    QString principal, home;
    if (self) {
        // The address given is already an address book, so nothing more is asked. What is returned
        // is the place after redirects.
        if (isAddressBook(*self))
            return withTrailingSlash(at);
        if (self->has(self->property(DavNamespace, "resourcetype"), CalDavNamespace, "calendar"))
            return wrongAddress(
                CardDavClient::tr("%1 is a calendar, not an address book.").arg(given));
        if (const DavProperty* p = self->property(DavNamespace, "current-user-principal");
            p && !p->hrefs.isEmpty())
            principal = p->hrefs.first();
        if (const DavProperty* p = self->property(CardDavNamespace, "addressbook-home-set");
            p && !p->hrefs.isEmpty())
            home = p->hrefs.first();
    }
    // Only a server's root or a principal is searched; any other address must be the
    // address book itself, or a typing slip would sync with an address book never named.
    const bool principalHere =
        self &&
        (self->has(self->property(DavNamespace, "resourcetype"), DavNamespace, "principal") ||
         (!principal.isEmpty() &&
          withTrailingSlash(at.resolved(QUrl(principal))).path() == withTrailingSlash(at).path()));
    if (!isRoot(start) && !principalHere)
        return wrongAddress(CardDavClient::tr("%1 is not an address book. Give the address of the "
                                              "address book itself, of your principal or of the "
                                              "server.")
                                .arg(given));
    // A root that names neither a principal nor a home gets a second chance at the well-known
    // address. Its answer also moves the base for hrefs, as they belong to the server's reply
    // there.
    if (isRoot(start) && principal.isEmpty() && home.isEmpty()) {
        QUrl wellKnown = start;
        wellKnown.setPath(QStringLiteral("/.well-known/carddav"));
        const Result<Multistatus> wk = propfind(http, wellKnown, "0", props, &at);
        if (!wk && !failedWith(wk.failure(), HttpFailure::Server))
            return wk.failure();
        // The message depends on the first request: if the root did answer WebDAV, only the
        // address book is missing; if it did not, the root's own status is reported.
        if (!wk)
            return ms ? wrongAddress(
                            CardDavClient::tr("No address book was found at %1.").arg(given))
                      : wrongAddress(CardDavClient::tr("%1 is not the address of a CardDAV server: "
                                                       "it answered %2 to a WebDAV request.")
                                         .arg(given)
                                         .arg(status));
        if (const DavResponse* r = selfOf(*wk, at)) {
            if (isAddressBook(*r))
                return withTrailingSlash(at);
            if (const DavProperty* p = r->property(DavNamespace, "current-user-principal");
                p && !p->hrefs.isEmpty())
                principal = p->hrefs.first();
            if (const DavProperty* p = r->property(CardDavNamespace, "addressbook-home-set");
                p && !p->hrefs.isEmpty())
                home = p->hrefs.first();
        }
    }
    QUrl homeUrl;
    // A home already known saves the request to the principal, so it goes first. Without one, the
    // principal is asked where its home is.
    if (!home.isEmpty()) {
        const Result<QUrl> h = onSameServer(at, home);
        if (!h)
            return h.failure();
        homeUrl = *h;
    } else if (!principal.isEmpty()) {
        const Result<QUrl> p = onSameServer(at, principal);
        if (!p)
            return p.failure();
        QUrl answered = *p;
        const Result<Multistatus> pm =
            propfind(http, *p, "0", {{CardDavNamespace, "addressbook-home-set"}}, &answered);
        if (!pm)
            return pm.failure();
        // The first home found wins, as homeUrl is then no longer empty. It is resolved against
        // where the principal answered, which may differ from where it was asked.
        for (const DavResponse& r : pm->responses)
            if (const DavProperty* hp = r.property(CardDavNamespace, "addressbook-home-set");
                hp && !hp->hrefs.isEmpty() && homeUrl.isEmpty()) {
                const Result<QUrl> h = onSameServer(answered, hp->hrefs.first());
                if (!h)
                    return h.failure();
                homeUrl = *h;
            }
    }
    if (homeUrl.isEmpty())
        return wrongAddress(CardDavClient::tr("No address book was found at %1.").arg(given));
    // Depth 1 covers the home and its direct members, so a home that is an address book itself can
    // be found here too.
    QUrl listedAt = homeUrl;
    const Result<Multistatus> list =
        propfind(http, homeUrl, "1", {{DavNamespace, "resourcetype"}}, &listedAt);
    if (!list)
        return list.failure();
    // The first address book by its address, so that the choice is the same every time.
    QList<QUrl> books;
    for (const DavResponse& r : list->responses) {
        if (!isAddressBook(r) || r.hrefs.isEmpty())
            continue;
        // An address book named on another server fails the whole search instead of being skipped,
        // so the user learns of it.
        const Result<QUrl> b = onSameServer(listedAt, r.hrefs.first());
        if (!b)
            return b.failure();
        books.append(*b);
    }
    if (books.isEmpty())
        return wrongAddress(CardDavClient::tr("No address book was found at %1.").arg(given));
    std::sort(books.begin(), books.end(),
              [](const QUrl& x, const QUrl& y) { return x.path() < y.path(); });
    return books.first();
}

void CardDavClient::take(DavListing& listing, const DavResponse& resp) const
{
    if (resp.hrefs.isEmpty())
        return;
    const QString& href = resp.hrefs.first();
    const QString path = pathOf(href);
    if (path.isEmpty()) {
        // Not a card of this address book: named, and never asked for or written.
        if (!isSelf(href) && !isCollection(resp))
            listing.foreign.append(href);
        return;
    }
    // In a delta, 404 is how a removed member is reported. This comes before the property checks
    // below, because with no ETag and this status the card would otherwise be dropped without a
    // trace.
    if (listing.delta && resp.status == 404) {
        listing.removed.append(path);
        return;
    }
    // A subcollection whose href lacks the final slash looks like a card to pathOf(); its resource
    // type tells it apart.
    if (isCollection(resp))
        return;
    // Copies of their exact size: a listing may hold a million of them, and the texts made
    // on the way have room to spare.
    const QString key(path.constData(), path.size());
    // A card without an ETag is still recorded in a full listing, with an empty one, or it would
    // seem to be missing from the server. In a delta that happens only for a response status of 0
    // or 200; one with 403, say, adds nothing.
    if (const DavProperty* p = resp.property(DavNamespace, "getetag")) {
        const QByteArray etag = unquotedOrSame(p->text).toUtf8();
        listing.etags.insert(key, QByteArray(etag.constData(), etag.size()));
    } else if (!listing.delta || resp.status == 0 || resp.status == 200)
        listing.etags.insert(key, QByteArray()); // changed, ETag not given
}

Result<QString> CardDavClient::streamed(const QByteArray& verb, const QByteArray& body,
                                        const std::function<void(DavResponse&&)>& each,
                                        qsizetype maxText, int* status)
{
    // The callback runs while the answer is still arriving, before its status and its end have
    // been checked. Callers therefore collect into a local object and hand it on only once this
    // method has succeeded.
    MultistatusReader reader(each, maxText);
    const Result<HttpResponse> r =
        m_http.send(HttpRequest{verb, m_book, xmlHeaders("1"), body,
                                [&reader](const QByteArray& piece) { return reader.feed(piece); }});
    const auto unreadable = [&](const QString& why) {
        return serverError(
            CardDavClient::tr("The answer of the server at %1 could not be read: %2.")
                .arg(HttpClient::shown(m_book), why));
    };
    // The reader's own error goes first when there is one, because it says what was wrong with the
    // XML, while the request's failure tells only that the transfer ended.
    if (!r)
        return reader.error().isEmpty() ? r.failure() : unreadable(reader.error());
    // Set before the status check, so that syncCollection() can choose its fallback although the
    // result is a failure.
    if (status)
        *status = r->status;
    if (r->status != 207)
        return serverError(CardDavClient::tr("The server at %1 answered %2.")
                               .arg(HttpClient::shown(r->url), statusText(*r)));
    // The end of the body must be checked as well: feeding the pieces alone does not show that the
    // document was complete. The token is of use to syncCollection(); the other callers ignore it.
    const Result<QString> token = reader.finish();
    if (!token)
        return unreadable(token.errorText());
    return token->trimmed();
}

Result<std::optional<DavListing>> CardDavClient::syncCollection(const QString& token)
{
    DavListing found;
    // An empty token asks for the whole collection, so the result is a full listing and a 404 in
    // it is not taken for a removal.
    found.delta = !token.isEmpty();
    // Stays 0 when no HTTP answer came, which the test below lets through to the failure: a broken
    // connection must not look like a server without sync-collection. 500 and 503 are failures
    // too.
    int status = 0;
    const Result<QString> newToken = streamed(
        "REPORT", syncCollectionBody(token), [&](DavResponse&& r) { take(found, r); },
        qsizetype(1) << 20, &status);
    // Not offered (400, 403, 405, 501...) or the token has expired (403/409 valid-sync-token).
    if (status != 207 && ((status >= 400 && status < 500) || status == 501))
        return std::optional<DavListing>();
    if (!newToken)
        return newToken.failure();
    // Without a new token the next sync would have nothing to start from, so the listing is given
    // up and the caller takes the other way.
    if (newToken->isEmpty())
        return std::optional<DavListing>();
    found.syncToken = *newToken;
    return std::optional<DavListing>(std::move(found));
}

Result<DavListing> CardDavClient::listEtags()
{
    // delta stays false and syncToken empty, so a card absent from the result is absent from the
    // address book as listed.
    DavListing found;
    const Result<QString> done = streamed(
        "PROPFIND", propfindBody({{DavNamespace, "resourcetype"}, {DavNamespace, "getetag"}}),
        [&](DavResponse&& r) { take(found, r); }, qsizetype(1) << 20, nullptr);
    if (!done)
        return done.failure();
    return found;
}

Result<QList<DavCard>> CardDavClient::multiget(const QStringList& paths, qint64 maxCardBytes)
{
    // Paths that are not members are left out silently, and if none remain no request is sent. The
    // result can thus be shorter than the list of paths, and its order is that of the server's
    // answer.
    QStringList hrefs;
    for (const QString& p : paths)
        if (isMember(p))
            hrefs.append(urlOf(p).path(QUrl::FullyEncoded));
    if (hrefs.isEmpty())
        return QList<DavCard>();
    const QSet<QString> asked(paths.cbegin(), paths.cend());
    QList<DavCard> cards;
    const auto each = [&](DavResponse&& resp) {
        // One response may carry several hrefs, each becoming a card of its own. An href outside
        // the address book or not asked for is passed over, so the server cannot slip in other
        // cards.
        for (const QString& href : std::as_const(resp.hrefs)) {
            DavCard card;
            card.path = pathOf(href);
            if (card.path.isEmpty() || !asked.contains(card.path))
                continue;
            const DavProperty* data = resp.property(CardDavNamespace, "address-data");
            const DavProperty* etag = resp.property(DavNamespace, "getetag");
            if (!data) {
                // No text for the card: the response's own status is kept, and 0 is turned into
                // 404.
                card.status = resp.status ? resp.status : 404;
            } else if (data->truncated) {
                // This 413 is set here and not by the server, so that one oversized card is marked
                // while the rest of the batch is kept.
                card.status = 413;
            } else {
                card.data = data->text.toUtf8();
                card.etag = etag ? unquotedOrSame(etag->text) : QString();
                // The limit is in bytes, so it is checked on the UTF-8 form: 600 letters é are
                // 1200 bytes and exceed a limit of 1000.
                if (card.data.size() > maxCardBytes) {
                    card.data.clear();
                    card.status = 413;
                }
            }
            cards.append(card);
        }
    };
    // A card's text is kept only to just past the limit: a larger one is refused anyway.
    const Result<QString> done =
        streamed("REPORT", multigetBody(hrefs), each,
                 qsizetype(std::min<qint64>(maxCardBytes + 1, qint64(1) << 30)), nullptr);
    if (!done)
        return done.failure();
    return cards;
}

Result<DavWrite> CardDavClient::write(const QByteArray& verb, const QString& path,
                                      const QList<QPair<QByteArray, QByteArray>>& headers,
                                      const QByteArray& card, const QString& refusal)
{
    // Checked before anything is sent, so a path outside the address book is neither overwritten
    // nor deleted.
    if (!isMember(path))
        return serverError(
            CardDavClient::tr("%1 is not a card of the address book %2; it was left alone.")
                .arg(path, HttpClient::shown(m_book)));
    const Result<HttpResponse> r = m_http.send(verb, urlOf(path), headers, card);
    if (!r)
        return r.failure();
    // 412 and 404 pass through for the caller to act on; a remaining status outside 200 to 299
    // becomes a failure. The refusal text needs two places, for the address and the status.
    if ((r->status < 200 || r->status >= 300) && r->status != 412 && r->status != 404)
        return serverError(refusal.arg(HttpClient::shown(urlOf(path)), statusText(*r)));
    DavWrite result{r->status, QString::fromUtf8(r->header("etag")).trimmed()};
    // A weak ETag says nothing of the bytes stored.
    if (result.etag.startsWith(QLatin1String("W/")))
        result.etag.clear();
    return result;
}

Result<DavWrite> CardDavClient::put(const QString& path, const QByteArray& card,
                                    const QString& ifMatch)
{
    Headers h{{"Content-Type", "text/vcard; charset=utf-8"}};
    // Both headers make the write conditional: a new card must not replace one already at that
    // path, and a changed card must still have the ETag seen before. If not, the server answers
    // 412, which write() returns as a result.
    if (ifMatch.isEmpty())
        h.append(qMakePair(QByteArray("If-None-Match"), QByteArray("*")));
    else
        h.append(qMakePair(QByteArray("If-Match"), ifMatch.toUtf8()));
    return write("PUT", path, h, card,
                 CardDavClient::tr("The server at %1 refused to store a card (%2)."));
}

Result<DavWrite> CardDavClient::remove(const QString& path, const QString& ifMatch)
{
    Headers h;
    // Unlike in put(), an empty ifMatch here means no condition at all: the card is deleted
    // whatever its present state.
    if (!ifMatch.isEmpty())
        h.append(qMakePair(QByteArray("If-Match"), ifMatch.toUtf8()));
    return write("DELETE", path, h, {},
                 CardDavClient::tr("The server at %1 refused to delete a card (%2)."));
}

} // namespace kinfile
