// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HttpClient.h"

#include <QAuthenticator>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslError>
#include <QTimer>

#include <optional>

namespace kinfile {

namespace {

QString authorityOf(const QUrl& url)
{
    return url.scheme().toLower() + QStringLiteral("://") + url.host().toLower() +
           QLatin1Char(':') +
           QString::number(url.port(
               url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80));
}

QByteArray fingerprint(const QSslCertificate& certificate)
{
    return certificate.digest(QCryptographicHash::Sha256).toHex();
}

QByteArray normalFingerprint(QByteArray text)
{
    text = text.toLower();
    text.replace(':', QByteArray());
    text.replace(' ', QByteArray());
    return text;
}

} // namespace

QByteArray HttpResponse::header(const QByteArray& lowerName) const
{
    for (const auto& h : headers)
        if (h.first == lowerName)
            return h.second;
    return {};
}

HttpClient::HttpClient(HttpOptions options, QString user, QString password)
    : m_options(std::move(options)), m_user(std::move(user)), m_password(std::move(password))
{
    m_options.trustedFingerprint = normalFingerprint(m_options.trustedFingerprint);
    // Credentials are answered only to the server the user named, once per request: a
    // second challenge means they were refused.
    QObject::connect(&m_network, &QNetworkAccessManager::authenticationRequired, &m_network,
                     [this](QNetworkReply* reply, QAuthenticator* authenticator) {
                         const int tries = reply->property("kinfileAuthTries").toInt();
                         reply->setProperty("kinfileAuthTries", tries + 1);
                         if (tries > 0 || m_user.isEmpty() ||
                             authorityOf(reply->url()) != m_authority)
                             return;
                         authenticator->setUser(m_user);
                         authenticator->setPassword(m_password);
                     });
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    m_network.setStrictTransportSecurityEnabled(false);
}

HttpClient::~HttpClient() = default;

QString HttpClient::shown(const QUrl& url)
{
    return url.toDisplayString(QUrl::RemoveUserInfo);
}

Result<HttpResponse> HttpClient::send(const QByteArray& verb, const QUrl& url,
                                      const QList<QPair<QByteArray, QByteArray>>& headers,
                                      const QByteArray& body)
{
    if (m_authority.isEmpty())
        m_authority = authorityOf(url);
    QUrl current = url;
    QByteArray method = verb;
    QByteArray payload = body;
    for (int redirects = 0;; ++redirects) {
        Result<HttpResponse> response = sendOnce(method, current, headers, payload);
        if (!response || response->status < 300 || response->status > 399 ||
            response->status == 304)
            return response;
        const QByteArray location = response->header("location");
        if (location.isEmpty())
            return response;
        const QUrl next = current.resolved(QUrl::fromEncoded(location));
        if (redirects >= m_options.maxRedirects)
            return httpFailure(
                HttpFailure::Redirects,
                QStringLiteral("The server at %1 sent too many redirects.").arg(shown(url)));
        // Cards and the password stay with the address book's own server: another host,
        // port or scheme (https to http above all) is named and not followed.
        if (!next.isValid() || authorityOf(next) != m_authority)
            return httpFailure(HttpFailure::Redirects,
                               QStringLiteral("The server at %1 redirected to %2, which is not "
                                              "the address book's server; nothing was sent there.")
                                   .arg(shown(current), shown(next)));
        if (response->status == 303) {
            method = "GET";
            payload.clear();
        }
        current = next;
    }
}

Result<HttpResponse> HttpClient::sendOnce(const QByteArray& verb, const QUrl& url,
                                          const QList<QPair<QByteArray, QByteArray>>& headers,
                                          const QByteArray& body)
{
    const QString stopped = QStringLiteral("The synchronization was stopped.");
    if (m_cancel && m_cancel->load())
        return httpFailure(HttpFailure::Cancelled, stopped);
    HttpResponse response;
    response.url = url;
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Kinfile"));
    for (const auto& h : headers)
        request.setRawHeader(h.first, h.second);
    if (!m_options.trustedCertificates.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_options.trustedCertificates);
        request.setSslConfiguration(tls);
    }

    ++m_requests;
    m_bytesSent += body.size();
    QNetworkReply* reply = m_network.sendCustomRequest(request, verb, body);
    QEventLoop loop;
    QTimer stall;
    stall.setSingleShot(true);
    QTimer deadline;
    deadline.setSingleShot(true);
    QTimer poll;
    bool stalled = false;
    bool tooLarge = false;
    bool cancelled = false;
    QList<QSslError> tlsErrors;
    QByteArray refused;

    const auto abortWith = [&](bool& flag) {
        flag = true;
        reply->abort();
    };
    QObject::connect(&stall, &QTimer::timeout, &loop, [&] { abortWith(stalled); });
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] { abortWith(stalled); });
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (m_cancel && m_cancel->load())
            abortWith(cancelled);
    });
    const auto moved = [&] { stall.start(m_options.stallTimeoutMs); };
    QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        moved();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_options.maxResponseBytes)
            abortWith(tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        moved();
        const QByteArray chunk = reply->readAll();
        m_bytesReceived += chunk.size();
        if (response.body.size() + chunk.size() > m_options.maxResponseBytes) {
            abortWith(tooLarge);
            return;
        }
        response.body.append(chunk);
    });
    QObject::connect(reply, &QNetworkReply::sslErrors, &loop, [&](const QList<QSslError>& errors) {
        const QByteArray peer = fingerprint(reply->sslConfiguration().peerCertificate());
        if (!m_options.trustedFingerprint.isEmpty() && peer == m_options.trustedFingerprint) {
            reply->ignoreSslErrors(errors);
            return;
        }
        tlsErrors = errors;
        refused = peer;
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    stall.start(m_options.stallTimeoutMs);
    deadline.start(m_options.requestTimeoutMs);
    poll.start(100);
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!tooLarge && !stalled && !cancelled) {
        const QByteArray rest = reply->readAll();
        m_bytesReceived += rest.size();
        if (response.body.size() + rest.size() > m_options.maxResponseBytes)
            tooLarge = true;
        else
            response.body.append(rest);
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append({pair.first.toLower(), pair.second});
    const QNetworkReply::NetworkError error = reply->error();
    const QString where = shown(url);
    std::optional<Failure> failed;
    if (cancelled) {
        failed = httpFailure(HttpFailure::Cancelled, stopped);
    } else if (tooLarge) {
        failed = httpFailure(
            HttpFailure::TooLarge,
            QStringLiteral("The answer of the server at %1 is larger than %2 MB and was not read.")
                .arg(where)
                .arg(m_options.maxResponseBytes >> 20));
    } else if (stalled) {
        failed = httpFailure(HttpFailure::Timeout,
                             QStringLiteral("The server at %1 did not answer in time.").arg(where));
    } else if (!tlsErrors.isEmpty() || error == QNetworkReply::SslHandshakeFailedError) {
        QStringList reasons;
        for (const QSslError& e : tlsErrors)
            reasons.append(e.errorString());
        m_refusedCertificate = refused;
        failed = httpFailure(
            HttpFailure::Tls,
            QStringLiteral("The secure connection to %1 was refused: %2 The certificate's SHA-256 "
                           "fingerprint is %3. Trust it only if you know it is your server's.")
                .arg(where,
                     reasons.isEmpty() ? reply->errorString() + QLatin1Char('.')
                                       : reasons.join(QLatin1Char(' ')),
                     QString::fromLatin1(refused)));
    } else if (response.status == 401 || error == QNetworkReply::AuthenticationRequiredError) {
        failed = httpFailure(
            HttpFailure::Auth,
            QStringLiteral("The server at %1 refused the user name or password.").arg(where));
    } else if (response.status == 0) {
        failed = httpFailure(HttpFailure::Network,
                             QStringLiteral("The server at %1 could not be reached: %2")
                                 .arg(where, reply->errorString()));
    }
    // Finished and out of its signals: a blocking caller may never return to an event loop
    // that would run a deferred deletion.
    delete reply;
    if (failed)
        return *failed;
    return response;
}

} // namespace kinfile
