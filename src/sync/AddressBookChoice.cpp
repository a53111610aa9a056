// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AddressBookChoice.h"

#include "CardDavClient.h"
#include "store/SyncState.h"

namespace kinfile {

Result<AddressBookChoice> chooseAddressBook(SyncStore& store, HttpClient& http, const QUrl& url)
{
    const Result<QUrl> book = CardDavClient::discover(http, url);
    if (!book)
        return book.failure();
    AddressBookChoice choice{*book, QString()};
    const QString shown = HttpClient::shown(*book);
    const QStringList synced = store.syncedCollections();
    if (!synced.isEmpty() && !synced.contains(shown))
        choice.previous = synced.last();
    return choice;
}

void switchAddressBook(SyncStore& store, const QUrl& book)
{
    const QString shown = HttpClient::shown(book);
    store.begin();
    for (const QString& other : store.syncedCollections())
        if (other != shown)
            store.forgetCollection(other);
    store.commit();
}

} // namespace kinfile
