// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Database.h"

#include <QByteArrayView>
#include <QStringList>

#include <memory>
#include <optional>
#include <span>

namespace kinfile {

// Writes many rows into a table inside one transaction, taken with BEGIN IMMEDIATE so that
// no other writer comes in between. Nothing is kept unless commit() is called: a failure, an
// exception or a cancelled run leaves the file exactly as it was. The statements are prepared
// once and the values are bound as the caller's bytes, without copies of them.
class BulkWriter final
{
public:
    enum class OnDuplicate
    {
        Skip,    // a row whose key is in the table already is not written
        Replace, // it replaces the fields of the row with that key
    };

    // Field names match the table's without regard to letter case; a name the table does not
    // have fails with ItemNotFound. For Replace, the fields must include the whole primary
    // key. Every call gives the store's failure as a Result.
    static Result<std::unique_ptr<BulkWriter>>
    open(Database& db, const QString& table, const QStringList& fields, OnDuplicate onDuplicate);
    ~BulkWriter();
    BulkWriter(const BulkWriter&) = delete;
    BulkWriter& operator=(const BulkWriter&) = delete;

    enum class Outcome
    {
        Added,
        Replaced,
        Duplicate, // skipped
    };
    // One row: the UTF-8 text of each field, in the order of `fields`; a null view is Null.
    // Fails with the store's error (a text too long for its field, a Null key, the disk full).
    Result<Outcome> write(std::span<const QByteArrayView> values);

    // The row the last write added or replaced.
    qint64 rowid() const { return m_rowid; }

    // The row that has the key of `values` (after a write found it Duplicate): its rowid and
    // each field's UTF-8 in the order of `fields`, a null QByteArray for Null. Nothing when
    // no row has that key. Needs the whole key among the fields, as Replace does.
    struct Row
    {
        qint64 rowid = 0;
        QList<QByteArray> values;
    };
    Result<std::optional<Row>> sameKey(std::span<const QByteArrayView> values);
    // Replaces the fields of the row with the key of `values`; rowid() names it.
    Result<void> replace(std::span<const QByteArrayView> values);

    // The highest row number in the table, 0 when it is empty.
    Result<qint64> lastRowid();
    // The row of that number, read as sameKey() reads one; nothing when there is none.
    Result<std::optional<Row>> row(qint64 rowid);
    // Writes `values` over the row of that number, key and all; rowid() names it. False, and
    // nothing written, when another row has the key of `values`.
    Result<bool> replaceRow(qint64 rowid, std::span<const QByteArrayView> values);

    Result<void> commit();

private:
    BulkWriter(Database& db, const QString& table, const QStringList& fields,
               OnDuplicate onDuplicate);
    Outcome writeOrThrow(std::span<const QByteArrayView> values);
    std::optional<Row> sameKeyOrThrow(std::span<const QByteArrayView> values);
    void replaceOrThrow(std::span<const QByteArrayView> values);
    void commitOrThrow();
    void bindAll(sqlite3_stmt* statement, std::span<const QByteArrayView> values);
    std::optional<Row> readRow(sqlite3_stmt* statement, int rc);

    Database& m_db;
    QString m_table; // quoted
    OnDuplicate m_onDuplicate;
    qsizetype m_fieldCount = 0;
    sqlite3_stmt* m_insert = nullptr;
    sqlite3_stmt* m_update = nullptr;
    sqlite3_stmt* m_select = nullptr;
    sqlite3_stmt* m_selectRow = nullptr;
    sqlite3_stmt* m_updateRow = nullptr;
    bool m_open = false;
    qint64 m_rowid = 0;
};

} // namespace kinfile
