// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BookFiles.h"

#include "store/Database.h"
#include "store/StoreError.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <sqlite3.h>

#include <algorithm>

namespace kinfile::test {

// An unreadable file gives a marker text, so it cannot be mistaken for an empty one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<cannot read>");
    return f.readAll();
}

// True only when every byte was accepted; the old contents are gone once the file is opened.
bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every value follows from the row's number, so the same arguments give the same rows each time.
// The book is created by its name without ".mdb", but filled through the full path.
void makeBook(const QString& path, int count, int longEvery)
{
    QString stem = path;
    if (stem.endsWith(QLatin1String(".mdb")))
        stem.chop(4);
    orThrow(createContactBook(stem));
    if (count == 0)
        return;

    static const char* const firsts[] = {"Ann",    "Bo",  "Cleo", "Dmitri",
                                         "Élodie", "Fay", "Gus",  "Hana"};
    static const char* const cities[] = {"Rome", "Oslo", "Lyon", "Kraków", "Turku", "Cork"};
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        QStringList row(12);
        row[0] = QString::fromUtf8(firsts[i % 8]);
        row[1] = i % 3 ? QStringLiteral("Q") : QString();
        row[2] = (i % 11 ? QStringLiteral("Ash%1") : QStringLiteral("Øst%1")).arg(i);
        row[3] = QStringLiteral("%1 Mill Lane").arg(i % 997 + 1);
        row[4] = QString::fromUtf8(cities[i % 6]);
        row[5] = QStringLiteral("NY");
        row[6] = QStringLiteral("0%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        row[7] = i % 2 ? QStringLiteral("p%1@example.com").arg(i) : QString();
        row[8] = QString::number(200 + i % 800);
        row[9] = QStringLiteral("555-%1").arg(i % 10000, 4, 10, QLatin1Char('0'));
        row[10] =
            i % 4 ? QStringLiteral("556-%1").arg(i % 10000, 4, 10, QLatin1Char('0')) : QString();
        // Zero or less turns long notes off, and the test must come first to keep the remainder
        // from dividing by zero. When they are on, row 0 always has one, and a long note wins over
        // the short one.
        if (longEvery > 0 && i % longEvery == 0) {
            QString note;
            // Each sentence carries its own offset, so no two in a note are alike: "Note 0 of
            // contact 0. " has 21 characters and is followed by "Note 21 of contact 0. ". The note
            // ends slightly past 6000.
            while (note.size() < 6000)
                note += QStringLiteral("Note %1 of contact %2. ").arg(note.size()).arg(i);
            row[11] = note;
        } else if (i % 5 == 0) {
            row[11] = QStringLiteral("Call after six");
        }
        rows.append(row);
    }
    insertContacts(path, rows);
}

QString oddLastName(int i)
{
    return QStringLiteral("Odd%1").arg(i);
}

namespace {

// A plain SQLite connection for building tables of any shape. It creates the file when there is
// none, and closes it when the object goes out of scope, which the callers rely on for the moment
// of closing.
struct Raw
{
    sqlite3* db = nullptr;
    explicit Raw(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        Database::registerFunctions(db);
    }
    ~Raw() { sqlite3_close_v2(db); }
    void exec(const QString& sql) const { Statement(db, sql).execute(); }
    // Inserts into the named columns; the values by name, Null for the rest.
    void insert(const QString& table, const QStringList& columns,
                const QMap<QString, QString>& values) const
    {
        // Numbered marks tie each value to its column's place: FName and MI give "(FName,MI)
        // VALUES (?1,?2)", and binding counts from 1 as well.
        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks.append(QStringLiteral("?%1").arg(i));
        Statement st(db,
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
        for (int i = 0; i < columns.size(); ++i)
            st.bind(i + 1, values.contains(columns.at(i)) ? QVariant(values.value(columns.at(i)))
                                                          : QVariant());
        st.execute();
    }
};

// The same order as the SELECT in bookRows(), though that one goes by name and so reads reordered
// tables too.
const QStringList TwelveColumns = {
    QStringLiteral("FName"),   QStringLiteral("MI"),     QStringLiteral("LName"),
    QStringLiteral("Address"), QStringLiteral("City"),   QStringLiteral("State"),
    QStringLiteral("Zip"),     QStringLiteral("Email"),  QStringLiteral("AC"),
    QStringLiteral("DPhone"),  QStringLiteral("VPhone"), QStringLiteral("Comments")};

// MI, State, Zip and both phones are left out and so become Null, as do the Comments. An empty
// extraColumn means there is none.
QMap<QString, QString> oddValues(int i, const QString& extraColumn)
{
    QMap<QString, QString> v;
    v.insert(QStringLiteral("LName"), oddLastName(i));
    v.insert(QStringLiteral("FName"), QStringLiteral("Ann"));
    v.insert(QStringLiteral("AC"), QStringLiteral("555"));
    v.insert(QStringLiteral("City"), QStringLiteral("Rome"));
    v.insert(QStringLiteral("Email"), QStringLiteral("odd%1@example.com").arg(i));
    v.insert(QStringLiteral("Address"), QStringLiteral("%1 Mill Lane").arg(i));
    if (!extraColumn.isEmpty())
        v.insert(extraColumn, QStringLiteral("extra %1").arg(i));
    return v;
}

// No key and no constraints: rows are known only by SQLite's implicit rowid.
QString looseTable(const QStringList& columns)
{
    QStringList defs;
    for (const QString& c : columns)
        defs.append(c + (c == QLatin1String("Comments") ? QStringLiteral(" LONGTEXT")
                                                        : QStringLiteral(" TEXT")));
    return QStringLiteral("CREATE TABLE Person (%1)").arg(defs.join(QLatin1Char(',')));
}

} // namespace

// Kinds that start from makeBook() finish and return inside the switch. The others only adjust the
// column list and share the code below it, which creates Person itself and so needs a path without
// that table.
void makeOddBook(const QString& path, OddBook kind, int count)
{
    QStringList columns = TwelveColumns;
    switch (kind) {
    case OddBook::AddedColumn: {
        makeBook(path, 0);
        Raw raw(path);
        for (int i = 0; i < count - 1; ++i)
            raw.insert(QStringLiteral("Person"), columns, oddValues(i, QString()));
        // Adding a column does not rewrite the stored rows; SQLite reads the missing value as
        // Null. With a count of 5, Odd1 to Odd3 stay short, Odd4 is inserted with the column, and
        // the UPDATE rewrites Odd0 with it.
        raw.exec(QStringLiteral("ALTER TABLE Person ADD COLUMN Birthday TEXT"));
        columns.append(QStringLiteral("Birthday"));
        raw.insert(QStringLiteral("Person"), columns,
                   oddValues(count - 1, QStringLiteral("Birthday")));
        raw.exec(QStringLiteral("UPDATE Person SET Birthday = 'extra 0' WHERE LName = 'Odd0'"));
        return;
    }
    case OddBook::ThirteenColumns:
        columns.append(QStringLiteral("Created"));
        break;
    case OddBook::NoComments:
        columns.removeAll(QStringLiteral("Comments"));
        break;
    case OddBook::ReorderedColumns:
        std::reverse(columns.begin(), columns.end());
        break;
    case OddBook::LongTexts:
        break;
    case OddBook::WithArchive: {
        makeBook(path, 0);
        Raw raw(path);
        raw.exec(QStringLiteral("BEGIN"));
        for (int i = 0; i < count; ++i)
            raw.insert(QStringLiteral("Person"), columns, oddValues(i, QString()));
        raw.exec(looseTable(columns).replace(QStringLiteral("Person"), QStringLiteral("Archive")));
        for (int i = 0; i < 500; ++i) {
            QMap<QString, QString> v = oddValues(i, QString());
            // Replaces the name set by oddValues(), so a row that came from Archive can be told
            // from one of Person.
            v.insert(QStringLiteral("LName"), QStringLiteral("Archived%1").arg(i));
            raw.insert(QStringLiteral("Archive"), columns, v);
        }
        raw.exec(QStringLiteral("COMMIT"));
        return;
    }
    case OddBook::WriteAheadLog: {
        // Written through a second name while a connection holds the log open, then both files
        // copied as a crash would leave them.
        const QString source = QFileInfo(path).path() + QStringLiteral("/wal-source.mdb");
        makeBook(source, 0);
        {
            Raw raw(source);
            for (int i = 0; i < count / 2; ++i)
                raw.insert(QStringLiteral("Person"), columns, oddValues(i, QString()));
            raw.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            // Without this, a commit that makes the log long enough would move its pages into the
            // main file.
            raw.exec(QStringLiteral("PRAGMA wal_autocheckpoint=0"));
            for (int i = count / 2; i < count; ++i)
                raw.insert(QStringLiteral("Person"), columns, oddValues(i, QString()));
            // Must happen while raw is open: closing the last connection moves the log into the
            // main file and deletes it. With a count of 5, rows 2, 3 and 4 are in the log at this
            // point. QFile::copy does not overwrite, so neither target may exist.
            QFile::copy(source, path);
            QFile::copy(source + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
        }
        QFile::remove(source);
        QFile::remove(source + QStringLiteral("-wal"));
        QFile::remove(source + QStringLiteral("-shm"));
        return;
    }
    }
    Raw raw(path);
    raw.exec(looseTable(columns));
    raw.exec(QStringLiteral("BEGIN"));
    const QString extra = kind == OddBook::ThirteenColumns ? QStringLiteral("Created") : QString();
    for (int i = 0; i < count; ++i) {
        QMap<QString, QString> v = oddValues(i, extra);
        if (kind == OddBook::LongTexts && i == 0) {
            // "Odd0" is 4 characters, so the dashes bring the name to 156; the address comes to 60
            // times 10, or 600.
            v.insert(QStringLiteral("LName"),
                     oddLastName(0) + QStringLiteral("-").repeated(156 - 4));
            v.insert(QStringLiteral("Address"), QStringLiteral("Long Road ").repeated(60));
        }
        raw.insert(QStringLiteral("Person"), columns, v);
    }
    raw.exec(QStringLiteral("COMMIT"));
}

namespace {

// Where a row's cell names its rowid: the table leaf page, the offset in the file and the
// varint's length. The leaves come from the engine's own page map of the table.
struct RowidCell
{
    // Pages count from 1, as in SQLite; -1 means the row was not found.
    qint64 page = -1;
    qsizetype at = -1;
    int length = 0;
};

// The bytes must be the current contents of the file at path, since the page numbers come from
// SQLite and the cells are read from the bytes. Page 1 holds the root of the schema table, never a
// leaf of Person, so each page header here starts at the page's first byte.
RowidCell findRowidCell(const QString& path, const QByteArray& bytes, qint64 rowid)
{
    const int pageSize = int(pragmaValue(path, "page_size"));
    RowidCell found;
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    {
        // The inner block ends the statement before its connection is closed.
        Statement st(db,
                     QStringLiteral(
                         "SELECT pageno FROM dbstat WHERE name = 'Person' AND pagetype = 'leaf'"));
        while (st.step() && found.page < 0) {
            const qint64 leaf = st.int64(0);
            const qsizetype base = qsizetype(leaf - 1) * pageSize;
            auto byte = [&](qsizetype at) { return quint8(bytes[base + at]); };
            // Big-endian, like the cell offsets: bytes 1 and 44 mean 300 cells.
            const int cells = (byte(3) << 8) | byte(4);
            for (int c = 0; c < cells && found.page < 0; ++c) {
                // The two-byte cell offsets follow the 8-byte leaf header, the first at 8, the
                // second at 10. They count from the start of the page.
                qsizetype at = (byte(8 + 2 * c) << 8) | byte(9 + 2 * c);
                // A set high bit says that another byte of the varint follows.
                while (at < pageSize && (byte(at) & 0x80))
                    ++at;
                ++at; // past the payload size; the rowid follows
                const qsizetype start = at;
                qint64 id = 0;
                for (int k = 0; k < 9 && at < pageSize; ++k) {
                    const quint8 b = byte(at++);
                    // Seven bits a byte, highest first: 0x82 0x2C is 2 * 128 + 44 = 300.
                    id = (id << 7) | (b & 0x7F);
                    if (!(b & 0x80))
                        break;
                }
                if (id == rowid)
                    found = {leaf, base + start, int(at - start)};
            }
        }
    }
    sqlite3_close_v2(db);
    return found;
}

} // namespace

// Wipes the whole leaf, so the rows sharing it are lost as well. The file keeps its length.
void zeroPageOfRow(const QString& path, qint64 rowid)
{
    const int pageSize = int(pragmaValue(path, "page_size"));
    QByteArray bytes = fileBytes(path);
    const RowidCell cell = findRowidCell(path, bytes, rowid);
    // Leaves the file alone when the row was not found, and keeps page 1 with the file header out
    // of reach.
    if (cell.page > 1) {
        bytes.replace(qsizetype(cell.page - 1) * pageSize, pageSize, QByteArray(pageSize, '\0'));
        writeFileBytes(path, bytes);
    }
}

// Changes the number in the cell and nothing else: the order of the cells and the keys in parent
// pages stay as they were, even if the new number is out of order or already taken. A refusal
// leaves the file untouched.
bool renumberRow(const QString& path, qint64 rowid, qint64 newRowid)
{
    QByteArray bytes = fileBytes(path);
    const RowidCell cell = findRowidCell(path, bytes, rowid);
    // Two-byte varints only: the cell keeps its size.
    if (cell.page < 0 || cell.length != 2 || newRowid < 128 || newRowid >= 16384)
        return false;
    // 128 to 16383 are the numbers that take exactly two bytes. For 300 they are 0x80 | 2 = 0x82
    // and 44 = 0x2C.
    bytes[cell.at] = char(0x80 | (newRowid >> 7));
    bytes[cell.at + 1] = char(newRowid & 0x7F);
    return writeFileBytes(path, bytes);
}

namespace {

struct ReadOnly
{
    sqlite3* db = nullptr;
    explicit ReadOnly(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr) == SQLITE_OK)
            Database::registerFunctions(db);
    }
    // A failed open can still leave a handle that has to be closed; a null one is ignored.
    ~ReadOnly() { sqlite3_close_v2(db); }
};

// Values are quoted and Null is not, which keeps Null, an empty text and the text "<null>" apart.
QString rowText(const Statement& st, int first)
{
    QStringList values;
    for (int i = first; i < first + 12; ++i)
        values.append(st.isNull(i) ? QStringLiteral("<null>")
                                   : QLatin1Char('"') + st.text(i) + QLatin1Char('"'));
    return values.join(QLatin1Char('|'));
}

} // namespace

// Sorted by rowid; if two rows carry the same one, the later read replaces the earlier. A Person
// lacking one of the named columns cannot be read this way.
QMap<qint64, QString> bookRows(const QString& path)
{
    QMap<qint64, QString> rows;
    ReadOnly raw(path);
    Statement st(raw.db,
                 QStringLiteral("SELECT rowid, FName, MI, LName, Address, City, State, Zip, "
                                "Email, AC, DPhone, VPhone, Comments FROM Person"));
    while (st.step())
        rows.insert(st.int64(0), rowText(st, 1));
    return rows;
}

// Without rowids and sorted, so books compare equal when the same rows are stored under other
// numbers. Identical rows each keep their entry.
QStringList bookRowTexts(const QString& path)
{
    QStringList texts = bookRows(path).values();
    texts.sort();
    return texts;
}

// Gives "ok" for a sound book, otherwise the first problem SQLite lists. A StoreError is turned
// into its message, so callers have one text to compare.
QString integrityCheck(const QString& path)
{
    if (!QFile::exists(path))
        return QStringLiteral("<no file>");
    try {
        ReadOnly raw(path);
        Statement st(raw.db, QStringLiteral("PRAGMA integrity_check"));
        return st.step() ? st.text(0) : QStringLiteral("<no result>");
    } catch (const StoreError& e) {
        return e.message();
    }
}

qint64 pragmaValue(const QString& path, const char* pragma)
{
    ReadOnly raw(path);
    Statement st(raw.db, QStringLiteral("PRAGMA %1").arg(QLatin1String(pragma)));
    return st.step() ? st.int64(0) : -1;
}

int pageType(const QByteArray& file, int pageSize, int page)
{
    // Page 1 begins with the 100-byte file header, and its type byte comes after that. With
    // 4096-byte pages, page 3 is read at 8192.
    const qsizetype at = qsizetype(page - 1) * pageSize + (page == 1 ? 100 : 0);
    // Unsigned, so a type byte can never look like the -1 for a page past the end.
    return at < file.size() ? static_cast<unsigned char>(file.at(at)) : -1;
}

} // namespace kinfile::test
