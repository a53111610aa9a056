// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DavServer.h"

#include "sync/HttpClient.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QXmlStreamReader>

namespace kinfile::test {

namespace {

// Runs an address-book server as a child process and talks to it as a plain HTTP client. start()
// tries launch() up to three times, each on a newly picked port, and hands out a server only once
// it accepts connections. The log, the user file, the certificate and the storage share one
// temporary directory. newAddressBook() and cards() both go through request(), which adds the
// credentials and, with TLS, the pinned certificate.
quint16 freePort()
{
    QTcpServer probe;
    // Port 0 lets the system choose an unused port. The probe closes on return, so another process
    // may take the port before the server binds it; a new attempt in start() then picks another.
    probe.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    return probe.serverPort();
}

bool answers(quint16 port, int waitMs)
{
    QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), port);
        if (socket.waitForConnected(500))
            return true;
        // A refused connection fails at once, so without this pause the loop would spin until the
        // server listens.
        QThread::msleep(100);
    }
    return false;
}

} // namespace

std::unique_ptr<DavServer> DavServer::start(Kind kind, const Options& options)
{
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<DavServer> server(new DavServer(kind));
    for (int attempt = 0; attempt < 3; ++attempt)
        if (server->launch(options))
            return server;
    qWarning("The server did not start: %s", qPrintable(server->log()));
    return nullptr;
}

bool DavServer::launch(const Options& options)
{
    // A former attempt may have left its process running without an answer; a QProcess cannot be
    // started again until that one has ended.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    const QString dir = m_dir.path();
    m_port = freePort();
    m_tls = options.tls;
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Output goes to a file rather than a pipe, so nobody has to drain it while the server runs,
    // and log() can read it at any time. Each start empties the file, so it tells of the last
    // attempt only.
    m_process.setStandardOutputFile(dir + QStringLiteral("/server.log"));
    const QString listen = QStringLiteral("127.0.0.1");
    if (m_kind == Kind::Radicale) {
        QFile users(dir + QStringLiteral("/users"));
        users.open(QIODevice::WriteOnly);
        users.write("alice:secret\n");
        users.close();
        // The user's own collection must exist before books can be made below it, as MKCOL does
        // not create missing parents.
        QDir().mkpath(dir + QStringLiteral("/storage/collection-root/alice"));
        QStringList args{
            QStringLiteral("--storage-filesystem-folder=") + dir + QStringLiteral("/storage"),
            QStringLiteral("--server-hosts=%1:%2").arg(listen).arg(m_port),
            QStringLiteral("--auth-type=htpasswd"),
            QStringLiteral("--auth-htpasswd-filename=") + dir + QStringLiteral("/users"),
            QStringLiteral("--auth-htpasswd-encryption=plain"),
            QStringLiteral("--logging-level=warning")};
        if (m_tls) {
            // A certificate made by an earlier attempt is used again, as it names the address and
            // not the port.
            if (!QFile::exists(certificateFile())) {
                QProcess openssl;
                openssl.setProcessChannelMode(QProcess::MergedChannels);
                openssl.start(
                    QStringLiteral("openssl"),
                    {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                     QStringLiteral("rsa:2048"), QStringLiteral("-nodes"),
                     QStringLiteral("-keyout"), dir + QStringLiteral("/key.pem"),
                     QStringLiteral("-out"), certificateFile(), QStringLiteral("-days"),
                     QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                     QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
                if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
                    return false;
            }
            args << QStringLiteral("--ssl=True")
                 << QStringLiteral("--certificate=") + certificateFile()
                 << QStringLiteral("--key=") + dir + QStringLiteral("/key.pem");
        }
        m_process.start(QStringLiteral("radicale"), args);
    } else if (m_kind == Kind::Xandikos) {
        m_process.start(QStringLiteral("xandikos"),
                        {QStringLiteral("-d"), dir + QStringLiteral("/storage"),
                         QStringLiteral("--defaults"), QStringLiteral("-l"), listen,
                         QStringLiteral("-p"), QString::number(m_port)});
    } else {
        m_process.start(QStringLiteral("python3"),
                        {QStringLiteral(KINFILE_TEST_SOURCE_DIR "/sync/fake_dav.py"),
                         QString::number(m_port), options.fakeMode});
    }
    if (!m_process.waitForStarted(10000))
        return false;
    // The connection alone could have been taken by some other process on that port, so the server
    // must also still be running.
    return answers(m_port, 30000) && m_process.state() == QProcess::Running;
}

DavServer::~DavServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Asks first and kills after five seconds. The process is gone before m_dir removes the
        // folder it writes to.
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QUrl DavServer::root() const
{
    QUrl url;
    url.setScheme(m_tls ? QStringLiteral("https") : QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(m_port);
    url.setPath(QStringLiteral("/"));
    return url;
}

QString DavServer::certificateFile() const
{
    return m_dir.path() + QStringLiteral("/cert.pem");
}

QByteArray DavServer::certificateFingerprint() const
{
    const auto certs = QSslCertificate::fromPath(certificateFile());
    // SHA-256 of the certificate in hex, or empty when there is no certificate file, as without
    // TLS.
    return certs.isEmpty() ? QByteArray()
                           : certs.first().digest(QCryptographicHash::Sha256).toHex();
}

QString DavServer::log() const
{
    QFile f(m_dir.path() + QStringLiteral("/server.log"));
    f.open(QIODevice::ReadOnly);
    // Only the last 4000 bytes, enough for a warning without flooding the test output.
    return QString::fromUtf8(f.readAll().right(4000));
}

QUrl DavServer::newAddressBook()
{
    QUrl url = root();
    // Counts up per server, so the paths differ: /alice/book1/, then /alice/book2/. The fake
    // server has one fixed book, returned below without any request.
    const QString name = QStringLiteral("book%1").arg(++m_books);
    if (m_kind == Kind::Radicale)
        url.setPath(QStringLiteral("/alice/%1/").arg(name));
    else if (m_kind == Kind::Xandikos)
        url.setPath(QStringLiteral("/user/contacts/%1/").arg(name));
    else
        return url.resolved(QUrl(QStringLiteral("/book/")));
    // An extended MKCOL: the resource type in the body makes the new collection an address book
    // instead of a plain folder.
    const QByteArray body =
        "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" xmlns:C=\"urn:ietf:params:xml:ns:carddav\">"
        "<set><prop><resourcetype><collection/><C:addressbook/></resourcetype></prop></set></"
        "mkcol>";
    const Answer a = request("MKCOL", url, body, "application/xml");
    // A refusal is only logged and the URL is returned all the same, so the test fails later, at
    // its first use of the book.
    if (a.status != 201)
        qWarning("MKCOL %s: %d %s", qPrintable(url.toString()), a.status, a.body.constData());
    return url;
}

DavServer::Answer DavServer::request(const QByteArray& verb, const QUrl& url,
                                     const QByteArray& body, const QByteArray& contentType,
                                     const QByteArray& ifMatch)
{
    HttpOptions options;
    // No authority vouches for a self-signed certificate, so the client is told which one to
    // accept.
    if (m_tls)
        options.trustedFingerprint = certificateFingerprint();
    HttpClient http(options, user(), password());
    QList<QPair<QByteArray, QByteArray>> headers;
    if (!body.isEmpty())
        headers.append(qMakePair(QByteArray("Content-Type"), contentType));
    if (!ifMatch.isEmpty())
        headers.append(qMakePair(QByteArray("If-Match"), ifMatch));
    // Depth 1 asks for the collection and its direct members, which is what cards() relies on.
    if (verb == "PROPFIND")
        headers.append(qMakePair(QByteArray("Depth"), QByteArray("1")));
    const Result<HttpResponse> r = http.send(verb, url, headers, body);
    if (!r) {
        qWarning("%s %s: %s", verb.constData(), qPrintable(url.toString()),
                 qPrintable(r.errorText()));
        // Status 0, which no HTTP server sends, marks a request that got no response.
        return Answer{};
    }
    return Answer{r->status, r->body, r->header("etag")};
}

QList<QPair<QString, QByteArray>> DavServer::cards(const QUrl& book)
{
    const Answer list = request("PROPFIND", book,
                                "<propfind xmlns=\"DAV:\"><prop><resourcetype/></prop></propfind>",
                                "application/xml");
    QList<QPair<QString, QByteArray>> out;
    QXmlStreamReader xml(list.body);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement &&
            xml.name() == QLatin1String("href")) {
            const QString href = xml.readElementText();
            // A server may send an href as an absolute path or as a full URL; resolving it against
            // the book handles both.
            const QUrl url = book.resolved(QUrl(href));
            // The listing names the book itself too, which is not a card.
            if (url.path() == book.path())
                continue;
            out.append({url.path(), request("GET", url).body});
        }
    }
    return out;
}

} // namespace kinfile::test
