// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "SyncState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kinfile {

class Database;
class Statement;

// The vCard a contact came from, as it came, kept beside the contact so that the card can go
// out again whole: its UID and every property the twelve fields have no place for. A card is
// kept by the contact's row and the contact's key when it was kept; rows can be renumbered
// by a repair, and a row can be deleted and its number given to another contact, so whoever
// uses a kept card checks that it still belongs to the contact (exchange/KeptCard.h).
struct KeptCard
{
    qint64 rowid = 0; // of the contact in Person
    QString key;      // the contact's key when the card was kept, folded (foldedContactKey)
    QByteArray vcard;
};

class KeptCards final
{
public:
    // Works on the open book; the table is made by the first keep().
    explicit KeptCards(Database& db);
    ~KeptCards();
    KeptCards(const KeptCards&) = delete;
    KeptCards& operator=(const KeptCards&) = delete;

    // False when the book keeps no card at all (a book of contacts made here), so that a
    // reader can leave the cards out of its way entirely.
    Result<bool> any() const;

    // The card kept for the contact in that row, if any.
    Result<std::optional<KeptCard>> card(qint64 rowid) const;

    // The same inside the store, throwing StoreError.
    bool anyOrThrow() const;
    std::optional<KeptCard> cardOrThrow(qint64 rowid) const;
    void keepOrThrow(qint64 rowid, const ContactFields& fields, const QByteArray& vcard,
                     const QString& uid);
    void indexUidsOrThrow(const std::function<QString(const QByteArray& vcard)>& uidOf);
    QList<KeptCard> cardsWithUidOrThrow(const QString& uid) const;
    void removeOrThrow(qint64 rowid);
    void dropOrphansOrThrow();

    // Keeps the card for the contact in that row, replacing any card kept there before.
    // `uid` is the card's UID, empty for a card without one.
    Result<void> keep(qint64 rowid, const ContactFields& fields, const QByteArray& vcard,
                      const QString& uid);

    // Makes the UID of every card known to cardsWithUid(): books of earlier versions keep
    // cards without their UIDs, and earlier versions still write some that way, so each card
    // kept without one is read by `uidOf` once. Inside the caller's
    // transaction, as the table may change.
    Result<void> indexUids(const std::function<QString(const QByteArray& vcard)>& uidOf);
    // The cards with that UID, letter case aside (trimmed, not empty), through the index;
    // whether each still belongs to its row's contact is for the caller to judge.
    Result<QList<KeptCard>> cardsWithUid(const QString& uid) const;
    Result<void> remove(qint64 rowid);

    // Each contact up to row `lastRow` that has no kept card, with the fields of its key, in
    // no particular order: those go out with the UID made from their key.
    Result<void>
    eachWithoutCard(qint64 lastRow,
                    const std::function<void(qint64 rowid, const ContactFields& key)>& each) const;

    // Drops the cards whose row holds no contact any more, so that a contact added later
    // under that row number never meets another's card.
    Result<void> dropOrphans();

    // After a rebuild that may have renumbered rows: a card whose row no longer holds a
    // contact with its key moves to the contact that has that key, if there is one.
    void relink();

    // After this book was written as a compacted copy of `otherBook`, which may number the
    // rows anew: each card goes with its contact to the contact's new row, found by the key,
    // which is unique in both books.
    void followRowsOf(const QString& otherBook);

    // Copies the cards of another book (one being repaired) into this one, as far as they
    // can be read, leaving any card this book already keeps for a row.
    void copyFrom(const QString& otherBook);

private:
    bool tableExists() const;
    void makeTable();
    void addUidColumn();

    Database& m_db;
    mutable std::optional<bool> m_exists;
    mutable std::unique_ptr<Statement> m_read; // card(), asked once for each contact
    mutable std::unique_ptr<Statement> m_byUid;
    std::unique_ptr<Statement> m_write; // keep(), once for each card an import keeps
    bool m_hasUid = false;              // the table has its Uid column and its index
};

} // namespace kinfile
