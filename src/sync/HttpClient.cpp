// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HttpClient.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QHash>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslError>
#include <QSslSocket>
#include <QTimer>

#include <optional>

namespace kinfile {

namespace {

// Sends HTTP/1.1 requests over sockets, several at a time, while the caller waits in a local event
// loop. sendAll() makes an Exchange for each request; start() sets its timers and attempt() takes
// or opens a connection and writes the request. Socket signals then lead to received(), which
// feeds parse(), or to closed(). answered() ends the exchange or sends it through attempt() again,
// for a login or a redirect. finish() alone sets a result and wakes the loop, and sockets given up
// wait in trash lists until sendAll() is out of their signals.
constexpr qsizetype maxHeadBytes = 64 * 1024;  // status line and headers of one answer
constexpr qsizetype maxChunkLine = 1024;       // a chunk's size line
constexpr qsizetype socketBuffer = 512 * 1024; // read from the system at a time
constexpr int maxInterim = 8;                  // 1xx answers before the real one

// Made at each use, not once at start: the user's language is chosen after the program
// starts.
QString stoppedText()
{
    return HttpClient::tr("The synchronization was stopped.");
}

bool isHttps(const QUrl& url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

quint16 portOf(const QUrl& url)
{
    return quint16(url.port(isHttps(url) ? 443 : 80));
}

// The key by which connections are shared, the password is sent and redirects are followed. The
// port is written out, so https without a port and https with port 443 compare equal.
QString authorityOf(const QUrl& url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() +
           QLatin1Char(':') + QString::number(portOf(url));
}

// Gives 64 small hex digits without separators, the form normalFingerprint() brings the user's
// text to, so the two compare byte by byte.
QByteArray fingerprint(const QSslCertificate& certificate)
{
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

// Takes a fingerprint as people copy it: "AB:CD ef" becomes "abcdef".
QByteArray normalFingerprint(QByteArray text)
{
    text = text.toLower();
    text.replace(':', QByteArray());
    text.replace(' ', QByteArray());
    return text;
}

// The path and query as they stand in the request line; an empty path with the query a=1 gives
// "/?a=1". A Digest answer signs the same bytes, so both uses must take this one result.
QByteArray targetOf(const QUrl& url)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    return target;
}

// A sentence ends with its full stop, whatever the library's text lacks.
QString sentence(QString text)
{
    text = text.trimmed();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

// The parameters of an authentication challenge such as `Digest realm="x", nonce="y"`.
QHash<QByteArray, QByteArray> challengeParameters(const QByteArray& text)
{
    QHash<QByteArray, QByteArray> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Traced on realm="a, b", qop=auth: the comma within the quotes stays in the value, so realm
    // is a, b and qop is auth.
    while (i < n) {
        while (i < n && (text[i] == ' ' || text[i] == ','))
            ++i;
        const qsizetype nameStart = i;
        while (i < n && text[i] != '=' && text[i] != ',')
            ++i;
        const QByteArray name = text.mid(nameStart, i - nameStart).trimmed().toLower();
        // A word without a value is dropped. When another challenge follows in the same header, as
        // in nonce="y", Basic realm="z", its first name reads "basic realm" and so does not
        // replace the realm of this one.
        if (i >= n || text[i] != '=') {
            continue;
        }
        ++i;
        QByteArray value;
        if (i < n && text[i] == '"') {
            ++i;
            while (i < n && text[i] != '"') {
                // Within quotes a backslash stands for the character after it, so an escaped quote
                // does not end the value.
                if (text[i] == '\\' && i + 1 < n)
                    ++i;
                value += text[i++];
            }
            // Steps over the closing quote. When that is missing, i ends at n + 1, which is why
            // the tests compare with < and >= rather than for equality.
            ++i;
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != ',')
                ++i;
            value = text.mid(start, i - start).trimmed();
        }
        out.insert(name, value);
    }
    return out;
}

} // namespace

// parse() stores names in small letters, so the name must be given that way. The first of several
// equal headers wins, and an absent header looks like an empty one.
QByteArray HttpResponse::header(const QByteArray& lowerName) const
{
    for (const auto& h : headers)
        if (h.first == lowerName)
            return h.second;
    return {};
}

// What the last accepted challenge asked for. With `digest` false the other fields stay unused, as
// Basic needs only the user name and password.
struct HttpClient::Credentials
{
    bool digest = false;
    QByteArray realm, nonce, opaque, algorithm, qop;
    // Requests signed with this nonce. takeChallenge() makes a new object for a new nonce, so the
    // count starts again with it.
    quint32 count = 0;
};

// A socket and the server it was opened for. It has one holder at a time: an exchange, m_idle or
// the trash list.
struct HttpClient::Connection
{
    QString authority;
    QSslSocket socket;
};

// One request through all its attempts. The redirect count, freshAuth, retried and the deadline
// run on from attempt to attempt, while attempt() sets the reading state back. Timers and socket
// slots hold its address, so it must not move.
struct HttpClient::Exchange
{
    // Head leads to Body, to ChunkSize, to UntilClose or straight to Done. Chunks go round
    // ChunkSize, ChunkData and ChunkEnd until a size of 0 leads to Trailers.
    enum class Read
    {
        Head,
        Body,
        ChunkSize,
        ChunkData,
        ChunkEnd,
        Trailers,
        UntilClose,
        Done
    };

    HttpRequest request;
    // Empty while the exchange waits or runs; sendAll() counts the running ones by it.
    std::optional<Result<HttpResponse>> result;
    HttpResponse response;
    int redirects = 0;
    bool freshAuth = false; // this attempt answers a challenge: a 401 now is a refusal
    bool retried = false;   // sent again on a new connection after a kept one was closed
    bool started = false;
    Connection* connection = nullptr;
    bool reusedConnection = false;
    QObject* context = nullptr; // the signal connections of the attempt under way
    // Started again whenever bytes move, so it measures silence.
    QTimer stall;
    // Started once, so redirects, logins and a second sending all share the same time.
    QTimer deadline;

    Read read = Read::Head;
    QByteArray buffer;
    qint64 answerBytes = 0; // of this attempt's answer, as they arrived
    qint64 bodyBytes = 0;
    // Bytes still to come of the body or, in a chunked answer, of the current chunk.
    qint64 remaining = 0;
    int interim = 0;
    bool keepAlive = true;
    // The body goes to the request's reader piece by piece and not into response.body.
    bool streamed = false;
    QList<QSslError> tlsErrors;
    // Fingerprint of the certificate that was turned down, for the message and for
    // m_refusedCertificate.
    QByteArray refused;
};

HttpClient::HttpClient(HttpOptions options, QString user, QString password)
    : m_options(std::move(options)), m_user(std::move(user)), m_password(std::move(password))
{
    m_options.trustedFingerprint = normalFingerprint(m_options.trustedFingerprint);
    // With no connection allowed, sendAll() would start nothing and wait without end.
    m_options.maxConnections = std::max(1, m_options.maxConnections);
}

HttpClient::~HttpClient()
{
    qDeleteAll(m_idle);
    qDeleteAll(m_trashConnections);
    qDeleteAll(m_trashContexts);
}

QString HttpClient::shown(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

bool HttpClient::sameOrigin(const QUrl& a, const QUrl& b)
{
    return authorityOf(a) == authorityOf(b);
}

// Takes any form normalFingerprint() can read: "ab12cd" gives "AB:12:CD". A single digit left over
// at the end is dropped.
QString HttpClient::shownFingerprint(const QByteArray& hex)
{
    const QByteArray upper = normalFingerprint(hex).toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < upper.size(); i += 2)
        pairs.append(QString::fromLatin1(upper.mid(i, 2)));
    return pairs.join(QLatin1Char(':'));
}

Result<HttpResponse> HttpClient::send(const QByteArray& verb, const QUrl& url,
                                      const HttpHeaders& headers, const QByteArray& body)
{
    return send(HttpRequest{verb, url, headers, body, {}});
}

Result<HttpResponse> HttpClient::send(const HttpRequest& request)
{
    return sendAll({request}).first();
}

// Blocks until each request has a result, and gives the results in the order of the requests,
// whichever ended first. One call at a time for a client, since m_wake and the trash lists serve
// the call under way.
QList<Result<HttpResponse>> HttpClient::sendAll(const QList<HttpRequest>& requests)
{
    // The first request fixes the server for the client's life: only it gets the password, and
    // redirects must stay on it.
    if (m_authority.isEmpty() && !requests.isEmpty())
        m_authority = authorityOf(requests.first().url);
    // Held by pointer, because the slots keep references to the exchanges while this vector grows.
    std::vector<std::unique_ptr<Exchange>> exchanges;
    for (const HttpRequest& r : requests) {
        exchanges.push_back(std::make_unique<Exchange>());
        exchanges.back()->request = r;
    }
    QEventLoop loop;
    // finish() can run before the loop does, for instance inside start(), and quitting a loop that
    // is not running has no effect. The flag keeps that wake from being lost.
    bool woken = false;
    m_wake = [&] {
        woken = true;
        loop.quit();
    };
    QTimer poll;
    // Cancelling is a state to be asked for, not a signal, hence the timer. Requests not started
    // yet are left to attempt(), which ends them as soon as their turn comes.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!cancelRequested())
            return;
        for (auto& e : exchanges)
            if (e->started && !e->result)
                finish(*e, httpFailure(HttpFailure::Cancelled, stoppedText()));
    });
    poll.start(100);
    // How many exchanges were started; those below this index are running or done.
    std::size_t next = 0;
    for (;;) {
        int active = 0;
        for (std::size_t i = 0; i < next; ++i)
            active += exchanges[i]->result ? 0 : 1;
        // With 4 connections and 10 requests, four start now and each one that ends lets the next
        // in. One that ends within start() takes no place, so the loop goes straight on.
        while (active < m_options.maxConnections && next < exchanges.size()) {
            Exchange& e = *exchanges[next++];
            e.started = true;
            start(e);
            active += e.result ? 0 : 1;
        }
        if (active == 0 && next == exchanges.size())
            break;
        // User input stays queued meanwhile, so no click or key can start other work in the middle
        // of this call.
        if (!woken)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        woken = false;
        // Out of every socket's signals: what was given up may go now.
        qDeleteAll(m_trashContexts);
        m_trashContexts.clear();
        qDeleteAll(m_trashConnections);
        m_trashConnections.clear();
    }
    // The function refers to locals of this call and must not outlive it.
    m_wake = {};
    QList<Result<HttpResponse>> results;
    for (auto& e : exchanges)
        results.append(std::move(*e->result));
    return results;
}

// Runs once for each exchange. Both timers end it in the same way, and whichever comes second
// finds the result set and changes nothing.
void HttpClient::start(Exchange& e)
{
    e.stall.setSingleShot(true);
    e.deadline.setSingleShot(true);
    // A coarse timer may be some percent off, which is much on a long limit.
    e.deadline.setTimerType(Qt::PreciseTimer);
    const auto late = [this, &e] {
        finish(e, httpFailure(
                      HttpFailure::Timeout,
                      tr("The server at %1 did not answer in time.").arg(shown(e.request.url))));
    };
    QObject::connect(&e.stall, &QTimer::timeout, &e.stall, late);
    QObject::connect(&e.deadline, &QTimer::timeout, &e.deadline, late);
    e.deadline.start(m_options.requestTimeoutMs);
    attempt(e, false);
}

// Sends the request as it now stands, after the first start, a login, a redirect or a lost
// connection. The attempt before must have been released, since connection and context are
// overwritten here. With `fresh` no kept connection is used.
void HttpClient::attempt(Exchange& e, bool fresh)
{
    if (cancelRequested()) {
        finish(e, httpFailure(HttpFailure::Cancelled, stoppedText()));
        return;
    }
    const QUrl& url = e.request.url;
    const QString authority = authorityOf(url);
    Connection* c = nullptr;
    while (!fresh && !c) {
        const auto it = std::find_if(m_idle.begin(), m_idle.end(),
                                     [&](Connection* k) { return k->authority == authority; });
        if (it == m_idle.end())
            break;
        Connection* kept = *it;
        m_idle.erase(it);
        // A kept connection that has closed, or holds bytes nobody asked for, cannot carry a new
        // answer. It is given up and the next one for this server is tried.
        if (kept->socket.state() == QAbstractSocket::ConnectedState &&
            kept->socket.bytesAvailable() == 0)
            c = kept;
        else
            m_trashConnections.append(kept);
    }
    e.reusedConnection = c != nullptr;
    if (!c) {
        c = new Connection;
        c->authority = authority;
        // The socket stops reading when this much waits unread, which holds a fast server back.
        c->socket.setReadBufferSize(socketBuffer);
        ++m_connectionsOpened;
    }
    e.connection = c;
    // The receiver of this attempt's socket signals. release() cuts them all through it, so a late
    // signal cannot reach the next attempt.
    e.context = new QObject;
    e.read = Exchange::Read::Head;
    e.buffer.clear();
    e.answerBytes = e.bodyBytes = e.remaining = 0;
    e.interim = 0;
    e.keepAlive = true;
    e.streamed = false;
    e.response = HttpResponse{};
    e.response.url = url;

    QSslSocket& socket = c->socket;
    // Bytes going out count as movement too, so a long upload is not taken for a stall.
    const auto moved = [this, &e] { e.stall.start(m_options.stallTimeoutMs); };
    QObject::connect(&socket, &QSslSocket::readyRead, e.context, [this, &e] { received(e); });
    QObject::connect(&socket, &QSslSocket::bytesWritten, e.context, moved);
    QObject::connect(&socket, &QSslSocket::encryptedBytesWritten, e.context, moved);
    QObject::connect(&socket, &QSslSocket::disconnected, e.context, [this, &e] { closed(e); });
    QObject::connect(&socket, &QSslSocket::errorOccurred, e.context,
                     [this, &e](QAbstractSocket::SocketError) { closed(e); });
    // Comes when the usual check finds fault with the certificate. One whose fingerprint the user
    // has named is accepted all the same, and this must be said within the slot, before the
    // handshake goes on. Otherwise the errors are kept, the handshake fails and closed() reports
    // them.
    QObject::connect(
        &socket, &QSslSocket::sslErrors, e.context, [this, &e](const QList<QSslError>& errors) {
            QSslSocket& s = e.connection->socket;
            const QByteArray peer = fingerprint(s.peerCertificate());
            if (!m_options.trustedFingerprint.isEmpty() && peer == m_options.trustedFingerprint) {
                s.ignoreSslErrors(errors);
                return;
            }
            e.tlsErrors = errors;
            e.refused = peer;
        });

    // A kept connection is past this step and its handshake; only a new socket has to connect.
    if (socket.state() == QAbstractSocket::UnconnectedState) {
        if (isHttps(url)) {
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            // Added to the system's authorities, which stay in force.
            if (!m_options.trustedCertificates.isEmpty())
                tls.addCaCertificates(m_options.trustedCertificates);
            socket.setSslConfiguration(tls);
            socket.connectToHostEncrypted(url.host(), portOf(url));
        } else {
            socket.connectToHost(url.host(), portOf(url));
        }
    }

    const QByteArray target = targetOf(url);
    // The Host line names a port only when the URL does. Identity is asked for because nothing
    // here unpacks a compressed body.
    QByteArray head = e.request.verb + ' ' + target + " HTTP/1.1\r\nHost: " +
                      url.authority(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1() +
                      "\r\nUser-Agent: Kinfile\r\nAccept-Encoding: identity\r\n";
    for (const auto& h : e.request.headers)
        head += h.first + ": " + h.second + "\r\n";
    const QByteArray& verb = e.request.verb;
    // A PROPFIND or PUT with an empty body states a length of 0, so the server does not wait for
    // one; a GET without a body states none.
    if (!e.request.body.isEmpty() || (verb != "GET" && verb != "HEAD" && verb != "DELETE"))
        head += "Content-Length: " + QByteArray::number(e.request.body.size()) + "\r\n";
    // The password only ever goes to the server the user named.
    if (!m_user.isEmpty() && m_credentials && authority == m_authority)
        head += "Authorization: " + authorization(verb, target) + "\r\n";
    head += "\r\n";
    // Written at once, even on a socket still connecting: it queues the bytes until the
    // connection, and for https the encryption, stands.
    socket.write(head + e.request.body);
    ++m_requests;
    m_bytesSent += e.request.body.size();
    // This first run also covers the time to connect and to shake hands.
    e.stall.start(m_options.stallTimeoutMs);
}

void HttpClient::received(Exchange& e)
{
    if (e.result || !e.connection)
        return;
    const QByteArray data = e.connection->socket.readAll();
    if (data.isEmpty())
        return;
    m_bytesReceived += data.size();
    e.answerBytes += data.size();
    e.stall.start(m_options.stallTimeoutMs);
    if (e.read == Exchange::Read::Done) {
        e.keepAlive = false; // more than was asked for: the connection is not used again
        return;
    }
    e.buffer += data;
    parse(e);
}

// Counts before it passes anything on, so the limit holds for chunked bodies and those that end
// with the connection, whose size is not known beforehand. The piece that crosses it reaches
// neither the reader nor the body. The failure is returned, so that parse() can finish the
// exchange and stop.
std::optional<Failure> HttpClient::deliver(Exchange& e, const QByteArray& piece)
{
    e.bodyBytes += piece.size();
    const qint64 limit = e.streamed ? m_options.maxStreamedBytes : m_options.maxResponseBytes;
    if (e.bodyBytes > limit)
        return tooLarge(e, limit);
    if (e.streamed) {
        if (!e.request.reader(piece))
            return httpFailure(
                HttpFailure::Server,
                tr("The answer of the server at %1 could not be read.").arg(shown(e.request.url)));
    } else {
        e.response.body += piece;
    }
    return std::nullopt;
}

Failure HttpClient::tooLarge(const Exchange& e, qint64 limit) const
{
    return httpFailure(HttpFailure::TooLarge,
                       tr("The answer of the server at %1 is larger than %2 MB and was not read.")
                           .arg(shown(e.request.url))
                           .arg(limit >> 20));
}

// Each round handles one state and returns when it needs more bytes, which stay in e.buffer for
// the next call. After finish() or answered() it must return at once: the exchange may be over, or
// already in a new attempt with its state set back.
void HttpClient::parse(Exchange& e)
{
    using Read = Exchange::Read;
    const QString where = shown(e.request.url);
    const auto unreadable = [&](const QString& what) {
        finish(e,
               httpFailure(
                   HttpFailure::Server,
                   tr("The answer of the server at %1 could not be read: %2.").arg(where, what)));
    };
    const auto take = [&](qint64 most) {
        const qsizetype n = qsizetype(std::min<qint64>(most, e.buffer.size()));
        const QByteArray piece = e.buffer.left(n);
        e.buffer.remove(0, n);
        return piece;
    };
    for (;;) {
        switch (e.read) {
        case Read::Head: {
            // The head may come in pieces, so the search runs again over all that has gathered,
            // and the limit applies even before its end is found.
            const qsizetype end = e.buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (e.buffer.size() > maxHeadBytes)
                    finish(e, tooLarge(e, maxHeadBytes));
                return;
            }
            if (end > maxHeadBytes) {
                finish(e, tooLarge(e, maxHeadBytes));
                return;
            }
            // Split at the line feed; the carriage return left on each line goes with trimmed().
            const QList<QByteArray> lines = e.buffer.left(end).split('\n');
            e.buffer.remove(0, end + 4);
            const QList<QByteArray> status = lines.first().trimmed().split(' ');
            bool ok = false;
            const int code = status.size() >= 2 ? status.at(1).toInt(&ok) : 0;
            if (!status.first().startsWith("HTTP/1.") || !ok || code < 100 || code > 599) {
                unreadable(tr("it is not HTTP"));
                return;
            }
            // An interim answer has no body and the state stays Head, so the next round reads the
            // head that follows. The ninth one fails.
            if (code < 200) {
                if (++e.interim > maxInterim) {
                    unreadable(tr("too many interim answers"));
                    return;
                }
                continue;
            }
            HttpResponse& r = e.response;
            r.status = code;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                if (colon > 0)
                    r.headers.append({lines.at(i).left(colon).trimmed().toLower(),
                                      lines.at(i).mid(colon + 1).trimmed()});
            }
            // HTTP/1.0 is taken to close after its answer, as is a server that says so.
            e.keepAlive = status.first() == "HTTP/1.1" &&
                          r.header("connection").toLower().indexOf("close") < 0;
            // Only a success goes to the reader. The body of an error, a redirect or a 401 is
            // gathered in the response, under the smaller task's own limit.
            e.streamed = e.request.reader && code / 100 == 2;
            const qint64 limit =
                e.streamed ? m_options.maxStreamedBytes : m_options.maxResponseBytes;
            const QByteArray length = r.header("content-length");
            // These answers have no body, whatever length their headers state; waiting for one
            // would end in a timeout.
            if (e.request.verb == "HEAD" || code == 204 || code == 304) {
                e.read = Read::Done;
            } else if (r.header("transfer-encoding").toLower().contains("chunked")) {
                // Tested before the length, since chunked coding overrides it when a server sends
                // both.
                e.read = Read::ChunkSize;
            } else if (!length.isEmpty()) {
                e.remaining = length.toLongLong(&ok);
                if (!ok || e.remaining < 0) {
                    unreadable(tr("its length is not a number"));
                    return;
                }
                // An announced size over the limit fails before any of the body is read.
                if (e.remaining > limit) {
                    finish(e, tooLarge(e, limit));
                    return;
                }
                e.read = e.remaining == 0 ? Read::Done : Read::Body;
            } else {
                // With neither a length nor chunks, only the close marks the end. closed()
                // completes the answer, and the connection cannot be used again.
                e.read = Read::UntilClose;
                e.keepAlive = false;
            }
            break;
        }
        case Read::Body:
        case Read::ChunkData: {
            if (e.buffer.isEmpty())
                return;
            // With 10 bytes remaining and 4 in the buffer, 4 are taken, 6 remain, and the next
            // round returns to wait. Bytes beyond the 10 stay for the state after this one.
            const QByteArray piece = take(e.remaining);
            e.remaining -= piece.size();
            if (const auto failed = deliver(e, piece)) {
                finish(e, *failed);
                return;
            }
            if (e.remaining == 0)
                e.read = e.read == Read::Body ? Read::Done : Read::ChunkEnd;
            break;
        }
        case Read::ChunkSize: {
            const qsizetype end = e.buffer.indexOf("\r\n");
            if (end < 0) {
                if (e.buffer.size() > maxChunkLine)
                    unreadable(tr("a chunk's size line is too long"));
                return;
            }
            QByteArray line = e.buffer.left(end);
            e.buffer.remove(0, end + 2);
            // Extensions after a semicolon are dropped: "1a;x=y" reads as 1a, which is 26 bytes.
            if (const qsizetype semicolon = line.indexOf(';'); semicolon >= 0)
                line.truncate(semicolon);
            line = line.trimmed();
            bool ok = false;
            // Fifteen hex digits fit in 63 bits, sixteen may not; a longer size is reported as too
            // large without being converted.
            const qint64 size = line.size() <= 15 ? line.toLongLong(&ok, 16) : -1;
            if (!ok || size < 0) {
                if (line.size() > 15 && !line.isEmpty())
                    finish(e, tooLarge(e, e.streamed ? m_options.maxStreamedBytes
                                                     : m_options.maxResponseBytes));
                else
                    unreadable(tr("a chunk's size is not a number"));
                return;
            }
            e.remaining = size;
            e.read = size == 0 ? Read::Trailers : Read::ChunkData;
            break;
        }
        // The line break after a chunk's data is not part of its size. Anything else there means
        // the count is off, and reading on would mix data with size lines.
        case Read::ChunkEnd:
            if (e.buffer.size() < 2)
                return;
            if (!e.buffer.startsWith("\r\n")) {
                unreadable(tr("a chunk does not end where its size says"));
                return;
            }
            e.buffer.remove(0, 2);
            e.read = Read::ChunkSize;
            break;
        // Trailer lines are read and dropped, and the empty line ends the answer. After "0" and
        // its line break, a second line break alone gives end == 0 at once.
        case Read::Trailers: {
            const qsizetype end = e.buffer.indexOf("\r\n");
            if (end < 0) {
                if (e.buffer.size() > maxHeadBytes)
                    finish(e, tooLarge(e, maxHeadBytes));
                return;
            }
            e.buffer.remove(0, end + 2);
            if (end == 0)
                e.read = Read::Done;
            break;
        }
        case Read::UntilClose:
            if (e.buffer.isEmpty())
                return;
            if (const auto failed = deliver(e, take(e.buffer.size()))) {
                finish(e, *failed);
                return;
            }
            return;
        case Read::Done:
            // Bytes beyond the answer belong to no request, and a later one would take them for
            // its own answer.
            if (!e.buffer.isEmpty())
                e.keepAlive = false;
            answered(e);
            return;
        }
    }
}

// Reached by a disconnect as well as an error. When both signals come, the first has usually
// released the connection, and the second stops at this test.
void HttpClient::closed(Exchange& e)
{
    if (e.result || !e.connection)
        return;
    // Whatever came before the close is read first.
    if (e.connection->socket.bytesAvailable() > 0)
        received(e);
    // Reading the rest may have completed the answer or failed it, so the test is made again.
    if (e.result || !e.connection)
        return;
    if (e.read == Exchange::Read::UntilClose) {
        e.read = Exchange::Read::Done;
        e.keepAlive = false;
        answered(e);
        return;
    }
    QSslSocket& socket = e.connection->socket;
    const QString where = shown(e.request.url);
    // Comes before the second sending below, so that a refused certificate is reported and not
    // tried again.
    if (!e.tlsErrors.isEmpty() || socket.error() == QAbstractSocket::SslHandshakeFailedError) {
        QStringList reasons;
        for (const QSslError& error : std::as_const(e.tlsErrors))
            reasons.append(sentence(error.errorString()));
        if (reasons.isEmpty())
            reasons.append(sentence(socket.errorString()));
        // Empty when the handshake failed for a reason other than the certificate.
        m_refusedCertificate = e.refused;
        QString text = tr("The secure connection to %1 was refused: %2")
                           .arg(where, reasons.join(QLatin1Char(' ')));
        if (!e.refused.isEmpty())
            text += tr(" The certificate's SHA-256 fingerprint is %1. Trust it only "
                       "if you know it is your server's.")
                        .arg(shownFingerprint(e.refused));
        finish(e, httpFailure(HttpFailure::Tls, text));
        return;
    }
    // A kept connection that the server had closed meanwhile: the request goes once more,
    // on a new one, when nothing of its answer came.
    if (e.reusedConnection && !e.retried && e.answerBytes == 0) {
        // Set for the whole exchange, so this happens once at most, and attempt() is told to pass
        // over the other kept connections, which may be just as old.
        e.retried = true;
        release(e, false);
        attempt(e, true);
        return;
    }
    // Both values are what a socket shows when the other side simply closed, where the library's
    // own text would tell the user little.
    const QString why = socket.error() == QAbstractSocket::RemoteHostClosedError ||
                                socket.error() == QAbstractSocket::UnknownSocketError
                            ? tr("the connection was closed before the answer ended.")
                            : sentence(socket.errorString());
    finish(e, httpFailure(HttpFailure::Network,
                          tr("The server at %1 could not be reached: %2").arg(where, why)));
}

// Decides what a whole answer means. The connection is released first, so that a login or a
// redirect can take the same one from m_idle again.
void HttpClient::answered(Exchange& e)
{
    release(e, e.keepAlive);
    HttpResponse& r = e.response;
    const QUrl& url = e.request.url;
    if (r.status == 401) {
        // The first 401 may mean no credentials yet or a nonce that has run out, so the new
        // challenge is answered. A 401 after that is a refusal. takeChallenge() stands last
        // because it replaces the stored credentials.
        if (!e.freshAuth && !m_user.isEmpty() && authorityOf(url) == m_authority &&
            takeChallenge(r)) {
            e.freshAuth = true;
            attempt(e, false);
            return;
        }
        finish(e, httpFailure(
                      HttpFailure::Auth,
                      tr("The server at %1 refused the user name or password.").arg(shown(url))));
        return;
    }
    const QByteArray location = r.header("location");
    if (r.status >= 300 && r.status <= 399 && r.status != 304 && !location.isEmpty()) {
        // The location may be relative; it is resolved against the URL just asked.
        const QUrl next = url.resolved(QUrl::fromEncoded(location));
        // With a limit of 3, three redirects are followed and the fourth fails.
        if (e.redirects >= m_options.maxRedirects) {
            finish(e, httpFailure(HttpFailure::Redirects,
                                  tr("The server at %1 sent too many redirects.").arg(shown(url))));
            return;
        }
        // Cards and the password stay with the address book's own server: another host,
        // port or scheme (https to http above all) is named and not followed.
        if (!next.isValid() || authorityOf(next) != m_authority) {
            finish(e, httpFailure(HttpFailure::Redirects,
                                  tr("The server at %1 redirected to %2, which is not "
                                     "the address book's server; nothing was sent "
                                     "there.")
                                      .arg(shown(url), shown(next))));
            return;
        }
        ++e.redirects;
        // 303 asks for the result to be fetched elsewhere, so the request becomes a GET without a
        // body. The other codes repeat the same verb and body at the new place.
        if (r.status == 303) {
            e.request.verb = "GET";
            e.request.body.clear();
        }
        e.request.url = next;
        attempt(e, false);
        return;
    }
    // Any other status, 404 and 500 included, counts as an answer here; the caller must look at
    // it.
    finish(e, std::nullopt);
}

// The first call decides the result and later ones do nothing, so a timer, a cancel and a socket
// signal may all arrive. After answered() the connection is already released, and a kept one stays
// in m_idle.
void HttpClient::finish(Exchange& e, std::optional<Failure> failure)
{
    if (e.result)
        return;
    e.stall.stop();
    e.deadline.stop();
    release(e, false);
    if (failure)
        e.result.emplace(std::move(*failure));
    else
        e.result.emplace(std::move(e.response));
    if (m_wake)
        m_wake();
}

// Ends the exchange's hold on its connection. Doing it twice is harmless, as both pointers are set
// to null.
void HttpClient::release(Exchange& e, bool reusable)
{
    if (e.context) {
        // Disconnecting within a slot of the socket is safe; deleting the socket is not,
        // so what is given up goes at the next safe point.
        QObject::disconnect(&e.connection->socket, nullptr, e.context, nullptr);
        m_trashContexts.append(e.context);
        e.context = nullptr;
    }
    if (!e.connection)
        return;
    Connection* c = e.connection;
    e.connection = nullptr;
    // The limit counts the kept connections to all servers together.
    if (reusable && c->socket.state() == QAbstractSocket::ConnectedState &&
        m_idle.size() < m_options.maxConnections) {
        m_idle.append(c);
    } else {
        // Drops what is unsent and closes at once. The signals were cut above, so this does not
        // lead back into closed().
        c->socket.abort();
        m_trashConnections.append(c);
    }
}

// Digest is preferred when both are offered. On false the stored credentials stay as they were,
// and answered() reports the 401.
bool HttpClient::takeChallenge(const HttpResponse& response)
{
    QByteArray basic, digest;
    for (const auto& h : response.headers) {
        if (h.first != "www-authenticate")
            continue;
        // Several challenges may share one header; a new one starts with its scheme's name.
        const QByteArray lower = h.second.toLower();
        // The search runs on the text in small letters, but the parameters are cut from the
        // original, since a nonce must go back exactly as it came.
        if (const qsizetype at = lower.indexOf("digest "); at >= 0 && digest.isEmpty())
            digest = h.second.mid(at + 7);
        else if (lower.startsWith("basic") && basic.isEmpty())
            basic = h.second.mid(5);
    }
    auto c = std::make_unique<Credentials>();
    if (!digest.isEmpty()) {
        const auto p = challengeParameters(digest);
        c->digest = true;
        c->realm = p.value("realm");
        c->nonce = p.value("nonce");
        c->opaque = p.value("opaque");
        c->algorithm = p.value("algorithm", "MD5");
        // An offer of "auth,auth-int" gives auth. Without auth in the list qop stays empty, and
        // authorization() uses the older form of the answer.
        const QList<QByteArray> qops = p.value("qop").split(',');
        for (const QByteArray& q : qops)
            if (q.trimmed().toLower() == "auth")
                c->qop = "auth";
        const QByteArray a = c->algorithm.toUpper();
        if (c->nonce.isEmpty() ||
            (a != "MD5" && a != "MD5-SESS" && a != "SHA-256" && a != "SHA-256-SESS"))
            return false;
    } else if (basic.isEmpty()) {
        return false;
    }
    // Kept for the requests that follow, which then send their authorization at once instead of
    // waiting for a 401.
    m_credentials = std::move(c);
    return true;
}

// Needs m_credentials to be set. Each Digest call uses up one count, so the result serves one
// sending only and attempt() asks again each time.
QByteArray HttpClient::authorization(const QByteArray& verb, const QByteArray& target)
{
    const QByteArray user = m_user.toUtf8();
    const QByteArray password = m_password.toUtf8();
    Credentials& c = *m_credentials;
    if (!c.digest)
        return "Basic " + (user + ':' + password).toBase64();
    const QByteArray algorithm = c.algorithm.toUpper();
    const auto method =
        algorithm.startsWith("SHA-256") ? QCryptographicHash::Sha256 : QCryptographicHash::Md5;
    const auto h = [&](const QByteArray& text) {
        return QCryptographicHash::hash(text, method).toHex();
    };
    // Eight hex digits, counted from 1 for each nonce: the first request sends 00000001, the 26th
    // 0000001a.
    const QByteArray nc = QByteArray::number(++c.count, 16).rightJustified(8, '0');
    const QByteArray cnonce = QByteArray::number(QRandomGenerator::system()->generate64(), 16);
    QByteArray ha1 = h(user + ':' + c.realm + ':' + password);
    // The session forms mix both nonces into the first hash, so the cnonce here must be the one
    // sent below.
    if (algorithm.endsWith("-SESS"))
        ha1 = h(ha1 + ':' + c.nonce + ':' + cnonce);
    const QByteArray ha2 = h(verb + ':' + target);
    const QByteArray response =
        c.qop.isEmpty()
            ? h(ha1 + ':' + c.nonce + ':' + ha2)
            : h(ha1 + ':' + c.nonce + ':' + nc + ':' + cnonce + ':' + c.qop + ':' + ha2);
    const auto quoted = [](const QByteArray& v) {
        QByteArray out = v;
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslashes added for the quotes would be doubled too.
        out.replace('\\', "\\\\").replace('"', "\\\"");
        return '"' + out + '"';
    };
    // The algorithm goes back as the server spelled it and without quotes, as do qop and nc, while
    // the other values are quoted.
    QByteArray out = "Digest username=" + quoted(user) + ", realm=" + quoted(c.realm) +
                     ", nonce=" + quoted(c.nonce) + ", uri=" + quoted(target) +
                     ", algorithm=" + c.algorithm + ", response=" + quoted(response);
    if (!c.qop.isEmpty())
        out += ", qop=" + c.qop + ", nc=" + nc + ", cnonce=" + quoted(cnonce);
    if (!c.opaque.isEmpty())
        out += ", opaque=" + quoted(c.opaque);
    return out;
}

} // namespace kinfile
