// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QSslSocket>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kinfile {

struct HttpOptions
{
    // A request that moves no byte for this long is given up, and so is one that takes longer
    // than requestTimeoutMs in all, however slowly its bytes trickle in. The silence allowed is
    // long because a server may think for minutes before the first byte of a listing of a
    // large address book (Radicale reads every card first).
    int stallTimeoutMs = 180000;
    int requestTimeoutMs = 900000;
    qint64 maxResponseBytes = qint64(64) << 20;
    // An answer handed to a reader as it arrives is not kept whole, and may be larger.
    qint64 maxStreamedBytes = qint64(256) << 20;
    int maxRedirects = 5;
    int maxConnections = 4;                     // requests in flight at once, in sendAll
    QList<QSslCertificate> trustedCertificates; // trusted beside the system's authorities
    QByteArray trustedFingerprint;              // SHA-256 of a certificate accepted as it is
};

// Why an exchange with a server failed: the numbers of the failures that sync's calls give,
// beside the store's. Their texts never hold credentials.
enum class HttpFailure
{
    None = 0,
    Network = 4001, // no connection, connection lost
    Timeout,
    TooLarge,
    Tls,       // the server's certificate was refused
    Auth,      // the server refused the user name or password
    Redirects, // too many redirects, or one the client will not follow
    Cancelled,
    Server,  // the server answered with an error, or with what could not be read
    Address, // the address is no address book (missing, a calendar, no CardDAV server)
};

inline Failure httpFailure(HttpFailure kind, QString text)
{
    return Failure{int(kind), std::move(text)};
}

inline bool failedWith(const Failure& failure, HttpFailure kind)
{
    return failure.number == int(kind);
}

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

// An answer of the server, whatever its status.
struct HttpResponse
{
    int status = 0;
    QByteArray body;     // empty when a reader took it
    HttpHeaders headers; // names in lower case
    QUrl url;            // where the answer came from, after redirects

    QByteArray header(const QByteArray& lowerName) const;
};

// Takes the body of a 2xx answer piece by piece as it arrives; false refuses the rest.
using HttpBodyReader = std::function<bool(const QByteArray& piece)>;

struct HttpRequest
{
    QByteArray verb;
    QUrl url;
    HttpHeaders headers;
    QByteArray body;
    HttpBodyReader reader; // none: the body is kept in the response
};

// Blocking HTTP/1.1 requests, run in a local event loop: for a command-line program, or a
// worker thread. The client is its own, over QSslSocket, so that it counts every byte of an
// answer as it arrives whatever its framing (Content-Length, chunked, connection close) and
// stops at its limit, and bounds each request's silence and whole time. Connections are
// kept alive and reused. Redirects are followed a bounded number of times and only within
// the origin (scheme, host, port) of the first address asked for; the password is only ever
// given to that origin.
class HttpClient final
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::HttpClient)

public:
    HttpClient(HttpOptions options, QString user, QString password);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The server's answer, or why there is none.
    Result<HttpResponse> send(const QByteArray& verb, const QUrl& url,
                              const HttpHeaders& headers = {}, const QByteArray& body = {});
    Result<HttpResponse> send(const HttpRequest& request);
    // The answers in the order of the requests, a few of them in flight at once.
    QList<Result<HttpResponse>> sendAll(const QList<HttpRequest>& requests);

    const HttpOptions& options() const { return m_options; }

    // The SHA-256 of the last certificate refused, for a user who may choose to trust it: hex,
    // as the trusted fingerprint is given.
    const QByteArray& refusedCertificate() const { return m_refusedCertificate; }
    // A SHA-256 as `openssl x509 -fingerprint` shows it: upper-case pairs joined by colons.
    static QString shownFingerprint(const QByteArray& hex);

    // May be set from another thread; the request under way ends soon after.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }
    bool cancelRequested() const { return m_cancel && m_cancel->load(); }

    qint64 requests() const { return m_requests; }
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    qint64 connectionsOpened() const { return m_connectionsOpened; }

    // A URL as it may be shown: without user name or password.
    static QString shown(const QUrl& url);
    // The same scheme, host and port.
    static bool sameOrigin(const QUrl& a, const QUrl& b);

private:
    struct Connection;
    struct Exchange;
    struct Credentials;

    void start(Exchange& exchange);
    void attempt(Exchange& exchange, bool freshConnection);
    void received(Exchange& exchange);
    void parse(Exchange& exchange);
    std::optional<Failure> deliver(Exchange& exchange, const QByteArray& piece);
    Failure tooLarge(const Exchange& exchange, qint64 limit) const;
    void closed(Exchange& exchange);
    void answered(Exchange& exchange);
    void finish(Exchange& exchange, std::optional<Failure> failure);
    void release(Exchange& exchange, bool reusable);
    QByteArray authorization(const QByteArray& verb, const QByteArray& target);
    bool takeChallenge(const HttpResponse& response);

    HttpOptions m_options;
    QString m_user;
    QString m_password;
    QString m_authority; // scheme, host and port the password belongs to
    std::unique_ptr<Credentials> m_credentials;
    QList<Connection*> m_idle;             // kept alive for the next request
    QList<Connection*> m_trashConnections; // given up, deleted out of their signals
    QList<QObject*> m_trashContexts;
    const std::atomic<bool>* m_cancel = nullptr;
    QByteArray m_refusedCertificate;
    qint64 m_requests = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_connectionsOpened = 0;
    std::function<void()> m_wake; // the event loop of the requests under way
};

} // namespace kinfile
