// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "HttpClient.h"

#include <QStringList>
#include <QUrl>

namespace kinfile {

class SyncStore;

// The address book that an address leads to, and the one the book synchronized with
// before when that is another: a book that synced with one address book syncs with
// another only when the user says so.
struct AddressBookChoice
{
    QUrl book;
    QString previous; // as shown; empty when the book knows no other address book
};

// `synced` is what the book's SyncStore::syncedCollections() gives.
Result<AddressBookChoice> chooseAddressBook(const QStringList& synced, HttpClient& http,
                                            const QUrl& url);

// The user said so: the book forgets the address books it synchronized with before, so that
// the next sync with `book` is its first and matches its cards to the book's contacts.
Result<void> switchAddressBook(SyncStore& store, const QUrl& book);

} // namespace kinfile
