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
inline ContactFields contact(const QString& first, const QString& last,
                             const QString& ac = QStringLiteral(" "),
                             const QString& city = QStringLiteral(" "), const QString& voice = {},
                             const QString& email = {})
{
    ContactFields f;
    for (const auto& [field, text] : {std::pair{Field::FName, first},
                                      {Field::LName, last},
                                      {Field::AC, ac},
                                      {Field::City, city},
                                      {Field::VPhone, voice},
                                      {Field::Email, email}}) {
        if (!text.isNull())
            f[field] = text;
    }
    return f;
}

inline QString newBook(const QTemporaryDir& dir, const QString& name)
{
    orThrow(createContactBook(dir.filePath(name)));
    return dir.filePath(name + QStringLiteral(".mdb"));
}

inline void addContacts(const QString& book, const QList<ContactFields>& contacts)
{
    SyncStore store = orThrow(SyncStore::open(book));
    for (const ContactFields& c : contacts)
        orThrow(store.insertPerson(c));
}

// A contact's twelve texts joined by '|', Null as an empty text.
inline QString joinedTexts(const ContactFields& fields)
{
    QStringList parts;
    for (const Field f : AllFields)
        parts.append(fields.text(f));
    return parts.join(QLatin1Char('|'));
}

// The contacts of a book, each as one line, sorted.
inline QStringList contents(const QString& book)
{
    SyncStore store = orThrow(SyncStore::open(book));
    QStringList lines;
    for (const PersonRow& row : orThrow(store.persons()))
        lines.append(joinedTexts(row.fields));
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
