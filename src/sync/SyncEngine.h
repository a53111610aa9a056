// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "CardDavClient.h"
#include "HttpClient.h"
#include "store/SyncState.h"

#include <QCoreApplication>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <span>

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

// What became of a contact here, or of its card on the server, since the last sync that
// saw both. New: made since, with nothing on the other side linked to it yet; Absent:
// nothing on this side at all.
enum class SyncSide
{
    Unchanged,
    Changed,
    Gone,
    New,
    Absent
};

enum class SyncAction
{
    Keep,        // nothing to change; what the sync knows of the card is brought up to date
    TakeServer,  // the contact takes the card's fields
    DeleteHere,  // the contact is deleted
    SendHere,    // the card takes the contact's fields
    Merge,       // field by field; a field changed to two different texts is a conflict
    SendAgain,   // the card comes back with the contact's fields, and the user is told
    DeleteThere, // the card is deleted
    RestoreHere, // the contact comes back with the card's fields
    Forget,      // gone on both sides: the sync forgets the card
    Upload,      // a new card for the contact
    AddHere,     // a new contact for the card
    Match,       // a card and a contact both new: paired by UID or by equal fields, and
                 // then decided as a known card, with what the pair shares as the last sync
};

struct SyncDecision
{
    SyncSide here;
    SyncSide there;
    SyncAction action;
};

// Every pair of sides a sync meets and what it does about it: the sync reads this table
// for each card and each contact, and the tests walk every row.
std::span<const SyncDecision> syncDecisions();
SyncAction decide(SyncSide here, SyncSide there);

struct SyncLimits
{
    qint64 maxCardBytes = qint64(8) << 20;
    int multigetBatch = 200;
    int commitEvery = 500;
    int raceRetries = 3; // fetches of a card that changed under a write
};

// A two-way sync of a book with one CardDAV address book, as syncDecisions() says.
// Contacts changed only here update their cards property by property, cards changed only
// there update the contacts, changes to different fields on both sides are merged, and a
// field changed on both sides to different texts makes the contact take the server's
// version while the local one is kept as a second contact. Every write is conditional on
// the ETag last seen.
class SyncEngine final
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::SyncEngine)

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
