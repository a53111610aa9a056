// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Compaction and repair of contact books as files: what a compacted copy carries over, what
// each refusal leaves behind, and what a repair keeps of a book damaged page by page.

#include "contacts/DatabaseMaintenance.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/Maintenance.h"
#include "store/RecordSet.h"
#include "store/Salvage.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/Utf8.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Hidden entries and folders count too, so a forgotten journal or temporary file shows up. Sorting
// by name lets the tests compare with a fixed list.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// A connection of our own, with whatever stands in for the text order; for writing books that
// another program (or an older one) could have left.
struct RawBook
{
    sqlite3* db = nullptr;
    // Opens or creates the file. Without an order the program's own functions are registered; with
    // one, kf_nocase gets that order instead. SQLite keeps just the name of a collation in the
    // file, so an index is built by whatever function the connection has under that name.
    explicit RawBook(const QString& path,
                     int (*order)(void*, int, const void*, int, const void*) = nullptr)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (order)
            sqlite3_create_collation(db, "kf_nocase", SQLITE_UTF8, nullptr, order);
        else
            Database::registerFunctions(db);
    }
    // sqlite3_close_v2 puts the real closing off while a statement is still open, so the file is
    // let go once both are gone.
    ~RawBook() { sqlite3_close_v2(db); }
    void exec(const QString& sql) const { Statement(db, sql).execute(); }
    // Takes the values in the order of the columns named here. A short list or a null QString
    // gives Null, which is how rows without a last name are made; an empty text that is not null
    // is passed on as a text.
    void insert(const QStringList& row) const
    {
        Statement st(db,
                     QStringLiteral(
                         "INSERT INTO Person (FName, MI, LName, Address, City, State, Zip, "
                         "Email, AC, DPhone, VPhone, Comments) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < 12; ++i)
            st.bind(i + 1,
                    i < row.size() && !row.at(i).isNull() ? QVariant(row.at(i)) : QVariant());
        st.execute();
    }
};

// Letter case counts, and the order runs backwards: an index built with it is sound as a
// b-tree and wrong for the program's own order.
int binaryOrder(void*, int aLength, const void* a, int bLength, const void* b)
{
    // Compares the shared length by bytes, then puts the shorter text first: "Ab" before "Abc" by
    // 2 - 3 = -1. "Smith" and "SMITH" differ at the second letter, so a unique index built this
    // way takes both.
    const int c = memcmp(a, b, size_t(std::min(aLength, bLength)));
    return c != 0 ? c : aLength - bLength;
}
int reverseOrder(void* p, int aLength, const void* a, int bLength, const void* b)
{
    // Flipping the sign keeps the order consistent in itself, as SQLite requires of a collation,
    // so the index is well formed though backwards.
    return -binaryOrder(p, aLength, a, bLength, b);
}

// A Person table with the twelve fields and no constraints at all.
const char* const LooseTable = "CREATE TABLE Person (FName TEXT(20), MI TEXT(20), LName TEXT(20), "
                               "Address TEXT(40), City TEXT(20), State TEXT(3), Zip TEXT(11), "
                               "Email TEXT(40), AC TEXT(3), DPhone TEXT(11), VPhone TEXT(11), "
                               "Comments LONGTEXT)";

// Fills five fields by their column numbers: 0 FName, 2 LName, 4 City, 7 Email, 8 AC. The rest
// stay null. A null last gives a row without LName, and email serves as the tag by which a row is
// found again once its key has changed.
QStringList row(const char* last, const char* first, const char* ac, const char* city,
                const char* email)
{
    QStringList r(12);
    r[0] = s(first);
    r[2] = last ? s(last) : QString();
    r[8] = s(ac);
    r[4] = s(city);
    r[7] = s(email);
    return r;
}

// Rows of a repaired book by their e-mail tag, each as {LName, FName, AC, City}.
QMap<QString, QStringList> keysByEmail(const QString& path)
{
    // Two rows with one tag would fall together here, so the tests compare the size of the map
    // with the number of rows.
    QMap<QString, QStringList> out;
    auto db = orThrow(Database::open(path));
    Statement st(db->handle(), QStringLiteral("SELECT Email, LName, FName, AC, City FROM Person"));
    while (st.step()) {
        QStringList key;
        // A Null is written as "<null>" to keep it apart from an empty text and from the space
        // that a repair puts in.
        for (int i = 1; i <= 4; ++i)
            key.append(st.isNull(i) ? QStringLiteral("<null>") : st.text(i));
        out.insert(st.text(0), key);
    }
    return out;
}

// The checks every repaired book must pass: sound, a contact book with its primary key, no
// key field Null and no key twice.
void verifyContactBook(const QString& path, qint64 expectedRows)
{
    // The check comes first, while the book is as the repair left it: opening can change a file,
    // as writeAheadLogBookOpens shows.
    QCOMPARE(integrityCheck(path), s("ok"));
    auto db = orThrow(Database::open(path));
    const TableInfo table = orThrow(db->table(s("Person")));
    QCOMPARE(table.fields.size(), 12);
    // Field numbers in key order: LName, FName, AC, City.
    QCOMPARE(table.primaryKey, (QList<int>{2, 0, 8, 4}));
    const std::unique_ptr<RecordSet> personOpened = orThrow(RecordSet::open(*db, s("Person")));
    RecordSet& person = *personOpened;
    QCOMPARE(qint64(orThrow(person.recordCount())), expectedRows);
    Statement nulls(db->handle(),
                    QStringLiteral("SELECT count(*) FROM Person WHERE LName IS NULL OR "
                                   "FName IS NULL OR AC IS NULL OR City IS NULL"));
    QVERIFY(nulls.step());
    QCOMPARE(nulls.int64(0), 0);
    // Groups the keys by the program's own text order, so "Smith" and "SMITH" count as one. The
    // inner query yields a line for a key held twice or more, and there must be none.
    Statement repeats(db->handle(),
                      QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM Person GROUP BY "
                                     "LName COLLATE kf_nocase, FName COLLATE kf_nocase, "
                                     "AC COLLATE kf_nocase, City COLLATE kf_nocase "
                                     "HAVING count(*) > 1)"));
    QVERIFY(repeats.step());
    QCOMPARE(repeats.int64(0), 0);
}

// The values go into the test table as int and into the random seed of repairDamagedBook. Putting
// a new kind before others changes which bytes their rows hit.
enum Damage
{
    FlipTableLeaf,
    FlipTableInterior,
    FlipIndexLeaf,
    FlipIndexInterior,
    FlipOverflow,
    FlipPageOneBtree,
    ZeroTableLeaf,
    BadPageSize,
    RowidOfLaterPage,
};

} // namespace

// initTestCase builds the big book once and reads it into the m_fixture members; the tests then
// damage copies of its bytes. init and cleanup give each test row a folder of its own, so what one
// leaves behind cannot reach the next.
class TestMaintenance final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void compactCopiesEverything();
    void compactRefuses_data();
    void compactRefuses();
    void soundnessCountsCharacters_data();
    void soundnessCountsCharacters();

    void repairSoundBookRebuildsIndexes();
    void repairSoundBookWithRepeatedKeys_data();
    void repairSoundBookWithRepeatedKeys();

    void repairDamagedBook_data();
    void repairDamagedBook();
    void repairMendsKeys();
    void repairBringsBackWhatCanBeRead();

    void repairOddBook_data();
    void repairOddBook();
    void repairRefusesWhatHoldsNoContact_data();
    void repairRefusesWhatHoldsNoContact();
    void salvageSurvivesCraftedPages_data();
    void salvageSurvivesCraftedPages();
    void repairKeepsOtherTables();
    void writeAheadLogBookOpens();
    void repairFollowsALink();
    void repairTakesTheJournalAlong_data();
    void repairTakesTheJournalAlong();

private:
    std::unique_ptr<TempProgramDir> m_dir;
    // A book of a few thousand contacts and what the salvage of the undamaged file reads.
    TempProgramDir m_fixtureDir;
    QString m_fixture;
    QByteArray m_fixtureBytes;
    // Row texts by rowid, as read from the undamaged file.
    QMap<qint64, QString> m_fixtureRows;
    // The page that holds each row, by rowid; page numbers count from 1. It tells which rows a
    // damaged page may cost.
    QMap<qint64, quint32> m_pageOfRow;
    int m_pageSize = 0;
};

// The catch belongs to the whole function, so a StoreError thrown by a helper is handed to failOn
// instead of escaping from the test.
void TestMaintenance::initTestCase()
try {
    QVERIFY(m_fixtureDir.isValid());
    m_fixture = m_fixtureDir.file(s("book.mdb"));
    // Makes 3000 contacts. Those numbered 0, 25, 50 and so on have a comment long enough to spill
    // onto overflow pages, which repairBringsBackWhatCanBeRead counts on. Contact i is in the row
    // with rowid i + 1.
    makeBook(m_fixture, 3000, 25);
    m_fixtureBytes = fileBytes(m_fixture);
    m_fixtureRows = bookRows(m_fixture);
    QCOMPARE(m_fixtureRows.size(), 3000);

    // Reading the sound file with the salvage code gives the map from row to page. The checks
    // around it hold the salvage to no damaged cell and to just the rowids found in the book;
    // otherwise the map could not decide which rows must survive.
    const SalvageResult salvaged = salvageRows(m_fixtureBytes, 12);
    QCOMPARE(salvaged.damagedCells, 0);
    m_pageSize = salvaged.pageSize;
    QCOMPARE(qint64(m_pageSize), pragmaValue(m_fixture, "page_size"));
    for (const SalvagedRow& r : salvaged.rows)
        m_pageOfRow.insert(r.rowid, r.page);
    QCOMPARE(m_pageOfRow.keys(), m_fixtureRows.keys());
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
}

// Runs after a failed test as well. Connections are local to the tests and so are closed by now,
// which matters where an open file cannot be deleted.
void TestMaintenance::cleanup()
{
    m_dir.reset();
}

void TestMaintenance::compactCopiesEverything()
try {
    const QString source = m_dir->file(s("kinfile.bak"));
    const QString destination = m_dir->file(s("kinfile.mdb"));
    makeBook(source, 600, 10);
    {
        // The block closes the connection before the bytes are read. Of rowids 1 to 600 the
        // multiples of 3 go, 200 rows, which leaves the 400 checked at the end.
        auto db = orThrow(Database::open(source));
        db->execute(s("DELETE FROM Person WHERE rowid % 3 = 0"));
    }
    // Without free pages in the source, the later checks for an empty free list and a smaller file
    // would prove nothing.
    QVERIFY(pragmaValue(source, "freelist_count") > 0);
    const QByteArray before = fileBytes(source);

    orThrow(CompactDatabase(source, destination));

    // No journal or temporary file may be left beside the two books.
    QCOMPARE(entries(m_dir->path()), (QStringList{s("kinfile.bak"), s("kinfile.mdb")}));
    QCOMPARE(fileBytes(source), before);
    QCOMPARE(integrityCheck(destination), s("ok"));
    QCOMPARE(bookRowTexts(destination), bookRowTexts(source));
    QCOMPARE(pragmaValue(destination, "freelist_count"), 0);
    QVERIFY(QFileInfo(destination).size() < before.size());
    // Both numbers live in the file header, outside any table, so copying rows alone would lose
    // them. user_version holds the version of the text order.
    QCOMPARE(pragmaValue(destination, "application_id"), qint64(KinfileApplicationId));
    QCOMPARE(pragmaValue(destination, "user_version"), qint64(TextOrderVersion));
    verifyContactBook(destination, 400);
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::compactRefuses_data()
{
    QTest::addColumn<QByteArray>("source");      // empty: no such file
    QTest::addColumn<QByteArray>("destination"); // empty: no such file
    QTest::addColumn<int>("error");

    // "book" is a marker, not content: compactRefuses turns it into a real book of 20 contacts.
    // Other bytes are written as they stand.
    QTest::newRow("destination exists") << QByteArray("book") << QByteArray("in the way") << 3204;
    QTest::newRow("source missing") << QByteArray() << QByteArray() << 3024;
    QTest::newRow("source not a database") << QByteArray(8192, 'x') << QByteArray() << 3343;
}

void TestMaintenance::compactRefuses()
try {
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, destination);
    QFETCH(int, error);
    const QString from = m_dir->file(s("kinfile.bak"));
    const QString to = m_dir->file(s("kinfile.mdb"));
    if (source == "book")
        makeBook(from, 20);
    else if (!source.isEmpty())
        QVERIFY(writeFileBytes(from, source));
    if (!destination.isEmpty())
        QVERIFY(writeFileBytes(to, destination));
    // Taken after the setup and before the call, so the comparison below shows just what the
    // refused compaction did.
    const QStringList before = entries(m_dir->path());
    const QByteArray sourceBefore = fileBytes(from);

    const int number = errorOf([&] { orThrow(CompactDatabase(from, to)); });

    QCOMPARE(number, error);
    // A refusal may not leave a half-written destination or a temporary file.
    QCOMPARE(entries(m_dir->path()), before);
    QCOMPARE(fileBytes(from), sourceBefore);
    if (!destination.isEmpty())
        QCOMPARE(fileBytes(to), destination);
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::soundnessCountsCharacters_data()
{
    // A value written past the file's own length check (as a tool that turns checks off
    // could), into a book of enough contacts for its table to span pages.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value"); // SQL
    QTest::addColumn<bool>("sound");

    // Builds SQL for n copies of a letter. For 20 and char(233) it gives replace(printf('%.20c',
    // 'x'), 'x', char(233)): in SQLite the precision of %c repeats the "x" 20 times, and replace
    // then swaps in the letter.
    const auto times = [](int n, const char* letter) {
        return s("replace(printf('%.%1c', 'x'), 'x', %2)").arg(n).arg(QLatin1String(letter));
    };
    // 20 letters of 2 bytes are 40 bytes in a field of 20, so a check that counted bytes would
    // refuse them.
    QTest::newRow("twenty letters of two bytes") << s("FName") << times(20, "char(233)") << true;
    QTest::newRow("three letters of four bytes") << s("State") << times(3, "char(128512)") << true;
    QTest::newRow("a long comment") << s("Comments") << times(20000, "'x'") << true;
    QTest::newRow("Null") << s("Email") << s("NULL") << true;
    QTest::newRow("one letter too many") << s("City") << times(21, "'c'") << false;
    // Four letters where AC holds three. Like the 21 in City and the 12 bytes in Zip, this is one
    // past the limit, where an inexact bound would show.
    QTest::newRow("two-byte letters too many") << s("AC") << times(4, "char(233)") << false;
    QTest::newRow("a blob too long") << s("Zip") << s("zeroblob(12)") << false;
}

void TestMaintenance::soundnessCountsCharacters()
try {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(bool, sound);
    const QString path = m_dir->databasePath();
    makeBook(path, 400);
    {
        RawBook raw(path);
        raw.exec(s("PRAGMA ignore_check_constraints = ON"));
        raw.exec(s("UPDATE Person SET %1 = %2 WHERE rowid = 300").arg(field, value));
    }
    const Result<void> result = isSoundContactDatabase(path);
    QCOMPARE(bool(result), sound);
    if (!sound)
        QCOMPARE(result.failure().details, s("CHECK constraint failed in Person"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairSoundBookRebuildsIndexes()
try {
    // Written through an order that is not the program's: every b-tree is sound, but the
    // primary index does not find the rows by the program's order.
    const QString path = m_dir->databasePath();
    // An empty book brings the usual schema, primary index included; its rows follow through the
    // reversed order.
    makeBook(path, 0);
    {
        RawBook raw(path, reverseOrder);
        raw.exec(s("BEGIN"));
        for (int i = 0; i < 300; ++i) {
            QStringList r(12);
            r[0] = s("Ann");
            // Lower-case "ash1" alternates with "Bell0", so an order that counts letter case
            // differs from one that ignores it.
            r[2] = (i % 2 ? s("ash%1") : s("Bell%1")).arg(i);
            r[4] = s("Rome");
            r[8] = s("555");
            r[11] = s("note %1").arg(i);
            raw.insert(r);
        }
        raw.exec(s("COMMIT"));
    }
    const QMap<qint64, QString> rows = bookRows(path);
    // Both conditions are needed for the case: the soundness check passes the book while the
    // integrity check objects. A repair that went by the first alone would change nothing.
    QVERIFY(isSoundContactDatabase(path));
    QVERIFY(integrityCheck(path) != s("ok"));

    QCOMPARE(orThrow(RepairDatabase(path)).contacts, qint64(300));

    // The maps are keyed by rowid, so the rows must keep their numbers as well as their values.
    QCOMPARE(bookRows(path), rows);
    verifyContactBook(path, 300);
    // A book whose pages are sound is mended in place: no damaged copy may appear.
    QCOMPARE(entries(m_dir->path()), QStringList{s("kinfile.mdb")});
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairSoundBookWithRepeatedKeys_data()
{
    QTest::addColumn<bool>("loose");    // a Person table without any constraint
    QTest::addColumn<int>("textOrder"); // the version of the text order the file claims
    QTest::newRow("primary index built with letter case counting") << false << TextOrderVersion;
    QTest::newRow("the same, of an older text order") << false << 0;
    QTest::newRow("table without primary key") << true << TextOrderVersion;
}

void TestMaintenance::repairSoundBookWithRepeatedKeys()
try {
    // Books that check out page by page yet hold keys the primary index forbids. A repair
    // has to leave a book with its primary index and every row.
    QFETCH(bool, loose);
    QFETCH(int, textOrder);
    const QString path = m_dir->databasePath();
    // In the program's order the first two are one key; to binaryOrder they differ, so its unique
    // index lets both in.
    QList<QStringList> rows = {
        row("Smith", "Ann", "555", "Rome", "a"),
        row("SMITH", "ann", "555", "ROME", "b"),
        row("Jones", "Bo", "555", "Oslo", "c"),
    };
    if (loose) {
        // Without constraints the table can also hold an exact repeat and a key with a Null in it.
        rows.append(row("Smith", "Ann", "555", "Rome", "d"));
        rows.append(row(nullptr, "Cy", "555", "Lyon", "e"));
        RawBook raw(path);
        raw.exec(s(LooseTable));
        for (const QStringList& r : rows)
            raw.insert(r);
    } else {
        makeBook(path, 0);
        RawBook raw(path, binaryOrder);
        for (const QStringList& r : rows)
            raw.insert(r);
        // Sets the version the file claims, whatever order its index was really built with; 0
        // stands for an older one.
        raw.exec(s("PRAGMA user_version=%1").arg(textOrder));
    }
    // Checks the starting point: the table without an index has nothing out of order, while the
    // book indexed by binaryOrder must fail.
    QCOMPARE(integrityCheck(path) == s("ok"), loose);

    // Nothing may be dropped to make the keys unique, so the count is that of the rows put in.
    QCOMPARE(orThrow(RepairDatabase(path)).contacts, qint64(rows.size()));

    verifyContactBook(path, rows.size());
    QCOMPARE(keysByEmail(path).size(), rows.size());
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairDamagedBook_data()
{
    QTest::addColumn<int>("damage");
    QTest::addColumn<int>("seed");
    const struct
    {
        const char* name;
        Damage damage;
    } kinds[] = {
        {"table leaf", FlipTableLeaf}, {"table interior", FlipTableInterior},
        {"index leaf", FlipIndexLeaf}, {"index interior", FlipIndexInterior},
        {"overflow", FlipOverflow},    {"page 1 b-tree header", FlipPageOneBtree},
    };
    // Six kinds with four seeds make 24 rows, and the three single ones below bring the table to
    // 27. The row name gives kind and seed, which is what a repeat of a failure needs.
    for (const auto& k : kinds) {
        for (int seed = 1; seed <= 4; ++seed)
            QTest::addRow("%s, seed %d", k.name, seed) << int(k.damage) << seed;
    }
    QTest::newRow("table leaf zeroed") << int(ZeroTableLeaf) << 1;
    QTest::newRow("page size in the header") << int(BadPageSize) << 1;
    QTest::newRow("rowid of a later page") << int(RowidOfLaterPage) << 1;
}

void TestMaintenance::repairDamagedBook()
try {
    QFETCH(int, damage);
    QFETCH(int, seed);
    // The C++ standard fixes the output of mt19937, and plain remainders are used instead of a
    // library distribution, so a row draws the same numbers on any platform.
    std::mt19937 random(quint32(seed) * 7919u + quint32(damage));

    const int pages = int(m_fixtureBytes.size() / m_pageSize);
    QList<int> candidates;
    // Sorts pages by their first byte, which names the kind of b-tree page: 0x0D and 0x05 are leaf
    // and interior of a table, 0x0A and 0x02 those of an index.
    auto wanted = [&](int type) {
        switch (damage) {
        case FlipTableLeaf:
        case ZeroTableLeaf:
        case RowidOfLaterPage:
            return type == 0x0D;
        case FlipTableInterior:
            return type == 0x05;
        case FlipIndexLeaf:
            return type == 0x0A;
        case FlipIndexInterior:
            return type == 0x02;
        case FlipOverflow:
            // An overflow page has no type byte; it starts with the number of the next page. What
            // is none of the four b-tree kinds is therefore taken for one, and the search for the
            // contact's name further down confirms it.
            return type != 0x0D && type != 0x05 && type != 0x0A && type != 0x02;
        default:
            return false;
        }
    };
    // Starts at page 2, since page 1 opens with the file header and has its own two kinds of
    // damage.
    for (int p = 2; p <= pages; ++p) {
        if (wanted(pageType(m_fixtureBytes, m_pageSize, p)))
            candidates.append(p);
    }
    int page = 1;
    if (damage != FlipPageOneBtree && damage != BadPageSize) {
        QVERIFY2(!candidates.isEmpty(), "the book has a page of that kind");
        // The page of row 1000 is fixed for this kind because its rowids take two bytes, the
        // length that the rewritten one needs.
        page = damage == RowidOfLaterPage
                   ? int(m_pageOfRow.value(1000))
                   : candidates.at(int(random() % quint32(candidates.size())));
    }

    QByteArray bytes = m_fixtureBytes;
    // Pages count from 1 and bytes from 0, so page 1 starts at offset 0.
    const qsizetype base = qsizetype(page - 1) * m_pageSize;
    auto u16 = [&](qsizetype at) { return (int(quint8(bytes[at])) << 8) | quint8(bytes[at + 1]); };
    switch (damage) {
    case ZeroTableLeaf:
        bytes.replace(base, m_pageSize, QByteArray(m_pageSize, '\0'));
        break;
    case BadPageSize:
        // Offsets 16 and 17 hold the page size. 0x1234 is 4660, not a power of two, so the header
        // no longer gives a usable one.
        bytes[16] = char(0x12);
        bytes[17] = char(0x34);
        break;
    case RowidOfLaterPage: {
        // The first cell's rowid becomes one that a later leaf holds, in as many bytes.
        const qsizetype cell = base + u16(base + 8);
        // The cell begins with the payload size, a variable-length number whose bytes have the
        // high bit set except for the last; the loop stops on that last byte.
        qsizetype at = cell;
        while (quint8(bytes[at]) & 0x80)
            ++at;
        ++at; // past the payload size; the rowid follows
        // Candidates were collected in page order, so this is the last table leaf.
        const quint32 later = quint32(candidates.last());
        qint64 moved = -1;
        // Keeps the highest rowid of that leaf that takes two bytes in the file, 128 to 16383.
        for (auto it = m_pageOfRow.cbegin(); it != m_pageOfRow.cend(); ++it) {
            if (it.value() == later && it.key() >= 128 && it.key() < 16384)
                moved = it.key();
        }
        QVERIFY(moved > 0);
        // The old rowid must take two bytes as well, or the new one would run into the record
        // behind it or leave a byte over.
        QVERIFY((quint8(bytes[at]) & 0x80) && !(quint8(bytes[at + 1]) & 0x80));
        // Seven bits go in each byte, high part first: a rowid of 2990 would be split into 23 and
        // 46 and written as 0x97 0x2E.
        bytes[at] = char(0x80 | (moved >> 7));
        bytes[at + 1] = char(moved & 0x7F);
        break;
    }
    default: {
        // On page 1 the first 100 bytes are the file header, which this kind of damage leaves
        // alone.
        const int from = page == 1 ? 100 : 0;
        for (int i = 0; i < 12; ++i) {
            const qsizetype at = base + from + qsizetype(random() % quint32(m_pageSize - from));
            // The mask is 1 to 255 and so changes the byte. The same place can be drawn twice and
            // restored, hence the check after the switch that the file as a whole differs.
            bytes[at] = char(quint8(bytes[at]) ^ quint8(1 + random() % 255));
        }
    }
    }
    QVERIFY(bytes != m_fixtureBytes);

    // Every row that was not on the damaged page is to come through whole. An overflow page
    // belongs to one contact's long comment, which names the contact.
    qint64 ownerOfOverflow = -1;
    if (damage == FlipOverflow) {
        const QRegularExpression contact(s("of contact (\\d+)\\."));
        // The first four bytes of the page are the link to the next one, so the text starts behind
        // them.
        const auto m =
            contact.match(QString::fromLatin1(m_fixtureBytes.mid(base + 4, m_pageSize - 4)));
        QVERIFY(m.hasMatch());
        // Contacts are numbered from 0 and rowids from 1.
        ownerOfOverflow = m.captured(1).toLongLong() + 1;
    }
    QStringList kept;
    for (auto it = m_fixtureRows.cbegin(); it != m_fixtureRows.cend(); ++it) {
        // For a damaged interior page, index page or header nothing is left out of kept: all rows
        // must come back. With the moved rowid, its true owner on the last leaf stays in kept, so
        // two rows claiming one rowid must not cost it.
        const bool onDamagedPage =
            damage == FlipOverflow ? it.key() == ownerOfOverflow
            : (damage == FlipTableLeaf || damage == ZeroTableLeaf || damage == RowidOfLaterPage)
                ? m_pageOfRow.value(it.key()) == quint32(page)
                : false;
        if (!onDamagedPage)
            kept.append(it.value());
    }

    const QString path = m_dir->databasePath();
    QVERIFY(writeFileBytes(path, bytes));
    qint64 written = -1;
    QString damagedCopy;
    // The inner catch adds the page number to the failure, which the one around the function does
    // not know.
    try {
        const RepairResult result = orThrow(RepairDatabase(path));
        written = result.contacts;
        damagedCopy = result.damagedCopy;
    } catch (const StoreError& e) {
        QFAIL(qPrintable(s("page %1: %2").arg(page).arg(e.message())));
    }

    const QStringList repaired = bookRowTexts(path);
    // The count reported must be the number of rows really in the book.
    QCOMPARE(written, qint64(repaired.size()));
    verifyContactBook(path, written);
    // Compared by text and in one direction: rows of the damaged page may come back in part and
    // are not judged here.
    const QSet<QString> present(repaired.cbegin(), repaired.cend());
    QStringList missing;
    for (const QString& r : kept) {
        if (!present.contains(r))
            missing.append(r);
    }
    QVERIFY2(missing.isEmpty(), qPrintable(s("page %1 (type %2): %3 of %4 rows lost, first %5")
                                               .arg(page)
                                               .arg(pageType(m_fixtureBytes, m_pageSize, page))
                                               .arg(missing.size())
                                               .arg(kept.size())
                                               .arg(missing.value(0).left(80))));
    // A file rebuilt stays beside the book as it was, whole; a change that left the file sound
    // is mended in place.
    if (damagedCopy.isEmpty()) {
        QCOMPARE(entries(m_dir->path()), QStringList{s("kinfile.mdb")});
    } else {
        QCOMPARE(damagedCopy, m_dir->file(s("kinfile-damaged.mdb")));
        QCOMPARE(entries(m_dir->path()), (QStringList{s("kinfile-damaged.mdb"), s("kinfile.mdb")}));
        QCOMPARE(fileBytes(damagedCopy), bytes);
    }
} catch (const StoreError& e) {
    failOn(e);
}

// A page of garbage in the table, and another in the middle of a long comment: each contact
// whose key can still be read comes back, with every field that can be read and a Comments
// line naming the others, and the message counts them.
void TestMaintenance::repairBringsBackWhatCanBeRead()
try {
    const int pages = int(m_fixtureBytes.size() / m_pageSize);
    // The table leaf that holds row 1500; its rows are the ones expected back in part.
    const quint32 damaged = m_pageOfRow.value(1500);
    QSet<qint64> onPage;
    for (auto it = m_pageOfRow.cbegin(); it != m_pageOfRow.cend(); ++it) {
        if (it.value() == damaged)
            onPage.insert(it.key());
    }
    QVERIFY(onPage.size() > 1);
    // A long comment of a contact on another page, and one of the pages it overflows to.
    qint64 noted = -1;
    int overflow = 0;
    for (int i = 0; i < 3000 && overflow == 0; i += 25) {
        // Taking a contact from another page keeps the two kinds of loss apart, so that
        // onPage.size() + 1 counts no contact twice.
        if (m_pageOfRow.value(i + 1) == damaged)
            continue;
        // The full stop belongs to the mark: without it "contact 25" would also be found in the
        // comment of contact 250.
        const QByteArray mark = QStringLiteral("of contact %1.").arg(i).toLatin1();
        // If the mark is split between two pages, neither contains it, and the outer loop goes on
        // to the next long comment.
        for (int p = 2; p <= pages && overflow == 0; ++p) {
            const int type = pageType(m_fixtureBytes, m_pageSize, p);
            if (type != 0x0D && type != 0x05 && type != 0x0A && type != 0x02 &&
                m_fixtureBytes.mid(qsizetype(p - 1) * m_pageSize, m_pageSize).contains(mark)) {
                overflow = p;
                noted = i + 1;
            }
        }
    }
    QVERIFY(overflow > 0);

    QByteArray bytes = m_fixtureBytes;
    std::mt19937 random(23);
    for (const int page : {int(damaged), overflow}) {
        for (int i = 0; i < m_pageSize; ++i)
            bytes[qsizetype(page - 1) * m_pageSize + i] = char(random());
        // Set after the random fill, because a random first byte could happen to be a valid page
        // type.
        bytes[qsizetype(page - 1) * m_pageSize] = char(0x77); // no page type
    }
    const QString path = m_dir->databasePath();
    QVERIFY(writeFileBytes(path, bytes));
    const RepairResult result = orThrow(RepairDatabase(path));

    // All 3000 count as back: those of the wrecked leaf in part, and one more in part for its
    // broken comment.
    QCOMPARE(result.contacts, qint64(3000));
    QCOMPARE(result.inPart, qint64(onPage.size() + 1));
    QCOMPARE(result.whole, qint64(3000 - onPage.size() - 1));
    QCOMPARE(result.lost, qint64(0));
    verifyContactBook(path, result.contacts);

    auto was = orThrow(Database::open(m_fixture));
    auto now = orThrow(Database::open(path));
    const QString fields = s("LName, FName, AC, City, Address, Comments");
    // Reads a row by its rowid from either book, so the comparison rests on the repair keeping
    // rowids. A missing row gives an empty list, which the comparison of the key fields then
    // reports.
    const auto row = [&](Database& db, qint64 rowid) {
        Statement st(db.handle(), s("SELECT %1 FROM Person WHERE rowid = ?1").arg(fields));
        st.bind(1, rowid);
        QStringList values;
        if (st.step()) {
            for (int i = 0; i < 6; ++i)
                values.append(st.text(i));
        }
        return values;
    };
    for (const qint64 rowid : onPage) {
        const QStringList before = row(*was, rowid);
        const QStringList after = row(*now, rowid);
        // The four key fields also stand in the primary index, on other pages, which is why they
        // outlive the table leaf.
        QCOMPARE(after.mid(0, 4), before.mid(0, 4));
        QCOMPARE(after.at(4), QString());
        // The line names the eight fields that the key does not hold, in column order; the old
        // comment is among the losses.
        QCOMPARE(after.at(5),
                 s("Not read by Repair: MI, Address, State, Zip, Email, DPhone, VPhone, Comments"));
    }
    const QStringList before = row(*was, noted);
    const QStringList after = row(*now, noted);
    // Comments is the last column, so the fields before it lie ahead of the part that spilled over
    // and can be read whole.
    QCOMPARE(after.mid(0, 5), before.mid(0, 5));
    QCOMPARE(after.at(5), s("Not read by Repair: Comments"));

    const QString report = repairReport(result);
    const QString counts = s("with 3000 contacts: %1 came back whole, %2 in part and 0 not at all.")
                               .arg(result.whole)
                               .arg(result.inPart);
    QVERIFY2(report.contains(counts), qPrintable(report));
    QVERIFY2(report.contains(s("kinfile-damaged.mdb")), qPrintable(report));
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairMendsKeys()
try {
    // Rows that break the primary key, in a book damaged elsewhere: in a table of its own
    // whose first page is wrecked.
    const QString path = m_dir->databasePath();
    const QString full = s("Abcdefghijklmnopqrst");
    // The rows cover a Null LName, four keys equal apart from case, a City already at its 20
    // characters with no room for a suffix, and an empty LName that meets a Null one. The last row
    // needs no mending and must stay as it is.
    QList<QStringList> rows = {
        row(nullptr, "Ann", "555", "Rome", "null-last"),
        row("Smith", "Ann", "555", "Rome", "dup-1"),
        row("Smith", "Ann", "555", "Rome", "dup-2"),
        row("SMITH", "ann", "555", "ROME", "dup-3"),
        row("Smith", "Ann", "555", "Rome", "dup-4"),
        row("Long", "Ann", "555", "Abcdefghijklmnopqrst", "full-1"),
        row("Long", "Ann", "555", "Abcdefghijklmnopqrst", "full-2"),
        row("-", "Bo", "555", "Oslo", "empty-last"),
        row(nullptr, "Bo", "555", "Oslo", "null-last-2"),
        row("Ünal", "Cy", "555", "Lyon", "plain"),
    };
    rows[0][11] = s("kept with its comment");
    quint32 junkRoot = 0;
    {
        RawBook raw(path);
        raw.exec(s(LooseTable));
        // The second table takes the damage. The Person rows stay readable, so whatever changes in
        // them comes from the mending of keys.
        raw.exec(s("CREATE TABLE Junk (x)"));
        for (const QStringList& r : rows)
            raw.insert(r);
        // An empty text, which is not Null.
        raw.exec(s("UPDATE Person SET LName = '' WHERE Email = 'empty-last'"));
        // 40 rows of 900 bytes are 36,000 bytes, so the table outgrows a page of the usual 4096.
        for (int i = 0; i < 40; ++i)
            raw.exec(s("INSERT INTO Junk VALUES (randomblob(900))"));
        // The schema points to a table by its root page, so wrecking that one cuts the table off
        // from the top. Its number has to be read while the file is still whole.
        Statement root(raw.db, s("SELECT rootpage FROM sqlite_master WHERE name = 'Junk'"));
        QVERIFY(root.step());
        junkRoot = quint32(root.int64(0));
    }
    QByteArray bytes = fileBytes(path);
    const int pageSize = int(pragmaValue(path, "page_size"));
    // 0xFF is no page type. Page numbers count from 1, hence the minus 1 in the offset.
    bytes.replace(qsizetype(junkRoot - 1) * pageSize, pageSize, QByteArray(pageSize, '\xFF'));
    QVERIFY(writeFileBytes(path, bytes));
    // Makes certain that the file counts as damaged; repeated keys in a sound one are the case of
    // repairSoundBookWithRepeatedKeys.
    QVERIFY(!isSoundContactDatabase(path));

    QCOMPARE(orThrow(RepairDatabase(path)).contacts, qint64(rows.size()));

    verifyContactBook(path, rows.size());
    const QMap<QString, QStringList> keys = keysByEmail(path);
    QCOMPARE(keys.size(), rows.size());
    // A Null LName becomes a single space, since a key field may not be Null. No other row has the
    // resulting key, so nothing else changes.
    QCOMPARE(keys.value(s("null-last")), (QStringList{s(" "), s("Ann"), s("555"), s("Rome")}));
    QCOMPARE(keys.value(s("plain")), (QStringList{s("Ünal"), s("Cy"), s("555"), s("Lyon")}));
    QCOMPARE(storedField(path, s(" "), "Comments").toString(), s("kept with its comment"));

    // In each group of repeated keys one row keeps its key; each other one changes in one
    // field only.
    const QList<QStringList> groups = {
        {s("dup-1"), s("dup-2"), s("dup-3"), s("dup-4")},
        {s("full-1"), s("full-2")},
        {s("empty-last"), s("null-last-2")},
    };
    for (const QStringList& group : groups) {
        int unchanged = 0;
        for (const QString& email : group) {
            // Finds the row as the test wrote it by its tag in column 7.
            const QStringList& original =
                rows.at(int(std::find_if(rows.cbegin(), rows.cend(),
                                         [&](const QStringList& r) { return r[7] == email; }) -
                            rows.cbegin()));
            // The key as it would stand without a repeat: Null becomes a space, and so does the
            // row written as "-", whose name the test had changed to an empty text.
            const QStringList was = {original[2].isEmpty() || original[2] == s("-") ? s(" ")
                                                                                    : original[2],
                                     original[0], original[8], original[4]};
            const QStringList now = keys.value(email);
            int changed = 0;
            // This comparison counts letter case, so a row like dup-3 that came back in the
            // spelling of another would show as changed.
            for (int i = 0; i < 4; ++i)
                changed += now[i] != was[i];
            QVERIFY2(changed <= 1, qPrintable(email + s(": ") + now.join(u',')));
            unchanged += changed == 0;
        }
        // Of the four dup rows, one must be unchanged and three changed in one field. None
        // unchanged would mean a key was altered without need.
        QVERIFY2(unchanged == 1, qPrintable(group.join(u',')));
    }
} catch (const StoreError& e) {
    failOn(e);
}

namespace {

struct OddRow
{
    QString email;
    QString address;
    // Kept as a QVariant, so that a Null is told apart from an empty text.
    QVariant comments;
};

// The repaired book's rows by last name.
QMap<QString, OddRow> oddRows(const QString& path)
{
    // Last names are the keys here, so they must differ within a book; two alike would make the
    // map too small.
    QMap<QString, OddRow> out;
    auto db = orThrow(Database::open(path));
    Statement st(db->handle(),
                 QStringLiteral("SELECT LName, Email, Address, Comments FROM Person"));
    while (st.step())
        out.insert(st.text(0), {st.text(1), st.text(2), st.value(3)});
    return out;
}

} // namespace

void TestMaintenance::repairOddBook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("extra"); // the column that has no field of its own
    QTest::newRow("a column added later") << int(OddBook::AddedColumn) << s("Birthday");
    QTest::newRow("a thirteenth column") << int(OddBook::ThirteenColumns) << s("Created");
    QTest::newRow("no Comments") << int(OddBook::NoComments) << QString();
    QTest::newRow("columns in reverse order") << int(OddBook::ReorderedColumns) << QString();
    QTest::newRow("texts longer than their fields") << int(OddBook::LongTexts) << QString();
    QTest::newRow("write-ahead log") << int(OddBook::WriteAheadLog) << QString();
}

void TestMaintenance::repairOddBook()
try {
    // Books the engine reads whole, in layouts of other tools: every row and every value is
    // kept, by column name, what has no field of its own in Comments.
    QFETCH(int, kind);
    QFETCH(QString, extra);
    const int count = 40;
    const QString path = m_dir->databasePath();
    makeOddBook(path, OddBook(kind), count);
    const QByteArray before = fileBytes(path);

    const RepairResult result = orThrow(RepairDatabase(path));

    QCOMPARE(result.contacts, qint64(count));
    // No row had to be picked from raw pages, as the engine itself could read these books.
    QCOMPARE(result.salvaged, qint64(0));
    verifyContactBook(path, count);
    const QMap<QString, OddRow> rows = oddRows(path);
    QCOMPARE(rows.size(), count);
    // Must agree with what makeOddBook writes into row 0 of the long-text book: the name and 152
    // dashes, and an address of 10 characters 60 times, 600 in all.
    const QString longName = oddLastName(0) + s("-").repeated(152);
    const QString longAddress = s("Long Road ").repeated(60);
    for (int i = 0; i < count; ++i) {
        // Row 0 of that one layout has texts to be cut: LName keeps the first 20 characters,
        // Address the first 40, and both whole texts go to Comments.
        const bool cut = OddBook(kind) == OddBook::LongTexts && i == 0;
        const QString name = cut ? longName.left(20) : oddLastName(i);
        QVERIFY2(rows.contains(name), qPrintable(name));
        const OddRow& row = rows.value(name);
        QCOMPARE(row.email, s("odd%1@example.com").arg(i));
        QCOMPARE(row.address, cut ? longAddress.left(40) : s("%1 Mill Lane").arg(i));
        // What the repair should have put in Comments: the uncut texts, or the value of the extra
        // column under its name. In the book with the added column, just the first and the last
        // row have such a value.
        QStringList lines;
        if (cut)
            lines = QStringList{s("LName: ") + longName, s("Address: ") + longAddress};
        else if (!extra.isEmpty() &&
                 (OddBook(kind) != OddBook::AddedColumn || i == 0 || i == count - 1))
            lines = QStringList{s("%1: extra %2").arg(extra).arg(i)};
        // With nothing to add, Comments must still be Null, not an empty text.
        QCOMPARE(row.comments, lines.isEmpty() ? QVariant() : QVariant(lines.join(u'\n')));
    }
    // One text for LName and one for Address.
    QCOMPARE(result.textsKept, OddBook(kind) == OddBook::LongTexts ? 2 : 0);
    if (OddBook(kind) == OddBook::WriteAheadLog) {
        // Sound once it is out of its log: mended in place.
        QVERIFY(result.damagedCopy.isEmpty());
        QCOMPARE(entries(m_dir->path()), QStringList{s("kinfile.mdb")});
    } else {
        QCOMPARE(result.damagedCopy, m_dir->file(s("kinfile-damaged.mdb")));
        QCOMPARE(entries(m_dir->path()), (QStringList{s("kinfile-damaged.mdb"), s("kinfile.mdb")}));
        QCOMPARE(fileBytes(result.damagedCopy), before);
    }
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairRefusesWhatHoldsNoContact_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("error");
    QTest::newRow("another program's file") << s("bytes") << int(StoreErrorNumber::NotADatabase);
    QTest::newRow("another program's database") << s("database") << int(StoreErrorNumber::Damaged);
    QTest::newRow("an empty table of another layout")
        << s("empty") << int(StoreErrorNumber::Damaged);
    // Here the file header is overwritten as well, so the file counts as no database at all,
    // unlike the two rows above.
    QTest::newRow("a book whose every page is wrecked")
        << s("wrecked") << int(StoreErrorNumber::NotADatabase);
}

void TestMaintenance::repairRefusesWhatHoldsNoContact()
try {
    QFETCH(QString, what);
    QFETCH(int, error);
    const QString path = m_dir->databasePath();
    if (what == s("bytes")) {
        QByteArray bytes;
        std::mt19937 random(7);
        // 400 KiB of random bytes are likely to hold some that look like the start of a page or a
        // record; none of it may be taken for a contact.
        while (bytes.size() < 400 * 1024)
            bytes.append(char(random() % 256));
        QVERIFY(writeFileBytes(path, bytes));
    } else if (what == s("database")) {
        RawBook raw(path);
        raw.exec(s("CREATE TABLE Notes (title TEXT, body TEXT)"));
        for (int i = 0; i < 2000; ++i)
            raw.exec(s("INSERT INTO Notes VALUES ('note %1', hex(randomblob(100)))").arg(i));
    } else if (what == s("empty")) {
        // The thirteenth column makes the layout differ from the program's, and no row is put in.
        RawBook raw(path);
        raw.exec(
            s(LooseTable).replace(s("Comments LONGTEXT"), s("Comments LONGTEXT, Created TEXT")));
    } else {
        makeBook(path, 300, 20);
        QByteArray bytes = fileBytes(path);
        const int pageSize = int(pragmaValue(path, "page_size"));
        // 0x0D is the type byte of a table leaf, so the pages claim to be leaves while the rest is
        // nonsense: a cell count of 0x0D0D is 3341.
        for (qsizetype at = 0; at < bytes.size(); at += pageSize)
            bytes.replace(at, pageSize, QByteArray(pageSize, char(0x0D)));
        QVERIFY(writeFileBytes(path, bytes));
    }
    const QByteArray before = fileBytes(path);
    const QStringList files = entries(m_dir->path());

    // The text is caught on the way and the error thrown on, because errorOf gives back just the
    // number.
    QString message;
    const int number = errorOf([&] {
        try {
            orThrow(RepairDatabase(path));
        } catch (const StoreError& e) {
            message = e.message();
            throw;
        }
    });

    QCOMPARE(number, error);
    QVERIFY2(message.contains(s("No contact could be read")), qPrintable(message));
    // A refused repair must leave the file byte for byte as it was, and no copy beside it.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(entries(m_dir->path()), files);
} catch (const StoreError& e) {
    failOn(e);
}

namespace {

// A file of 512-byte pages: page 1 the header and an empty schema, then the given pages.
QByteArray craftedFile(const QList<QByteArray>& pages, quint32 freeTrunk = 0, quint32 freeCount = 0)
{
    QByteArray file(512, '\0');
    // 15 characters and the closing zero make the 16 bytes of the SQLite signature.
    std::memcpy(file.data(), "SQLite format 3", 16);
    // Bytes 16 and 17 are the page size, high byte first: 2 and 0 give 512.
    file[16] = 2;
    file[18] = 1;
    file[19] = 1;
    file[21] = 64;
    // The format fixes these payload fractions at 64, 32 and 32; other values make the header
    // invalid.
    file[22] = 32;
    file[23] = 32;
    // Page 1 counts too, so the first page of the list is page 2 of the file.
    const quint32 total = quint32(pages.size() + 1);
    // Writes four bytes, high byte first, by shifts of 24, 16, 8 and 0.
    auto put32 = [&](qsizetype at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = char(v >> (24 - 8 * i));
    };
    put32(28, total);
    put32(32, freeTrunk);
    put32(36, freeCount);
    file[100] = char(0x0D); // the schema: a leaf with no cells
    file[105] = 2;          // its cells would start at 512
    // Taken by value so that it can be brought to 512 bytes, a shorter one filled up with zeros.
    // Pages of another length would shift all that follow.
    for (QByteArray page : pages) {
        page.resize(512, '\0');
        file += page;
    }
    return file;
}

// A table leaf of one cell holding `record`, with rowid 1.
QByteArray leafWith(const QByteArray& record)
{
    QByteArray page(512, '\0');
    page[0] = char(0x0D);
    page[4] = 1; // one cell
    // The cell sits at the very end of the page: a byte for the record size, a byte for the rowid,
    // then the record. For 3 bytes it starts at 512 - 5 = 507, written as 0x01 0xFB.
    const qsizetype cell = 512 - (record.size() + 2);
    page[5] = char(cell >> 8);
    page[6] = char(cell & 0xFF);
    page[8] = char(cell >> 8);
    page[9] = char(cell & 0xFF);
    // One byte holds sizes up to 127; a longer record would need a second one and an earlier cell
    // start.
    page[cell] = char(record.size());
    page[cell + 1] = 1;
    page.replace(cell + 2, record.size(), record);
    return page;
}

} // namespace

void TestMaintenance::salvageSurvivesCraftedPages_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");

    // A record header of one value whose serial type takes nine bytes.
    const QByteArray hugeType = QByteArray::fromHex("0A"
                                                    "FFFFFFFFFFFFFFFF7F"
                                                    "41");
    // Eight bytes of 0xFF and a 0x7F read as a number close to 2 to the 64th, a text longer than
    // any file. Such a length can overflow when it is added to a position, so it has to be refused
    // before that; no row comes out.
    QTest::newRow("serial type of nine bytes") << craftedFile({leafWith(hugeType)}) << 1 << 0;
    const QByteArray longType = QByteArray::fromHex("0A"
                                                    "8080808080808080"
                                                    "0D");
    // The type is as wide as before, but its value is just 13: a text of (13 - 13) / 2 = 0 bytes,
    // which makes a good row.
    QTest::newRow("serial type in nine bytes, an empty text")
        << craftedFile({leafWith(longType)}) << 1 << 1;
    // A header of 2 bytes, the type 0x0F for a text of (15 - 13) / 2 = 1 byte, then the letter
    // "A".
    const QByteArray text = QByteArray::fromHex("02"
                                                "0F"
                                                "41");
    QTest::newRow("a sound one-value record") << craftedFile({leafWith(text)}) << 1 << 1;
    // The type 0x8F 0x7F is 15 * 128 + 127 = 2047, a text of (2047 - 13) / 2 = 1017 bytes in a
    // page of 512.
    QTest::newRow("a record longer than its page")
        << craftedFile({leafWith(QByteArray::fromHex("02"
                                                     "8F7F"
                                                     "41"))})
        << 1 << 0;
    // A free-list trunk on the last page that claims as many leaves as fit in a page.
    QByteArray trunk(512, '\0');
    trunk[6] = 0;
    // The leaf count stands in bytes 4 to 7. Behind those first 8 bytes, 128 numbers of 4 bytes
    // reach to 520, which is 8 past the page and, as this is the last page, past the file.
    trunk[7] = char(128);
    QTest::newRow("free-list trunk on the last page")
        << craftedFile({leafWith(text), trunk}, 3, 1) << 1 << 1;
    // The trunk's number lies beyond the two pages of the file; the row on page 2 must still be
    // read.
    QTest::newRow("free-list trunk past the end")
        << craftedFile({leafWith(text)}, 0xFFFFFFFF, 1) << 1 << 1;
    QByteArray interior(512, '\0');
    interior[0] = char(0x05);
    // A count of 0xFFFF, or 65535 cells, for which a 512-byte page has no room even for the
    // pointers.
    interior[3] = char(0xFF);
    interior[4] = char(0xFF);
    QTest::newRow("interior page with too many cells")
        << craftedFile({interior, leafWith(text)}) << 1 << 1;
}

void TestMaintenance::salvageSurvivesCraftedPages()
{
    QFETCH(QByteArray, file);
    QFETCH(int, columns);
    QFETCH(int, rows);
    const SalvageResult result = salvageRows(file, columns);
    QCOMPARE(result.rows.size(), rows);
    // A row from a crafted page must still have one value for each column asked for, so that it
    // can be indexed by column number.
    for (const SalvagedRow& r : result.rows)
        QCOMPARE(r.values.size(), columns);
}

void TestMaintenance::repairKeepsOtherTables()
try {
    // A damaged book that also holds an archive of the same twelve columns: the archive is no
    // source of contacts, and it stays a table of its own.
    const QString path = m_dir->databasePath();
    const int count = 300;
    makeOddBook(path, OddBook::WithArchive, count);
    const QMap<qint64, QString> before = bookRows(path);
    // Wipes the page that holds row 150, so part of the contact table is gone while its keys can
    // still be found in the index.
    zeroPageOfRow(path, 150);
    QVERIFY(!isSoundContactDatabase(path));

    const RepairResult result = orThrow(RepairDatabase(path));

    // The contacts of the zeroed page come back in part, from the key index.
    QCOMPARE(result.contacts, qint64(count));
    // None in part would mean that the damage missed; half or more would be too many for one page
    // out of the table.
    QVERIFY(result.inPart > 0 && result.inPart < count / 2);
    QCOMPARE(result.whole + result.inPart, result.contacts);
    // The table was read from its pages, so the salvaged count covers the whole book, undamaged
    // rows included.
    QCOMPARE(result.salvaged, result.contacts);
    QCOMPARE(result.tablesKept, QStringList{s("Archive")});
    verifyContactBook(path, result.contacts);
    const QMap<qint64, QString> after = bookRows(path);
    // Rows that lost something carry the Comments line and are passed over; the others must equal
    // the old row with the same rowid.
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (!it.value().contains(s("Not read by Repair: ")))
            QCOMPARE(it.value(), before.value(it.key()));
    }
    auto db = orThrow(Database::open(path));
    // Two counts at once: 500 rows with 500 different names mean that no archived row was lost or
    // doubled.
    Statement archived(db->handle(), s("SELECT count(*), count(DISTINCT LName) FROM Archive "
                                       "WHERE LName LIKE 'Archived%'"));
    QVERIFY(archived.step());
    QCOMPARE(archived.int64(0), 500);
    QCOMPARE(archived.int64(1), 500);
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::writeAheadLogBookOpens()
try {
    // Left in WAL mode by another tool, half of its rows still only in the log: it opens, and
    // from then on it is a book of the program's own journal mode with every row in the file.
    const QString path = m_dir->databasePath();
    makeOddBook(path, OddBook::WriteAheadLog, 40);
    // Without rows waiting in the log the test would show nothing.
    QVERIFY(QFileInfo(path + s("-wal")).size() > 0);
    {
        // The block closes the connection, so the checks after it see the file as the program
        // leaves it.
        auto db = orThrow(Database::open(path));
        Statement mode(db->handle(), s("PRAGMA journal_mode"));
        QVERIFY(mode.step());
        QCOMPARE(mode.text(0), s("delete"));
        const std::unique_ptr<RecordSet> personOpened = orThrow(RecordSet::open(*db, s("Person")));
        RecordSet& person = *personOpened;
        QCOMPARE(orThrow(person.recordCount()), 40);
    }
    // With the log gone, the 40 rows counted next can come from the main file alone.
    QVERIFY(!QFileInfo::exists(path + s("-wal")));
    QCOMPARE(bookRows(path).size(), 40);
    QVERIFY(isSoundContactDatabase(path));
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairFollowsALink()
try {
    // The book is a link to a file elsewhere: that file is repaired in its own folder, and the
    // link stays a link to it.
    TempProgramDir elsewhere;
    const QString target = elsewhere.file(s("contacts.mdb"));
    // This layout leads to a rebuild with a damaged copy, as in repairOddBook, so the test can see
    // where that copy goes.
    makeOddBook(target, OddBook::ThirteenColumns, 20);
    const QString link = m_dir->databasePath();
    QVERIFY(QFile::link(target, link));

    const RepairResult result = orThrow(RepairDatabase(link));

    QCOMPARE(result.contacts, qint64(20));
    // A rebuild that renamed its new file over the path given would put a plain file in place of
    // the link.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    // Name and folder of the copy come from the target, not from the link.
    QCOMPARE(result.damagedCopy, elsewhere.file(s("contacts-damaged.mdb")));
    QCOMPARE(entries(m_dir->path()), QStringList{s("kinfile.mdb")});
    QCOMPARE(entries(elsewhere.path()),
             (QStringList{s("contacts-damaged.mdb"), s("contacts.mdb")}));
    verifyContactBook(link, 20);
} catch (const StoreError& e) {
    failOn(e);
}

void TestMaintenance::repairTakesTheJournalAlong_data()
{
    QTest::addColumn<bool>("nameTaken");
    QTest::newRow("journal goes with the damaged file") << false;
    QTest::newRow("its name beside the copy is taken") << true;
}

void TestMaintenance::repairTakesTheJournalAlong()
try {
    // A journal beside a damaged book belongs to the file as it was: it goes along with it.
    // Left beside the rebuilt book, the engine would take it for that book's at the next
    // open. A journal the engine can read it plays back and removes on opening; this one it
    // cannot (a folder in its place), so the book is salvaged from its pages, and the journal
    // is still there when the damaged file takes its second name. When the journal cannot
    // follow it, the repair stops with everything as it was.
    QFETCH(bool, nameTaken);
    const QString path = m_dir->databasePath();
    makeOddBook(path, OddBook::WithArchive, 300);
    const QString journal = path + s("-journal");
    QVERIFY(QDir().mkdir(journal));
    // The file inside lets the test recognise the folder by its content after it has been renamed.
    QVERIFY(writeFileBytes(journal + s("/inside"), "what the journal held"));
    // Takes the name that the journal would need beside the copy.
    if (nameTaken)
        QVERIFY(writeFileBytes(m_dir->file(s("kinfile-damaged.mdb-journal")), "another"));
    const QByteArray bookBytes = fileBytes(path);
    const QStringList before = entries(m_dir->path());

    // Kept as a Result and not put through orThrow, since one of the two rows expects a failure.
    const Result<RepairResult> result = RepairDatabase(path);

    if (nameTaken) {
        QVERIFY(!result.ok());
        QCOMPARE(result.failure().number, int(StoreErrorNumber::IoError));
        QVERIFY2(result.failure().details.contains(journal), qPrintable(result.failure().details));
        // The same list as before means that no rebuilt book or copy was left, and that the book
        // and its journal have their own names back.
        QCOMPARE(entries(m_dir->path()), before);
        QCOMPARE(fileBytes(path), bookBytes);
        QCOMPARE(fileBytes(journal + s("/inside")), QByteArray("what the journal held"));
    } else {
        QVERIFY2(result.ok(), qPrintable(result.failure().details));
        QVERIFY(!QFileInfo::exists(journal));
        // The journal takes the copy's name with "-journal" added, the name by which SQLite pairs
        // the two.
        QCOMPARE(fileBytes(result->damagedCopy + s("-journal/inside")),
                 QByteArray("what the journal held"));
        QCOMPARE(result->contacts, qint64(300));
        verifyContactBook(path, 300);
    }
} catch (const StoreError& e) {
    failOn(e);
}

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
