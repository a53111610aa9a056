// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The HTTP client against scripted servers on loopback: where a request may go (redirects,
// credentials, https), and the limits of a redirect chain.
#include "ScriptedHttpServer.h"
#include "sync/CardDavClient.h"
#include "sync/HttpClient.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace kinfile;
using namespace kinfile::test;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Answers 401 with a Basic challenge until the request carries alice's password.
void basicAuth(const ScriptedRequest& r, QTcpSocket* s, const QByteArray& then)
{
    // The comparison is with one exact header value, so a missing header and a wrong password both
    // get the 401 challenge. Only the right password brings the bytes in `then`, which lets a
    // handler put a redirect as well as a page behind the login.
    if (r.header("authorization") != "Basic " + QByteArray("alice:secret").toBase64())
        s->write(
            ScriptedHttpServer::answer(401, "who?", {{"WWW-Authenticate", "Basic realm=\"t\""}}));
    else
        s->write(then);
}

} // namespace

// Each test sends through a real HttpClient to one or two ScriptedHttpServer objects whose answers
// are written by a lambda. The checks look at both ends: the Result the client returns, and the
// requests and connections the servers counted. The second view matters because an error returned
// to the caller does not show that nothing was sent. The lambdas capture locals of the test by
// reference, so those locals must be declared before the server and filled in before the first
// send.
class TestHttpClient : public QObject
{
    Q_OBJECT

    ScriptedHttpServer::Tls m_tls;

private slots:
    // Qt Test runs this once before the tests and runs none of them if it fails, so the https test
    // can count on a usable certificate.
    void initTestCase() { QVERIFY(m_tls.make()); }

    void redirectsStayOnTheAddressBooksServer_data()
    {
        QTest::addColumn<QString>("location"); // %1: this server's port, %2: the other's
        QTest::addColumn<bool>("followed");
        // A Location without scheme and host is resolved against the address of the request, so it
        // cannot leave the server.
        QTest::newRow("same server") << "/there/" << true;
        QTest::newRow("same server, absolute") << "http://127.0.0.1:%1/there/" << true;
        QTest::newRow("another port") << "http://127.0.0.1:%2/there/" << false;
        // The port is this server's own, so the address may well lead to the same socket. It is
        // still refused, since the host is compared as written and not by what it resolves to.
        QTest::newRow("another host name") << "http://localhost:%1/there/" << false;
        // The host and port are right here and just the scheme differs, which is enough for a
        // refusal even though the change is towards https.
        QTest::newRow("another scheme") << "https://127.0.0.1:%1/there/" << false;
    }
    void redirectsStayOnTheAddressBooksServer()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        ScriptedHttpServer other([](const ScriptedRequest& r, QTcpSocket* s) {
            basicAuth(r, s, ScriptedHttpServer::answer(207, "<multistatus xmlns=\"DAV:\"/>"));
        });
        // Declared ahead of the server because its handler holds a reference to it. The text can
        // be filled in only after both servers have their ports, and the handler reads it when a
        // request arrives, which is later still.
        QByteArray target;
        // The redirect itself lies behind the login, so the client has already shown its password
        // to this server when it learns of the new address. A 307 asks for the same method and
        // body again, unlike a 302 or 303, after which many clients turn to GET.
        ScriptedHttpServer book([&](const ScriptedRequest& r, QTcpSocket* s) {
            if (r.target == "/there/")
                basicAuth(r, s, ScriptedHttpServer::answer(207, "<multistatus xmlns=\"DAV:\"/>"));
            else
                basicAuth(r, s, ScriptedHttpServer::answer(307, {}, {{"Location", target}}));
        });
        target = QString(location)
                     .replace(QLatin1String("%1"), QString::number(book.port()))
                     .replace(QLatin1String("%2"), QString::number(other.port()))
                     .toUtf8();
        HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
        const Result<HttpResponse> r =
            http.send("PUT", book.url(QStringLiteral("/ab/card.vcf")), {}, "BEGIN:VCARD");
        // Checked before the rows part ways, since the other server must hear nothing in any of
        // them, not even a request without credentials.
        QVERIFY(other.requests.isEmpty());
        // The challenge, the repeated request and a followed redirect all share one connection.
        // The count also covers the rows that point back to this port under another name or
        // scheme: an attempt to connect there would raise it even if no readable request came of
        // it.
        QCOMPARE(book.connections, 1);
        if (followed) {
            QVERIFY2(r, qPrintable(r.errorText()));
            QCOMPARE(r->status, 207);
            // The last request must be the PUT repeated at the new address with its whole body. A
            // client that went on with GET, or with an empty body, would still get the 207 and be
            // caught only here.
            QCOMPARE(book.requests.last().target, QByteArray("/there/"));
            QCOMPARE(book.requests.last().body, QByteArray("BEGIN:VCARD"));
            return;
        }
        QVERIFY(!r);
        QCOMPARE(r.failure().number, int(HttpFailure::Redirects));
        // The message has to name the refused target in the form HttpClient::shown gives it, so
        // that the user can see where the server wanted to send them. Resolving leaves an absolute
        // Location unchanged, and the refused rows all have one.
        const QString named =
            HttpClient::shown(book.url(QStringLiteral("/")).resolved(QUrl::fromEncoded(target)));
        QVERIFY2(r.errorText().contains(named), qPrintable(r.errorText()));
        // The error text is meant for the user's eyes and may end up in logs, so the password must
        // not be part of it.
        QVERIFY(!r.errorText().contains(QLatin1String("secret")));
        // The rows with this server's own port are not covered by the check on the other server,
        // so its own list is searched for the target as well.
        for (const ScriptedRequest& seen : std::as_const(book.requests))
            QVERIFY(seen.target != "/there/");
    }

    void thePasswordGoesOnlyToItsServer()
    {
        const QByteArray ok = ScriptedHttpServer::answer(200, "fine");
        ScriptedHttpServer book(
            [&](const ScriptedRequest& r, QTcpSocket* s) { basicAuth(r, s, ok); });
        // Gives the same challenge and accepts the same password as the first server. A client
        // that sent its credentials here would therefore get a 200, and the expected failure below
        // would not come about.
        ScriptedHttpServer other(
            [&](const ScriptedRequest& r, QTcpSocket* s) { basicAuth(r, s, ok); });
        // The constructor is given the credentials but no address, so the order of the two sends
        // matters: the server asked first is the one the password is expected to stay with.
        HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
        const Result<HttpResponse> mine = http.send("GET", book.url(QStringLiteral("/ab/")));
        QVERIFY2(mine, qPrintable(mine.errorText()));
        QCOMPARE(mine->status, 200);
        // Shows that the password was in fact used, without which its absence on the other server
        // would prove nothing.
        QVERIFY(!book.requests.last().header("authorization").isEmpty());

        const Result<HttpResponse> theirs = http.send("GET", other.url(QStringLiteral("/ab/")));
        QVERIFY(!theirs);
        QCOMPARE(theirs.failure().number, int(HttpFailure::Auth));
        // The loop that follows passes on an empty list, so this makes sure that the request did
        // reach the other server and was sent there without credentials.
        QVERIFY(!other.requests.isEmpty());
        for (const ScriptedRequest& seen : std::as_const(other.requests))
            QVERIFY2(seen.header("authorization").isEmpty(),
                     seen.header("authorization").constData());
    }

    void anHttpsAddressIsNeverLeftForHttp()
    {
        ScriptedHttpServer plain([](const ScriptedRequest&, QTcpSocket* s) {
            s->write(ScriptedHttpServer::answer(200, "unprotected"));
        });
        // The server speaks TLS because it is given &m_tls, and its redirect leads to the plain
        // server at the same path. The plain server answers 200, so following the redirect would
        // look like success.
        ScriptedHttpServer secure(
            [&](const ScriptedRequest& r, QTcpSocket* s) {
                basicAuth(
                    r, s,
                    ScriptedHttpServer::answer(
                        307, {},
                        {{"Location", plain.url(QStringLiteral("/ab/card.vcf")).toEncoded()}}));
            },
            &m_tls);
        HttpOptions options;
        // The certificate is made for the test run and has no known issuer, so the client is told
        // to accept it by its SHA-256 digest, written as 64 hex digits without separators.
        options.trustedFingerprint = m_tls.certificate.digest(QCryptographicHash::Sha256).toHex();
        HttpClient http(options, QStringLiteral("alice"), QStringLiteral("secret"));
        const Result<HttpResponse> r =
            http.send("PUT", secure.url(QStringLiteral("/ab/card.vcf")), {}, "BEGIN:VCARD");
        QVERIFY(!secure.requests.isEmpty()); // the TLS exchange itself worked
        QVERIFY(!r);
        QCOMPARE(r.failure().number, int(HttpFailure::Redirects));
        // Connections are counted as well as requests, because the client should refuse from the
        // address alone, before it opens a socket to the plain server.
        QCOMPARE(plain.connections, 0);
        QVERIFY(plain.requests.isEmpty());
    }

    void redirectLimitAtItsEdge_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("followed");
        // The number is the count of redirects before the final page. The two rows stand on either
        // side of the limit, so a comparison that is off by one fails one of them.
        QTest::newRow("5 followed") << 5 << true;
        QTest::newRow("6 refused") << 6 << false;
    }
    void redirectLimitAtItsEdge()
    {
        QFETCH(int, redirects);
        QFETCH(bool, followed);
        ScriptedHttpServer server([](const ScriptedRequest& r, QTcpSocket* s) {
            // The path is the counter, so the server needs no state: "/5" leads to "/4" and so on
            // down to "/0", which answers 200.
            const int left = r.target.mid(1).toInt();
            if (left == 0)
                s->write(ScriptedHttpServer::answer(200, "here"));
            else
                s->write(ScriptedHttpServer::answer(
                    302, {}, {{"Location", "/" + QByteArray::number(left - 1)}}));
        });
        HttpOptions options;
        // The rows are written for a limit of 5, so a changed default shows up here and not as a
        // puzzling failure further down.
        QCOMPARE(options.maxRedirects, 5);
        HttpClient http(options, QString(), QString());
        const Result<HttpResponse> r =
            http.send("GET", server.url(QLatin1Char('/') + QString::number(redirects)));
        QCOMPARE(bool(r), followed);
        if (followed) {
            QCOMPARE(r->body, QByteArray("here"));
            // Five redirects take six requests, "/5" to "/0".
            QCOMPARE(server.requests.size(), redirects + 1);
        } else {
            QCOMPARE(r.failure().number, int(HttpFailure::Redirects));
            // With six redirects the requests run from "/6" to "/1". The answer to "/1" is the
            // sixth redirect and is refused, so "/0" is not asked for and the count is 6, not 7.
            QCOMPARE(server.requests.size(), redirects);
        }
    }

    // Every answer is counted as it arrives, whatever tells where it ends.
    void answerLimitAtItsEdge_data()
    {
        QTest::addColumn<QString>("framing");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("taken");
        // The three framings are the ways an HTTP/1.1 answer can tell its end: a Content-Length, a
        // final empty chunk, or the closing of the connection. Only the first announces the size
        // beforehand; in the other two the client has to count.
        for (const char* framing : {"length", "chunked", "close"}) {
            QTest::addRow("%s, at the limit", framing) << framing << 100000 << true;
            QTest::addRow("%s, one byte over", framing) << framing << 100001 << false;
        }
    }
    void answerLimitAtItsEdge()
    {
        QFETCH(QString, framing);
        QFETCH(int, size);
        QFETCH(bool, taken);
        const QByteArray body(size, 'x');
        ScriptedHttpServer server([&](const ScriptedRequest&, QTcpSocket* s) {
            if (framing == QLatin1String("length")) {
                s->write(ScriptedHttpServer::answer(200, body));
            } else if (framing == QLatin1String("chunked")) {
                s->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
                // A body of 100000 bytes goes out as 14 chunks of 7000 and one of 2000, and the
                // row that is one byte over ends with 2001. The limit is thus passed in the middle
                // of the last chunk and not at a chunk's border.
                for (qsizetype at = 0; at < body.size(); at += 7000) {
                    const QByteArray piece = body.mid(at, 7000);
                    // The size is in hex, so 7000 is written as 1b58. The extension after the
                    // semicolon, like the trailer below, belongs to the framing: it must neither
                    // appear in the body nor count towards the limit, or the row at the limit
                    // would fail.
                    s->write(QByteArray::number(piece.size(), 16) + ";x=y\r\n" + piece + "\r\n");
                }
                s->write("0\r\nX-Trailer: t\r\n\r\n");
            } else {
                s->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + body);
                // QTcpSocket sends what is still waiting to be written before it closes, so the
                // client gets the whole body and then the end.
                s->disconnectFromHost();
            }
        });
        HttpOptions options;
        options.maxResponseBytes = 100000;
        HttpClient http(options, QString(), QString());
        const Result<HttpResponse> r = http.send("GET", server.url(QStringLiteral("/a")));
        QCOMPARE(bool(r), taken);
        if (taken)
            QCOMPARE(r->body, body);
        else
            QCOMPARE(r.failure().number, int(HttpFailure::TooLarge));
        // The connection is used again only where the answer's end was told.
        if (taken && framing != QLatin1String("close")) {
            // A second request on the same connection also shows that the first answer was read to
            // its very end. A trailer left unread would be taken for the start of this answer.
            QVERIFY(http.send("GET", server.url(QStringLiteral("/b"))));
            QCOMPARE(server.connections, 1);
        }
    }

    void anEndlessChunkedAnswerStopsAtTheLimit()
    {
        // One chunk is 102400 bytes of data, with its size written as 19000 in hex. No empty chunk
        // is ever sent, so the answer has no end of its own.
        const QByteArray chunk =
            QByteArray::number(100 * 1024, 16) + "\r\n" + QByteArray(100 * 1024, 'x') + "\r\n";
        ScriptedHttpServer server([&](const ScriptedRequest&, QTcpSocket* s) {
            s->write("HTTP/1.1 207 Multi-Status\r\nTransfer-Encoding: chunked\r\n\r\n");
            // Refills the socket each time some bytes have gone out, but only while less than four
            // chunks are waiting. At most about six chunks are held in memory, however long the
            // client reads. The lambda copies `s` and `chunk` because it lives on after the
            // handler returns.
            const auto more = [s, chunk] {
                if (s->bytesToWrite() < 4 * chunk.size())
                    s->write(chunk + chunk);
            };
            QObject::connect(s, &QTcpSocket::bytesWritten, s, more);
            more();
        });
        HttpOptions options;
        options.maxResponseBytes = qint64(4) << 20;
        // The streamed limit is twice the ordinary one, so that the amount read tells which of the
        // two was applied.
        options.maxStreamedBytes = qint64(8) << 20;
        HttpClient http(options, QString(), QString());
        Result<HttpResponse> r = http.send("PROPFIND", server.url(QStringLiteral("/ab/")));
        QCOMPARE(r.failure().number, int(HttpFailure::TooLarge));
        // Refused as the limit is passed, not after the client has taken in much more.
        QVERIFY2(http.bytesReceived() < options.maxResponseBytes + (qint64(2) << 20),
                 qPrintable(QString::number(http.bytesReceived())));
        // An answer read as it comes has a limit too.
        qint64 read = 0;
        // bytesReceived goes on counting over the client's requests, so the second one is measured
        // as a difference.
        const qint64 before = http.bytesReceived();
        r = http.send(HttpRequest{
            "PROPFIND", server.url(QStringLiteral("/ab/")), {}, {}, [&](const QByteArray& piece) {
                read += piece.size();
                return true;
            }});
        QCOMPARE(r.failure().number, int(HttpFailure::TooLarge));
        // More than 4 MiB handed over shows that the ordinary limit does not hold for a streamed
        // answer. The next check keeps the callback from getting anything beyond 8 MiB, while up
        // to 2 MiB more may have come in from the network.
        QVERIFY(read > options.maxResponseBytes);
        QVERIFY(read <= options.maxStreamedBytes);
        QVERIFY(http.bytesReceived() - before < options.maxStreamedBytes + (qint64(2) << 20));
    }

    // Silence ends a request, and so does a whole time too long however the bytes trickle.
    void timeBoundsHold_data()
    {
        QTest::addColumn<int>("dripMs"); // 0: nothing is sent at all
        QTest::newRow("silent") << 0;
        // At 150 ms a byte the line is never silent for the 1000 ms of the stall timeout, and the
        // 100000 bytes promised would take over four hours. Only the bound on the whole request
        // can end this row.
        QTest::newRow("a byte at a time") << 150;
    }
    void timeBoundsHold()
    {
        QFETCH(int, dripMs);
        ScriptedHttpServer server([&](const ScriptedRequest&, QTcpSocket* s) {
            if (dripMs == 0)
                return;
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
            // The timer is a child of the socket, so the drip stops when the connection is deleted
            // and cannot write to a socket that is gone.
            auto* timer = new QTimer(s);
            QObject::connect(timer, &QTimer::timeout, s, [s] { s->write("x"); });
            timer->start(dripMs);
        });
        HttpOptions options;
        options.stallTimeoutMs = 1000;
        options.requestTimeoutMs = 2500;
        HttpClient http(options, QString(), QString());
        QElapsedTimer clock;
        clock.start();
        const Result<HttpResponse> r = http.send("GET", server.url(QStringLiteral("/slow")));
        const qint64 took = clock.elapsed();
        QCOMPARE(r.failure().number, int(HttpFailure::Timeout));
        QVERIFY2(r.errorText().contains(QLatin1String("did not answer in time")),
                 qPrintable(r.errorText()));
        const qint64 bound = dripMs == 0 ? options.stallTimeoutMs : options.requestTimeoutMs;
        // The silent row must take from 900 to 3000 ms and the dripping one from 2250 to 4500 ms.
        // The lower bound leaves a tenth for coarse timers, the upper one two seconds for a busy
        // machine.
        QVERIFY2(took >= bound * 9 / 10 && took < bound + 2000, qPrintable(QString::number(took)));
    }

    void connectionsAreKeptAndShared()
    {
        // The handler counts this down with every answer and closes at zero. From -1 it only moves
        // further away, so nothing is closed until a test step sets it to a positive number.
        int closeAfter = -1; // the server drops a kept connection after this many answers
        ScriptedHttpServer server([&](const ScriptedRequest& r, QTcpSocket* s) {
            s->write(ScriptedHttpServer::answer(200, r.target));
            if (--closeAfter == 0)
                s->disconnectFromHost();
        });
        HttpClient http(HttpOptions{}, QString(), QString());
        for (int i = 0; i < 5; ++i)
            QCOMPARE(http.send("GET", server.url(QStringLiteral("/%1").arg(i)))->body,
                     QByteArray("/") + QByteArray::number(i));
        // Five requests one after the other need a single connection, since each answer tells its
        // length.
        QCOMPARE(server.connections, 1);

        // A few in flight, the answers in the order asked.
        QList<HttpRequest> many;
        for (int i = 0; i < 20; ++i)
            many.append(
                HttpRequest{"PUT", server.url(QStringLiteral("/p%1").arg(i)), {}, "card", {}});
        const QList<Result<HttpResponse>> answers = http.sendAll(many);
        QCOMPARE(answers.size(), 20);
        // The server echoes the path, so the answer at index 7 must read "/p7", whichever
        // connection it came on and whenever it arrived.
        for (int i = 0; i < 20; ++i)
            QCOMPARE(answers[i]->body, QByteArray("/p") + QByteArray::number(i));
        QVERIFY(server.connections <= HttpOptions{}.maxConnections);
        // The counter includes the connection of the first five requests, so more than one means
        // that sendAll opened others to work in parallel.
        QVERIFY(server.connections > 1);

        // A kept connection closed by the server meanwhile: the request goes on a new one.
        HttpClient again(HttpOptions{}, QString(), QString());
        const int before = server.connections;
        // The answer to "/x" brings the counter to zero and closes the connection. By "/y" it has
        // gone below zero, so that answer leaves its connection open.
        closeAfter = 1;
        QVERIFY(again.send("GET", server.url(QStringLiteral("/x"))));
        QTRY_COMPARE(server.connections, before + 1);
        // Gives the close time to reach the client, so that the next send starts with a kept
        // connection that is already dead.
        QTest::qWait(50);
        const Result<HttpResponse> r = again.send("GET", server.url(QStringLiteral("/y")));
        QVERIFY2(r, qPrintable(r.errorText()));
        QCOMPARE(r->body, QByteArray("/y"));
    }

    // Discovery follows a principal, home or address book href only on the server named.
    void discoveryStaysOnTheServer_data()
    {
        QTest::addColumn<QString>("principal"); // %1: this server's port, %2: the other's
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("book");
        QTest::newRow("all here") << "/p/"
                                  << "/home/"
                                  << "/home/ab/";
        QTest::newRow("principal elsewhere") << "http://127.0.0.1:%2/p/"
                                             << "/home/"
                                             << "/home/ab/";
        QTest::newRow("principal under another name") << "http://localhost:%1/p/"
                                                      << "/home/"
                                                      << "/home/ab/";
        QTest::newRow("home elsewhere") << "/p/"
                                        << "http://127.0.0.1:%2/home/"
                                        << "/home/ab/";
        QTest::newRow("address book elsewhere") << "/p/"
                                                << "/home/"
                                                << "http://127.0.0.1:%2/home/ab/";
    }
    void discoveryStaysOnTheServer()
    {
        QFETCH(QString, principal);
        QFETCH(QString, home);
        QFETCH(QString, book);
        ScriptedHttpServer other([](const ScriptedRequest&, QTcpSocket* s) {
            s->write(ScriptedHttpServer::answer(207, "<multistatus xmlns=\"DAV:\"/>"));
        });
        // The handler reads this array by reference. The placeholders in it are replaced further
        // down, after both servers have a port and before discovery sends its first request.
        QString hrefs[3] = {principal, home, book};
        ScriptedHttpServer server([&](const ScriptedRequest& r, QTcpSocket* s) {
            const auto one = [](const QByteArray& href, const QByteArray& props) {
                return "<d:response><d:href>" + href + "</d:href><d:propstat><d:prop>" + props +
                       "</d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
            };
            // Each step hands out the address of the next: "/" names the principal, "/p/" the
            // home, and "/home/" lists the address book. Any other path claims to be an address
            // book itself, so going too far would look like a find and not like an error.
            QByteArray body;
            if (r.target == "/")
                body = one("/", "<d:resourcetype><d:collection/></d:resourcetype>"
                                "<d:current-user-principal><d:href>" +
                                    hrefs[0].toUtf8() + "</d:href></d:current-user-principal>");
            else if (r.target == "/p/")
                body = one("/p/", "<d:resourcetype><d:principal/></d:resourcetype>"
                                  "<c:addressbook-home-set><d:href>" +
                                      hrefs[1].toUtf8() + "</d:href></c:addressbook-home-set>");
            else if (r.target == "/home/")
                body = one("/home/", "<d:resourcetype><d:collection/></d:resourcetype>") +
                       one(hrefs[2].toUtf8(), "<d:resourcetype><d:collection/>"
                                              "<c:addressbook/></d:resourcetype>");
            else
                body = one(r.target, "<d:resourcetype><d:collection/><c:addressbook/>"
                                     "</d:resourcetype>");
            s->write(ScriptedHttpServer::answer(
                207, "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">" +
                         body + "</d:multistatus>"));
        });
        for (QString& h : hrefs)
            h.replace(QLatin1String("%1"), QString::number(server.port()))
                .replace(QLatin1String("%2"), QString::number(other.port()));
        HttpClient http(HttpOptions{}, QString(), QString());
        const Result<QUrl> found = CardDavClient::discover(http, server.url(QStringLiteral("/")));
        QVERIFY(other.requests.isEmpty());
        // At most one href in a row is absolute, and the relative ones do not contain "http". The
        // filter therefore yields the foreign address, or an empty string for the row where all is
        // here.
        const QString elsewhere =
            QStringList{hrefs[0], hrefs[1], hrefs[2]}.filter(QLatin1String("http")).value(0);
        if (elsewhere.isEmpty()) {
            QVERIFY2(found, qPrintable(found.errorText()));
            // The server gave a bare path, and what comes back must be the full address, resolved
            // against this server.
            QCOMPARE(*found, server.url(QStringLiteral("/home/ab/")));
            return;
        }
        QVERIFY(!found);
        // A foreign href in the XML is refused with the same failure as an HTTP redirect to
        // another server, and the message names it too.
        QCOMPARE(found.failure().number, int(HttpFailure::Redirects));
        QVERIFY2(found.errorText().contains(elsewhere), qPrintable(found.errorText()));
        for (const ScriptedRequest& r : std::as_const(server.requests))
            QVERIFY2(r.target == "/" || r.target == "/p/" || r.target == "/home/",
                     r.target.constData());
    }

    // A card of exactly the limit is taken; one byte more is named and left on the server.
    void cardLimitAtItsEdge()
    {
        // The fixed text is 32 bytes long, 22 before the filling and 10 after it, so 68 times "x"
        // makes exactly 100. Anyone who changes the text has to change the 32 as well, which the
        // next check enforces.
        const QByteArray fits =
            "BEGIN:VCARD\nFN:A\nNOTE:" + QByteArray(100 - 32, 'x') + "\nEND:VCARD";
        QCOMPARE(fits.size(), 100);
        const QByteArray over = QByteArray(fits).replace("NOTE:", "NOTE:y");
        // The answer does not depend on the request, and it holds a third card that was not asked
        // for. The list of two below shows that multiget drops it.
        ScriptedHttpServer server([&](const ScriptedRequest&, QTcpSocket* s) {
            const auto card = [](const QByteArray& href, const QByteArray& data) {
                return "<d:response><d:href>" + href +
                       "</d:href><d:propstat><d:prop><d:getetag>"
                       "\"1\"</d:getetag><c:address-data>" +
                       data +
                       "</c:address-data></d:prop>"
                       "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>";
            };
            s->write(ScriptedHttpServer::answer(
                207, "<d:multistatus xmlns:d=\"DAV:\" xmlns:c=\"urn:ietf:params:xml:ns:carddav\">" +
                         card("/ab/fits.vcf", fits) + card("/ab/over.vcf", over) +
                         card("/other/x.vcf", fits) + "</d:multistatus>"));
        });
        HttpClient http(HttpOptions{}, QString(), QString());
        CardDavClient dav(http, server.url(QStringLiteral("/ab/")));
        const Result<QList<DavCard>> cards =
            dav.multiget({QStringLiteral("/ab/fits.vcf"), QStringLiteral("/ab/over.vcf")}, 100);
        QVERIFY2(cards, qPrintable(cards.errorText()));
        QCOMPARE(cards->size(), 2);
        QCOMPARE(cards->at(0).status, 200);
        QCOMPARE(cards->at(0).data, fits);
        // The server reported 200 for this card. The 413 is set on the client's side to mark the
        // 101 bytes as too many, and the data is left empty so that no cut-off card can be taken
        // for a whole one.
        QCOMPARE(cards->at(1).status, 413);
        QVERIFY(cards->at(1).data.isEmpty());
    }
};

// Runs the tests under a QCoreApplication, which the sockets and timers need for their event loop,
// without requiring a display.
QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
