// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The HTTP client against scripted servers on loopback: where a request may go (redirects,
// credentials, https), and the limits of a redirect chain.
#include "ScriptedHttpServer.h"
#include "sync/HttpClient.h"

#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

// Answers 401 with a Basic challenge until the request carries alice's password.
void basicAuth(const ScriptedRequest& r, QTcpSocket* s, const QByteArray& then)
{
    if (r.header("authorization") != "Basic " + QByteArray("alice:secret").toBase64())
        s->write(
            ScriptedHttpServer::answer(401, "who?", {{"WWW-Authenticate", "Basic realm=\"t\""}}));
    else
        s->write(then);
}

} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT

    ScriptedHttpServer::Tls m_tls;

private slots:
    void initTestCase() { QVERIFY(m_tls.make()); }

    void redirectsStayOnTheAddressBooksServer_data()
    {
        QTest::addColumn<QString>("location"); // %1: this server's port, %2: the other's
        QTest::addColumn<bool>("followed");
        QTest::newRow("same server") << "/there/" << true;
        QTest::newRow("same server, absolute") << "http://127.0.0.1:%1/there/" << true;
        QTest::newRow("another port") << "http://127.0.0.1:%2/there/" << false;
        QTest::newRow("another host name") << "http://localhost:%1/there/" << false;
        QTest::newRow("another scheme") << "https://127.0.0.1:%1/there/" << false;
    }
    void redirectsStayOnTheAddressBooksServer()
    {
        QFETCH(QString, location);
        QFETCH(bool, followed);
        ScriptedHttpServer other([](const ScriptedRequest& r, QTcpSocket* s) {
            basicAuth(r, s, ScriptedHttpServer::answer(207, "<multistatus xmlns=\"DAV:\"/>"));
        });
        QByteArray target;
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
        QVERIFY(other.requests.isEmpty());
        QCOMPARE(book.connections, 1);
        if (followed) {
            QVERIFY2(r, qPrintable(r.errorText()));
            QCOMPARE(r->status, 207);
            QCOMPARE(book.requests.last().target, QByteArray("/there/"));
            QCOMPARE(book.requests.last().body, QByteArray("BEGIN:VCARD"));
            return;
        }
        QVERIFY(!r);
        QCOMPARE(r.failure().number, int(HttpFailure::Redirects));
        const QString named =
            HttpClient::shown(book.url(QStringLiteral("/")).resolved(QUrl::fromEncoded(target)));
        QVERIFY2(r.errorText().contains(named), qPrintable(r.errorText()));
        QVERIFY(!r.errorText().contains(QLatin1String("secret")));
        for (const ScriptedRequest& seen : std::as_const(book.requests))
            QVERIFY(seen.target != "/there/");
    }

    void thePasswordGoesOnlyToItsServer()
    {
        const QByteArray ok = ScriptedHttpServer::answer(200, "fine");
        ScriptedHttpServer book(
            [&](const ScriptedRequest& r, QTcpSocket* s) { basicAuth(r, s, ok); });
        ScriptedHttpServer other(
            [&](const ScriptedRequest& r, QTcpSocket* s) { basicAuth(r, s, ok); });
        HttpClient http(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
        const Result<HttpResponse> mine = http.send("GET", book.url(QStringLiteral("/ab/")));
        QVERIFY2(mine, qPrintable(mine.errorText()));
        QCOMPARE(mine->status, 200);
        QVERIFY(!book.requests.last().header("authorization").isEmpty());

        const Result<HttpResponse> theirs = http.send("GET", other.url(QStringLiteral("/ab/")));
        QVERIFY(!theirs);
        QCOMPARE(theirs.failure().number, int(HttpFailure::Auth));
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
        options.trustedFingerprint = m_tls.certificate.digest(QCryptographicHash::Sha256).toHex();
        HttpClient http(options, QStringLiteral("alice"), QStringLiteral("secret"));
        const Result<HttpResponse> r =
            http.send("PUT", secure.url(QStringLiteral("/ab/card.vcf")), {}, "BEGIN:VCARD");
        QVERIFY(!secure.requests.isEmpty()); // the TLS exchange itself worked
        QVERIFY(!r);
        QCOMPARE(r.failure().number, int(HttpFailure::Redirects));
        QCOMPARE(plain.connections, 0);
        QVERIFY(plain.requests.isEmpty());
    }

    void redirectLimitAtItsEdge_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<bool>("followed");
        QTest::newRow("5 followed") << 5 << true;
        QTest::newRow("6 refused") << 6 << false;
    }
    void redirectLimitAtItsEdge()
    {
        QFETCH(int, redirects);
        QFETCH(bool, followed);
        ScriptedHttpServer server([](const ScriptedRequest& r, QTcpSocket* s) {
            const int left = r.target.mid(1).toInt();
            if (left == 0)
                s->write(ScriptedHttpServer::answer(200, "here"));
            else
                s->write(ScriptedHttpServer::answer(
                    302, {}, {{"Location", "/" + QByteArray::number(left - 1)}}));
        });
        HttpOptions options;
        QCOMPARE(options.maxRedirects, 5);
        HttpClient http(options, QString(), QString());
        const Result<HttpResponse> r =
            http.send("GET", server.url(QLatin1Char('/') + QString::number(redirects)));
        QCOMPARE(bool(r), followed);
        if (followed) {
            QCOMPARE(r->body, QByteArray("here"));
            QCOMPARE(server.requests.size(), redirects + 1);
        } else {
            QCOMPARE(r.failure().number, int(HttpFailure::Redirects));
            QCOMPARE(server.requests.size(), redirects);
        }
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
