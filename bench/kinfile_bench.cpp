// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures the record store on generated contact books of growing size, each figure beside a
// floor: the same work done with bare SQLite queries on the same file in the same run.
//
// The books are generated in this process; the measurements of each book run in a child
// process (this program again, with --measure), so that its peak memory is the store's and
// not the generator's.

#include "BenchSupport.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace {

using namespace kinfile::bench;

void check(bool ok, const char* what)
{
    if (!ok)
        fail(std::string("check failed: ") + what);
}

// ---- Generating a book ---------------------------------------------------------------------

// The one record that sorts last in key order, and the only one whose first name starts
// with "Zzmark": no generated name contains a "z".
const char* const MarkerLName = "Zzzzz";
const char* const MarkerFName = "Zzmarker";
// A second marker near the middle of key order, the only first name with a "q": finding
// it also needs the caption's position, which is farthest from either end there.
const char* const MiddleFName = "Qqmiddle";

struct FindCase
{
    const char* figure;
    const char* criterion;
    const char* floorSql;
    const char* fname;
};

const FindCase FindCases[] = {
    {"FindFirst", "FName Like 'Zzmark*'", "SELECT rowid FROM Person WHERE FName LIKE 'Zzmark%'",
     MarkerFName},
    {"FindFirst mid", "FName Like 'Qqmid*'", "SELECT rowid FROM Person WHERE FName LIKE 'Qqmid%'",
     MiddleFName},
};

// A run of Find Next over every last name that begins with a common syllable pair: about one
// name in nine hundred, so some ten matches at 10,000 and a thousand at 1,000,000, near the
// middle of key order. The generated names are ASCII, so SQLite's LIKE finds the same records.
const char* const PrefixCriterion = "LName Like 'Mare*'";
const char* const PrefixLike = "'Mare%'";
// The stretch of the key order that holds the prefix, for the floor.
const char* const PrefixStart = "'Mare'";
const char* const PrefixEnd = "'Marf'";

struct City
{
    const char* name;
    const char* state;
};

const std::vector<City> Cities = {
    {"Springfield", "IL"}, {"Riverside", "CA"},    {"Franklin", "TN"},  {"Greenville", "SC"},
    {"Bristol", "CT"},     {"Clinton", "IA"},      {"Fairview", "OR"},  {"Salem", "MA"},
    {"Madison", "WI"},     {"Georgetown", "KY"},   {"Arlington", "VA"}, {"Ashland", "OH"},
    {"Burlington", "VT"},  {"Manchester", "NH"},   {"Milton", "PA"},    {"Newport", "RI"},
    {"Oxford", "MS"},      {"Dover", "DE"},        {"Hudson", "NY"},    {"Kingston", "NY"},
    {"Lebanon", "MO"},     {"Marion", "IN"},       {"Auburn", "AL"},    {"Dayton", "OH"},
    {"Lexington", "KY"},   {"Jackson", "MI"},      {"Portland", "ME"},  {"Columbia", "MD"},
    {"Chester", "PA"},     {"Florence", "AL"},     {"Glendale", "AR"},  {"Hamilton", "OH"},
    {"Lancaster", "PA"},   {"Mount Vernon", "WA"}, {"Plymouth", "MN"},  {"Troy", "NY"},
    {"Warren", "MI"},      {"Winchester", "VA"},   {"Albany", "GA"},    {"Bedford", "TX"},
};

const std::vector<const char*> Streets = {
    "Oak",  "Maple", "Cedar", "Elm",    "Pine",  "Walnut", "Main",  "Church", "High",     "Mill",
    "Park", "Lake",  "Hill",  "Spring", "River", "North",  "South", "Union",  "Chestnut", "Willow"};
const std::vector<const char*> StreetKinds = {"St", "Ave", "Rd", "Ln", "Dr", "Ct", "Way"};
const std::vector<const char*> Notes = {"Met at the conference", "Old school friend",
                                        "Call after six", "Prefers email", "Neighbour"};

const char* const LastNameSyllables[] = {"an",    "ber", "cal", "dor", "el",    "fin", "gar", "hol",
                                         "is",    "jen", "kel", "lor", "mar",   "nor", "ol",  "per",
                                         "quin",  "ros", "sul", "tor", "ul",    "ven", "wes", "yar",
                                         "brook", "son", "ley", "ton", "field", "ham"};
const char* const FirstNameSyllables[] = {"a",  "be",  "ca", "da",  "el",   "fi",   "jo", "ka",
                                          "li", "ma",  "na", "ol",  "pe",   "ra",   "sa", "ta",
                                          "vi", "wil", "ly", "ann", "ette", "rick", "on"};

// Fills the book in one transaction, in random key order, as a book that grew by hand would be.
void fillBook(const QString& path, std::size_t count)
{
    Random random(0x4B696E66696C65ULL + count);
    const std::vector<std::string> lastNames = uniqueWords(random, LastNameSyllables, 6000, 3);
    const std::vector<std::string> firstNames = uniqueWords(random, FirstNameSyllables, 400, 2);

    BookWriter book(path);

    KeyDraws keys(lastNames.size(), firstNames.size(), Cities.size(), count);
    std::vector<std::string> sortedLastNames = lastNames;
    std::sort(sortedLastNames.begin(), sortedLastNames.end());
    const std::string& middleLName = sortedLastNames[sortedLastNames.size() / 2];

    const std::size_t markerAt = count / 2;
    const std::size_t middleAt = count / 3;
    for (std::size_t n = 0; n < count; ++n) {
        if (n == middleAt) {
            book.set(col("FName"), MiddleFName);
            book.set(col("LName"), middleLName);
            book.set(col("City"), Cities[0].name);
            book.set(col("State"), Cities[0].state);
            book.set(col("AC"), "500");
        } else if (n == markerAt) {
            book.set(col("FName"), MarkerFName);
            book.set(col("LName"), MarkerLName);
            book.set(col("City"), "Zzyzx");
            book.set(col("State"), "CA");
            book.set(col("AC"), "760");
        } else {
            const KeyDraws::Key key = keys.next(random);
            book.set(col("FName"), firstNames[key.first]);
            book.set(col("LName"), lastNames[key.last]);
            book.set(col("City"), Cities[key.city].name);
            book.set(col("State"), Cities[key.city].state);
            book.set(col("AC"), std::to_string(key.ac));
        }
        if (random.chance(70))
            book.set(col("MI"), std::string(1, static_cast<char>('A' + random.below(25))));
        book.set(col("Address"), std::to_string(1 + random.below(9999)) + ' ' +
                                     Streets[random.below(Streets.size())] + ' ' +
                                     StreetKinds[random.below(StreetKinds.size())]);
        book.set(col("Zip"),
                 digits(random, 5)); // a leading zero must survive: the column has TEXT affinity
        if (random.chance(60))
            book.set(col("Email"), emailOf(book.text(col("FName")), book.text(col("LName"))));
        book.set(col("DPhone"), digits(random, 3) + '-' + digits(random, 4));
        if (random.chance(50))
            book.set(col("VPhone"), digits(random, 3) + '-' + digits(random, 4));
        if (random.chance(15))
            book.set(col("Comments"), Notes[random.below(Notes.size())]);
        book.add();
    }
    book.commit();
}

// ---- Measuring a book (child process) --------------------------------------------------------

// A bare connection, without the store's code. Its floors read in rowid order and use
// SQLite's own LIKE.
class RawConnection final
{
public:
    explicit RawConnection(const QString& path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            fail(std::string("cannot open ") + name.constData());
        registerAsciiNocase(m_db);
    }
    ~RawConnection() { sqlite3_close_v2(m_db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
};

class RawQuery final
{
public:
    RawQuery(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK)
            fail(std::string(sql) + ": " + sqlite3_errmsg(db));
    }
    ~RawQuery() { sqlite3_finalize(m_stmt); }
    RawQuery(const RawQuery&) = delete;
    RawQuery& operator=(const RawQuery&) = delete;

    void bind(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    void bind(int index, const QByteArray& text)
    {
        sqlite3_bind_text(m_stmt, index, text.constData(), static_cast<int>(text.size()),
                          SQLITE_TRANSIENT);
    }
    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            fail(sqlite3_errmsg(m_db));
        return rc == SQLITE_ROW;
    }
    void reset() { sqlite3_reset(m_stmt); }
    sqlite3_int64 int64(int column) const { return sqlite3_column_int64(m_stmt, column); }
    QString text(int column) const
    {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column)),
                                 sqlite3_column_bytes(m_stmt, column));
    }
    void execute()
    {
        while (step()) {
        }
        reset();
    }
    // Reads every column as text, as the store does for a record's values.
    std::size_t readRow() const
    {
        std::size_t bytes = 0;
        for (int i = 0, n = sqlite3_column_count(m_stmt); i < n; ++i) {
            sqlite3_column_text(m_stmt, i);
            bytes += static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, i));
        }
        return bytes;
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A copy of the book in which the key's fields have SQLite's own NOCASE order: the schema as
// the book has it, with that one word changed, and every row.
void makeNocaseCopy(sqlite3* book, const QString& copyPath)
{
    QFile::remove(copyPath);
    std::string schema;
    {
        RawQuery table(book,
                       "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'Person'");
        if (!table.step())
            fail("the book has no table Person");
        schema = table.text(0)
                     .replace(QStringLiteral("kf_nocase"), QStringLiteral("NOCASE"))
                     .toStdString();
    }
    sqlite3* copy = nullptr;
    const QByteArray name = QFile::encodeName(copyPath);
    if (sqlite3_open_v2(name.constData(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK)
        fail("cannot make the copy of the book");
    registerAsciiNocase(copy);
    const std::string attach =
        "ATTACH '" + std::string(sqlite3_db_filename(book, "main")) + "' AS book";
    const std::string fill =
        "PRAGMA synchronous=OFF; " + schema + "; " + attach +
        "; INSERT INTO main.Person SELECT * FROM book.Person ORDER BY rowid; DETACH book";
    char* error = nullptr;
    if (sqlite3_exec(copy, fill.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string what = error ? error : "copying the book";
        sqlite3_free(error);
        sqlite3_close_v2(copy);
        fail(what);
    }
    sqlite3_close_v2(copy);
}

struct Figure
{
    std::vector<double> store;
    std::vector<double> floor;
};

// Keeps results of the timed code alive so the compiler cannot drop the work.
volatile std::size_t g_sink = 0;

std::size_t touch(const QVariantList& values)
{
    std::size_t n = 0;
    for (const QVariant& v : values)
        n += static_cast<std::size_t>(v.toString().size());
    return n;
}

int measureBook(const QString& path, qint32 count, int reps, int findReps)
{
    using kinfile::Database;
    using kinfile::RecordSet;
    const QString person = QString::fromLatin1(kinfile::PersonTable);
    std::map<std::string, Figure> figures;

    // Opening the book to the first record: the file, the record set, the first record's
    // values and the caption's position.
    for (int r = 0; r < reps; ++r) {
        std::unique_ptr<Database> db;
        std::unique_ptr<RecordSet> rs;
        auto start = Clock::now();
        db = must(Database::open(path));
        rs = must(RecordSet::open(*db, person));
        g_sink = g_sink + touch(rs->values());
        const qint32 position = must(rs->absolutePosition());
        figures["open"].store.push_back(msSince(start));
        check(position == 0 && must(rs->recordCount()) == count, "open: first record and count");
        rs.reset();
        db.reset();

        // The floor does the same with SQLite alone: the file, then the first row of the key
        // order through the key index (the stand-in order agrees on the generated names). The
        // position of the first row is known without a count, as in the program.
        start = Clock::now();
        {
            RawConnection raw(path);
            RawQuery first(raw.handle(),
                           "SELECT * FROM Person ORDER BY LName, FName, AC, City LIMIT 1");
            first.step();
            g_sink = g_sink + first.readRow();
            figures["open"].floor.push_back(msSince(start));
        }
    }

    auto db = must(Database::open(path));
    const std::unique_ptr<RecordSet> rsOpened = must(RecordSet::open(*db, person));
    RecordSet& rs = *rsOpened;
    const int lname = rs.fieldIndex(QStringLiteral("LName"));
    const int fname = rs.fieldIndex(QStringLiteral("FName"));
    RawConnection raw(path);
    RawQuery after(raw.handle(), "SELECT * FROM Person WHERE rowid > ?1 LIMIT 1");
    RawQuery last(raw.handle(), "SELECT * FROM Person ORDER BY rowid DESC LIMIT 1");
    RawQuery before(raw.handle(),
                    "SELECT * FROM Person WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1");
    sqlite3_int64 firstRowid = 0, lastRowid = 0;
    {
        RawQuery ends(raw.handle(), "SELECT min(rowid), max(rowid) FROM Person");
        ends.step();
        firstRowid = ends.int64(0);
        lastRowid = ends.int64(1);
    }

    auto timeFloor = [&](Figure& figure, RawQuery& query, sqlite3_int64 rowid) {
        const auto start = Clock::now();
        if (rowid)
            query.bind(1, rowid);
        query.step();
        g_sink = g_sink + query.readRow();
        query.reset();
        figure.floor.push_back(msSince(start));
    };

    for (int r = 0; r < reps; ++r) {
        must(rs.moveFirst());
        auto start = Clock::now();
        must(rs.moveNext());
        qint32 position = must(rs.absolutePosition());
        figures["MoveNext"].store.push_back(msSince(start));
        check(position == 1, "MoveNext: position");
        timeFloor(figures["MoveNext"], after, firstRowid);

        must(rs.moveFirst());
        start = Clock::now();
        must(rs.moveLast());
        position = must(rs.absolutePosition());
        figures["MoveLast"].store.push_back(msSince(start));
        check(position == count - 1 &&
                  rs.values().value(lname).toString() == QString::fromLatin1(MarkerLName),
              "MoveLast: the marker is last");
        timeFloor(figures["MoveLast"], last, 0);

        must(rs.moveLast());
        start = Clock::now();
        must(rs.movePrevious());
        position = must(rs.absolutePosition());
        figures["MovePrevious"].store.push_back(msSince(start));
        check(position == count - 2, "MovePrevious: position");
        timeFloor(figures["MovePrevious"], before, lastRowid);
    }

    // The plainest count of a position: the entries of the key index before the key.
    RawQuery keysBefore(raw.handle(),
                        "SELECT count(*) FROM Person WHERE (LName,FName,AC,City) < (?1,?2,?3,?4)");
    auto timeCountFloor = [&](Figure& figure, const QStringList& key) {
        const auto start = Clock::now();
        for (int i = 0; i < 4; ++i)
            keysBefore.bind(i + 1, key.at(i).toUtf8());
        keysBefore.step();
        g_sink = g_sink + static_cast<std::size_t>(keysBefore.int64(0));
        keysBefore.reset();
        figure.floor.push_back(msSince(start));
    };
    const int keyFields[] = {lname, fname, rs.fieldIndex(QStringLiteral("AC")),
                             rs.fieldIndex(QStringLiteral("City"))};
    auto storeKey = [&](const RecordSet& set) {
        QStringList key;
        for (const int field : keyFields)
            key.append(set.values().value(field).toString());
        return key;
    };

    // A return to a bookmark whose position is not known yet: the caption's position is then
    // counted, and the middle is the farthest from either end. A connection of its own each
    // time, so that nothing is known from before; then, on the same connection and with the
    // file unchanged, a second record set goes to the same bookmark and finds the count kept.
    must(rs.moveFirst());
    must(rs.move(count / 2));
    const QByteArray middle = must(rs.bookmark());
    const QStringList middleKey = storeKey(rs);
    // Bookmarks are opaque; for the floor of a return, any row halfway through the file does.
    const sqlite3_int64 middleRowid = (firstRowid + lastRowid) / 2;
    for (int r = 0; r < reps; ++r) {
        auto fresh = must(Database::open(path));
        {
            const std::unique_ptr<RecordSet> coldOpened = must(RecordSet::open(*fresh, person));
            RecordSet& cold = *coldOpened;
            // The table's row count, which the connection keeps once it has it, is not timed:
            // only the position's own count is.
            check(must(cold.recordCount()) == count, "Bookmark in the middle: count");
            const auto start = Clock::now();
            must(cold.setBookmark(middle));
            const qint32 position = must(cold.absolutePosition());
            figures["Bookmark mid"].store.push_back(msSince(start));
            check(position == count / 2, "Bookmark in the middle: position");
            timeCountFloor(figures["Bookmark mid"], middleKey);
        }
        const std::unique_ptr<RecordSet> againOpened = must(RecordSet::open(*fresh, person));
        RecordSet& again = *againOpened;
        const auto start = Clock::now();
        must(again.setBookmark(middle));
        const qint32 position = must(again.absolutePosition());
        figures["Bookmark again"].store.push_back(msSince(start));
        check(position == count / 2, "Bookmark in the middle again: position");
        timeFloor(figures["Bookmark again"], after, middleRowid);
    }

    for (const FindCase& find : FindCases) {
        // The names are ASCII, so the stand-in collation orders them as the store does.
        const std::string positionSql =
            std::string("SELECT count(*) FROM Person WHERE (LName, FName, AC, City) < "
                        "(SELECT LName, FName, AC, City FROM Person WHERE FName = '") +
            find.fname + "')";
        RawQuery expected(raw.handle(), positionSql.c_str());
        expected.step();
        const qint64 expectedPosition = expected.int64(0);
        const QString criterion = QString::fromLatin1(find.criterion);

        for (int r = 0; r < findReps; ++r) {
            const std::unique_ptr<RecordSet> coldOpened = must(RecordSet::open(*db, person));
            RecordSet& cold = *coldOpened;
            auto start = Clock::now();
            must(cold.findFirst(criterion));
            const qint32 position = cold.noMatch() ? -1 : must(cold.absolutePosition());
            figures[find.figure].store.push_back(msSince(start));
            check(position == expectedPosition &&
                      cold.values().value(fname).toString() == QString::fromLatin1(find.fname),
                  "FindFirst: finds the marker at its position");

            // SQLite's own LIKE on a full scan; the prepare is timed as the store's is.
            start = Clock::now();
            int hits = 0;
            {
                RawQuery scan(raw.handle(), find.floorSql);
                while (scan.step()) {
                    g_sink = g_sink + static_cast<std::size_t>(scan.int64(0));
                    ++hits;
                }
            }
            figures[find.figure].floor.push_back(msSince(start));
            check(hits == 1, "the floor's LIKE finds exactly one record");
        }
    }

    // Find Next over every match of a prefix, as the window does it: each step followed by
    // the caption's position. The floor reads the same stretch of the key index with SQLite
    // alone, on a copy of the book whose schema has SQLite's own NOCASE in place of the book's
    // order (the generated names are ASCII, so both orders agree): a range on the last name
    // from the prefix to the next prefix, from the key of the current match on, with SQLite's
    // LIKE on each entry, and the row it lands on read as the store reads the record.
    // Prepared once, as a floor should be.
    const QString copyPath = path + QStringLiteral(".nocase");
    makeNocaseCopy(raw.handle(), copyPath);
    RawConnection copy(copyPath);
    const std::string keyColumns = "LName,FName,AC,City";
    const std::string prefixWhere =
        std::string("LName < ") + PrefixEnd + " AND LName LIKE " + PrefixLike;
    const std::string firstMatchSql = "SELECT " + keyColumns +
                                      ",* FROM Person WHERE LName >= " + PrefixStart + " AND " +
                                      prefixWhere + " ORDER BY " + keyColumns + " LIMIT 1";
    const std::string nextMatchSql = "SELECT " + keyColumns + ",* FROM Person WHERE (" +
                                     keyColumns + ") > (?1,?2,?3,?4) AND " + prefixWhere +
                                     " ORDER BY " + keyColumns + " LIMIT 1";
    RawQuery firstMatch(copy.handle(), firstMatchSql.c_str());
    RawQuery nextMatch(copy.handle(), nextMatchSql.c_str());
    auto floorKey = [](const RawQuery& query) {
        QStringList key;
        for (int i = 0; i < 4; ++i)
            key.append(query.text(i));
        return key;
    };

    const QString prefixCriterion = QString::fromLatin1(PrefixCriterion);
    qint64 expectedFirst = -1;
    std::size_t matches = 0;
    for (int r = 0; r < findReps; ++r) {
        // A connection of its own, so that the first position is counted.
        auto fresh = must(Database::open(path));
        const std::unique_ptr<RecordSet> coldOpened = must(RecordSet::open(*fresh, person));
        RecordSet& cold = *coldOpened;
        check(must(cold.recordCount()) == count, "FindFirst on the prefix: count");
        auto start = Clock::now();
        must(cold.findFirst(prefixCriterion));
        figures["FindFirst pfx"].store.push_back(msSince(start));
        check(!cold.noMatch(), "FindFirst on the prefix finds a record");
        // The caption's position of the record found, which the find did not walk to.
        start = Clock::now();
        qint32 position = must(cold.absolutePosition());
        figures["pfx position"].store.push_back(msSince(start));
        timeCountFloor(figures["pfx position"], storeKey(cold));
        {
            // The same Find again in another record set: the count is kept.
            const std::unique_ptr<RecordSet> againOpened = must(RecordSet::open(*fresh, person));
            RecordSet& again = *againOpened;
            start = Clock::now();
            must(again.findFirst(prefixCriterion));
            const qint32 againPosition = must(again.absolutePosition());
            figures["pfx again"].store.push_back(msSince(start));
            check(againPosition == position, "FindFirst on the prefix again: position");
            timeFloor(figures["pfx again"], after, middleRowid);
        }

        // The floor finds the record as the store does.
        start = Clock::now();
        check(firstMatch.step(), "the floor finds a record with the prefix");
        g_sink = g_sink + firstMatch.readRow();
        figures["FindFirst pfx"].floor.push_back(msSince(start));
        const QStringList first = floorKey(firstMatch);
        firstMatch.reset();
        check(storeKey(cold) == first, "FindFirst on the prefix: the record SQLite finds");
        if (expectedFirst < 0) {
            RawQuery ahead(raw.handle(), "SELECT count(*) FROM Person WHERE "
                                         "(LName,FName,AC,City) < (?1,?2,?3,?4)");
            for (int i = 0; i < 4; ++i)
                ahead.bind(i + 1, first.at(i).toUtf8());
            ahead.step();
            expectedFirst = ahead.int64(0);
        }
        check(position == expectedFirst, "FindFirst on the prefix: position");

        std::size_t found = 1;
        for (;;) {
            QList<QByteArray> from;
            for (const QString& part : storeKey(cold))
                from.append(part.toUtf8());

            start = Clock::now();
            must(cold.findNext(prefixCriterion));
            const bool more = !cold.noMatch();
            const qint32 next = must(cold.absolutePosition());
            const double storeMs = msSince(start);

            start = Clock::now();
            for (int i = 0; i < 4; ++i)
                nextMatch.bind(i + 1, from.at(i));
            const bool floorMore = nextMatch.step();
            if (floorMore)
                g_sink = g_sink + nextMatch.readRow();
            const double floorMs = msSince(start);
            const QStringList expected = floorMore ? floorKey(nextMatch) : QStringList();
            nextMatch.reset();

            check(more == floorMore, "FindNext ends where the floor's query ends");
            // The last Find Next, which finds no more, walks the rest of the order: apart.
            Figure& figure = figures[more ? "FindNext pfx" : "FindNext end"];
            figure.store.push_back(storeMs);
            figure.floor.push_back(floorMs);
            if (!more)
                break;
            check(storeKey(cold) == expected && next == position + 1,
                  "FindNext: the next record with the prefix, one place on");
            position = next;
            ++found;
        }
        matches = found;
    }
    {
        const Figure& run = figures["FindNext pfx"];
        Figure& worst = figures["FindNext worst"];
        if (!run.store.empty()) {
            worst.store = {*std::max_element(run.store.begin(), run.store.end())};
            worst.floor = {*std::max_element(run.floor.begin(), run.floor.end())};
        }
    }

    // Update of one record in the middle, as the window does it after Update: the save, then
    // back to the saved record by its bookmark and the caption's position. The floor is the
    // same change in a transaction of its own, with the store's durability settings.
    {
        const int comments = rs.fieldIndex(QStringLiteral("Comments"));
        must(rs.setBookmark(middle));
        const qint32 middlePosition = must(rs.absolutePosition()); // the caption showed it already
        sqlite3_int64 middleRow = 0;
        {
            RawQuery byKey(raw.handle(), "SELECT rowid FROM Person WHERE LName = ?1 AND "
                                         "FName = ?2 AND AC = ?3 AND City = ?4");
            const QStringList key = storeKey(rs);
            for (int i = 0; i < 4; ++i)
                byKey.bind(i + 1, key.at(i).toUtf8());
            check(byKey.step(), "the middle record by its key");
            middleRow = byKey.int64(0);
        }
        // The floor writes a neighbour of the middle record: a write of the record the set
        // holds would be, rightly, another program's change that the next save refuses.
        sqlite3_int64 floorRow = 0;
        {
            RawQuery neighbour(raw.handle(), "SELECT rowid FROM Person WHERE rowid <> ?1 "
                                             "ORDER BY abs(rowid - ?1) LIMIT 1");
            neighbour.bind(1, middleRow);
            check(neighbour.step(), "a neighbour of the middle record");
            floorRow = neighbour.int64(0);
        }
        char* error = nullptr;
        if (sqlite3_exec(raw.handle(), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL",
                         nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string what = error ? error : "settings";
            sqlite3_free(error);
            fail(what);
        }
        RawQuery begin(raw.handle(), "BEGIN");
        RawQuery update(raw.handle(), "UPDATE Person SET Comments = ?1 WHERE rowid = ?2");
        RawQuery commit(raw.handle(), "COMMIT");

        for (int r = 0; r < reps; ++r) {
            const QString text = QStringLiteral("Called back, round %1").arg(r + 1);
            auto start = Clock::now();
            must(rs.save({{comments, text}}));
            must(rs.setBookmark(must(rs.lastModified())));
            const qint32 position = must(rs.absolutePosition());
            figures["Update"].store.push_back(msSince(start));
            check(position == middlePosition && rs.values().value(comments).toString() == text,
                  "Update: the saved record, at its place");

            const QByteArray floorText = (text + QStringLiteral(", again")).toUtf8();
            start = Clock::now();
            begin.execute();
            update.bind(1, floorText);
            update.bind(2, floorRow);
            update.execute();
            commit.execute();
            figures["Update"].floor.push_back(msSince(start));
        }
        const Figure& saves = figures["Update"];
        figures["Update worst"].store = {*std::max_element(saves.store.begin(), saves.store.end())};
        figures["Update worst"].floor = {*std::max_element(saves.floor.begin(), saves.floor.end())};
    }

    for (const char* op :
         {"open", "MoveNext", "MoveLast", "MovePrevious", "Bookmark mid", "Bookmark again",
          "FindFirst", "FindFirst mid", "FindFirst pfx", "pfx position", "pfx again",
          "FindNext pfx", "FindNext worst", "FindNext end", "Update", "Update worst"}) {
        const Figure& f = figures[op];
        std::printf("%s\t%.6f\t%.6f\n", op, median(f.store), median(f.floor));
    }
    QFile::remove(copyPath);
    std::printf("matches\t%zu\n", matches);
    std::printf("peak\t%ld\n", peakMemoryKb());
    std::fflush(stdout);
    return 0;
}

// ---- The report (parent process) -------------------------------------------------------------

struct BookResult
{
    qint32 size = 0;
    double generateSeconds = 0;
    qint64 fileBytes = 0;
    std::vector<std::pair<std::string, std::pair<double, double>>> figures;
    long peakKb = -1;
    long matches = -1;
};

BookResult runChild(const QString& path, qint32 size, int reps, int findReps)
{
    const QByteArray output =
        runSelf({QStringLiteral("--measure"), path, QStringLiteral("--count"),
                 QString::number(size), QStringLiteral("--reps"), QString::number(reps),
                 QStringLiteral("--find-reps"), QString::number(findReps)});
    BookResult result;
    result.size = size;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2 && parts[0] == "peak")
            result.peakKb = parts[1].toLong();
        else if (parts.size() == 2 && parts[0] == "matches")
            result.matches = parts[1].toLong();
        else if (parts.size() == 3)
            result.figures.push_back(
                {parts[0].toStdString(), {parts[1].toDouble(), parts[2].toDouble()}});
    }
    return result;
}

struct Target
{
    const char* text;
    bool (*met)(double ms, double floorMs);
};

Target targetFor(const std::string& op)
{
    // A first position is a count over the key index, as its floor is; a second one is kept
    // from the first. The slowest step of a Find Next run stays below a millisecond.
    if (op == "Bookmark mid" || op == "pfx position")
        return {"<= 1.1 x floor", [](double ms, double floorMs) { return ms <= 1.1 * floorMs; }};
    if (op == "Bookmark again" || op == "pfx again" || op == "FindFirst pfx" ||
        op == "FindNext end" || op == "FindNext worst")
        return {"< 1 ms", [](double ms, double) { return ms < 1.0; }};
    if (op == "open")
        return {"< 100 ms", [](double ms, double) { return ms < 100.0; }};
    if (op.rfind("FindFirst", 0) == 0 || op.rfind("FindNext", 0) == 0)
        return {"<= 1.5 x floor", [](double ms, double floorMs) { return ms <= 1.5 * floorMs; }};
    if (op == "Update")
        return {"< 20 ms", [](double ms, double) { return ms < 20.0; }};
    // A single save is mostly the disk's flush, whose slowest of a few runs says more about
    // the disk than about the store: twice the median's target.
    if (op == "Update worst")
        return {"< 40 ms", [](double ms, double) { return ms < 40.0; }};
    return {"< 10 ms", [](double ms, double) { return ms < 10.0; }};
}

// Speed targets hold for the largest book; smaller books are shown for the trend.
constexpr qint32 TargetSize = 1000000;
constexpr long PeakTargetKb = 100 * 1024;

int printReport(const std::vector<BookResult>& books, int reps, int findReps)
{
    std::printf("\nKinfile store against bare SQLite (floor), same file, same run.\n"
                "Each figure is the median of %d runs (FindFirst at 1,000,000: %d).\n"
                "Speed targets apply at %d contacts; peak memory is the measuring process's "
                "VmHWM.\n"
                "open: the file, the record set and the first record; floor: SQLite opening the "
                "file and reading\n"
                "the first row of the key order. Where a new connection is opened below, its "
                "table count is taken\n"
                "before the clock starts.\n"
                "\"mid\": at a record near the middle of key order. \"Bookmark mid\" is a return "
                "to it on a new\n"
                "connection, whose position is counted for the caption (floor: SQLite counting "
                "the key index up\n"
                "to its key); \"Bookmark again\" the same return in a second record set of that "
                "connection, the\n"
                "file unchanged, which finds the count kept (floor: reading one row).\n"
                "\"pfx\": %s, FindFirst alone on a new connection, then its caption's position "
                "(\"pfx position\",\n"
                "floor: the count up to its key), the same Find again in a second record set "
                "(\"pfx again\"),\n"
                "then Find Next over every match (median of all steps; \"worst\" the slowest; "
                "\"end\" the Find Next\n"
                "after the last match), each with the caption's position. Floor: SQLite reading "
                "the same stretch\n"
                "of the key index, LName >= %s AND LName < %s AND LIKE %s, on a copy of the book "
                "with SQLite's\n"
                "NOCASE order.\n"
                "Update: saving Comments of the middle record, then back to it by lastModified "
                "and its position;\n"
                "floor: a bare UPDATE in its own transaction, synchronous=FULL, "
                "journal_mode=DELETE.\n\n",
                reps, findReps, TargetSize, PrefixCriterion, PrefixStart, PrefixEnd, PrefixLike);
    Targets targets;
    const Table table({{"contacts", 9},
                       {"operation", 15, true},
                       {"ms", 11},
                       {"floor ms", 11},
                       {"ratio", 9},
                       {"target", 15, true},
                       {"result", 0, true}});
    table.printHeader();
    for (const BookResult& book : books) {
        for (const auto& [op, figure] : book.figures) {
            const auto [ms, floorMs] = figure;
            const Target target = targetFor(op);
            const char* result = book.size != TargetSize || !target.met
                                     ? Targets::None
                                     : targets.verdict(target.met(ms, floorMs));
            table.printRow({std::to_string(book.size), op, fixed(ms, 3), fixed(floorMs, 3),
                            times(ms, floorMs, 1), target.text, result});
        }
        table.printRow({std::to_string(book.size), "peak memory",
                        fixed(static_cast<double>(book.peakKb) / 1024.0, 1) + " MB", "", "",
                        "< 100 MB",
                        targets.verdict(book.peakKb >= 0 && book.peakKb < PeakTargetKb)});
        std::printf("%9s  (book generated in %.1f s, file %.1f MB; %ld records match the "
                    "prefix)\n",
                    "", book.generateSeconds,
                    static_cast<double>(book.fileBytes) / (1024.0 * 1024.0), book.matches);
    }
    return targets.exitCode();
}

int run(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures the record store on generated contact books."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption = sizesOptionOf("10000,100000,1000000");
    const QCommandLineOption quickOption(QStringLiteral("quick"),
                                         QStringLiteral("Only a book of 10,000 contacts."));
    const QCommandLineOption repsOption = repsOptionOf("5");
    const QCommandLineOption findRepsOption(QStringLiteral("find-reps"),
                                            QStringLiteral("Repetitions of FindFirst at 1M."),
                                            QStringLiteral("n"), QStringLiteral("3"));
    QCommandLineOption measureOption(QStringLiteral("measure"),
                                     QStringLiteral("Measure one book (used by the child)."),
                                     QStringLiteral("file"));
    QCommandLineOption countOption(QStringLiteral("count"), QStringLiteral("Contacts in it."),
                                   QStringLiteral("n"));
    measureOption.setFlags(QCommandLineOption::HiddenFromHelp);
    countOption.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption noVerdict = noVerdictOption();
    parser.addOptions({sizesOption, quickOption, repsOption, findRepsOption, noVerdict,
                       measureOption, countOption});
    parser.process(app);

    const int reps = std::max(1, parser.value(repsOption).toInt());
    const int bigFindReps = std::max(1, parser.value(findRepsOption).toInt());

    if (parser.isSet(measureOption)) {
        return measureBook(parser.value(measureOption), parser.value(countOption).toInt(), reps,
                           bigFindReps);
    }

    const std::vector<int> sizes = parser.isSet(quickOption)
                                       ? std::vector<int>{10000}
                                       : parseSizes(parser.value(sizesOption), 3);
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-bench-XXXXXX"));
    if (!dir.isValid())
        fail("cannot make a temporary directory");

    std::vector<BookResult> books;
    for (const qint32 size : sizes) {
        std::fprintf(stderr, "generating %d contacts...", size);
        std::fflush(stderr);
        const auto start = Clock::now();
        const QString path = createBook(dir.filePath(QStringLiteral("book-%1").arg(size)));
        fillBook(path, static_cast<std::size_t>(size));
        syncToDisk(path);
        const double seconds = msSince(start) / 1000.0;
        std::fprintf(stderr, " %.1f s; measuring...\n", seconds);

        const int findReps = size >= TargetSize ? bigFindReps : reps;
        BookResult book = runChild(path, size, reps, findReps);
        book.generateSeconds = seconds;
        book.fileBytes = QFileInfo(path).size();
        books.push_back(std::move(book));
        QFile::remove(path);
    }
    const int verdicts = printReport(books, reps, bigFindReps);
    return parser.isSet(noVerdict) ? 0 : verdicts;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runGuarded("kinfile_bench", [&] { return run(app); });
}
