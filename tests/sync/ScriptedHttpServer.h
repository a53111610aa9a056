// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An HTTP server in the test's own thread, on 127.0.0.1 and a port the system chooses, that
// records every request it reads and answers each one as the test scripts it: for the
// exchanges of one client with one or two servers (redirects, credentials, framing, time).

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

namespace kinfile::test {

// Serves HTTP or HTTPS in the test's thread, driven by Qt's signals. Each connection has a buffer
// in m_buffers; incoming bytes are added to it, and read cuts complete requests out, records them
// and passes each to the script, which writes the answer. The work is done as the thread's event
// loop runs. For HTTPS, Tls::make must have succeeded before the server is constructed, because
// the constructor takes the certificate and key from it.
struct ScriptedRequest
{
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    // The comparison is exact, so "Content-Type" finds nothing while "content-type" does. The
    // first of several equal names wins, and an absent header gives an empty value.
    QByteArray header(const QByteArray& lowerName) const
    {
        for (const auto& h : headers)
            if (h.first == lowerName)
                return h.second;
        return {};
    }
};

// A connection stays open after an answer unless the script or the client closes it, so one socket
// may carry several requests.
class ScriptedHttpServer final : public QObject
{
public:
    // Writes the answer to `socket`; it may keep writing later (a timer, bytesWritten).
    using Script = std::function<void(const ScriptedRequest&, QTcpSocket* socket)>;

    // A self-signed certificate for 127.0.0.1, made once per test run.
    struct Tls
    {
        QTemporaryDir dir;
        QSslCertificate certificate;
        QSslKey key;
        // Runs the openssl program and loads the two files it writes. The key is left without a
        // passphrase (-nodes), as none is given when it is read back, and the subjectAltName lets
        // a client match the certificate to the numeric address.
        bool make()
        {
            QProcess openssl;
            openssl.setProcessChannelMode(QProcess::MergedChannels);
            openssl.start(
                QStringLiteral("openssl"),
                {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                 QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                 dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                 dir.filePath(QStringLiteral("cert.pem")), QStringLiteral("-days"),
                 QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                 QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1")});
            // Also false when openssl cannot be started or needs more than 60 seconds.
            if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
                return false;
            const auto certs = QSslCertificate::fromPath(dir.filePath(QStringLiteral("cert.pem")));
            QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
            if (certs.isEmpty() || !keyFile.open(QIODevice::ReadOnly))
                return false;
            certificate = certs.first();
            key = QSslKey(&keyFile, QSsl::Rsa);
            return !key.isNull();
        }
    };

    explicit ScriptedHttpServer(Script script, const Tls* tls = nullptr)
        : m_script(std::move(script)), m_tls(tls != nullptr)
    {
        if (tls) {
            auto* server = new QSslServer(this);
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(tls->certificate);
            config.setPrivateKey(tls->key);
            // The client is not asked for a certificate of its own.
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(config);
            m_server = server;
        } else {
            m_server = new QTcpServer(this);
        }
        // With TLS this signal comes only after the handshake, so `connections` leaves out clients
        // that broke it off.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // One signal may find several connections waiting, so the queue is emptied.
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // The buffer must go with its socket: a later socket at the same address would
                    // otherwise start with old bytes.
                    m_buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
        m_server->listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
    }

    quint16 port() const { return m_server->serverPort(); }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                        .arg(m_tls ? QStringLiteral("https") : QStringLiteral("http"))
                        .arg(port())
                        .arg(path));
    }

    QList<ScriptedRequest> requests;
    int connections = 0;
    QByteArray unreadable; // bytes of a connection that did not start with a request

    // Content-Length is added here from the body, so `headers` need not name it: answer(200, "ok")
    // ends in "Content-Length: 2", a blank line and "ok".
    static QByteArray answer(int status, const QByteArray& body = {},
                             const QList<QPair<QByteArray, QByteArray>>& headers = {})
    {
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Scripted\r\n";
        for (const auto& h : headers)
            out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
        return out;
    }

private:
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // Loops because one read may bring several requests; it leaves when the rest is incomplete
        // or unreadable.
        for (;;) {
            const qsizetype end = buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                if (buffer.size() > 65536 || (!buffer.isEmpty() && !buffer.at(0)))
                    unreadable += buffer;
                return;
            }
            ScriptedRequest request;
            // Splitting at '\n' leaves a '\r' on the lines, which the trimmed() calls below
            // remove.
            const QList<QByteArray> lines = buffer.left(end).split('\n');
            const QList<QByteArray> first = lines.first().trimmed().split(' ');
            // A request line has exactly three parts, as in "GET /a HTTP/1.1".
            if (first.size() != 3 || !first.at(2).startsWith("HTTP/")) {
                unreadable += buffer;
                buffer.clear();
                socket->disconnectFromHost();
                return;
            }
            request.method = first.at(0);
            request.target = first.at(1);
            // Stays 0 without a Content-Length header, and the body is then empty.
            qsizetype length = 0;
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines.at(i).indexOf(':');
                // Skips a line that has no colon or no name before it.
                if (colon <= 0)
                    continue;
                const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
                const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
                request.headers.append({name, value});
                if (name == "content-length")
                    length = value.toLongLong();
            }
            // With the blank line at 40 and a length of 5, 49 bytes are needed. Nothing has been
            // removed yet, so the next read parses the same headers again from the start.
            if (buffer.size() < end + 4 + length)
                return;
            request.body = buffer.mid(end + 4, length);
            // Taken out before the script runs, so the buffer already begins with whatever follows
            // this request.
            buffer.remove(0, end + 4 + length);
            requests.append(request);
            m_script(request, socket);
        }
    }

    Script m_script;
    // Picks the scheme in url(); the sockets are handled alike either way.
    bool m_tls;
    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace kinfile::test
