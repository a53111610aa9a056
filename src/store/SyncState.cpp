// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SyncState.h"

#include "Database.h"
#include "KeptCards.h"
#include "StoreError.h"
#include "TextFold.h"

namespace kinfile {

namespace {

// Reads and writes a contact book's sync state, held in SQL tables beside Person, along with the
// Person rows a sync changes. The calls that return a Result run their SQL inside
// catchingStoreError, while the private helpers and copyState throw StoreError. Statements and row
// readers are tied together by column position, through the two shared column lists below. No call
// but copyState opens a transaction of its own, so a caller that needs several changes to stand or
// fall together puts them between begin and commit, with rollback for the failure path.
const QString fieldColumns = QStringLiteral(
    "FName, MI, LName, Address, City, State, Zip, Email, AC, DPhone, VPhone, Comments");

// readCard, putCard and copyState count on this order: Href is column 0, Unmapped column 5, and
// the contact's fields follow from column 6. A column added here shifts all three.
const QString cardColumns =
    QStringLiteral("Href, ETag, Uid, VCard, RowHint, Unmapped, ") + fieldColumns;

// An empty text becomes an invalid QVariant, the form in which Null is bound, so IS NULL tests in
// the queries also cover texts that were empty.
QVariant nullable(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Goes by whole code points, not UTF-16 units, so that a letter stored as a surrogate pair is
// folded as one character.
QString foldText(const QString& text)
{
    QString folded;
    folded.reserve(text.size());
    for (char32_t c : text.toUcs4()) {
        const char32_t f = foldCodePoint(c);
        folded.append(QString::fromUcs4(&f, 1));
    }
    return folded;
}

// An absent value and a present but empty one both end as Null, so a stored empty text that is
// read and written back turns into Null.
QVariant nullable(const FieldValue& value)
{
    return value ? nullable(*value) : QVariant();
}

// Parameters count from 1 and take the order of ContactFields::values, which the column list of
// the statement must share. With first = 8, value 0 goes to ?8 and value 11 to ?19.
void bindFields(Statement& st, int first, const ContactFields& fields)
{
    for (int i = 0; i < FieldCount; ++i)
        st.bind(first + i, nullable(fields.values[std::size_t(i)]));
}

// Columns count from 0, unlike the parameters in bindFields. A Null column leaves its value unset,
// which keeps it distinct from a stored empty text.
ContactFields readFields(const Statement& st, int first)
{
    ContactFields fields;
    for (int i = 0; i < FieldCount; ++i) {
        if (!st.isNull(first + i))
            fields.values[std::size_t(i)] = st.text(first + i);
    }
    return fields;
}

// Expects a row selected in the order of cardColumns with nothing before it; a query with a
// leading column would shift every position.
CardState readCard(const Statement& st)
{
    CardState card;
    card.href = st.text(0);
    card.etag = st.isNull(1) ? QString() : st.text(1);
    card.uid = st.isNull(2) ? QString() : st.text(2);
    std::size_t length = 0;
    const unsigned char* bytes = st.utf8(3, length);
    // The constructor copies the bytes, so the card stays valid when the statement steps on or is
    // destroyed.
    card.vcard = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
    card.rowidHint = st.isNull(4) ? 0 : st.int64(4);
    card.unmapped = !st.isNull(5) && st.int64(5) != 0;
    card.fields = readFields(st, 6);
    return card;
}

// Can run at each opening, since existing tables are left as they are. For the same reason, a
// column added to these definitions does not reach a book that already has the table.
void makeTables(Database& db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS SyncCollection ("
                              "Id INTEGER PRIMARY KEY, Url TEXT NOT NULL UNIQUE, SyncToken TEXT)"));
    // The primary key over Collection and Href is what lets putCard replace a card's earlier row
    // and copyState skip one that is already there.
    db.execute(
        QStringLiteral("CREATE TABLE IF NOT EXISTS SyncCard ("
                       "Collection INTEGER NOT NULL, Href TEXT NOT NULL, ETag TEXT, Uid TEXT, "
                       "VCard BLOB, RowHint INTEGER, Unmapped INTEGER NOT NULL DEFAULT 0, "
                       "FName TEXT, MI TEXT, LName TEXT, Address TEXT, City TEXT, State TEXT, "
                       "Zip TEXT, Email TEXT, AC TEXT, DPhone TEXT, VPhone TEXT, Comments TEXT, "
                       "PRIMARY KEY (Collection, Href))"));
}

} // namespace

// The 0x1F separators keep field boundaries in the key: without them, last name "Lee" with first
// name "Ann" would equal "LeeA" with "nn".
QString foldedContactKey(const ContactFields& f)
{
    // LName, FName, AC, City; a Null key field and a single space are one key to the index
    // only when the texts match, so the texts are kept as they are, folded.
    return foldText(f.text(Field::LName)) + QChar(0x1F) + foldText(f.text(Field::FName)) +
           QChar(0x1F) + foldText(f.text(Field::AC)) + QChar(0x1F) + foldText(f.text(Field::City));
}

// Members are initialised in the order of their declaration, so m_db already holds the database
// when KeptCards is built from it. Declaring m_kept first would dereference a null pointer.
SyncStore::SyncStore(std::unique_ptr<Database> db)
    : m_db(std::move(db)), m_kept(std::make_unique<KeptCards>(*m_db))
{
}

Result<SyncStore> SyncStore::open(const QString& bookPath)
{
    return catchingStoreError([&] {
        std::unique_ptr<Database> db = Database::openOrThrow(bookPath);
        db->tableOrThrow(QStringLiteral("Person")); // throws when this is not a contact book
        // Comes after the check for Person, so that a file refused there does not gain sync
        // tables.
        makeTables(*db);
        return SyncStore(std::move(db));
    });
}

// Defaulted here and not in the header, where Database and KeptCards are only declared: unique_ptr
// needs the complete types to destroy them.
SyncStore::~SyncStore() = default;
SyncStore::SyncStore(SyncStore&&) noexcept = default;
SyncStore& SyncStore::operator=(SyncStore&&) noexcept = default;

// Looks the address up and, if it is new, inserts a row and reads back the Id that SQLite gave it.
// Even a call meant as a lookup can therefore write to the book. Throws StoreError, so callers
// wrap it.
qint64 SyncStore::collectionId(const QString& url)
{
    Statement find(m_db->handle(), QStringLiteral("SELECT Id FROM SyncCollection WHERE Url = ?1"));
    find.bind(1, QVariant(url));
    if (find.step())
        return find.int64(0);
    Statement insert(m_db->handle(),
                     QStringLiteral("INSERT INTO SyncCollection (Url) VALUES (?1)"));
    insert.bind(1, QVariant(url));
    insert.execute();
    Statement again(m_db->handle(), QStringLiteral("SELECT Id FROM SyncCollection WHERE Url = ?1"));
    again.bind(1, QVariant(url));
    again.step();
    return again.int64(0);
}

Result<QString> SyncStore::syncToken(qint64 collection) const
{
    return catchingStoreError([&] {
        Statement st(m_db->handle(),
                     QStringLiteral("SELECT SyncToken FROM SyncCollection WHERE Id = ?1"));
        st.bind(1, collection);
        // An unknown collection and one without a token both give an empty text, not a failure.
        return st.step() && !st.isNull(0) ? st.text(0) : QString();
    });
}

Result<qint64> SyncStore::collection(const QString& url)
{
    return catchingStoreError([&] { return collectionId(url); });
}

Result<void> SyncStore::setSyncToken(qint64 collection, const QString& token)
{
    return catchingStoreError([&] { writeSyncToken(collection, token); });
}

// An empty token is stored as Null, which syncedCollections relies on to tell that there is none.
// The row must already exist, because an UPDATE that matches nothing changes nothing.
void SyncStore::writeSyncToken(qint64 collection, const QString& token)
{
    Statement st(m_db->handle(),
                 QStringLiteral("UPDATE SyncCollection SET SyncToken = ?1 WHERE Id = ?2"));
    st.bind(1, nullable(token)).bind(2, collection);
    st.execute();
}

Result<QList<CardState>> SyncStore::cards(qint64 collection) const
{
    return catchingStoreError([&] {
        Statement st(m_db->handle(),
                     QStringLiteral("SELECT %1 FROM SyncCard WHERE Collection = ?1 ORDER BY Href")
                         .arg(cardColumns));
        st.bind(1, collection);
        QList<CardState> cards;
        while (st.step())
            cards.append(readCard(st));
        return cards;
    });
}

// Gathers cards from other collections first, then those left by forgotten ones. The same UID may
// occur more than once, as Uid is not unique in SyncCard and both sources may hold it.
Result<QList<CardState>> SyncStore::cardsElsewhere(qint64 collection) const
{
    return catchingStoreError([&] {
        Statement st(
            m_db->handle(),
            QStringLiteral("SELECT %1 FROM SyncCard WHERE Collection <> ?1 AND Unmapped = 0 "
                           "AND Uid IS NOT NULL ORDER BY Collection, Href")
                .arg(cardColumns));
        st.bind(1, collection);
        QList<CardState> cards;
        while (st.step())
            cards.append(readCard(st));
        // The table exists only after a collection was forgotten, and selecting from a missing
        // table would fail the whole call.
        if (hasFormerCards()) {
            // The constants fill the places of Href, ETag and Unmapped, which this table lacks, so
            // that readCard finds its columns. These cards come back with an empty href and etag.
            Statement former(m_db->handle(),
                             QStringLiteral("SELECT '', NULL, Uid, VCard, RowHint, 0, %1 FROM "
                                            "SyncFormerCard ORDER BY Uid")
                                 .arg(fieldColumns));
            while (former.step())
                cards.append(readCard(former));
        }
        return cards;
    });
}

bool SyncStore::hasFormerCards() const
{
    Statement st(m_db->handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                "'table' AND name = 'SyncFormerCard'"));
    return st.step();
}

Result<void> SyncStore::dropFormerCards()
{
    return catchingStoreError([&] {
        if (hasFormerCards())
            m_db->execute(QStringLiteral("DROP TABLE SyncFormerCard"));
    });
}

// Replaces the whole row for this collection and href, so the caller passes the complete state: a
// field left unset in the card erases the stored one.
Result<void> SyncStore::putCard(qint64 collection, const CardState& card)
{
    return catchingStoreError([&] {
        Statement st(
            m_db->handle(),
            QStringLiteral("INSERT OR REPLACE INTO SyncCard (Collection, %1) VALUES "
                           "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,?17,?18,?19)")
                .arg(cardColumns));
        // Href is bound as it is because its column is NOT NULL. An empty uid becomes Null, which
        // keeps the card out of cardsElsewhere and out of what forgetCollection saves.
        st.bind(1, collection)
            .bind(2, QVariant(card.href))
            .bind(3, nullable(card.etag))
            .bind(4, nullable(card.uid))
            .bind(5, QVariant(QString::fromUtf8(card.vcard)))
            .bind(6, card.rowidHint)
            .bind(7, qint64(card.unmapped ? 1 : 0));
        // Collection takes ?1 and the six card columns ?2 to ?7, so the fields start at ?8.
        bindFields(st, 8, card.fields);
        st.execute();
    });
}

Result<void> SyncStore::removeCard(qint64 collection, const QString& href)
{
    return catchingStoreError([&] {
        Statement st(m_db->handle(),
                     QStringLiteral("DELETE FROM SyncCard WHERE Collection = ?1 AND Href = ?2"));
        st.bind(1, collection).bind(2, QVariant(href));
        st.execute();
    });
}

Result<bool> SyncStore::keepsCards() const
{
    return catchingStoreError([&] { return m_kept->anyOrThrow(); });
}

Result<QByteArray> SyncStore::keptCard(qint64 rowid) const
{
    return catchingStoreError([&] {
        const std::optional<KeptCard> card = m_kept->cardOrThrow(rowid);
        return card ? card->vcard : QByteArray();
    });
}

Result<QStringList> SyncStore::syncedCollections() const
{
    return catchingStoreError([&] {
        // A row in SyncCollection alone is not enough: collectionId makes one on first use, and
        // forgetCollection leaves it behind. The token or a card is the proof of a sync.
        Statement st(
            m_db->handle(),
            QStringLiteral("SELECT Url FROM SyncCollection c WHERE SyncToken IS NOT NULL OR "
                           "EXISTS (SELECT 1 FROM SyncCard WHERE Collection = c.Id) "
                           "ORDER BY Id"));
        QStringList urls;
        while (st.step())
            urls.append(st.text(0));
        return urls;
    });
}

// Saves the mapped cards that have a UID, then deletes all the collection's cards and clears its
// token. The collection's row stays, so the same address gets the same number again. The steps are
// one unit only inside the caller's transaction.
Result<void> SyncStore::forgetCollection(const QString& url)
{
    return catchingStoreError([&] {
        const qint64 id = collectionId(url);
        // What the cards were is kept, by UID, for the first sync with the next address book,
        // which may be this one under another address: its cards are matched to the contacts
        // they were, and what changed since on either side is a change, not a second contact.
        m_db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS SyncFormerCard ("
                                     "Uid TEXT PRIMARY KEY, VCard BLOB, RowHint INTEGER, "
                                     "FName TEXT, MI TEXT, LName TEXT, Address TEXT, City TEXT, "
                                     "State TEXT, Zip TEXT, Email TEXT, AC TEXT, DPhone TEXT, "
                                     "VPhone TEXT, Comments TEXT)"));
        // arg fills both places of %1, so the target and source columns match. On a UID that is
        // already saved, the newer row replaces the older one.
        Statement keep(
            m_db->handle(),
            QStringLiteral("INSERT OR REPLACE INTO SyncFormerCard (Uid, VCard, RowHint, %1) "
                           "SELECT Uid, VCard, RowHint, %1 FROM SyncCard WHERE "
                           "Collection = ?1 AND Unmapped = 0 AND Uid IS NOT NULL")
                .arg(fieldColumns));
        keep.bind(1, id);
        keep.execute();
        // Must follow the copy above, which reads these same rows.
        Statement cards(m_db->handle(),
                        QStringLiteral("DELETE FROM SyncCard WHERE Collection = ?1"));
        cards.bind(1, id);
        cards.execute();
        writeSyncToken(id, QString());
    });
}

Result<QList<PersonRow>> SyncStore::persons() const
{
    return catchingStoreError([&] {
        Statement st(m_db->handle(),
                     QStringLiteral("SELECT rowid, %1 FROM Person").arg(fieldColumns));
        QList<PersonRow> rows;
        while (st.step())
            rows.append(PersonRow{st.int64(0), readFields(st, 1)});
        return rows;
    });
}

// A row that does not exist is an empty optional within a successful Result; a failure means the
// store could not answer.
Result<std::optional<PersonRow>> SyncStore::person(qint64 rowid) const
{
    return catchingStoreError([&]() -> std::optional<PersonRow> {
        Statement st(
            m_db->handle(),
            QStringLiteral("SELECT rowid, %1 FROM Person WHERE rowid = ?1").arg(fieldColumns));
        st.bind(1, rowid);
        if (!st.step())
            return std::nullopt;
        return PersonRow{st.int64(0), readFields(st, 1)};
    });
}

// In SQL a comparison with Null is never true, so a contact with an empty key field finds nothing:
// without a City, ?4 is Null and no row matches, whatever the other three are.
Result<std::optional<qint64>> SyncStore::findKey(const ContactFields& f) const
{
    return catchingStoreError([&]() -> std::optional<qint64> {
        // The key columns compare with the book's folding collation.
        Statement st(m_db->handle(),
                     QStringLiteral("SELECT rowid FROM Person WHERE LName = ?1 AND FName = ?2 "
                                    "AND AC = ?3 AND City = ?4"));
        st.bind(1, nullable(f[Field::LName]))
            .bind(2, nullable(f[Field::FName]))
            .bind(3, nullable(f[Field::AC]))
            .bind(4, nullable(f[Field::City]));
        if (!st.step())
            return std::nullopt;
        return st.int64(0);
    });
}

Result<qint64> SyncStore::insertPerson(const ContactFields& fields)
{
    return catchingStoreError([&] {
        Statement st(m_db->handle(), QStringLiteral("INSERT INTO Person (%1) VALUES "
                                                    "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)")
                                         .arg(fieldColumns));
        bindFields(st, 1, fields);
        st.execute();
        // last_insert_rowid belongs to the connection and changes with its next insert, so it is
        // read at once and through the same database.
        Statement last(m_db->handle(), QStringLiteral("SELECT last_insert_rowid()"));
        last.step();
        return last.int64(0);
    });
}

Result<void> SyncStore::updatePerson(qint64 rowid, const ContactFields& fields)
{
    return catchingStoreError([&] {
        // Names the columns in the order of fieldColumns, because bindFields numbers them by
        // position; a change there must be made here too. All twelve are written, so an unset
        // field clears its column.
        Statement st(
            m_db->handle(),
            QStringLiteral(
                "UPDATE Person SET FName=?1, MI=?2, LName=?3, Address=?4, City=?5, State=?6, "
                "Zip=?7, Email=?8, AC=?9, DPhone=?10, VPhone=?11, Comments=?12 WHERE rowid=?13"));
        bindFields(st, 1, fields);
        st.bind(13, rowid);
        st.execute();
    });
}

Result<void> SyncStore::deletePerson(qint64 rowid)
{
    return catchingStoreError([&] {
        Statement st(m_db->handle(), QStringLiteral("DELETE FROM Person WHERE rowid = ?1"));
        st.bind(1, rowid);
        st.execute();
    });
}

// IMMEDIATE takes the write lock at the start, so a book locked by another writer fails here and
// not halfway through the changes. SQLite refuses a BEGIN inside an open transaction.
Result<void> SyncStore::begin()
{
    return catchingStoreError([&] { m_db->execute(QStringLiteral("BEGIN IMMEDIATE")); });
}

Result<void> SyncStore::commit()
{
    return catchingStoreError([&] { m_db->execute(QStringLiteral("COMMIT")); });
}

void SyncStore::rollback() noexcept
{
    try {
        m_db->execute(QStringLiteral("ROLLBACK"));
    } catch (const StoreError&) {
        // No transaction was open, or the engine already rolled it back.
    }
}

// A source that cannot be opened or has no SyncCard table gives false, whereas trouble with
// opening or preparing the target is thrown.
bool SyncStore::copyState(const QString& fromBook, const QString& toBook)
{
    std::unique_ptr<Database> from;
    try {
        from = Database::openOrThrow(fromBook);
        from->tableOrThrow(QStringLiteral("SyncCard"));
    } catch (const StoreError&) {
        return false;
    }
    auto to = Database::openOrThrow(toBook);
    makeTables(*to);
    bool copied = false;
    to->execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // The inner try ends the copying at a StoreError but still goes on to the commit; the
        // outer one undoes everything when a later step fails.
        try {
            Statement read(from->handle(),
                           QStringLiteral("SELECT Id, Url, SyncToken FROM SyncCollection"));
            // Ids are copied unchanged because the Collection column of the cards refers to them.
            Statement write(
                to->handle(),
                QStringLiteral("INSERT OR IGNORE INTO SyncCollection (Id, Url, SyncToken) "
                               "VALUES (?1, ?2, ?3)"));
            while (read.step()) {
                // SQLite does not accept new bindings on a statement that has been stepped until
                // it is reset.
                write.reset();
                write.bind(1, read.int64(0)).bind(2, read.value(1)).bind(3, read.value(2));
                write.execute();
            }
            Statement cards(from->handle(),
                            QStringLiteral("SELECT Collection, %1 FROM SyncCard").arg(cardColumns));
            Statement put(to->handle(),
                          QStringLiteral("INSERT OR IGNORE INTO SyncCard (Collection, %1) VALUES "
                                         "(?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13,?14,?15,?16,"
                                         "?17,?18,?19)")
                              .arg(cardColumns));
            while (cards.step()) {
                put.reset();
                put.bind(1, cards.int64(0));
                // Column 0 is Collection, so column i goes to parameter i + 1. Columns 5 and 6 are
                // RowHint and Unmapped, kept as integers; RowHint, for example, goes from column 5
                // to ?6.
                for (int i = 1; i <= 18; ++i)
                    put.bind(i + 1, cards.isNull(i)      ? QVariant()
                                    : (i == 5 || i == 6) ? QVariant(cards.int64(i))
                                                         : QVariant(cards.text(i)));
                put.execute();
                // Set by cards alone: a source with collections but no readable card gives false,
                // although its collections are committed.
                copied = true;
            }
        } catch (const StoreError&) {
            // A damaged page ends the reading; what was read is kept.
        }
        // A state whose sync token outlived some of its cards would hide their changes.
        to->execute(QStringLiteral("UPDATE SyncCollection SET SyncToken = NULL"));
        to->execute(QStringLiteral("COMMIT"));
    } catch (...) {
        to->execute(QStringLiteral("ROLLBACK"));
        throw;
    }
    return copied;
}

} // namespace kinfile
