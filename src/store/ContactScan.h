// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ContactTable.h"
#include "SyncState.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <array>
#include <functional>
#include <vector>

namespace kinfile {

class Database;

// The twelve fields of one contact as the file's UTF-8, in the table's order; a null view for
// Null (an empty text is a value). The views hold only while the call they are handed to runs.
using ContactBytes = std::array<QByteArrayView, PersonFields.size()>;

// What a scan of the book reads and how it hands the contacts on.
struct ContactScanRequest
{
    // The fields `accept` is shown; the others are null views there.
    std::vector<int> tested;
    // Runs inside the database engine for every contact, so it must not throw. True takes it.
    std::function<bool(const ContactBytes&)> accept;
    // Fields a contact must have, Null or not, before `accept` is asked at all.
    std::vector<int> notNull;
    // The fields `each` is shown; empty: all twelve.
    std::vector<int> wanted;
    // In the book's order, as the contact window moves through a book it has just opened (the
    // key's, letter case ignored as the index compares it); else as the rows lie in the file.
    bool bookOrder = true;
};

// Reads every contact of the book once, in one read snapshot, and hands each one that the
// request accepts to `each`, which returns false to stop.
Result<void> scanContacts(Database& db, const ContactScanRequest& request,
                          const std::function<bool(qint64 rowid, const ContactBytes&)>& each);

// A card as the last sync left it: the server's whole card and the contact's fields as of that
// sync, by which the card and the contact are linked.
struct SyncedCard
{
    ContactFields fields;
    QByteArray vcard;
};

// The cards of the book's sync state, of every address book, read without changing the book;
// none when the book was never synced.
Result<QList<SyncedCard>> syncedCards(Database& db);

} // namespace kinfile
