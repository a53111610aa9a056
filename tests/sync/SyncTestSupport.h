// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactTable.h"
#include "store/SyncState.h"
#include "support/DavServer.h"
#include "support/StoreErrorCheck.h"
#include "sync/HttpClient.h"
#include "sync/SyncEngine.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace kinfile::test {

// Radicale and Xandikos, started once for a test class whose tests run against each in turn,
// as the global rows "radicale" and "xandikos".
struct RealServers
{
    std::unique_ptr<DavServer> radicale;
    std::unique_ptr<DavServer> xandikos;

    bool start()
    {
        radicale = DavServer::start(DavServer::Kind::Radicale);
        xandikos = DavServer::start(DavServer::Kind::Xandikos);
        return radicale && xandikos;
    }
    DavServer& named(const QString& kind)
    {
        return kind == QLatin1String("radicale") ? *radicale : *xandikos;
    }
    // The server of the row that runs.
    DavServer& current()
    {
        QFETCH_GLOBAL(QString, kind);
        return named(kind);
    }
    static void addRows()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("radicale") << QStringLiteral("radicale");
        QTest::newRow("xandikos") << QStringLiteral("xandikos");
    }
};

// A contact: first, last, area code, city, voice phone, e-mail; the rest empty.
inline RowFields contact(const QString& first, const QString& last,
                         const QString& ac = QStringLiteral(" "),
                         const QString& city = QStringLiteral(" "), const QString& voice = {},
                         const QString& email = {})
{
    RowFields f;
    f[0] = first;
    f[2] = last;
    f[8] = ac;
    f[4] = city;
    f[10] = voice;
    f[7] = email;
    return f;
}

inline QString newBook(const QTemporaryDir& dir, const QString& name)
{
    createContactBook(dir.filePath(name));
    return dir.filePath(name + QStringLiteral(".mdb"));
}

inline void addContacts(const QString& book, const QList<RowFields>& contacts)
{
    SyncStore store = orThrow(SyncStore::open(book));
    for (const RowFields& c : contacts)
        orThrow(store.insertPerson(c));
}

// The contacts of a book, each as one line, sorted.
inline QStringList contents(const QString& book)
{
    SyncStore store = orThrow(SyncStore::open(book));
    QStringList lines;
    for (const PersonRow& row : orThrow(store.persons())) {
        QStringList parts;
        for (const QString& f : row.fields)
            parts.append(f);
        lines.append(parts.join(QLatin1Char('|')));
    }
    lines.sort();
    return lines;
}

inline SyncReport syncBook(const QString& book, const QUrl& url, DavServer& server,
                           HttpOptions options = {}, const QString& password = QString(),
                           SyncLimits limits = {}, const SyncEngine::Progress& progress = {})
{
    SyncStore store = orThrow(SyncStore::open(book));
    HttpClient http(options, server.user(), password.isNull() ? server.password() : password);
    SyncEngine engine(store, http, limits);
    return engine.run(url, progress);
}

} // namespace kinfile::test
