// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CardDavClient.h"
#include "HttpClient.h"
#include "store/SyncState.h"

#include <QStringList>
#include <QUrl>

#include <functional>

namespace kinfile {

struct SyncReport
{
    int addedHere = 0, changedHere = 0, deletedHere = 0;
    int addedThere = 0, changedThere = 0, deletedThere = 0;
    QStringList conflicts;  // contacts changed on both sides: the local version kept as a copy
    QStringList duplicates; // cards whose key was taken: kept under a suffixed key
    QStringList skipped;    // cards the book cannot take, left on the server as they are
    QStringList refused;    // changes the server would not take, tried again at the next sync
    // Why the sync stopped; its text is empty when the sync completed. What was done before
    // is counted above all the same, and kept.
    Failure failure;
    QByteArray certificateFingerprint; // of a server certificate that was refused
    QUrl addressBook;
    qint64 requests = 0, bytesSent = 0, bytesReceived = 0;
    int cardsSent = 0, cardsFetched = 0;

    bool complete() const { return failure.text.isEmpty(); }
    // The lines a user is shown: what changed each way, then what needs a look.
    QStringList summary() const;
};

struct SyncLimits
{
    qint64 maxCardBytes = qint64(8) << 20;
    int multigetBatch = 200;
    int commitEvery = 500;
    int raceRetries = 3; // fetches of a card that changed under a write
};

// A two-way sync of a book with one CardDAV address book. Contacts changed only here
// update their cards property by property, cards changed only there update the contacts,
// and a contact changed on both sides takes the server's version while the local one is
// kept as a second contact. Every write is conditional on the ETag last seen.
class SyncEngine final
{
public:
    using Progress = std::function<void(const QString& what, int done, int total)>;

    SyncEngine(SyncStore& store, HttpClient& http, SyncLimits limits = {});

    SyncReport run(const QUrl& url, const Progress& progress = {});

private:
    struct Run;
    SyncStore& m_store;
    HttpClient& m_http;
    SyncLimits m_limits;
};

} // namespace kinfile
