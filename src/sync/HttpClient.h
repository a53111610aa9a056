// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

#include <atomic>

namespace kinfile {

struct HttpOptions
{
    int stallTimeoutMs = 30000;    // a request that moves no byte for this long is given up
    int requestTimeoutMs = 600000; // and one that takes longer than this in all
    qint64 maxResponseBytes = qint64(64) << 20;
    int maxRedirects = 5;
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
    Server, // the server answered with an error, or with what could not be read
};

inline Failure httpFailure(HttpFailure kind, QString text)
{
    return Failure{int(kind), std::move(text)};
}

inline bool failedWith(const Failure& failure, HttpFailure kind)
{
    return failure.number == int(kind);
}

// An answer of the server, whatever its status.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QUrl url;                                     // where the answer came from, after redirects

    QByteArray header(const QByteArray& lowerName) const;
};

// Blocking HTTP requests over Qt Network, run in a local event loop: for a command-line
// program, or a worker thread. Redirects are followed here, a bounded number of times,
// never from https to http; the password is only ever given to the host it was meant for.
class HttpClient final
{
public:
    HttpClient(HttpOptions options, QString user, QString password);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The server's answer, or why there is none.
    Result<HttpResponse> send(const QByteArray& verb, const QUrl& url,
                              const QList<QPair<QByteArray, QByteArray>>& headers = {},
                              const QByteArray& body = {});

    // The SHA-256 (hex) of the last certificate refused, for a user who may choose to trust it.
    const QByteArray& refusedCertificate() const { return m_refusedCertificate; }

    // May be set from another thread; the request under way ends soon after.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }

    qint64 requests() const { return m_requests; }
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bytesReceived() const { return m_bytesReceived; }

    // A URL as it may be shown: without user name or password.
    static QString shown(const QUrl& url);

private:
    Result<HttpResponse> sendOnce(const QByteArray& verb, const QUrl& url,
                                  const QList<QPair<QByteArray, QByteArray>>& headers,
                                  const QByteArray& body);

    HttpOptions m_options;
    QString m_user;
    QString m_password;
    QNetworkAccessManager m_network;
    QString m_authority; // host and port the password belongs to
    const std::atomic<bool>* m_cancel = nullptr;
    QByteArray m_refusedCertificate;
    qint64 m_requests = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReceived = 0;
};

} // namespace kinfile
