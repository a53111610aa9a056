// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeptCards.h"

#include "Database.h"
#include "StoreError.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <memory>

namespace kinfile {

namespace {

QByteArray blob(const Statement& st, int column)
{
    std::size_t length = 0;
    const unsigned char* bytes = st.utf8(column, length);
    return QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
}

// The key of the row read as LName, FName, AC, City from `first` on.
QString rowKey(const Statement& st, int first)
{
    ContactFields f;
    for (const auto& [column, field] :
         {std::pair{0, Field::LName}, {1, Field::FName}, {2, Field::AC}, {3, Field::City}}) {
        if (!st.isNull(first + column))
            f[field] = st.text(first + column);
    }
    return foldedContactKey(f);
}

// Whether the KeptCard table of that schema has the Uid column; books of earlier versions
// have it only from their next import on.
bool hasUidColumn(sqlite3* db, const char* schema)
{
    Statement st(db, QStringLiteral("SELECT 1 FROM pragma_table_info('KeptCard', ?1) "
                                    "WHERE name = 'Uid' COLLATE NOCASE"));
    st.bind(1, QVariant(QString::fromLatin1(schema)));
    return st.step();
}

} // namespace

KeptCards::KeptCards(Database& db) : m_db(db) {}

KeptCards::~KeptCards() = default;

bool KeptCards::tableExists() const
{
    if (!m_exists) {
        Statement st(m_db.handle(),
                     QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND "
                                    "name = 'KeptCard'"));
        m_exists = st.step();
    }
    return *m_exists;
}

void KeptCards::makeTable()
{
    if (tableExists())
        return;
    // Person is the contact's rowid; the card is the bytes as they came, whatever their
    // encoding, so it is kept as a blob. Uid is the card's UID, "" for none, Null for one
    // not read yet (see addUidColumn).
    m_db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS KeptCard ("
                                "Person INTEGER PRIMARY KEY, Key TEXT NOT NULL, "
                                "VCard BLOB NOT NULL, Uid TEXT COLLATE NOCASE)"));
    m_exists = true;
    addUidColumn();
}

void KeptCards::addUidColumn()
{
    if (m_hasUid)
        return;
    // Books kept cards without their UIDs before the index; a column added at the end is all
    // the change, and what earlier versions read and write of the table stays as it was: a
    // card they keep has a Null UID, which the next indexUids() reads.
    bool found = false;
    {
        Statement columns(m_db.handle(), QStringLiteral("PRAGMA table_info(KeptCard)"));
        while (columns.step())
            found = found || columns.text(1).compare(u"Uid", Qt::CaseInsensitive) == 0;
    }
    if (!found)
        m_db.execute(QStringLiteral("ALTER TABLE KeptCard ADD COLUMN Uid TEXT COLLATE NOCASE"));
    // UIDs match letter case aside. Repair copies the table and its index with their columns'
    // types but not their collations, so the index says its collation itself and one made
    // without it is made anew.
    bool binary = false;
    {
        Statement index(m_db.handle(),
                        QStringLiteral("SELECT coll FROM pragma_index_xinfo('KeptCardUid') "
                                       "WHERE key = 1"));
        while (index.step())
            binary = binary || index.text(0).compare(u"NOCASE", Qt::CaseInsensitive) != 0;
    }
    if (binary)
        m_db.execute(QStringLiteral("DROP INDEX KeptCardUid"));
    m_db.execute(
        QStringLiteral("CREATE INDEX IF NOT EXISTS KeptCardUid ON KeptCard (Uid COLLATE NOCASE)"));
    m_hasUid = true;
}

Result<void> KeptCards::indexUids(const std::function<QString(const QByteArray& vcard)>& uidOf)
{
    return catchingStoreError([&] { indexUidsOrThrow(uidOf); });
}

Result<QList<KeptCard>> KeptCards::cardsWithUid(const QString& uid) const
{
    return catchingStoreError([&] { return cardsWithUidOrThrow(uid); });
}

void KeptCards::indexUidsOrThrow(const std::function<QString(const QByteArray& vcard)>& uidOf)
{
    if (!tableExists())
        return;
    addUidColumn();
    QList<std::pair<qint64, QString>> read;
    {
        Statement st(m_db.handle(),
                     QStringLiteral("SELECT Person, VCard FROM KeptCard WHERE Uid IS NULL"));
        while (st.step())
            read.append({st.int64(0), uidOf(blob(st, 1)).trimmed()});
    }
    Statement put(m_db.handle(), QStringLiteral("UPDATE KeptCard SET Uid = ?2 WHERE Person = ?1"));
    for (const auto& [rowid, uid] : std::as_const(read)) {
        put.reset();
        put.bind(1, rowid).bind(2, QVariant(uid.isNull() ? QStringLiteral("") : uid));
        put.execute();
    }
}

QList<KeptCard> KeptCards::cardsWithUidOrThrow(const QString& uid) const
{
    QList<KeptCard> cards;
    if (!m_hasUid || uid.isEmpty())
        return cards;
    if (!m_byUid)
        m_byUid = std::make_unique<Statement>(
            m_db.handle(),
            QStringLiteral(
                "SELECT Person, Key, VCard FROM KeptCard WHERE Uid = ?1 COLLATE NOCASE"));
    Statement& st = *m_byUid;
    st.reset();
    st.bind(1, QVariant(uid));
    while (st.step())
        cards.append(KeptCard{st.int64(0), st.text(1), blob(st, 2)});
    st.reset();
    return cards;
}

Result<bool> KeptCards::any() const
{
    return catchingStoreError([&] { return anyOrThrow(); });
}

Result<std::optional<KeptCard>> KeptCards::card(qint64 rowid) const
{
    return catchingStoreError([&] { return cardOrThrow(rowid); });
}

Result<void> KeptCards::eachWithoutCard(
    qint64 lastRow, const std::function<void(qint64 rowid, const ContactFields& key)>& each) const
{
    return catchingStoreError([&] {
        Statement st(m_db.handle(),
                     tableExists()
                         ? QStringLiteral("SELECT p.rowid, p.LName, p.FName, p.AC, p.City FROM "
                                          "Person p WHERE p.rowid <= ?1 AND NOT EXISTS (SELECT 1 "
                                          "FROM KeptCard k WHERE k.Person = p.rowid)")
                         : QStringLiteral("SELECT rowid, LName, FName, AC, City FROM Person "
                                          "WHERE rowid <= ?1"));
        st.bind(1, lastRow);
        ContactFields key;
        while (st.step()) {
            for (const auto& [column, field] :
                 {std::pair{1, Field::LName}, {2, Field::FName}, {3, Field::AC}, {4, Field::City}})
                key[field] = st.isNull(column) ? FieldValue() : FieldValue(st.text(column));
            each(st.int64(0), key);
        }
    });
}

bool KeptCards::anyOrThrow() const
{
    if (!tableExists())
        return false;
    Statement st(m_db.handle(), QStringLiteral("SELECT 1 FROM KeptCard LIMIT 1"));
    return st.step();
}

std::optional<KeptCard> KeptCards::cardOrThrow(qint64 rowid) const
{
    if (!tableExists())
        return std::nullopt;
    if (!m_read)
        m_read = std::make_unique<Statement>(
            m_db.handle(), QStringLiteral("SELECT Key, VCard FROM KeptCard WHERE Person = ?1"));
    Statement& st = *m_read;
    st.reset();
    st.bind(1, rowid);
    if (!st.step())
        return std::nullopt;
    KeptCard card{rowid, st.text(0), blob(st, 1)};
    st.reset();
    return card;
}

Result<void> KeptCards::keep(qint64 rowid, const ContactFields& fields, const QByteArray& vcard,
                             const QString& uid)
{
    return catchingStoreError([&] { keepOrThrow(rowid, fields, vcard, uid); });
}

Result<void> KeptCards::remove(qint64 rowid)
{
    return catchingStoreError([&] { removeOrThrow(rowid); });
}

Result<void> KeptCards::dropOrphans()
{
    return catchingStoreError([&] { dropOrphansOrThrow(); });
}

void KeptCards::keepOrThrow(qint64 rowid, const ContactFields& fields, const QByteArray& vcard,
                            const QString& uid)
{
    makeTable();
    addUidColumn();
    if (!m_write)
        m_write = std::make_unique<Statement>(
            m_db.handle(), QStringLiteral("INSERT OR REPLACE INTO KeptCard (Person, Key, VCard, "
                                          "Uid) VALUES (?1, ?2, ?3, ?4)"));
    Statement& st = *m_write;
    st.reset();
    const QString trimmed = uid.trimmed();
    st.bind(1, rowid)
        .bind(2, QVariant(foldedContactKey(fields)))
        .bindUtf8(3, vcard)
        .bind(4, QVariant(trimmed.isNull() ? QStringLiteral("") : trimmed));
    st.execute();
}

void KeptCards::removeOrThrow(qint64 rowid)
{
    if (!tableExists())
        return;
    Statement st(m_db.handle(), QStringLiteral("DELETE FROM KeptCard WHERE Person = ?1"));
    st.bind(1, rowid);
    st.execute();
}

void KeptCards::dropOrphansOrThrow()
{
    if (tableExists())
        m_db.execute(
            QStringLiteral("DELETE FROM KeptCard WHERE Person NOT IN (SELECT rowid FROM Person)"));
}

void KeptCards::relink()
{
    if (!tableExists())
        return;
    QList<KeptCard> astray;
    QSet<qint64> settled;
    {
        Statement st(m_db.handle(),
                     QStringLiteral("SELECT k.Person, k.Key, p.rowid, p.LName, p.FName, p.AC, "
                                    "p.City FROM KeptCard k LEFT JOIN Person p "
                                    "ON p.rowid = k.Person"));
        while (st.step()) {
            const qint64 rowid = st.int64(0);
            if (!st.isNull(2) && rowKey(st, 3) == st.text(1))
                settled.insert(rowid);
            else
                astray.append(KeptCard{rowid, st.text(1), QByteArray()});
        }
    }
    if (astray.isEmpty())
        return;
    QHash<QString, qint64> byKey;
    {
        Statement st(m_db.handle(), QStringLiteral("SELECT rowid, LName, FName, AC, City "
                                                   "FROM Person"));
        while (st.step())
            byKey.insert(rowKey(st, 1), st.int64(0));
    }
    // A moved card keeps its UID, read or not, so that the next import need not read it.
    const bool uids = hasUidColumn(m_db.handle(), "main");
    QHash<qint64, QVariant> uidOf; // by the row the card was in
    Statement read(m_db.handle(),
                   uids ? QStringLiteral("SELECT VCard, Uid FROM KeptCard WHERE Person = ?1")
                        : QStringLiteral("SELECT VCard, NULL FROM KeptCard WHERE Person = ?1"));
    Statement drop(m_db.handle(), QStringLiteral("DELETE FROM KeptCard WHERE Person = ?1"));
    for (KeptCard& c : astray) {
        read.reset();
        read.bind(1, c.rowid);
        if (read.step()) {
            c.vcard = blob(read, 0);
            uidOf.insert(c.rowid, read.value(1));
        }
        drop.reset();
        drop.bind(1, c.rowid);
        drop.execute();
    }
    Statement put(m_db.handle(),
                  uids ? QStringLiteral("INSERT INTO KeptCard (Person, Key, VCard, Uid) "
                                        "VALUES (?1, ?2, ?3, ?4)")
                       : QStringLiteral("INSERT INTO KeptCard (Person, Key, VCard) "
                                        "VALUES (?1, ?2, ?3)"));
    // Cards that found their contact first; then those that did not stay where they were
    // when nothing else took the row, for the reader to judge.
    QList<const KeptCard*> unplaced;
    for (const KeptCard& c : std::as_const(astray)) {
        const auto target = byKey.constFind(c.key);
        if (target == byKey.constEnd() || settled.contains(*target)) {
            unplaced.append(&c);
            continue;
        }
        put.reset();
        put.bind(1, *target).bind(2, QVariant(c.key)).bindUtf8(3, c.vcard);
        if (uids)
            put.bind(4, uidOf.value(c.rowid));
        put.execute();
        settled.insert(*target);
    }
    for (const KeptCard* c : std::as_const(unplaced)) {
        if (settled.contains(c->rowid))
            continue;
        put.reset();
        put.bind(1, c->rowid).bind(2, QVariant(c->key)).bindUtf8(3, c->vcard);
        if (uids)
            put.bind(4, uidOf.value(c->rowid));
        put.execute();
        settled.insert(c->rowid);
    }
}

void KeptCards::followRowsOf(const QString& otherBook)
{
    if (!tableExists())
        return;
    Statement attach(m_db.handle(), QStringLiteral("ATTACH DATABASE ?1 AS old"));
    attach.bind(1, QVariant(otherBook));
    attach.execute();
    try {
        // The key columns compare with the book's folding collation, through the new book's
        // primary index.
        m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
        // Each card's UID goes with it, read or not, so that the next import need not read it.
        const bool uids = hasUidColumn(m_db.handle(), "main");
        const QString uid = uids ? QStringLiteral(", Uid") : QString();
        m_db.execute(
            QStringLiteral(
                "CREATE TEMP TABLE KeptCardMoved AS SELECT n.rowid AS Person, k.Key AS Key, "
                "k.VCard AS VCard%1 FROM main.KeptCard k JOIN old.Person o ON o.rowid = k.Person "
                "JOIN main.Person n ON n.LName = o.LName AND n.FName = o.FName AND n.AC = o.AC "
                "AND n.City = o.City")
                .arg(uids ? QStringLiteral(", k.Uid AS Uid") : QString()));
        m_db.execute(QStringLiteral("DELETE FROM main.KeptCard"));
        m_db.execute(QStringLiteral("INSERT OR IGNORE INTO main.KeptCard (Person, Key, VCard%1) "
                                    "SELECT Person, Key, VCard%1 FROM temp.KeptCardMoved")
                         .arg(uid));
        m_db.execute(QStringLiteral("DROP TABLE temp.KeptCardMoved"));
        m_db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            m_db.execute(QStringLiteral("ROLLBACK"));
        } catch (const StoreError&) {
        }
        m_db.execute(QStringLiteral("DETACH DATABASE old"));
        throw;
    }
    m_db.execute(QStringLiteral("DETACH DATABASE old"));
}

void KeptCards::copyFrom(const QString& otherBook)
{
    std::unique_ptr<Database> from;
    try {
        from = Database::openOrThrow(otherBook);
        from->tableOrThrow(QStringLiteral("KeptCard"));
    } catch (const StoreError&) {
        return;
    }
    makeTable();
    // The UIDs go along where the other book has them, read or not, so that the next import
    // need not read those cards again.
    bool uids = false;
    try {
        uids = hasUidColumn(from->handle(), "main");
    } catch (const StoreError&) {
    }
    if (uids)
        addUidColumn();
    Statement put(m_db.handle(),
                  uids ? QStringLiteral("INSERT OR IGNORE INTO KeptCard (Person, Key, VCard, Uid) "
                                        "VALUES (?1, ?2, ?3, ?4)")
                       : QStringLiteral("INSERT OR IGNORE INTO KeptCard (Person, Key, VCard) "
                                        "VALUES (?1, ?2, ?3)"));
    try {
        Statement read(from->handle(),
                       uids ? QStringLiteral("SELECT Person, Key, VCard, Uid FROM KeptCard")
                            : QStringLiteral("SELECT Person, Key, VCard FROM KeptCard"));
        while (read.step()) {
            if (read.isNull(0) || read.isNull(1))
                continue;
            put.reset();
            put.bind(1, read.int64(0)).bind(2, QVariant(read.text(1))).bindUtf8(3, blob(read, 2));
            if (uids)
                put.bind(4, read.value(3));
            put.execute();
        }
    } catch (const StoreError&) {
        // A damaged page ends the reading; what was read is kept.
    }
}

} // namespace kinfile
