// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BulkWriter.h"

#include "StoreError.h"

#include <sqlite3.h>

#include <algorithm>

namespace kinfile {

namespace {

// Writes rows to one table through prepared statements inside a single transaction, which the
// constructor begins and which ends with commit or with the destructor's rollback. A caller opens
// a writer and calls write for each row; after a Duplicate it can read the stored row with sameKey
// and overwrite it with replace. The public methods wrap the throwing ones and turn a StoreError
// into a failed Result. The statements that take a row's values number them alike, the first value
// being ?1, so bindAll serves them all.
sqlite3_stmt* prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // The persistent flag tells SQLite that the statement will be kept and run many times.
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (rc != SQLITE_OK)
        Database::fail(db, rc, QStringLiteral("preparing a query"));
    return statement;
}

// The table's own spelling of the field, and its position there.
int fieldPosition(const TableInfo& table, const QString& name)
{
    for (int i = 0; i < table.fields.size(); ++i) {
        if (table.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw StoreError(StoreErrorNumber::ItemNotFound,
                     StoreError::tr("The table %1 has no field %2.").arg(table.name, name));
}

} // namespace

// Table, field and key names are checked before BEGIN, so a wrong name throws without a
// transaction to undo. The database is held by reference and must outlive the writer, whose
// destructor still uses it.
BulkWriter::BulkWriter(Database& db, const QString& tableName, const QStringList& fields,
                       OnDuplicate onDuplicate)
    : m_db(db), m_onDuplicate(onDuplicate), m_fieldCount(fields.size())
{
    const TableInfo table = db.tableOrThrow(tableName);
    QList<int> positions;
    QStringList columns;
    QStringList marks;
    QStringList sets;
    for (const QString& name : fields) {
        const int position = fieldPosition(table, name);
        positions.append(position);
        const QString column = quoteIdentifier(table.fields[position].name);
        // For the fields LName and City the marks are ?1 and ?2, and sets holds, quoting aside,
        // "LName = ?1" and "City = ?2". The numbers let the WHERE clause use a value again without
        // binding it twice.
        const QString mark = QStringLiteral("?%1").arg(positions.size());
        columns.append(column);
        marks.append(mark);
        sets.append(column + QStringLiteral(" = ") + mark);
    }
    // The row with the same key, for Replace and for sameKey() and replace(), when the
    // fields hold the whole key.
    QStringList where;
    for (const int key : table.primaryKey) {
        const qsizetype at = positions.indexOf(key);
        if (at < 0) {
            if (onDuplicate == OnDuplicate::Replace)
                throw StoreError(StoreErrorNumber::KeyFieldNull,
                                 StoreError::tr("The key field %1 is not among the fields written.")
                                     .arg(table.fields[key].name));
            where.clear();
            break;
        }
        where.append(quoteIdentifier(table.fields[key].name) +
                     QStringLiteral(" = ?%1").arg(at + 1));
    }

    sqlite3* h = db.handle();
    db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    m_open = true;
    try {
        const QString quotedTable = quoteIdentifier(table.name);
        m_table = quotedTable;
        m_insert = prepare(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quotedTable, columns.join(QStringLiteral(", ")),
                                       marks.join(QStringLiteral(", "))));
        if (!where.isEmpty()) {
            // RETURNING supplies the number of the changed row, because an UPDATE does not alter
            // sqlite3_last_insert_rowid().
            m_update = prepare(h, QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING rowid")
                                      .arg(quotedTable, sets.join(QStringLiteral(", ")),
                                           where.join(QStringLiteral(" AND "))));
            m_select = prepare(h, QStringLiteral("SELECT rowid, %2 FROM %1 WHERE %3")
                                      .arg(quotedTable, columns.join(QStringLiteral(", ")),
                                           where.join(QStringLiteral(" AND "))));
        }
        m_selectRow = prepare(h, QStringLiteral("SELECT rowid, %2 FROM %1 WHERE rowid = ?1")
                                     .arg(quotedTable, columns.join(QStringLiteral(", "))));
        // The rowid comes after the values: with 12 fields it is ?13. replaceRow binds it at that
        // same place.
        m_updateRow = prepare(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                                     .arg(quotedTable, sets.join(QStringLiteral(", ")))
                                     .arg(fields.size() + 1));
    } catch (...) {
        // A constructor that throws gets no destructor call, so the statements and the transaction
        // are cleaned up here. Finalizing a statement that is still null does nothing.
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_update);
        sqlite3_finalize(m_select);
        sqlite3_finalize(m_selectRow);
        sqlite3_finalize(m_updateRow);
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Result<std::unique_ptr<BulkWriter>> BulkWriter::open(Database& db, const QString& table,
                                                     const QStringList& fields,
                                                     OnDuplicate onDuplicate)
{
    return catchingStoreError([&] {
        // The constructor is private, so std::make_unique could not call it.
        return std::unique_ptr<BulkWriter>(new BulkWriter(db, table, fields, onDuplicate));
    });
}

Result<BulkWriter::Outcome> BulkWriter::write(std::span<const QByteArrayView> values)
{
    return catchingStoreError([&] { return writeOrThrow(values); });
}

Result<std::optional<BulkWriter::Row>> BulkWriter::sameKey(std::span<const QByteArrayView> values)
{
    return catchingStoreError([&] { return sameKeyOrThrow(values); });
}

Result<void> BulkWriter::replace(std::span<const QByteArrayView> values)
{
    return catchingStoreError([&] { replaceOrThrow(values); });
}

Result<qint64> BulkWriter::lastRowid()
{
    return catchingStoreError([&] {
        // max() over an empty table still gives one row, holding NULL, which is turned into 0.
        Statement last(m_db.handle(), QStringLiteral("SELECT max(rowid) FROM %1").arg(m_table));
        return last.step() && !last.isNull(0) ? last.int64(0) : qint64(0);
    });
}

Result<std::optional<BulkWriter::Row>> BulkWriter::row(qint64 rowid)
{
    return catchingStoreError([&] {
        const int rc = sqlite3_bind_int64(m_selectRow, 1, rowid);
        if (rc != SQLITE_OK)
            Database::fail(m_db.handle(), rc, QStringLiteral("binding a value"));
        // readRow also resets the statement, so it is ready for the next call.
        return readRow(m_selectRow, sqlite3_step(m_selectRow));
    });
}

Result<bool> BulkWriter::replaceRow(qint64 rowid, std::span<const QByteArrayView> values)
{
    return catchingStoreError([&] {
        sqlite3* h = m_db.handle();
        bindAll(m_updateRow, values);
        const int bound = sqlite3_bind_int64(m_updateRow, int(m_fieldCount) + 1, rowid);
        if (bound != SQLITE_OK)
            Database::fail(h, bound, QStringLiteral("binding a value"));
        const int rc = sqlite3_step(m_updateRow);
        // The result code is kept in rc and the statement reset before any failure is raised, so
        // that it can be bound and run again.
        sqlite3_reset(m_updateRow);
        if (rc == SQLITE_DONE) {
            m_rowid = rowid;
            return true;
        }
        // A clash with another row's key is an expected answer and gives false; other errors go to
        // Database::fail.
        if (rc != SQLITE_CONSTRAINT_PRIMARYKEY && rc != SQLITE_CONSTRAINT_UNIQUE)
            Database::fail(h, rc, QString());
        return false;
    });
}

Result<void> BulkWriter::commit()
{
    return catchingStoreError([&] { commitOrThrow(); });
}

BulkWriter::~BulkWriter()
{
    sqlite3_finalize(m_insert);
    sqlite3_finalize(m_update);
    sqlite3_finalize(m_select);
    sqlite3_finalize(m_selectRow);
    sqlite3_finalize(m_updateRow);
    // m_open is still set if commit was never called or if COMMIT failed. The handle is used only
    // while the database is open.
    if (m_open && m_db.isOpen())
        sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void BulkWriter::bindAll(sqlite3_stmt* statement, std::span<const QByteArrayView> values)
{
    // The count must be exact: with fewer values, a parameter would keep its binding from the row
    // before.
    if (qsizetype(values.size()) != m_fieldCount)
        throw StoreError(
            StoreErrorNumber::InvalidDefinition,
            QStringLiteral("%1 values for %2 fields").arg(values.size()).arg(m_fieldCount));
    sqlite3* h = m_db.handle();
    // A statement that names only some of the values (the key's) takes those up to the last.
    const std::size_t count =
        std::min<std::size_t>(values.size(), std::size_t(sqlite3_bind_parameter_count(statement)));
    // If the key is the second and fourth of five fields, the statement names ?2 and ?4 and its
    // parameter count is 4. Values one to four are bound, and the two it does not name have no
    // effect.
    for (std::size_t i = 0; i < count; ++i) {
        // A null view is bound as NULL, an empty one that is not null as an empty string, so the
        // two stay distinct in the table. SQLITE_STATIC means SQLite keeps only the pointer, which
        // outlasts a reset; values must therefore be bound anew before each run.
        const QByteArrayView v = values[i];
        // The bytes stay the caller's until the statement has run.
        const int rc =
            v.isNull() ? sqlite3_bind_null(statement, int(i) + 1)
                       : sqlite3_bind_text64(statement, int(i) + 1, v.isEmpty() ? "" : v.data(),
                                             sqlite3_uint64(v.size()), SQLITE_STATIC, SQLITE_UTF8);
        if (rc != SQLITE_OK)
            Database::fail(h, rc, QStringLiteral("binding a value"));
    }
}

BulkWriter::Outcome BulkWriter::writeOrThrow(std::span<const QByteArrayView> values)
{
    sqlite3* h = m_db.handle();
    bindAll(m_insert, values);
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    if (rc == SQLITE_DONE) {
        m_rowid = sqlite3_last_insert_rowid(h);
        return Outcome::Added;
    }
    // These are extended result codes, so the connection must have them switched on for a
    // duplicate to be recognised. Other constraints, such as a NOT NULL field, count as failures
    // and not as duplicates.
    if (rc != SQLITE_CONSTRAINT_PRIMARYKEY && rc != SQLITE_CONSTRAINT_UNIQUE)
        Database::fail(h, rc, QString());
    if (m_onDuplicate == OnDuplicate::Skip)
        return Outcome::Duplicate;
    // The refused INSERT added no row, so the same values now go to the row that holds the key.
    replaceOrThrow(values);
    return Outcome::Replaced;
}

void BulkWriter::replaceOrThrow(std::span<const QByteArrayView> values)
{
    // The statement exists only when the written fields include the whole primary key.
    if (!m_update)
        throw StoreError(StoreErrorNumber::KeyFieldNull,
                         StoreError::tr("The key is not among the fields written."));
    sqlite3* h = m_db.handle();
    bindAll(m_update, values);
    int urc = sqlite3_step(m_update);
    // The UPDATE first yields the row from RETURNING and reports SQLITE_DONE only on the following
    // step. The rowid must be read before that step.
    if (urc == SQLITE_ROW) {
        m_rowid = sqlite3_column_int64(m_update, 0);
        urc = sqlite3_step(m_update);
    }
    sqlite3_reset(m_update);
    if (urc != SQLITE_DONE)
        Database::fail(h, urc, QString());
}

std::optional<BulkWriter::Row> BulkWriter::sameKeyOrThrow(std::span<const QByteArrayView> values)
{
    if (!m_select)
        throw StoreError(StoreErrorNumber::KeyFieldNull,
                         StoreError::tr("The key is not among the fields written."));
    bindAll(m_select, values);
    return readRow(m_select, sqlite3_step(m_select));
}

// Takes the result of a step already made and turns it into a row, for both sameKeyOrThrow and
// row. SQLITE_DONE means no such row and gives an empty optional.
std::optional<BulkWriter::Row> BulkWriter::readRow(sqlite3_stmt* statement, int rc)
{
    std::optional<Row> row;
    if (rc == SQLITE_ROW) {
        row.emplace();
        row->rowid = sqlite3_column_int64(statement, 0);
        // Column 0 is the rowid, so field i is in column i + 1.
        for (int i = 0; i < int(m_fieldCount); ++i) {
            if (sqlite3_column_type(statement, i + 1) == SQLITE_NULL) {
                row->values.append(QByteArray());
                continue;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i + 1));
            const int size = sqlite3_column_bytes(statement, i + 1);
            // Null was stored above as a null QByteArray, so an empty text needs one that is empty
            // but not null. The bytes are copied because SQLite's pointer is no longer valid after
            // the reset below.
            row->values.append(size == 0 ? QByteArray("") : QByteArray(text, size));
        }
    }
    sqlite3_reset(statement);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        Database::fail(m_db.handle(), rc, QString());
    return row;
}

void BulkWriter::commitOrThrow()
{
    m_db.execute(QStringLiteral("COMMIT"));
    // Reached only when COMMIT succeeded; otherwise m_open stays set and the destructor rolls
    // back.
    m_open = false;
}

} // namespace kinfile
