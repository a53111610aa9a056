// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ContactFields.h"
#include "base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace kinfile {

class Database;
class KeptCards;

// The key of a contact (last name, first name, area code, city) with letter case folded
// as the primary index compares it.
QString foldedContactKey(const ContactFields& fields);

struct PersonRow
{
    qint64 rowid = 0;
    ContactFields fields;
};

// What a sync knew of one card of a collection when it last finished with it.
struct CardState
{
    QString href; // path of the card on the server
    QString etag; // empty: sent, but the server's answer was not seen
    QString uid;
    QByteArray vcard;      // the server's whole card as last seen
    ContactFields fields;  // the contact as of the last sync
    qint64 rowidHint = 0;  // where the contact was; rowids may change when the book is compacted
    bool unmapped = false; // a card the book could not take, kept on the server untouched
};

// The sync state of a book, kept in tables of its own beside Person, and the access to
// Person that a sync needs. Contacts and cards are linked by the contact's key as of the
// last sync, so that the link survives compaction and repair, which may renumber rows.
// Fields are written with an empty text as Null, as the contact window saves them; Null is
// read as Null and a stored empty text as an empty text.
// Every call gives the store's failure as a Result.
class SyncStore final
{
public:
    // Opens the book and makes the state tables when they are not there.
    static Result<SyncStore> open(const QString& bookPath);
    ~SyncStore();
    SyncStore(SyncStore&&) noexcept;
    SyncStore& operator=(SyncStore&&) noexcept;
    SyncStore(const SyncStore&) = delete;
    SyncStore& operator=(const SyncStore&) = delete;

    // The collection's number in the book, made on first use.
    Result<qint64> collection(const QString& url);
    Result<QString> syncToken(qint64 collection) const;
    Result<void> setSyncToken(qint64 collection, const QString& token);

    // The addresses of the collections the book has synchronized with: each has cards or a
    // token kept. And forgetting one, so that the book no longer counts as synchronized with it.
    Result<QStringList> syncedCollections() const;
    Result<void> forgetCollection(const QString& url);

    Result<QList<CardState>> cards(qint64 collection) const;
    // The mapped cards, with a UID, of the book's other collections and of those it forgot:
    // the same address book reached under another address is one of them, and its contacts'
    // cards are found there.
    Result<QList<CardState>> cardsElsewhere(qint64 collection) const;
    // After a sync that completed, the forgotten collections' cards have served.
    Result<void> dropFormerCards();
    Result<void> putCard(qint64 collection, const CardState& card);
    Result<void> removeCard(qint64 collection, const QString& href);

    // The card a contact came from (store/KeptCards.h); empty when the book keeps none for it.
    Result<bool> keepsCards() const;
    Result<QByteArray> keptCard(qint64 rowid) const;

    Result<QList<PersonRow>> persons() const;
    Result<std::optional<PersonRow>> person(qint64 rowid) const;
    // The row of the contact with that key (letter case ignored), if any.
    Result<std::optional<qint64>> findKey(const ContactFields& fields) const;
    // Fail with 3022 for a key that is taken, 3058 for a key field left empty, 3163 for a
    // text longer than its field.
    Result<qint64> insertPerson(const ContactFields& fields);
    Result<void> updatePerson(qint64 rowid, const ContactFields& fields);
    Result<void> deletePerson(qint64 rowid);

    // One transaction holds a contact's change and its card's state together.
    Result<void> begin();
    Result<void> commit();
    void rollback() noexcept;

    // Copies the state tables of another book (one being repaired) into this one, as far
    // as they can be read. Returns false when there was nothing readable to copy. Repair's
    // own step: it throws StoreError, inside the store.
    static bool copyState(const QString& fromBook, const QString& toBook);

private:
    explicit SyncStore(std::unique_ptr<Database> db);
    qint64 collectionId(const QString& url);
    void writeSyncToken(qint64 collection, const QString& token);
    bool hasFormerCards() const;

    std::unique_ptr<Database> m_db;
    std::unique_ptr<KeptCards> m_kept;
};

} // namespace kinfile
