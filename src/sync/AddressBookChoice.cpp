// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AddressBookChoice.h"

#include "CardDavClient.h"
#include "store/SyncState.h"

namespace kinfile {

// Finds the address book behind a URL and compares it, in the form HttpClient::shown() gives, with
// the collections synchronized before. Choosing changes nothing in the store; switching drops the
// other collections from it inside one transaction.
Result<AddressBookChoice> chooseAddressBook(const QStringList& synced, HttpClient& http,
                                            const QUrl& url)
{
    const Result<QUrl> book = CardDavClient::discover(http, url);
    if (!book)
        return book.failure();
    AddressBookChoice choice{*book, QString()};
    const QString shown = HttpClient::shown(*book);
    if (!synced.isEmpty() && !synced.contains(shown))
        choice.previous = synced.last();
    return choice;
}

Result<void> switchAddressBook(SyncStore& store, const QUrl& book)
{
    const QString shown = HttpClient::shown(book);
    if (Result<void> begun = store.begin(); !begun)
        return begun;
    const Result<QStringList> synced = store.syncedCollections();
    if (!synced) {
        store.rollback();
        return synced.failure();
    }
    // The transaction begun above spans the whole loop: a failure at the third collection also
    // takes back the first two, so a switch is kept whole or not at all.
    for (const QString& other : *synced) {
        if (other == shown)
            continue;
        if (Result<void> forgotten = store.forgetCollection(other); !forgotten) {
            store.rollback();
            return forgotten;
        }
    }
    return store.commit();
}

} // namespace kinfile
