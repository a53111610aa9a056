// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

namespace kinfile::test {

// A real address-book server (Radicale or Xandikos) on 127.0.0.1, a free port and a
// temporary storage folder, or the fake server of tests/sync for faults; stopped when
// this goes away.
class DavServer final
{
public:
    enum class Kind
    {
        Radicale,
        Xandikos,
        Fake
    };
    struct Options
    {
        bool tls = false; // Radicale only: a self-signed certificate for 127.0.0.1
        QString fakeMode; // Fake only: which fault it plays
    };

    static std::unique_ptr<DavServer> start(Kind kind, const Options& options);
    static std::unique_ptr<DavServer> start(Kind kind) { return start(kind, Options{}); }
    ~DavServer();

    Kind kind() const { return m_kind; }
    QUrl root() const;
    // A new, empty address book on the server.
    QUrl newAddressBook();
    QString user() const { return m_kind == Kind::Radicale ? QStringLiteral("alice") : QString(); }
    QString password() const
    {
        return m_kind == Kind::Radicale ? QStringLiteral("secret") : QString();
    }
    QString certificateFile() const; // PEM, with tls
    QByteArray certificateFingerprint() const;
    QString log() const;

    // Plain requests of a second client, for changing cards behind the sync's back.
    struct Answer
    {
        int status = 0;
        QByteArray body;
        QByteArray etag;
    };
    Answer request(const QByteArray& verb, const QUrl& url, const QByteArray& body = {},
                   const QByteArray& contentType = "text/vcard; charset=utf-8",
                   const QByteArray& ifMatch = {});
    // Card paths of an address book and their bodies.
    QList<QPair<QString, QByteArray>> cards(const QUrl& book);

private:
    DavServer(Kind kind) : m_kind(kind) {}
    bool launch(const Options& options);

    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_tls = false;
    int m_books = 0;
};

} // namespace kinfile::test
