// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Creating a contact book through the schema API, and opening database files: the table
// the rest of the program relies on, and a clear numbered error for every file that is not
// a usable contact book, with the file left as it was.

#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/SortedRows.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/UnwritableFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <sqlite3.h>

#include <unistd.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// A raw connection of our own, as another program would hold one.
class RawConnection final
{
public:
    // SQLITE_OPEN_CREATE lets this make the file as well as open it; openWithoutPerson starts from
    // a path where nothing exists yet. The result code is kept for ok() rather than thrown. SQLite
    // does not read the file's content at this point, so ok() says little about whether it holds a
    // database.
    explicit RawConnection(const QString& path)
    {
        const QByteArray name = path.toUtf8();
        m_rc = sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                               nullptr);
    }
    // Closing a connection with a transaction still open rolls that transaction back, so a test
    // that returns early does not leave the book locked. A null handle is ignored.
    ~RawConnection() { sqlite3_close_v2(m_db); }
    // The object owns the handle; a copy would close it a second time.
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool ok() const { return m_rc == SQLITE_OK; }
    int exec(const char* sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    // First column of the first row, as text; a number such as user_version is converted by
    // SQLite. A statement that does not prepare or gives no row yields an empty string, so a
    // failed query shows up as a failed comparison in the caller.
    QString text(const char* sql)
    {
        sqlite3_stmt* st = nullptr;
        QString out;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        // The column's text belongs to the statement and goes with it, so finalizing has to come
        // after fromUtf8 has copied it. Finalizing null, after a failed prepare, does nothing.
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* m_db = nullptr;
    int m_rc = SQLITE_ERROR;
};

// A contact book of one contact: Ann, Lee, Rome, area code 555.
void makeBookOfOne(const TempProgramDir& dir)
{
    // The name goes in without its extension; the book then lies at databasePath(), where the
    // contact is inserted below.
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    // One entry for each of the table's 12 fields, null until set. The four set here are the key
    // fields, which the table requires. MI stays null, and writesWhileLocked depends on that to
    // tell whether a refused save changed the record.
    QStringList ann(12);
    ann[PersonColumn::FName] = QStringLiteral("Ann");
    ann[PersonColumn::LName] = QStringLiteral("Lee");
    ann[PersonColumn::City] = QStringLiteral("Rome");
    ann[PersonColumn::AC] = QStringLiteral("555");
    insertContacts(dir.databasePath(), {ann});
}

} // namespace

// Qt Test runs the private slots in the order declared and feeds each test from the slot of the
// same name ending in _data, where there is one. The tests share no state: each builds its files
// in a TempProgramDir of its own. Their bodies are function try blocks, so a StoreError no errorOf
// was waiting for ends in failOn instead of escaping into Qt.
class TestSchema final : public QObject
{
    Q_OBJECT

private slots:
    void createAppendsExtension();
    void createKeepsGivenExtension();
    void createRefusesExistingFile_data();
    void createRefusesExistingFile();
    void failedAppendLeavesFileWithoutTable();
    void invalidDefinition_data();
    void invalidDefinition();
    void namesAreQuoted();
    void personTable();
    void tableNamesIgnoreCase();
    void unknownTable();
    void newBookIsEmpty();
    void textAffinity();
    void notWal();
    void staleTextOrderIsRebuilt();

    void openMissingFile();
    void openNotADatabase_data();
    void openNotADatabase();
    void openEmptyFile();
    void openWithoutPerson();
    void openUnwritableBook_data();
    void openUnwritableBook();
    void openLockedFile();
    void openDirectory();
    void writesWhileLocked();
};

void TestSchema::createAppendsExtension()
try {
    TempProgramDir dir;
    QVERIFY(dir.isValid());
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    QVERIFY(QFileInfo(dir.databasePath()).isFile());
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("kinfile"))));
    // SQLite can leave a new database at zero bytes until something is written, so the size shows
    // that the table definition reached the disk.
    QVERIFY(QFileInfo(dir.databasePath()).size() > 0);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::createKeepsGivenExtension()
try {
    TempProgramDir dir;
    const QString path = dir.file(QStringLiteral("other.mdb"));
    // Goes to NewDatabase directly, since the file's name is the point here: "other.mdb" must stay
    // as given and not become "other.mdb.mdb".
    auto db = NewDatabase::create(path, QString::fromLatin1(ContactLocale), {});
    QCOMPARE(QFileInfo(db->path()).fileName(), QStringLiteral("other.mdb"));
    db->close();
    QVERIFY(QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".mdb")));
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::createRefusesExistingFile_data()
{
    QTest::addColumn<bool>("contactBook"); // else a file of other content under the name
    QTest::newRow("contact book") << true;
    // With this row the refusal has to come from the name being taken, not from finding a contact
    // book inside.
    QTest::newRow("other file") << false;
}

void TestSchema::createRefusesExistingFile()
try {
    QFETCH(bool, contactBook);
    TempProgramDir dir;
    if (contactBook) {
        makeBookOfOne(dir);
    } else {
        QVERIFY(writeFileBytes(dir.databasePath(),
                               QByteArrayLiteral("precious notes, not a database\n")));
    }
    const QByteArray before = fileBytes(dir.databasePath());

    QCOMPARE(errorOf([&] { orThrow(createContactBook(dir.file(QStringLiteral("kinfile")))); }),
             StoreErrorNumber::DatabaseExists);
    // A refusal that had already emptied or opened the file for writing would show here as changed
    // bytes.
    QCOMPARE(fileBytes(dir.databasePath()), before);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::failedAppendLeavesFileWithoutTable()
try {
    // An index on a field the table does not have: the definition fails when appended, and
    // the file is left without the table, so the store cannot open it.
    TempProgramDir dir;
    {
        // The inner block ends the creating connection before the file is opened again below.
        auto db = NewDatabase::create(dir.file(QStringLiteral("kinfile")),
                                      QString::fromLatin1(ContactLocale), {});
        TableDef table = db->createTableDef(QStringLiteral("Person"));
        table.appendField(table.createField(QStringLiteral("LName"), FieldType::Text, 20));
        IndexDef index = table.createIndex(QStringLiteral("PrimeIndex"));
        index.setPrimary(true);
        index.appendField(index.createField(QStringLiteral("NoSuchField")));
        // Both appends are inside, so either may be the one that reports the missing field; the
        // test holds only the number, not the step.
        QCOMPARE(errorOf([&] {
                     table.appendIndex(index);
                     db->appendTableDef(table);
                 }),
                 StoreErrorNumber::ItemNotFound);
        db->close();
    }
    QVERIFY(QFileInfo::exists(dir.databasePath()));
    // Opening the file succeeds even without the table. The gap is noticed when a record set is
    // asked for.
    auto db = orThrow(Database::open(dir.databasePath()));
    QCOMPARE(errorOf([&] { orThrow(RecordSet::open(*db, QStringLiteral("Person"))); }),
             StoreErrorNumber::TableNotFound);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::invalidDefinition_data()
{
    // An int rather than a field type, so that a row can carry a code that is no type at all.
    QTest::addColumn<int>("firstType");
    QTest::addColumn<QString>("secondName");

    // Each row has one fault: here the names "a" and "b" differ and only the type is wrong, while
    // in the next row the type is good.
    QTest::newRow("unknown type code") << 99 << QStringLiteral("b");
    // The first field is named "a", so "A" counts as the same field: names are compared without
    // regard to case.
    QTest::newRow("field defined twice") << int(FieldType::Text) << QStringLiteral("A");
}

void TestSchema::invalidDefinition()
try {
    QFETCH(int, firstType);
    QFETCH(QString, secondName);

    TempProgramDir dir;
    auto db = NewDatabase::create(dir.file(QStringLiteral("kinfile")),
                                  QString::fromLatin1(ContactLocale), {});
    // The whole definition is built inside errorOf, because a bad type or a repeated name may be
    // reported while the field is made, when it is appended or when the table is.
    const int number = errorOf([&] {
        TableDef table = db->createTableDef(QStringLiteral("T"));
        table.appendField(table.createField(QStringLiteral("a"), firstType, 10));
        table.appendField(table.createField(secondName, FieldType::Text, 10));
        db->appendTableDef(table);
    });
    QCOMPARE(number, StoreErrorNumber::InvalidDefinition);
    db->close();
    // Nothing of the refused table may be left in the file, not even with its first field alone.
    auto opened = orThrow(Database::open(dir.databasePath()));
    QCOMPARE(errorOf([&] { orThrow(opened->table(QStringLiteral("T"))); }),
             StoreErrorNumber::TableNotFound);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::namesAreQuoted()
try {
    // Names with spaces and non-ASCII letters go into SQL quoted, and work like any other.
    TempProgramDir dir;
    const QString tableName = QStringLiteral("Odd Table");
    const QString fieldName = QString::fromUtf8("Straße Nr");
    {
        auto db = NewDatabase::create(dir.file(QStringLiteral("kinfile")),
                                      QString::fromLatin1(ContactLocale), {});
        TableDef table = db->createTableDef(tableName);
        table.appendField(table.createField(fieldName, FieldType::Text, 5));
        table.appendField(table.createField(QStringLiteral("Notes"), FieldType::Memo));
        IndexDef index = table.createIndex(QStringLiteral("Key Index"));
        index.setPrimary(true);
        // Written in another case than the field itself. The index must still find "Straße Nr",
        // which the primaryKey check below confirms by position 0.
        index.appendField(index.createField(QString::fromUtf8("straße nr")));
        table.appendIndex(index);
        db->appendTableDef(table);
        db->close();
    }
    auto db = orThrow(Database::open(dir.databasePath()));
    const TableInfo info = orThrow(db->table(QStringLiteral("odd TABLE")));
    // Looked up as "odd TABLE", the table reports the name it was defined with, not the one asked
    // for.
    QCOMPARE(info.name, tableName);
    QCOMPARE(info.fields.size(), 2);
    QCOMPARE(info.fields.at(0).name, fieldName);
    QCOMPARE(info.fields.at(0).type, FieldType::Text);
    QCOMPARE(info.fields.at(0).size, 5);
    // Nobody marked the field as required; it is so because it belongs to the primary key.
    QVERIFY(info.fields.at(0).required);
    QCOMPARE(info.fields.at(1).type, FieldType::Memo);
    // A memo has no length limit, and its size reads as 0.
    QCOMPARE(info.fields.at(1).size, 0);
    QCOMPARE(info.primaryKey, QList<int>{0});

    const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, tableName));
    RecordSet& rs = *rsOpened;
    orThrow(rs.addNew());
    // The value holds both kinds of quote, which would break any SQL it was pasted into. It is
    // also 5 characters long, exactly the size of the field, so the longest permitted text is
    // covered too.
    orThrow(rs.save({{0, QStringLiteral("x'y\"z")}, {1, QStringLiteral("n")}}));
    QCOMPARE(orThrow(rs.recordCount()), 1);
    // Read without moving first: after the save the new record is the current one.
    QCOMPARE(rs.values().at(0).toString(), QStringLiteral("x'y\"z"));
    // Seven characters for a field of 5. The text is refused, not cut to fit.
    QCOMPARE(errorOf([&] {
                 orThrow(rs.save({{0, QStringLiteral("toolong")}}));
             }),
             StoreErrorNumber::TextTooLong);
    // Square brackets hold a field name with a space in it, and the doubled quote stands for one,
    // so the pattern is X'Y*. It finds x'y"z because case is ignored and the star takes the
    // remaining "z.
    orThrow(rs.findFirst(QString::fromUtf8("[Straße Nr] Like 'X''Y*'")));
    QVERIFY(!rs.noMatch());
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::personTable()
try {
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    auto db = orThrow(Database::open(dir.databasePath()));
    const TableInfo table = orThrow(db->table(QStringLiteral("Person")));

    QCOMPARE(table.name, QStringLiteral("Person"));
    const QStringList names = {
        QStringLiteral("FName"),   QStringLiteral("MI"),     QStringLiteral("LName"),
        QStringLiteral("Address"), QStringLiteral("City"),   QStringLiteral("State"),
        QStringLiteral("Zip"),     QStringLiteral("Email"),  QStringLiteral("AC"),
        QStringLiteral("DPhone"),  QStringLiteral("VPhone"), QStringLiteral("Comments")};
    // In the order of the names above; the 0 is the memo's.
    const QList<int> sizes = {20, 20, 20, 40, 20, 3, 11, 40, 3, 11, 11, 0};
    QCOMPARE(table.fields.size(), 12);
    for (int i = 0; i < 12; ++i) {
        const FieldInfo& f = table.fields.at(i);
        QCOMPARE(f.name, names.at(i));
        QCOMPARE(f.type, i == 11 ? FieldType::Memo : FieldType::Text);
        QCOMPARE(f.size, sizes.at(i));
        // FName, LName, City and AC: the same four positions as in the primary key checked below,
        // and no other field is required.
        const bool key = i == 0 || i == 2 || i == 4 || i == 8;
        QCOMPARE(f.required, key);
    }
    QCOMPARE(table.fields.at(9).name, QStringLiteral("DPhone"));
    QCOMPARE(table.fields.at(10).name, QStringLiteral("VPhone"));
    // Positions in the field list, in key order: LName, FName, AC, City. The order matters as well
    // as the set, since it decides how contacts are sorted: by last name first.
    QCOMPARE(table.primaryKey, (QList<int>{2, 0, 8, 4}));

    // The record set sees the same fields.
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    QCOMPARE(rs.fields().size(), 12);
    QCOMPARE(rs.fieldIndex(QStringLiteral("VPhone")), 10);
    // An unknown field gives -1 and not an error, so callers have to check before using it as an
    // index.
    QCOMPARE(rs.fieldIndex(QStringLiteral("Nope")), -1);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::tableNamesIgnoreCase()
try {
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    auto db = orThrow(Database::open(dir.databasePath()));
    // Both spellings must give the same description, under the name the table was created with.
    for (const QString& name : {QStringLiteral("person"), QStringLiteral("PERSON")}) {
        const TableInfo table = orThrow(db->table(name));
        QCOMPARE(table.name, QStringLiteral("Person"));
        QCOMPARE(table.fields.size(), 12);
        QCOMPARE(table.primaryKey, (QList<int>{2, 0, 8, 4}));
    }
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("person")));
    RecordSet& rs = *rsOpened;
    QCOMPARE(orThrow(rs.recordCount()), 0);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::unknownTable()
try {
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    auto db = orThrow(Database::open(dir.databasePath()));
    QCOMPARE(errorOf([&] { orThrow(db->table(QStringLiteral("Nope"))); }),
             StoreErrorNumber::TableNotFound);
    QCOMPARE(errorOf([&] { orThrow(RecordSet::open(*db, QStringLiteral("Nope"))); }),
             StoreErrorNumber::TableNotFound);
    // A name that would be SQL if pasted is just a name that is not there.
    QCOMPARE(errorOf([&] { orThrow(db->table(QStringLiteral("Person\" --"))); }),
             StoreErrorNumber::TableNotFound);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::newBookIsEmpty()
try {
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    auto db = orThrow(Database::open(dir.databasePath()));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    // A table without records opens normally and counts 0; having no current record is not an
    // error.
    QCOMPARE(orThrow(rs.recordCount()), 0);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::textAffinity()
try {
    // A zip code "01234" stays text even when another program writes it as a number.
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    {
        auto db = orThrow(Database::open(dir.databasePath()));
        // 555 and 01234 stand without quotes, so SQL reads them as numbers, and the second is 1234
        // before it reaches the table. The columns' text affinity then stores "555" and "1234".
        db->execute(QStringLiteral("INSERT INTO Person (FName, LName, AC, City, Zip) "
                                   "VALUES ('Ann', 'Lee', 555, 'Rome', 01234)"));
        // typeof asks SQLite how the values are stored, which reading them as text would hide. The
        // statement is declared after db and so is finalized before the connection goes.
        Statement types(db->handle(),
                        QStringLiteral("SELECT typeof(Zip) || ',' || typeof(AC) FROM Person"));
        QVERIFY(types.step());
        QCOMPARE(types.text(0), QStringLiteral("text,text"));
    }
    // Entries follow the field order, so Zip is the seventh and AC the ninth; the list may stop
    // before the last field. Given as text, both keep their leading zero.
    insertContacts(dir.databasePath(), {{QStringLiteral("Bo"),
                                         {},
                                         QStringLiteral("Lee"),
                                         {},
                                         QStringLiteral("Rome"),
                                         {},
                                         QStringLiteral("01234"),
                                         {},
                                         QStringLiteral("055")}});
    auto db = orThrow(Database::open(dir.databasePath()));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    QCOMPARE(orThrow(rs.recordCount()), 2);
    orThrow(rs.moveFirst());
    // Ann comes before Bo by key as well as by order of insertion: both are Lee in area code terms
    // aside, and FName is the next part of the key.
    QCOMPARE(rs.values().at(0).toString(), QStringLiteral("Ann"));
    // The leading zero was lost when the number was parsed, not in the column; what is kept is
    // text all the same.
    QCOMPARE(rs.values().at(6).toString(), QStringLiteral("1234"));
    orThrow(rs.moveNext());
    QCOMPARE(rs.values().at(6).toString(), QStringLiteral("01234"));
    QCOMPARE(rs.values().at(8).toString(), QStringLiteral("055"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::notWal()
try {
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    {
        auto db = orThrow(Database::open(dir.databasePath()));
        const std::unique_ptr<RecordSet> rsOpened =
            orThrow(RecordSet::open(*db, QStringLiteral("Person")));
        RecordSet& rs = *rsOpened;
        orThrow(rs.addNew());
        // The four key fields are the least a record needs to be saved. The write matters here,
        // because it is writing that would bring a journal or a WAL file into being.
        orThrow(rs.save({{0, QStringLiteral("Ann")},
                         {2, QStringLiteral("Lee")},
                         {4, QStringLiteral("Rome")},
                         {8, QStringLiteral("555")}}));
    }
    QVERIFY(!QFileInfo::exists(dir.databasePath() + QStringLiteral("-wal")));
    QVERIFY(!QFileInfo::exists(dir.databasePath() + QStringLiteral("-journal")));
    // The missing -wal file alone proves little, as SQLite removes it when the last connection
    // closes. WAL mode itself is recorded in the database, so a fresh connection would report
    // "wal" if the store had switched it on.
    RawConnection raw(dir.databasePath());
    QCOMPARE(raw.text("PRAGMA journal_mode"), QStringLiteral("delete"));
} catch (const StoreError& e) {
    failOn(e);
}

// A book whose index was built with another text order (here, plain byte order) is
// reindexed when it opens, and then reads in our order.
void TestSchema::staleTextOrderIsRebuilt()
try {
    TempProgramDir dir;
    orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
    // Last names Zed, Álvarez and Hughes, inserted in neither byte order nor the expected one.
    insertContacts(dir.databasePath(),
                   {{u"Ann"_qs, {}, u"Zed"_qs, {}, u"Rome"_qs, {}, {}, {}, u"555"_qs},
                    {u"Tomás"_qs, {}, u"Álvarez"_qs, {}, u"Rome"_qs, {}, {}, {}, u"555"_qs},
                    {u"Bo"_qs, {}, u"Hughes"_qs, {}, u"Rome"_qs, {}, {}, {}, u"555"_qs}});
    {
        sqlite3* h = nullptr;
        QCOMPARE(sqlite3_open_v2(dir.databasePath().toUtf8().constData(), &h, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        // Compares the common length first and then lets the shorter text come first. In UTF-8 the
        // Á begins with byte 0xC3, above the 0x5A of Z, so this order is Hughes, Zed, Álvarez.
        // Having no captures, the lambda can serve as SQLite's C callback.
        auto bytes = [](void*, int an, const void* a, int bn, const void* b) {
            const int c = memcmp(a, b, static_cast<size_t>(std::min(an, bn)));
            return c != 0 ? c : an - bn;
        };
        // A database stores only the name of a collation; each connection brings the function.
        // Registering another one under the store's name is enough to build the index in the wrong
        // order.
        sqlite3_create_collation(h, "kf_nocase", SQLITE_UTF8, nullptr, bytes);
        // REINDEX rebuilds what uses the collation, now in byte order, and user_version is set
        // back so that the book no longer carries the current TextOrderVersion.
        QCOMPARE(
            sqlite3_exec(h, "REINDEX kf_nocase; PRAGMA user_version=0", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(h);
    }

    auto db = orThrow(Database::open(dir.databasePath()));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    QStringList order;
    // The record set stands on its first record when opened, so the loop needs no moveFirst. It
    // reads LName, the first part of the key.
    for (; !rs.eof(); orThrow(rs.moveNext()))
        order.append(rs.values().at(2).toString());
    // Á now sorts with A, ahead of H and Z. An index left as it was would give Hughes, Zed,
    // Álvarez.
    QCOMPARE(order, (QStringList{u"Álvarez"_qs, u"Hughes"_qs, u"Zed"_qs}));
    db->close();

    RawConnection raw(dir.databasePath());
    // The rebuilt book is marked with the current version again, read here through a connection
    // that does not go through the store.
    QCOMPARE(raw.text("PRAGMA user_version"), QString::number(TextOrderVersion));
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openMissingFile()
try {
    TempProgramDir dir;
    QCOMPARE(errorOf([&] { orThrow(Database::open(dir.databasePath())); }),
             StoreErrorNumber::FileNotFound);
    // SQLite can create a file that is missing; a failed open must not leave an empty book behind.
    QVERIFY(!QFileInfo::exists(dir.databasePath()));
    // A missing folder gives the same number as a missing file.
    QCOMPARE(errorOf([&] {
                 orThrow(Database::open(dir.file(QStringLiteral("no/such/dir/kinfile.mdb"))));
             }),
             StoreErrorNumber::FileNotFound);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openNotADatabase_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("short text") << QByteArrayLiteral("hello\n");
    // 36 bytes repeated 200 times make 7200, well past SQLite's 100-byte header, whereas the 6
    // bytes of the first row end before the header would.
    QTest::newRow("long text") << QByteArray("Dear diary, this is not a database.\n").repeated(200);
    QTest::newRow("binary") << QByteArray(4096, '\xA5');
}

void TestSchema::openNotADatabase()
try {
    QFETCH(QByteArray, content);
    TempProgramDir dir;
    QVERIFY(writeFileBytes(dir.databasePath(), content));

    // SQLite looks at the content only when a first statement needs it, so the error may come from
    // opening the file or from opening the record set. Both are inside.
    const int number = errorOf([&] {
        auto db = orThrow(Database::open(dir.databasePath()));
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    });
    QCOMPARE(number, StoreErrorNumber::NotADatabase);
    QCOMPARE(fileBytes(dir.databasePath()), content);
    QVERIFY(!QFileInfo::exists(dir.databasePath() + QStringLiteral("-journal")));
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openEmptyFile()
try {
    TempProgramDir dir;
    QVERIFY(writeFileBytes(dir.databasePath(), {}));

    const int number = errorOf([&] {
        auto db = orThrow(Database::open(dir.databasePath()));
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    });
    // To SQLite a file of zero bytes is a valid database without tables, so either answer is
    // right: no such table, or not a database.
    QVERIFY2(number == StoreErrorNumber::TableNotFound || number == StoreErrorNumber::NotADatabase,
             qPrintable(QString::number(number)));
    QCOMPARE(QFileInfo(dir.databasePath()).size(), 0);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openWithoutPerson()
try {
    TempProgramDir dir;
    {
        // The block closes this connection before the bytes are taken for comparison.
        RawConnection raw(dir.databasePath());
        QCOMPARE(raw.exec("CREATE TABLE Other (a TEXT)"), SQLITE_OK);
    }
    const QByteArray before = fileBytes(dir.databasePath());
    auto db = orThrow(Database::open(dir.databasePath()));
    QCOMPARE(errorOf([&] { orThrow(RecordSet::open(*db, QStringLiteral("Person"))); }),
             StoreErrorNumber::TableNotFound);
    db->close();
    // Compared after closing, so that anything written late would show. Opening must not put even
    // a version number into a database that has no Person table.
    QCOMPARE(fileBytes(dir.databasePath()), before);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openUnwritableBook_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("file read-only") << QStringLiteral("file");
    // The file itself may be writable here, but SQLite has to create its journal beside the book
    // before changing it, and the folder does not allow that.
    QTest::newRow("folder read-only") << QStringLiteral("folder");
    QTest::newRow("file read-only by its permissions") << QStringLiteral("chmod");
}

// A book that cannot be written opens for reading: its records read, and every change is
// refused as read-only before anything is written.
void TestSchema::openUnwritableBook()
try {
    QFETCH(QString, how);
    // Only this row relies on permissions; the others go through UnwritableFiles and run for root
    // too.
    if (how == QStringLiteral("chmod") && geteuid() == 0)
        QSKIP("root may write any file, so permissions do not make one read-only");
    TempProgramDir dir;
    makeBookOfOne(dir);
    // Declared after dir and so destroyed before it, while the temporary folder still exists.
    UnwritableFiles unwritable;
    if (how == QStringLiteral("file"))
        unwritable.addFile(dir.databasePath());
    else if (how == QStringLiteral("folder"))
        unwritable.addFolder(dir.path());
    else
        QVERIFY(QFile::setPermissions(dir.databasePath(),
                                      QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = fileBytes(dir.databasePath());

    {
        auto db = orThrow(Database::open(dir.databasePath()));
        QVERIFY(db->isReadOnly());
        const std::unique_ptr<RecordSet> rsOpened =
            orThrow(RecordSet::open(*db, QStringLiteral("Person")));
        RecordSet& rs = *rsOpened;
        QCOMPARE(orThrow(rs.recordCount()), 1);
        QCOMPARE(rs.values().at(2).toString(), QStringLiteral("Lee"));
        orThrow(rs.findFirst(QStringLiteral("LName Like 'l*'")));
        QVERIFY(!rs.noMatch());
        // What the reports read.
        const std::unique_ptr<SortedRows> sortedOpened = orThrow(SortedRows::open(
            *db, QStringLiteral("Person"), {QStringLiteral("City")}, {QStringLiteral("LName")}));
        SortedRows& sorted = *sortedOpened;
        QVERIFY(orThrow(sorted.next()));
        QCOMPARE(sorted.text(0), QStringLiteral("Rome"));

        QCOMPARE(errorOf([&] {
                     orThrow(rs.save({{3, QStringLiteral("1 Elm St")}}));
                 }),
                 StoreErrorNumber::ReadOnly);
        QCOMPARE(errorOf([&] { orThrow(rs.deleteCurrent()); }), StoreErrorNumber::ReadOnly);
        // Refused at addNew already, so nobody fills in a new contact only to lose it at the save.
        QCOMPARE(errorOf([&] { orThrow(rs.addNew()); }), StoreErrorNumber::ReadOnly);
        // The refused delete and add have not moved the record set off its record.
        QVERIFY(rs.hasCurrent());
        // Past the record set's own checks, the engine refuses as well.
        QCOMPARE(errorOf([&] { db->execute(QStringLiteral("DELETE FROM Person")); }),
                 StoreErrorNumber::ReadOnly);
    }
    QCOMPARE(fileBytes(dir.databasePath()), before);
    QVERIFY(!QFile::exists(dir.databasePath() + QStringLiteral("-journal")));
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openLockedFile()
try {
    TempProgramDir dir;
    makeBookOfOne(dir);
    const QByteArray before = fileBytes(dir.databasePath());

    {
        RawConnection other(dir.databasePath());
        QVERIFY(other.ok());
        // An exclusive transaction shuts out readers as well as writers, so even opening and
        // reading the book fails. writesWhileLocked uses the weaker kind.
        QCOMPARE(other.exec("BEGIN EXCLUSIVE"), SQLITE_OK);

        QElapsedTimer timer;
        timer.start();
        // Goes as far as reading a record, since the lock may be met at any step up to there.
        const int number = errorOf([&] {
            auto db = orThrow(Database::open(dir.databasePath(), OpenOptions{100}));
            const std::unique_ptr<RecordSet> rsOpened =
                orThrow(RecordSet::open(*db, QStringLiteral("Person")));
            RecordSet& rs = *rsOpened;
            orThrow(rs.moveFirst());
            (void)rs.values();
        });
        QCOMPARE(number, StoreErrorNumber::Locked);
        // The short timeout is honoured, not the default of two seconds.
        QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(other.exec("ROLLBACK"), SQLITE_OK);
    }
    QCOMPARE(fileBytes(dir.databasePath()), before);

    // Once the other program lets go, the file opens as usual.
    auto db = orThrow(Database::open(dir.databasePath(), OpenOptions{100}));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    QCOMPARE(orThrow(rs.recordCount()), 1);
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::openDirectory()
try {
    TempProgramDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("kinfile.mdb")));
    const int number = errorOf([&] {
        auto db = orThrow(Database::open(dir.databasePath()));
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    });
    // Something does exist under the name, so this is not FileNotFound.
    QCOMPARE(number, StoreErrorNumber::NotADatabase);
    QVERIFY(QFileInfo(dir.databasePath()).isDir());
} catch (const StoreError& e) {
    failOn(e);
}

void TestSchema::writesWhileLocked()
try {
    // Another program in the middle of a write: our save, add and delete fail with Locked,
    // write nothing, and work once the other program is done.
    TempProgramDir dir;
    makeBookOfOne(dir);
    auto db = orThrow(Database::open(dir.databasePath(), OpenOptions{100}));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    QVERIFY(rs.hasCurrent());
    // Taken before the other connection gets its lock. Under POSIX rules, closing any descriptor
    // of a file drops the locks the whole process holds on it, so reading the file while the lock
    // is held could let our own writes through.
    const QByteArray before = fileBytes(dir.databasePath());

    RawConnection other(dir.databasePath());
    // Takes the write lock but still lets others read, so the record set keeps working and only
    // its changes are refused.
    QCOMPARE(other.exec("BEGIN IMMEDIATE"), SQLITE_OK);
    QCOMPARE(errorOf([&] {
                 orThrow(rs.save({{1, QStringLiteral("Q")}}));
             }),
             StoreErrorNumber::Locked);
    // The record in memory must match the file: MI is still null, not the "Q" that could not be
    // saved.
    QVERIFY(rs.values().at(1).isNull());
    QCOMPARE(errorOf([&] { orThrow(rs.deleteCurrent()); }), StoreErrorNumber::Locked);
    // Either step may be the one that meets the lock.
    QCOMPARE(errorOf([&] {
                 orThrow(rs.addNew());
                 orThrow(rs.save({{0, QStringLiteral("Bo")},
                                  {2, QStringLiteral("Lee")},
                                  {4, QStringLiteral("Rome")},
                                  {8, QStringLiteral("555")}}));
             }),
             StoreErrorNumber::Locked);
    // If the save was what failed, the record set may still be adding; if addNew failed, there is
    // nothing to cancel.
    if (rs.isAdding())
        orThrow(rs.cancelAdd());
    QCOMPARE(other.exec("ROLLBACK"), SQLITE_OK);
    // Read only after the rollback, for the same reason as the first reading.
    QCOMPARE(fileBytes(dir.databasePath()), before);
    QCOMPARE(orThrow(rs.recordCount()), 1);

    // After the failed delete and add, goes to a known record before repeating the save that was
    // refused.
    orThrow(rs.moveFirst());
    orThrow(rs.save({{1, QStringLiteral("Q")}}));
    QCOMPARE(rs.values().at(1).toString(), QStringLiteral("Q"));
    // A second record set reads the table afresh, so the "Q" must have been stored and not just
    // kept in the memory of rs.
    QCOMPARE(orThrow(RecordSet::open(*db, QStringLiteral("Person")))->values().at(1).toString(),
             QStringLiteral("Q"));
} catch (const StoreError& e) {
    failOn(e);
}

// Runs without a GUI application, as nothing here opens a window; the tests need no display.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
