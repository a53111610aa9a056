// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Maintenance.h"

#include "ContactTable.h"
#include "Database.h"
#include "KeptCards.h"
#include "PrivateFiles.h"
#include "RecordSet.h"
#include "Salvage.h"
#include "Schema.h"
#include "StoreError.h"
#include "SyncState.h"
#include "TextFold.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kinfile {

namespace {

QString temporaryBeside(const QString& path, const char* what)
{
    return path + QStringLiteral(".%1-tmp").arg(QString::fromLatin1(what));
}

void removeQuietly(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Renames over any file of the new name, in one step.
void renameReplacing(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw StoreError(StoreErrorNumber::IoError,
                         StoreError::tr("%1 could not be renamed to %2: %3")
                             .arg(from, to, QString::fromLocal8Bit(strerror(errno))));
    (void)syncFolderOf(to); // a folder not synced stops nothing
}

sqlite3* openRaw(const QString& path, int flags)
{
    Database::configureEngine();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db,
                                   flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        try {
            Database::fail(db, rc, path);
        } catch (...) {
            sqlite3_close_v2(db);
            throw;
        }
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    Database::registerFunctions(db);
    return db;
}

struct RawCloser
{
    sqlite3* db;
    ~RawCloser() { sqlite3_close_v2(db); }
};

} // namespace

Result<void> syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    const bool ok = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!ok)
        return storeFailure(StoreErrorNumber::IoError,
                            StoreError::tr("%1 could not be written to the disk.").arg(path));
    return {};
}

Result<void> syncFolderOf(const QString& path)
{
    return syncFile(QFileInfo(path).absolutePath());
}

static void compactOrThrow(const QString& source, const QString& destination)
{
    using namespace StoreErrorNumber;
    if (!QFileInfo::exists(source))
        throw StoreError(FileNotFound, source);
    if (QFileInfo::exists(destination))
        throw StoreError(DatabaseExists, destination);

    const QString temporary = temporaryBeside(destination, "compact");
    removeQuietly(temporary);
    // The engine writes into an empty file that is there already: one open to the same
    // people as the file it is a copy of, and no others.
    createPrivateFile(temporary);
    copyModeAndOwner(source, temporary);
    bool keepsCards = false;
    try {
        sqlite3* db = openRaw(source, SQLITE_OPEN_READONLY);
        RawCloser closer{db};
        // Every page is read once, as in the soundness check: through a mapping of the file.
        Statement(db, QStringLiteral("PRAGMA mmap_size=1073741824")).execute();
        Statement cards(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' "
                                           "AND name = 'KeptCard'"));
        keepsCards = cards.step();
        cards.reset();
        Statement vacuum(db, QStringLiteral("VACUUM INTO ?1"));
        vacuum.bind(1, QVariant(temporary));
        vacuum.execute();
    } catch (const StoreError& e) {
        removeQuietly(temporary);
        throw StoreError(e.number(), StoreError::tr("Compacting %1: %2").arg(source, e.detail()));
    }
    // The copy may number the contacts anew; the cards kept beside them go along.
    try {
        if (keepsCards) {
            auto copy = Database::openOrThrow(temporary);
            KeptCards(*copy).followRowsOf(source);
        }
    } catch (const StoreError& e) {
        removeQuietly(temporary);
        throw StoreError(e.number(), StoreError::tr("Compacting %1: %2").arg(source, e.detail()));
    }
    if (!syncFile(temporary)) {
        removeQuietly(temporary);
        throw StoreError(IoError,
                         StoreError::tr("%1 could not be written to the disk.").arg(temporary));
    }
    try {
        renameReplacing(temporary, destination);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
}

namespace {

qint64 pragmaNumber(sqlite3* db, const char* name)
{
    Statement pragma(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    return pragma.step() ? pragma.int64(0) : -1;
}

// Reads the pages of a file that a connection has open, through the connection's own file:
// a second descriptor of the file, once closed, would release the locks the engine holds on
// it. Every offset is checked; a page that does not read makes the scan give up.
class PageReader
{
public:
    explicit PageReader(sqlite3* db)
    {
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &m_file) != SQLITE_OK ||
            !m_file || !m_file->pMethods)
            return;
        sqlite3_int64 size = 0;
        unsigned char header[100];
        if (m_file->pMethods->xFileSize(m_file, &size) != SQLITE_OK ||
            m_file->pMethods->xRead(m_file, header, sizeof header, 0) != SQLITE_OK)
            return;
        const int pageSize = (header[16] << 8) | header[17];
        m_pageSize = pageSize == 1 ? 65536 : pageSize;
        m_usable = m_pageSize - header[20];
        if (m_pageSize < 512 || m_usable < 480)
            return;
        m_pages = size / m_pageSize;
        m_buffer.resize(std::size_t(m_pageSize));
    }
    qint64 pages() const { return m_pages; }
    int usable() const { return m_usable; }
    // The page numbered from 1, valid until the next call; null when it cannot be read.
    const unsigned char* page(qint64 number)
    {
        if (number < 1 || number > m_pages ||
            m_file->pMethods->xRead(m_file, m_buffer.data(), m_pageSize,
                                    (number - 1) * m_pageSize) != SQLITE_OK)
            return nullptr;
        return m_buffer.data();
    }

private:
    sqlite3_file* m_file = nullptr;
    std::vector<unsigned char> m_buffer;
    int m_pageSize = 0;
    int m_usable = 0;
    qint64 m_pages = 0;
};

// A varint at p, within end; false when it runs past the end.
bool readVarint(const unsigned char*& p, const unsigned char* end, quint64& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (p >= end)
            return false;
        const unsigned char c = *p++;
        if (i == 8) {
            value = (value << 8) | c;
            return true;
        }
        value = (value << 7) | (c & 0x7F);
        if (!(c & 0x80))
            return true;
    }
    return true;
}

// True when no text field of any row of the table rooted at `root` holds more bytes than its
// field has characters (a character is at least one byte, so no length check of the table can
// fail), read from each record's header; false when one does or the pages do not read as a
// table.
bool textsFitTheirFields(PageReader& file, qint64 root)
{
    std::vector<int> sizes;
    for (const PersonFieldSpec& f : PersonFields)
        sizes.push_back(f.type == FieldType::Text ? f.size : -1);
    // The header is read no further than the last text field.
    while (!sizes.empty() && sizes.back() < 0)
        sizes.pop_back();
    std::vector<std::pair<qint64, int>> stack{{root, 0}};
    qint64 visited = 0;
    while (!stack.empty()) {
        const auto [number, depth] = stack.back();
        stack.pop_back();
        const unsigned char* page = file.page(number);
        if (!page || depth > 40 || ++visited > file.pages())
            return false;
        const unsigned char* end = page + file.usable();
        const unsigned char* header = page + (number == 1 ? 100 : 0);
        const int type = header[0];
        if (type != 0x05 && type != 0x0D)
            return false;
        const int cells = (header[3] << 8) | header[4];
        const unsigned char* pointers = header + (type == 0x05 ? 12 : 8);
        if (pointers + 2 * cells > end)
            return false;
        if (type == 0x05)
            stack.push_back(
                {qint64(quint32(header[8] << 24 | header[9] << 16 | header[10] << 8 | header[11])),
                 depth + 1});
        for (int c = 0; c < cells; ++c) {
            const int offset = (pointers[2 * c] << 8) | pointers[2 * c + 1];
            const unsigned char* p = page + offset;
            if (offset < 8 || p + 4 > end)
                return false;
            if (type == 0x05) {
                stack.push_back(
                    {qint64(quint32(p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3])), depth + 1});
                continue;
            }
            quint64 payload = 0;
            quint64 rowid = 0;
            quint64 headerSize = 0;
            if (!readVarint(p, end, payload) || !readVarint(p, end, rowid))
                return false;
            const unsigned char* record = p;
            if (!readVarint(p, end, headerSize) || headerSize > payload ||
                headerSize > quint64(end - record))
                return false;
            const unsigned char* headerEnd = record + headerSize;
            for (const int size : sizes) {
                // Nearly every type is one byte.
                quint64 serial = 0;
                if (p < headerEnd && *p < 0x80)
                    serial = *p++;
                else if (!readVarint(p, headerEnd, serial))
                    return false;
                if (size < 0 || serial == 0)
                    continue;
                // Texts are odd from 13 up, blobs even from 12; a number needs a closer look.
                if (serial < 12 || (serial - 12) / 2 > quint64(size))
                    return false;
            }
        }
    }
    return true;
}

// The same verdict as the full check below, for a book whose tables are this program's own,
// at about half its cost: read-only, the engine checks the pages, keys and types but not the
// length of each text, which takes most of the time when it calls length() eleven times a
// row; kf_fits then shows that none of them can be too long. False when the book is not
// certainly sound, for the full check to give its verdict in its own words.
bool certainlySound(const QString& file)
{
    try {
        sqlite3* db = openRaw(file, SQLITE_OPEN_READONLY);
        RawCloser closer{db};
        // The check reads every page once: through a mapping of the file, that takes a third
        // less time than a read of each page into the engine's cache.
        Statement(db, QStringLiteral("PRAGMA mmap_size=1073741824")).execute();
        // One snapshot of the file for every step.
        Statement(db, QStringLiteral("BEGIN")).execute();
        // The table of contacts as this program makes it, and no other table with a check of
        // its own that only the full check would run.
        bool person = false;
        qint64 root = 0;
        Statement schema(db, QStringLiteral("SELECT name, sql, rootpage FROM sqlite_master "
                                            "WHERE type = 'table'"));
        while (schema.step()) {
            const QString sql = schema.text(1);
            if (schema.text(0) == QLatin1String(PersonTable)) {
                person = sql == personTableSql();
                root = schema.int64(2);
            } else if (sql.contains(QLatin1String("CHECK"), Qt::CaseInsensitive)) {
                return false;
            }
        }
        if (!person)
            return false;
        // A book that the full check's open would change first (a log to move into the file,
        // indexes of an older text order to rebuild) is left to it.
        if (pragmaNumber(db, "application_id") != KinfileApplicationId ||
            pragmaNumber(db, "user_version") != TextOrderVersion)
            return false;
        {
            Statement mode(db, QStringLiteral("PRAGMA journal_mode"));
            if (!mode.step() ||
                mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0)
                return false;
        }
        {
            Statement check(db, QStringLiteral("PRAGMA quick_check(1)"));
            if (!check.step() || check.text(0) != QLatin1String("ok"))
                return false;
        }
        // The snapshot holds every writer off, so the file on the disk is what was checked.
        PageReader pages(db);
        return textsFitTheirFields(pages, root);
    } catch (const StoreError&) {
        return false;
    }
}

} // namespace

Result<void> isSoundContactDatabase(const QString& file)
{
    if (certainlySound(file))
        return {};
    try {
        auto db = Database::openOrThrow(file);
        const TableInfo table = db->tableOrThrow(QString::fromLatin1(PersonTable));
        bool layout = table.fields.size() == qsizetype(PersonFields.size());
        for (qsizetype i = 0; layout && i < table.fields.size(); ++i)
            layout = table.fields.at(i).name.compare(
                         QString::fromLatin1(PersonFields[std::size_t(i)].name),
                         Qt::CaseInsensitive) == 0;
        if (layout && table.primaryKey != QList<int>{2, 0, 8, 4})
            layout = false;
        if (!layout)
            throw StoreError(
                StoreErrorNumber::InvalidDefinition,
                StoreError::tr("The table of contacts does not have the fields and key "
                               "of a contact book."));
        Statement check(db->handle(), QStringLiteral("PRAGMA quick_check(1)"));
        if (!check.step() || check.text(0) != QLatin1String("ok"))
            throw StoreError(StoreErrorNumber::Damaged, check.text(0));
        return {};
    } catch (const StoreError& e) {
        return failureOf(e);
    }
}

namespace {

// The field of the book that a column of another layout fills, by name; -1 for none.
int fieldNamed(const QString& column)
{
    for (std::size_t i = 0; i < PersonFields.size(); ++i) {
        if (column.compare(QString::fromLatin1(PersonFields[i].name), Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

const int CommentsField = 11;

qsizetype characters(const QString& text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        n += !text.at(i).isLowSurrogate();
    return n;
}

QString firstCharacters(const QString& text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype n = 0; i < text.size() && n < count; ++n)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    return text.left(i);
}

// A row as the book holds it, from a row of the table with these columns: every value that
// has a field of its own goes there; every other one, and every text too long for its field,
// goes whole into Comments as a line that names its column.
QVariantList contactRow(const QStringList& columns, const QVariantList& values,
                        const QList<int>& lost, RepairResult& result)
{
    QVariantList out(qsizetype(PersonFields.size()));
    QStringList lines;
    // A contact that came back in part says which of its fields could not be read.
    if (!lost.isEmpty()) {
        QStringList names;
        for (int column : lost) {
            const int field = fieldNamed(columns.value(column));
            names.append(field >= 0 ? QString::fromLatin1(PersonFields[std::size_t(field)].name)
                                    : columns.value(column));
        }
        //: A line of the repaired contact's Comments, followed by the names of its fields.
        lines.append(
            QCoreApplication::translate("kinfile::RepairDatabase", "Not read by Repair: %1")
                .arg(names.join(QStringLiteral(", "))));
        ++result.inPart;
    } else {
        ++result.whole;
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QVariant v = values.value(i);
        const int field = fieldNamed(columns.at(i));
        if (field >= 0) {
            out[field] = v;
        } else if (!v.isNull() && !v.toString().isEmpty()) {
            lines.append(columns.at(i) + QStringLiteral(": ") + v.toString());
            ++result.columnsKept;
        }
    }
    for (std::size_t i = 0; i < PersonFields.size(); ++i) {
        QVariant& v = out[qsizetype(i)];
        if (!v.isNull() && v.toString().isEmpty())
            v = QVariant();
        const int size = PersonFields[i].size;
        if (size > 0 && !v.isNull() && characters(v.toString()) > size) {
            lines.append(QString::fromLatin1(PersonFields[i].name) + QStringLiteral(": ") +
                         v.toString());
            v = firstCharacters(v.toString(), size);
            ++result.textsKept;
        }
    }
    if (!lines.isEmpty()) {
        const QString comments = out.at(CommentsField).toString();
        out[CommentsField] = (comments.isEmpty() ? QString() : comments + QLatin1Char('\n')) +
                             lines.join(QLatin1Char('\n'));
    }
    for (const char* key : PrimeIndexFields) {
        const int field = fieldNamed(QString::fromLatin1(key));
        if (out.at(field).isNull())
            out[field] = QStringLiteral(" ");
    }
    return out;
}

QString keyText(const QVariantList& values)
{
    QStringList parts;
    for (const char* key : PrimeIndexFields)
        parts.append(values.at(fieldNamed(QString::fromLatin1(key))).toString().toCaseFolded());
    return parts.join(QChar(0x1F));
}

// What the engine itself reads of a file: the tables it lists, and Person by column name.
struct EngineRead
{
    bool opened = false;
    QString person;        // the table's name as the file spells it; empty when absent
    QStringList columns;   // Person's columns; empty when unknown
    bool rowsRead = false; // every row of Person was read
    QList<SalvagedRow> rows;
    QStringList otherTables;
};

EngineRead readWithEngine(const QString& file)
{
    EngineRead out;
    sqlite3* db = nullptr;
    try {
        db = openRaw(file, SQLITE_OPEN_READONLY);
    } catch (const StoreError&) {
        return out;
    }
    RawCloser closer{db};
    try {
        Statement tables(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
        while (tables.step()) {
            const QString name = tables.text(0);
            if (name.compare(QString::fromLatin1(PersonTable), Qt::CaseInsensitive) == 0)
                out.person = name;
            else if (!name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive))
                out.otherTables.append(name);
        }
        out.opened = true;
        if (out.person.isEmpty())
            return out;
        Statement columns(db, QStringLiteral("SELECT name FROM pragma_table_info(?1)"));
        columns.bind(1, QVariant(out.person));
        while (columns.step())
            out.columns.append(columns.text(0));
        QStringList quoted;
        for (const QString& c : out.columns)
            quoted.append(quoteIdentifier(c));
        Statement scan(db, QStringLiteral("SELECT rowid, %1 FROM %2")
                               .arg(quoted.join(QLatin1Char(',')), quoteIdentifier(out.person)));
        while (scan.step()) {
            SalvagedRow row;
            row.rowid = scan.int64(0);
            for (int i = 0; i < out.columns.size(); ++i)
                row.values.append(scan.value(i + 1));
            out.rows.append(row);
        }
        out.rowsRead = true;
    } catch (const StoreError&) {
        out.rows.clear();
    }
    return out;
}

// A declared type as plain words and an optional size, else none: the new table is written
// from what the engine reports of the old one, never from SQL text found in the file.
QString plainType(const QString& type)
{
    static const QRegularExpression plain(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_ ]*(\\(\\s*[+-]?\\d+\\s*(,\\s*[+-]?\\d+\\s*)?\\))?$"));
    return plain.match(type).hasMatch() ? type : QString();
}

// Copies a table of the old file into the new one: its columns, primary key, plain indexes and
// every row, values as they were. False, with nothing of it left in the new file, when the old
// table cannot be read whole.
bool copyTable(sqlite3* from, sqlite3* to, const QString& table)
{
    const QString q = quoteIdentifier(table);
    try {
        QStringList columns;
        QStringList definitions;
        QMap<int, QString> key;
        {
            Statement info(from,
                           QStringLiteral("SELECT name, type, pk FROM pragma_table_info(?1)"));
            info.bind(1, QVariant(table));
            while (info.step()) {
                const QString name = quoteIdentifier(info.text(0));
                columns.append(name);
                const QString type = plainType(info.text(1));
                definitions.append(type.isEmpty() ? name : name + QLatin1Char(' ') + type);
                if (info.int64(2) > 0)
                    key.insert(int(info.int64(2)), name);
            }
        }
        if (columns.isEmpty())
            return false;
        if (!key.isEmpty())
            definitions.append(
                QStringLiteral("PRIMARY KEY (%1)").arg(key.values().join(QLatin1Char(','))));
        Statement(to,
                  QStringLiteral("CREATE TABLE %1 (%2)").arg(q, definitions.join(QLatin1Char(','))))
            .execute();

        QStringList marks;
        for (int i = 1; i <= columns.size(); ++i)
            marks.append(QStringLiteral("?%1").arg(i));
        const QByteArray select =
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QLatin1Char(',')), q).toUtf8();
        const QByteArray insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(q, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                .toUtf8();
        sqlite3_stmt* read = nullptr;
        sqlite3_stmt* write = nullptr;
        int rc = sqlite3_prepare_v2(from, select.constData(), -1, &read, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_prepare_v2(to, insert.constData(), -1, &write, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int i = 0; i < int(columns.size()); ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            rc = sqlite3_step(write);
            sqlite3_reset(write);
            rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        }
        sqlite3_finalize(read);
        sqlite3_finalize(write);
        if (rc != SQLITE_DONE)
            throw StoreError(StoreErrorNumber::Damaged, table);

        // Indexes on plain columns come along; those on expressions are the file's own business.
        Statement indexes(
            from, QStringLiteral(
                      "SELECT name, \"unique\" FROM pragma_index_list(?1) WHERE origin = 'c'"));
        indexes.bind(1, QVariant(table));
        while (indexes.step()) {
            const QString index = indexes.text(0);
            QStringList indexed;
            bool plain = true;
            Statement parts(
                from, QStringLiteral("SELECT cid, name FROM pragma_index_info(?1) ORDER BY seqno"));
            parts.bind(1, QVariant(index));
            while (parts.step()) {
                plain = plain && parts.int64(0) >= 0;
                indexed.append(quoteIdentifier(parts.text(1)));
            }
            if (plain && !indexed.isEmpty())
                Statement(to, QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                                  .arg(indexes.int64(1) ? QStringLiteral("UNIQUE ") : QString(),
                                       quoteIdentifier(index), q, indexed.join(QLatin1Char(','))))
                    .execute();
        }
        return true;
    } catch (const StoreError&) {
        sqlite3_exec(to, QStringLiteral("DROP TABLE IF EXISTS %1").arg(q).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        return false;
    }
}

// A name beside the book for the file as it was: "kinfile-damaged.mdb", then "-damaged-2", ...
QString damagedName(const QString& book)
{
    const QFileInfo info(book);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                         QStringLiteral("-damaged");
    QString name = stem + suffix;
    for (int n = 2; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = stem + QStringLiteral("-%1").arg(n) + suffix;
    return name;
}

// A copy of a file's bytes, each write checked, so that a full disk shows as a failure and
// never as a short copy.
bool copyWhole(const QString& from, const QString& to)
{
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) ||
        !out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (out.write(chunk.constData(), n) != n)
            return false;
    }
}

// Gives the file as it was a second name, so that the book's own name can take the new file
// in one step and the old one is never the only thing lost. A link when the file system has
// them, else a copy.
void keepDamagedCopy(const QString& book, const QString& copy)
{
    const QByteArray from = QFile::encodeName(book);
    const QByteArray to = QFile::encodeName(copy);
    if (::link(from.constData(), to.constData()) != 0) {
        if (!createPrivateFile(copy) || !copyWhole(book, copy) || !syncFile(copy)) {
            QFile::remove(copy);
            throw StoreError(
                StoreErrorNumber::IoError,
                StoreError::tr(
                    "The damaged file %1 could not be kept as %2, so it has been left as it "
                    "was.")
                    .arg(book, copy));
        }
        copyModeAndOwner(book, copy);
    }
    // A journal or write-ahead log belongs to the file as it was, never to the new one: left
    // beside the rebuilt book, the engine would take it for that book's at its next open.
    QStringList moved;
    for (const char* companion : {"-journal", "-wal"}) {
        const QString name = book + QString::fromLatin1(companion);
        const QString kept = copy + QString::fromLatin1(companion);
        if (!QFileInfo::exists(name))
            continue;
        if (QFile::rename(name, kept)) {
            moved.append(QString::fromLatin1(companion));
        } else {
            for (const QString& back : moved)
                QFile::rename(copy + back, book + back);
            QFile::remove(copy);
            throw StoreError(StoreErrorNumber::IoError,
                             StoreError::tr("%1 could not be renamed to %2, so the damaged file "
                                            "has been left as it was.")
                                 .arg(name, kept));
        }
    }
    QFile::remove(book + QStringLiteral("-shm"));
    (void)syncFolderOf(copy); // a folder not synced stops nothing
}

} // namespace

QString resolveBookPath(const QString& path)
{
    QString current = path;
    // A bounded walk, as a loop of links never ends.
    for (int hops = 0; hops < 40; ++hops) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        QString target = info.symLinkTarget();
        if (target.isEmpty())
            return current;
        current = QDir::cleanPath(target);
    }
    return current;
}

static RepairResult repairOrThrow(const QString& file, const std::function<void()>& beforeRename)
{
    using namespace StoreErrorNumber;
    const QString book = resolveBookPath(file);
    if (!QFileInfo::exists(book))
        throw StoreError(FileNotFound, file);
    RepairResult result;

    // A sound file only has its indexes rebuilt. When that fails (an index that was built
    // with another text order may hold keys that are the same in ours), it is rebuilt from
    // its rows like a damaged one.
    if (isSoundContactDatabase(book)) {
        try {
            auto db = Database::openOrThrow(book);
            db->execute(QStringLiteral("REINDEX"));
            Statement count(db->handle(), QStringLiteral("SELECT count(*) FROM Person"));
            count.step();
            result.contacts = count.int64(0);
            return result;
        } catch (const StoreError&) {
        }
    }

    // What the engine reads is taken as it reads it; only what it cannot read is salvaged.
    EngineRead engine = readWithEngine(book);
    QStringList columns = engine.columns;
    QList<SalvagedRow> rows = engine.rows;
    if (!engine.rowsRead) {
        if (columns.isEmpty()) {
            for (const PersonFieldSpec& f : PersonFields)
                columns.append(QString::fromLatin1(f.name));
        }
        QFile in(book);
        if (!in.open(QIODevice::ReadOnly))
            throw StoreError(
                IoError, StoreError::tr("%1 could not be read: %2").arg(book, in.errorString()));
        const QByteArray bytes = in.readAll();
        in.close();
        const QString table =
            engine.person.isEmpty() ? QString::fromLatin1(PersonTable) : engine.person;
        const SalvageResult salvage = salvageRows(bytes, int(columns.size()), table);
        rows = salvage.rows;
        int partial = 0;
        QSet<qint64> read;
        for (const SalvagedRow& row : std::as_const(rows)) {
            read.insert(row.rowid);
            partial += row.lost.isEmpty() ? 0 : 1;
        }
        // A contact whose row is lost whole still has its key in the key index: it comes back
        // with that, and says what was lost.
        QList<int> keyColumns;
        for (const char* key : PrimeIndexFields) {
            qsizetype found = -1;
            for (qsizetype i = 0; i < columns.size() && found < 0; ++i) {
                if (columns.at(i).compare(QString::fromLatin1(key), Qt::CaseInsensitive) == 0)
                    found = i;
            }
            keyColumns.append(int(found));
        }
        int fromIndex = 0;
        if (!keyColumns.contains(-1)) {
            for (const SalvagedKey& key : salvageKeys(bytes, int(keyColumns.size()), table)) {
                if (read.contains(key.rowid))
                    continue;
                SalvagedRow row;
                row.rowid = key.rowid;
                row.values = QVariantList(columns.size());
                for (qsizetype i = 0; i < keyColumns.size(); ++i)
                    row.values[keyColumns.at(i)] = key.values.value(i);
                for (int c = 0; c < int(columns.size()); ++c)
                    if (!keyColumns.contains(c))
                        row.lost.append(c);
                rows.append(row);
                read.insert(key.rowid);
                ++fromIndex;
            }
        }
        // Cells of which nothing could be read, less those the key index brought back.
        result.lost = std::max(0, salvage.damagedCells - partial - fromIndex);
        result.salvaged = rows.size();
    }
    if (rows.isEmpty())
        throw StoreError(
            engine.opened ? Damaged : NotADatabase,
            StoreError::tr("No contact could be read from %1, so it has been left as it was.")
                .arg(QDir::toNativeSeparators(book)));

    // Rebuilt from scratch beside the damaged file, then put in its place.
    const QString temporary = temporaryBeside(book, "repair");
    removeQuietly(temporary);
    try {
        createContactBookOrThrow(temporary);
        sqlite3* db = openRaw(temporary, SQLITE_OPEN_READWRITE);
        RawCloser closer{db};
        Statement(db, QStringLiteral("BEGIN")).execute();
        Statement insert(
            db, QStringLiteral("INSERT INTO Person (rowid, FName, MI, LName, Address, City, "
                               "State, Zip, Email, AC, DPhone, VPhone, Comments) "
                               "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12,?13)"));
        QSet<qint64> rowids;
        QSet<QString> keys;
        const int city = 4;
        for (const SalvagedRow& row : rows) {
            // A rowid read twice (one of the two from a damaged cell): both rows are kept,
            // the second under a new rowid.
            const bool freshRowid = rowids.contains(row.rowid);
            QVariantList values = contactRow(columns, row.values, row.lost, result);
            // A repeated key gets the smallest change that makes it unique: a number after
            // the city, within the city's size.
            QString key = keyText(values);
            for (int n = 2; keys.contains(key); ++n) {
                const QString suffix = QStringLiteral(" %1").arg(n);
                const QString c = values.at(city).toString();
                const int room = PersonFields[city].size - int(suffix.size());
                values[city] = firstCharacters(c, std::max(0, room)) + suffix;
                key = keyText(values);
            }
            insert.reset();
            if (freshRowid)
                insert.bind(1, QVariant());
            else
                insert.bind(1, row.rowid);
            for (int i = 0; i < values.size(); ++i)
                insert.bind(i + 2, values.at(i));
            insert.execute();
            rowids.insert(freshRowid ? sqlite3_last_insert_rowid(db) : row.rowid);
            keys.insert(key);
            ++result.contacts;
        }
        // The other tables, where the engine reads them.
        if (!engine.otherTables.isEmpty()) {
            sqlite3* old = openRaw(book, SQLITE_OPEN_READONLY);
            RawCloser oldCloser{old};
            for (const QString& table : engine.otherTables) {
                if (copyTable(old, db, table))
                    result.tablesKept.append(table);
                else
                    result.tablesLost.append(table);
            }
        }
        Statement(db, QStringLiteral("COMMIT")).execute();
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
    // The link between contacts and their cards on a server, as far as it can be read; a
    // sync without it still finds each contact by its key.
    try {
        SyncStore::copyState(file, temporary);
    } catch (const StoreError&) {
    }
    // The cards contacts came from, moved to their contacts where rows were renumbered.
    try {
        auto rebuilt = Database::openOrThrow(temporary);
        KeptCards cards(*rebuilt);
        cards.copyFrom(file);
        cards.relink();
    } catch (const StoreError&) {
    }
    if (!syncFile(temporary)) {
        removeQuietly(temporary);
        throw StoreError(IoError,
                         StoreError::tr("%1 could not be written to the disk.").arg(temporary));
    }
    // The rebuilt book is open to the same people as the book was.
    copyModeAndOwner(book, temporary);
    result.damagedCopy = damagedName(book);
    try {
        keepDamagedCopy(book, result.damagedCopy);
        if (beforeRename)
            beforeRename();
        renameReplacing(temporary, book);
    } catch (...) {
        removeQuietly(temporary);
        throw;
    }
    return result;
}

QString backupPathOf(const QString& databasePath)
{
    // Beside the file itself: a book reached through a link keeps its backup in its own folder.
    return QFileInfo(resolveBookPath(databasePath)).absolutePath() + QStringLiteral("/kinfile.bak");
}

static bool restoreOrThrow(const QString& databasePath, const QString& backupPath)
{
    const QString book = resolveBookPath(databasePath);
    if (QFileInfo::exists(book) || !QFileInfo::exists(backupPath) ||
        !isSoundContactDatabase(backupPath))
        return false;
    // The backup is the book as it was: it takes the book's name back, which needs no room on
    // the disk. A copy only where a rename cannot work (another file system).
    if (std::rename(QFile::encodeName(backupPath).constData(),
                    QFile::encodeName(book).constData()) == 0) {
        (void)syncFolderOf(book); // a folder not synced stops nothing
        return true;
    }
    const QString temporary = book + QStringLiteral(".restore-tmp");
    QFile::remove(temporary);
    createPrivateFile(temporary);
    copyModeAndOwner(backupPath, temporary);
    if (!copyWhole(backupPath, temporary) || !syncFile(temporary)) {
        QFile::remove(temporary);
        throw StoreError(StoreErrorNumber::IoError,
                         StoreError::tr("%1 could not be copied to %2.").arg(backupPath, book));
    }
    if (!QFile::rename(temporary, book)) {
        QFile::remove(temporary);
        throw StoreError(StoreErrorNumber::IoError,
                         StoreError::tr("%1 could not be renamed to %2.").arg(temporary, book));
    }
    (void)syncFolderOf(book); // a folder not synced stops nothing
    return true;
}

Result<void> CompactDatabase(const QString& source, const QString& destination)
{
    return catchingStoreError([&] { compactOrThrow(source, destination); });
}

Result<RepairResult> RepairDatabase(const QString& file, const std::function<void()>& beforeRename)
{
    return catchingStoreError([&] { return repairOrThrow(file, beforeRename); });
}

Result<bool> restoreBookFromBackup(const QString& databasePath, const QString& backupPath)
{
    return catchingStoreError([&] { return restoreOrThrow(databasePath, backupPath); });
}

} // namespace kinfile
