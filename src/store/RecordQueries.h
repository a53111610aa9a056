// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Database.h"
#include "KeyOrder.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <unordered_map>
#include <vector>

namespace kinfile {

class LikePattern;

// The SQL of a record set: its statements over one table, prepared once and kept. Only
// names the table has confirmed go into the SQL, quoted; every value is bound.
class RecordQueries final
{
public:
    RecordQueries(Database& db, TableInfo table);
    ~RecordQueries();
    RecordQueries(const RecordQueries&) = delete;
    RecordQueries& operator=(const RecordQueries&) = delete;

    Database& database() const { return m_db; }
    const TableInfo& table() const { return m_table; }
    // Fields in the key; a table without a primary key is ordered by rowid.
    int keySize() const { return m_keySize; }
    // The key of a row from its values (all fields, in table order).
    QVariantList keyOfValues(qint64 rowid, const QVariantList& values) const;
    // The key read from a statement's columns, starting at firstColumn.
    QVariantList readKey(const Statement& st, int firstColumn) const;

    int fieldIndex(const QString& name) const; // -1 when the table has no such field

    qint64 countAll() const;
    // Changes when another connection has written to the file since the last call.
    qint64 dataVersion();
    // Rows (rowid, key...) in key order after `bound` (forward) or before it; the first or
    // last without a bound. The caller steps the statement and resets it.
    Statement& neighbours(const QVariantList* bound, bool forward, qint64 limit);
    // Every field of one row; false when the row is not there.
    bool readRow(qint64 rowid, QVariantList& values);
    bool exists(qint64 rowid);
    // Every field of one row and whether its field matches the pattern, in one read.
    bool readMatching(qint64 rowid, int field, const LikePattern& pattern, QVariantList& values,
                      bool& matches);
    // How many rows of the file lie before (less) or after `key`, stopping at `limit`.
    qint64 countBeside(const QVariantList& key, bool less, qint64 limit);
    // How many rows of the file lie before `key`, counted from the connection's marks along
    // the key order (see Database::KeyMarks), which are laid `step` rows apart as far as
    // needed on the way.
    qint64 countBefore(const QVariantList& key, qint64 step);

    qint64 insert(const QVariantList& values);
    // Writes the given fields; false when the row is no longer there.
    bool update(qint64 rowid, const QList<int>& fields, const QVariantList& values);
    void remove(qint64 rowid);

    // Find walks, kept for each field and bound. Each selects rowid and the key first.
    // Over the key index in key order, each row counted (kf_visit ?2) before it is matched
    // (kf_like ?1); the starting key from ?3, the limit after it.
    Statement& keyWalk(int field, bool fromKey);
    // Key order without matching in SQL: the match comes as the column after the key. The
    // starting key from ?2.
    Statement& orderedWindow(int field, bool fromKey, int window);
    // The whole table in file order, only matching rows after the key (?2...) sorted.
    Statement& fullScan(int field);
    // The range of the first key field between ?3 (inclusive, or the starting key ?3... when
    // fromKey) and the bound after it (exclusive, when bounded), counted and matched as keyWalk.
    Statement& prefixRange(bool fromKey, bool bounded);
    // Of the given rows, those whose field matches, in no particular order.
    std::vector<qint64> matching(const std::vector<qint64>& rowids, int field,
                                 const LikePattern& pattern);

private:
    using Kept = std::unordered_map<int, std::unique_ptr<Statement>>;
    template <class MakeSql> Statement& keep(Kept& cache, int id, MakeSql&& sql)
    {
        std::unique_ptr<Statement>& st = cache[id];
        if (!st)
            st = std::make_unique<Statement>(m_db.handle(), sql());
        return *st;
    }

    Database& m_db;
    TableInfo m_table;
    int m_keySize = 1;
    QString m_quotedTable;
    QString m_keyList;    // "k1","k2",...
    QString m_keyTuple;   // ("k1","k2",...)
    QString m_selectList; // rowid, "f0", "f1", ...
    QString m_firstKey;   // "k1"
    std::unique_ptr<Statement> m_first, m_last, m_next, m_prev, m_lessNear, m_greaterNear,
        m_byRowid, m_exists, m_dataVersion, m_keyStart, m_jump, m_between;
    Kept m_rowMatches, m_keyWalks, m_windows, m_scans, m_ranges;
    int m_windowSize = 0;
};

// A kept statement is reset as soon as it has served, so that it holds no read lock.
struct ResetAfter
{
    Statement& statement;
    ~ResetAfter() { statement.reset(); }
};

} // namespace kinfile
