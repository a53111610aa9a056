// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Database.h"

#include "KeyOrder.h"
#include "LikePattern.h"
#include "StoreError.h"
#include "TextFold.h"
#include "TextOrderFunctions.h"
#include "Utf8Text.h"

#include <QFileInfo>

#include <sqlite3.h>

namespace kinfile {

// ---- Statement ----------------------------------------------------------------------------

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &m_stmt, nullptr);
    // When preparing fails the engine leaves the statement null, so nothing is left to finalize
    // although the destructor does not run after this throw.
    if (rc != SQLITE_OK)
        Database::fail(db, rc, QStringLiteral("preparing a query"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

// Only int and qint64 values are bound as integers; any other value that is not null goes in as
// the text toString() gives.
Statement& Statement::bind(int index, const QVariant& value)
{
    int rc;
    if (value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
        rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
    } else {
        const QByteArray utf8 = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes the engine copy the bytes, since utf8 is gone at the end of this
        // block. QByteArray never gives a null pointer, so an empty text is bound as text and not
        // as NULL.
        rc = sqlite3_bind_text64(m_stmt, index, utf8.constData(),
                                 static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        Database::fail(m_db, rc, QStringLiteral("binding a value"));
    return *this;
}

Statement& Statement::bind(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        Database::fail(m_db, rc, QStringLiteral("binding a value"));
    return *this;
}

Statement& Statement::bindUtf8(int index, const QByteArray& text)
{
    const int rc = sqlite3_bind_text64(m_stmt, index, text.constData(),
                                       static_cast<sqlite3_uint64>(text.size()), SQLITE_TRANSIENT,
                                       SQLITE_UTF8);
    if (rc != SQLITE_OK)
        Database::fail(m_db, rc, QStringLiteral("binding a value"));
    return *this;
}

// The pointer travels under the tag kf_counter, and visitFunction gets it back only by asking for
// that same tag. No destructor is passed: the caller keeps ownership, and the counter must live
// for as long as the statement may use it.
Statement& Statement::bindCounter(int index, VisitCounter* counter)
{
    const int rc = sqlite3_bind_pointer(m_stmt, index, counter, "kf_counter", nullptr);
    if (rc != SQLITE_OK)
        Database::fail(m_db, rc, QStringLiteral("binding a counter"));
    return *this;
}

Statement& Statement::bindPattern(int index, const LikePattern* pattern)
{
    // The engine takes a plain void pointer, hence the cast. As with the counter, the pattern
    // stays the caller's and must outlive its use by the statement.
    const int rc = sqlite3_bind_pointer(m_stmt, index, const_cast<LikePattern*>(pattern),
                                        "kf_pattern", nullptr);
    if (rc != SQLITE_OK)
        Database::fail(m_db, rc, QStringLiteral("binding a pattern"));
    return *this;
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Resetting ends the failed run, so it holds no locks while the exception travels. The error
    // message stays on the connection for fail() to read.
    sqlite3_reset(m_stmt);
    Database::fail(m_db, rc, QString());
}

// The engine's own reset keeps the bound values. They are cleared here too, so every parameter
// must be bound again before the next run or it counts as NULL.
void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

void Statement::execute()
{
    while (step()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

qint64 Statement::int64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

const unsigned char* Statement::utf8(int column, std::size_t& length) const
{
    // The text is asked for before its length, because fetching it may convert the value and so
    // change the byte count. The pointer holds only until the next step, reset or destruction of
    // the statement; for NULL it is null and the length 0.
    const unsigned char* text = sqlite3_column_text(m_stmt, column);
    length = static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column));
    return text;
}

QString Statement::text(int column) const
{
    std::size_t length = 0;
    const unsigned char* t = utf8(column, length);
    return textFromUtf8(
        QByteArrayView(reinterpret_cast<const char*>(t), static_cast<qsizetype>(length)));
}

// NULL becomes an invalid QVariant and everything else a text, even a number; int64() is the way
// to read an integer as one.
QVariant Statement::value(int column) const
{
    if (isNull(column))
        return QVariant();
    return QVariant(text(column));
}

// ---- Collation and Like ---------------------------------------------------------------------

namespace {

// kf_visit(counter): counts the rows a scan passes over, and is always true.
void visitFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (auto* counter =
            static_cast<Statement::VisitCounter*>(sqlite3_value_pointer(argv[0], "kf_counter"))) {
        // With a budget of 3, three rows pass and the fourth raises the error, which ends the
        // query and leaves step() as a StoreError. Without a bound counter the function only
        // returns 1.
        if (++counter->count > counter->budget) {
            sqlite3_result_error(context, "the walk has used its budget", -1);
            return;
        }
    }
    sqlite3_result_int(context, 1);
}

int errorNumberFor(int rc)
{
    using namespace StoreErrorNumber;
    // An extended code carries its primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE is 2067,
    // and 2067 & 0xFF is 19, SQLITE_CONSTRAINT. The inner switch needs the whole code to tell the
    // constraints apart, so a bare SQLITE_CONSTRAINT ends as EngineFailure.
    switch (rc & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Locked;
    case SQLITE_FULL:
        return DiskFull;
    case SQLITE_IOERR:
        return IoError;
    case SQLITE_CORRUPT:
        return Damaged;
    case SQLITE_NOTADB:
        return NotADatabase;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return ReadOnly;
    case SQLITE_CONSTRAINT:
        switch (rc) {
        case SQLITE_CONSTRAINT_PRIMARYKEY:
        case SQLITE_CONSTRAINT_UNIQUE:
            return DuplicateKey;
        case SQLITE_CONSTRAINT_NOTNULL:
            return KeyFieldNull;
        case SQLITE_CONSTRAINT_CHECK:
            return TextTooLong;
        default:
            return EngineFailure;
        }
    default:
        return EngineFailure;
    }
}

} // namespace

void Database::configureEngine()
{
    // Memory statistics would take a global lock on every allocation; nothing reads them.
    static const bool configured = [] {
        // The engine accepts this setting only before it is initialized, so it has to come before
        // any other call that starts the engine. The static makes it run once per process.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    Q_UNUSED(configured);
}

// Functions belong to one connection, so each newly opened one needs this before a statement that
// uses them is prepared.
void Database::registerFunctions(sqlite3* db)
{
    registerTextOrder(db);
    sqlite3_create_function(db, "kf_visit", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                            visitFunction, nullptr, nullptr);
}

void Database::fail(sqlite3* db, int rc, const QString& context)
{
    // sqlite3_errmsg describes the latest call on the connection, so this must run before anything
    // else uses it. Without a connection the general text for rc is used.
    QString detail =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!context.isEmpty())
        detail = context + QStringLiteral(": ") + detail;
    throw StoreError(errorNumberFor(rc), detail);
}

// ---- Database -----------------------------------------------------------------------------------

Database::Database(sqlite3* db, QString path) : m_db(db), m_path(std::move(path)) {}

Database::~Database()
{
    close();
}

void Database::close()
{
    if (m_db) {
        // With sqlite3_close_v2 a connection that still has statements stays alive inside the
        // engine until the last of them is finalized. A second close() does nothing.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

// Every use of the connection through here after close() becomes a NotOpen error naming the file,
// instead of a null pointer handed to the engine.
sqlite3* Database::handle() const
{
    if (!m_db)
        throw StoreError(StoreErrorNumber::NotOpen, m_path);
    return m_db;
}

Result<std::unique_ptr<Database>> Database::open(const QString& path, const OpenOptions& options)
{
    return catchingStoreError([&] { return openOrThrow(path, options); });
}

std::unique_ptr<Database> Database::openOrThrow(const QString& path, const OpenOptions& options)
{
    using namespace StoreErrorNumber;
    const QFileInfo info(path);
    if (!info.exists())
        throw StoreError(FileNotFound, path);
    if (!info.isFile())
        throw StoreError(NotADatabase, StoreError::tr("%1 is not a file.").arg(path));

    configureEngine();
    // A save writes a journal beside the book, so a folder that cannot be written makes a
    // book that cannot be changed. The engine is asked rather than the file system, so that
    // the answer is the one its writes would meet.
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    // Stays 1 if there is no file system layer to ask; a check that itself fails counts as not
    // writable.
    int folderWritable = 1;
    const QByteArray folder = info.absolutePath().toUtf8();
    if (vfs && vfs->xAccess(vfs, folder.constData(), SQLITE_ACCESS_READWRITE, &folderWritable) !=
                   SQLITE_OK)
        folderWritable = 0;
    sqlite3* raw = nullptr;
    const QByteArray name = path.toUtf8();
    // No flag for creating a file is given, so opening never makes a new book. NOMUTEX leaves out
    // the connection's own locking: two threads must not use one connection at the same time.
    const int flags =
        (folderWritable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(name.constData(), &raw, flags, nullptr);
    // The engine usually hands back a connection even when opening fails. It gets its owner before
    // rc is checked, so the throw below closes it.
    std::unique_ptr<Database> db(new Database(raw, path));
    // errorNumberFor would turn SQLITE_CANTOPEN into ReadOnly; a file that cannot be opened at all
    // is reported as IoError instead.
    if (rc != SQLITE_OK)
        fail(raw, rc == SQLITE_CANTOPEN ? SQLITE_IOERR : rc, path);
    // A file that may only be read is opened for reading by the engine itself.
    db->m_readOnly = sqlite3_db_readonly(raw, "main") == 1;
    // Needed by errorNumberFor, which can report DuplicateKey, KeyFieldNull and TextTooLong only
    // from extended codes.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, options.busyTimeoutMs);
    registerFunctions(raw);

    // Reading the schema is what tells a database from any other file, and what meets a
    // lock held by another program. The probe is done before the journal mode is set: the
    // engine changes a mode only with no statement open.
    try {
        {
            Statement probe(raw, QStringLiteral("SELECT count(*) FROM sqlite_master"));
            probe.step();
        }
        // The steps below may write to the file, so a book open for reading only is finished here.
        if (db->m_readOnly)
            return db;
        // A book left in WAL mode by another tool: the rows still in its log are moved into
        // the file first, then the log goes.
        {
            Statement mode(raw, QStringLiteral("PRAGMA journal_mode"));
            const bool wal =
                mode.step() && mode.text(0).compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0;
            // Ends the query, whose row is still pending, before the checkpoint runs; its answer
            // is already in wal.
            mode.reset();
            if (wal)
                db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        db->execute(QStringLiteral("PRAGMA journal_mode=DELETE"));
        db->execute(QStringLiteral("PRAGMA synchronous=FULL"));
        db->rebuildIndexesIfStale();
    } catch (const StoreError& e) {
        // Keeps the error number, so callers can still tell a locked book from a damaged one, and
        // puts the path before the detail.
        throw StoreError(e.number(), path + QStringLiteral(": ") + e.detail());
    }
    return db;
}

void Database::requireWritable() const
{
    if (m_readOnly)
        throw StoreError(StoreErrorNumber::ReadOnly,
                         StoreError::tr("%1 is open for reading only: the file or its folder "
                                        "cannot be written.")
                             .arg(m_path));
}

// An index is stored in the order its collation gave when it was written. If that order changes,
// lookups would miss entries, so user_version records the order in use and any difference from
// TextOrderVersion, higher or lower, causes a rebuild.
void Database::rebuildIndexesIfStale()
{
    Statement id(m_db, QStringLiteral("PRAGMA application_id"));
    if (!id.step() || id.int64(0) != KinfileApplicationId)
        return; // not one of ours: never written here
    Statement version(m_db, QStringLiteral("PRAGMA user_version"));
    if (!version.step() || version.int64(0) == TextOrderVersion)
        return;
    // The rebuild and the new version number are committed together; after an interruption the old
    // number is still there and the next opening starts again. BEGIN stands outside the try
    // because, if it fails, there is nothing to roll back.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        execute(QStringLiteral("REINDEX kf_nocase"));
        execute(QStringLiteral("PRAGMA user_version=%1").arg(TextOrderVersion));
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Called directly because execute() could throw and replace the error that is being passed
        // on.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Result<qint64> Database::rowCount(const QString& quotedTable)
{
    return catchingStoreError([&] { return rowCountOrThrow(quotedTable); });
}

// Keeps the last count per table and counts again only after a change. The table name goes into
// the SQL as it is, so it must already be quoted, as by quoteIdentifier.
qint64 Database::rowCountOrThrow(const QString& quotedTable)
{
    const qint64 changes = sqlite3_total_changes64(handle());
    Statement version(handle(), QStringLiteral("PRAGMA data_version"));
    version.step();
    const qint64 dataVersion = version.int64(0);
    const auto known = m_rowCounts.constFind(quotedTable);
    // Both stamps are needed: total_changes sees only this connection's writes, data_version only
    // commits by others. A count taken at 5 changes is not reused once an insert makes it 6.
    if (known != m_rowCounts.constEnd() && known->changes == changes &&
        known->dataVersion == dataVersion)
        return known->rows;
    Statement count(handle(), QStringLiteral("SELECT count(*) FROM %1").arg(quotedTable));
    count.step();
    const qint64 rows = count.int64(0);
    m_rowCounts.insert(quotedTable, CountedRows{rows, changes, dataVersion});
    return rows;
}

bool Database::KeyLess::operator()(const QVariantList& a, const QVariantList& b) const
{
    // Keys for which compareKeys gives 0 count as the same key in an ordered container.
    return compareKeys(a, b) < 0;
}

Database::KeyMarks& Database::keyMarks(const QString& quotedTable)
{
    const qint64 changes = sqlite3_total_changes64(handle());
    Statement version(handle(), QStringLiteral("PRAGMA data_version"));
    version.step();
    const qint64 dataVersion = version.int64(0);
    KeyMarks& marks = m_keyMarks[quotedTable];
    // Uses the same two stamps as rowCountOrThrow. They cover the whole file, so a change to any
    // table drops the marks. The check happens only here: a caller must fetch the marks again
    // after a change rather than keep the reference.
    if (marks.changes != changes || marks.dataVersion != dataVersion) {
        marks = KeyMarks{};
        marks.changes = changes;
        marks.dataVersion = dataVersion;
    }
    return marks;
}

void Database::execute(const QString& sql)
{
    Statement st(handle(), sql);
    st.execute();
}

Result<TableInfo> Database::table(const QString& name) const
{
    return catchingStoreError([&] { return tableOrThrow(name); });
}

TableInfo Database::tableOrThrow(const QString& name) const
{
    TableInfo info;
    {
        Statement find(handle(),
                       QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name = ?1 COLLATE NOCASE"));
        find.bind(1, QVariant(name));
        if (!find.step())
            throw StoreError(StoreErrorNumber::TableNotFound,
                             StoreError::tr("There is no table %1 in %2.").arg(name, m_path));
        // Takes the spelling stored in the file, which may differ in case from the name asked for.
        info.name = find.text(0);
    }

    Statement columns(handle(), QStringLiteral("SELECT name, type FROM pragma_table_info(?1)"));
    columns.bind(1, QVariant(info.name));
    while (columns.step()) {
        FieldInfo f;
        f.name = columns.text(0);
        const QString type = columns.text(1).trimmed().toUpper();
        if (type.startsWith(QLatin1String("TEXT("))) {
            f.type = FieldType::Text;
            // For TEXT(20), mid(5) leaves "20)" and chopped(1) leaves "20". A type without a size
            // in brackets, plain TEXT included, is taken as a memo.
            f.size = type.mid(5).chopped(1).toInt();
        } else {
            f.type = FieldType::Memo;
            f.size = 0;
        }
        info.fields.append(f);
    }

    // The primary index is the table's PRIMARY KEY constraint.
    Statement indexes(handle(),
                      QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'pk'"));
    indexes.bind(1, QVariant(info.name));
    // A table without such an index leaves primaryKey empty.
    if (indexes.step()) {
        const QString index = indexes.text(0);
        // Ordered by place in the key, not in the table: a key of last name, first name, area code
        // and city over the columns of PersonFields gives 2, 0, 8, 4.
        Statement keys(handle(),
                       QStringLiteral("SELECT cid FROM pragma_index_info(?1) ORDER BY seqno"));
        keys.bind(1, QVariant(index));
        while (keys.step()) {
            const int cid = static_cast<int>(keys.int64(0));
            if (cid >= 0 && cid < info.fields.size()) {
                info.primaryKey.append(cid);
                info.fields[cid].required = true;
            }
        }
    }
    return info;
}

// Names cannot be bound as parameters, so they are quoted into the SQL, with inner quotes doubled:
// a"b becomes "a""b".
QString quoteIdentifier(const QString& name)
{
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace kinfile
