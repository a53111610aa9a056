// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The cards kept beside contacts: kept, read and replaced by row, dropped with their contact,
// and still beside the same contact after Compact and Repair, which may renumber rows, with
// the UIDs they were kept with, so that the next import need not read those cards again.

#include "store/Database.h"
#include "store/KeptCards.h"
#include "store/Maintenance.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/Utf8.h"

#include <QFile>
#include <QMap>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

ContactFields fieldsOf(Database& db, qint64 rowid)
{
    Statement st(db.handle(), s("SELECT FName, MI, LName, Address, City, State, Zip, Email, "
                                "AC, DPhone, VPhone, Comments FROM Person WHERE rowid = ?1"));
    st.bind(1, rowid);
    ContactFields f;
    if (st.step()) {
        for (int i = 0; i < FieldCount; ++i) {
            if (!st.isNull(i))
                f.values[std::size_t(i)] = st.text(i);
        }
    }
    return f;
}

// A card that names its contact by its street address, which no maintenance changes.
QByteArray cardFor(const ContactFields& f)
{
    return "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:" + f.text(Field::Address).toUtf8() +
           "\r\nEND:VCARD\r\n";
}

// Each kept card's UID, by the street address of the contact its row now holds.
QMap<QString, QString> cardsByContact(const QString& path)
{
    auto db = orThrow(Database::open(path));
    KeptCards cards(*db);
    QMap<QString, QString> out;
    Statement st(db->handle(), s("SELECT rowid FROM Person"));
    while (st.step()) {
        const qint64 rowid = st.int64(0);
        if (const auto card = orThrow(cards.card(rowid))) {
            const QByteArray uid = card->vcard.split('\n').value(2).mid(4).trimmed();
            out.insert(fieldsOf(*db, rowid).text(Field::Address), QString::fromUtf8(uid));
        }
    }
    return out;
}

int binaryOrder(void*, int aLength, const void* a, int bLength, const void* b)
{
    const int c = memcmp(a, b, size_t(std::min(aLength, bLength)));
    return c != 0 ? c : aLength - bLength;
}

} // namespace

class TestKeptCards final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void keepReadReplaceDrop();
    void cardsFollowTheirContacts_data();
    void cardsFollowTheirContacts();
    void copiedCardsKeepTheirUids();

private:
    std::unique_ptr<TempProgramDir> m_dir;
};

void TestKeptCards::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
}

void TestKeptCards::cleanup()
{
    m_dir.reset();
}

void TestKeptCards::keepReadReplaceDrop()
try {
    const QString path = m_dir->databasePath();
    makeBook(path, 5);
    auto db = orThrow(Database::open(path));
    KeptCards cards(*db);
    QVERIFY(!orThrow(cards.any()));
    QVERIFY(!orThrow(cards.card(1)));

    // Bytes as they came, whatever their character set.
    const QByteArray latin1 = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xfcller\r\n"
                              "END:VCARD\r\n";
    orThrow(cards.keep(2, fieldsOf(*db, 2), latin1, QString()));
    orThrow(cards.keep(3, fieldsOf(*db, 3), cardFor(fieldsOf(*db, 3)), QString()));
    QVERIFY(orThrow(cards.any()));
    QCOMPARE(orThrow(cards.card(2))->vcard, latin1);
    QCOMPARE(orThrow(cards.card(2))->key, foldedContactKey(fieldsOf(*db, 2)));
    orThrow(cards.keep(2, fieldsOf(*db, 2), cardFor(fieldsOf(*db, 2)), QString()));
    QCOMPARE(orThrow(cards.card(2))->vcard, cardFor(fieldsOf(*db, 2)));

    // A deleted contact's card is never met by the contact that gets its row next.
    db->execute(s("DELETE FROM Person WHERE rowid = 3"));
    orThrow(cards.dropOrphans());
    QVERIFY(!orThrow(cards.card(3)));
    QVERIFY(orThrow(cards.card(2)));
    orThrow(cards.remove(2));
    QVERIFY(!orThrow(cards.any()));
} catch (const StoreError& e) {
    failOn(e);
}

void TestKeptCards::cardsFollowTheirContacts_data()
{
    QTest::addColumn<QString>("maintenance");
    QTest::addColumn<bool>("uids"); // false: the table of earlier versions, without UIDs
    for (const bool uids : {true, false}) {
        const char* const table = uids ? "" : ", kept without UIDs";
        QTest::addRow("compact of a book with gaps%s", table) << s("compact") << uids;
        QTest::addRow("repair of a row renumbered by damage%s", table) << s("renumbered") << uids;
        QTest::addRow("repair that gives a repeated key a suffix%s", table)
            << s("repeated key") << uids;
    }
}

void TestKeptCards::cardsFollowTheirContacts()
try {
    QFETCH(QString, maintenance);
    QFETCH(bool, uids);
    const QString path = m_dir->databasePath();
    makeBook(path, 300);
    int unread = 0; // the cards whose UIDs are still to be read
    if (maintenance == u"repeated key") {
        // Row 10 takes row 1's key in another letter case, as a book indexed through another
        // text order may hold it.
        sqlite3* raw = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
        sqlite3_create_collation(raw, "kf_nocase", SQLITE_UTF8, nullptr, binaryOrder);
        const int rc = sqlite3_exec(raw,
                                    "UPDATE Person SET (LName, FName, AC, City) = (SELECT "
                                    "upper(LName), FName, AC, lower(City) FROM Person WHERE "
                                    "rowid = 1) WHERE rowid = 10",
                                    nullptr, nullptr, nullptr);
        sqlite3_close(raw);
        QCOMPARE(rc, SQLITE_OK);
    }
    {
        auto db = orThrow(Database::open(path));
        db->execute(s("DELETE FROM Person WHERE rowid % 7 = 0"));
        KeptCards cards(*db);
        for (qint64 rowid = 1; rowid <= 300; ++rowid) {
            if (rowid % 7 != 0 && rowid % 3 == 1)
                orThrow(cards.keep(rowid, fieldsOf(*db, rowid), cardFor(fieldsOf(*db, rowid)),
                                   fieldsOf(*db, rowid).text(Field::Address)));
        }
        // Some cards kept by an earlier version since: their UIDs are still to be read.
        db->execute(s("UPDATE KeptCard SET Uid = NULL WHERE Person % 4 = 1"));
        {
            Statement count(db->handle(), s("SELECT count(*) FROM KeptCard WHERE Uid IS NULL"));
            unread = count.step() ? int(count.int64(0)) : 0;
        }
        if (!uids) {
            db->execute(s("DROP INDEX KeptCardUid"));
            db->execute(s("ALTER TABLE KeptCard DROP COLUMN Uid"));
        }
    }
    const QMap<QString, QString> before = cardsByContact(path);
    QCOMPARE(before.size(), 86);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        QCOMPARE(it.value(), it.key());

    if (maintenance == u"compact") {
        const QString backup = m_dir->file(s("kinfile.bak"));
        QVERIFY(QFile::rename(path, backup));
        orThrow(CompactDatabase(backup, path));
    } else {
        if (maintenance == u"renumbered")
            QVERIFY(renumberRow(path, 199, 5000));
        orThrow(RepairDatabase(path));
    }

    QCOMPARE(cardsByContact(path), before);

    // The UIDs came along: the import reads only the cards that had none, and each UID
    // finds the card beside its contact.
    auto db = orThrow(Database::open(path));
    KeptCards cards(*db);
    int read = 0;
    orThrow(cards.indexUids([&](const QByteArray& vcard) {
        ++read;
        return QString::fromUtf8(vcard.split('\n').value(2).mid(4).trimmed());
    }));
    QVERIFY(unread > 0);
    QCOMPARE(read, uids ? unread : 86);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        const QList<KeptCard> found = orThrow(cards.cardsWithUid(it.value().toUpper()));
        QCOMPARE(found.size(), 1);
        QCOMPARE(fieldsOf(*db, found[0].rowid).text(Field::Address), it.key());
    }
} catch (const StoreError& e) {
    failOn(e);
}

void TestKeptCards::copiedCardsKeepTheirUids()
try {
    // Repair copies the cards of the damaged book into the rebuilt one when it cannot take
    // their table whole: a card without a UID stays known as one, not to be read again.
    const QString path = m_dir->databasePath();
    const QString rebuilt = m_dir->file(s("rebuilt.mdb"));
    makeBook(path, 5);
    {
        auto db = orThrow(Database::open(path));
        KeptCards cards(*db);
        orThrow(cards.keep(2, fieldsOf(*db, 2), cardFor(fieldsOf(*db, 2)), s("Two-UID")));
        orThrow(cards.keep(3, fieldsOf(*db, 3), cardFor(fieldsOf(*db, 3)), QString()));
    }
    makeBook(rebuilt, 5);
    auto db = orThrow(Database::open(rebuilt));
    KeptCards cards(*db);
    cards.copyFrom(path);
    int read = 0;
    orThrow(cards.indexUids([&](const QByteArray&) {
        ++read;
        return QString();
    }));
    QCOMPARE(read, 0);
    const QList<KeptCard> found = orThrow(cards.cardsWithUid(s("two-uid")));
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].rowid, 2);
    QCOMPARE(orThrow(cards.card(3))->vcard, cardFor(fieldsOf(*db, 3)));
} catch (const StoreError& e) {
    failOn(e);
}

QTEST_GUILESS_MAIN(TestKeptCards)
#include "tst_keptcards.moc"
