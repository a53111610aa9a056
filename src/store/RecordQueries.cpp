// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecordQueries.h"

#include "KeyOrder.h"
#include "LikePattern.h"
#include "StoreError.h"

#include <QStringList>

#include <sqlite3.h>

namespace kinfile {

namespace {

// Numbering starts at a chosen value so that several groups can share one statement:
// placeholders(3, 2) gives "?3,?4", which leaves ?1 and ?2 to other values and ?5 to what follows.
QString placeholders(int first, int count)
{
    QStringList p;
    for (int i = 0; i < count; ++i)
        p.append(QStringLiteral("?%1").arg(first + i));
    return p.join(QLatin1Char(','));
}

// The ids go into the SQL as plain digits, not as parameters, because their number varies and
// SQLite limits how many parameters a statement may have. Integers need no quoting.
QString idList(const std::vector<qint64>& rowids)
{
    QStringList ids;
    for (const qint64 rowid : rowids)
        ids.append(QString::number(rowid));
    return ids.join(QLatin1Char(','));
}

} // namespace

// The quoted names and key fragments are built first, since each statement below is put together
// from them. Statements whose SQL depends on a searched field are not made here but on first use,
// through keep. A table without fields is refused before any SQL is prepared.
RecordQueries::RecordQueries(Database& db, TableInfo table) : m_db(db), m_table(std::move(table))
{
    if (m_table.fields.isEmpty())
        throw StoreError(StoreErrorNumber::TableNotFound,
                         StoreError::tr("The table %1 has no fields.").arg(m_table.name));
    m_quotedTable = quoteIdentifier(m_table.name);
    QStringList keys;
    // The primary key holds indexes into the field list, and their order here fixes the order of
    // the values in every key that is read or bound.
    for (int k : m_table.primaryKey)
        keys.append(quoteIdentifier(m_table.fields.at(k).name));
    // With rowid standing in as a key of one column, the statements below have the same form for
    // tables with and without a primary key.
    if (keys.isEmpty())
        keys.append(QStringLiteral("rowid"));
    m_keySize = static_cast<int>(keys.size());
    m_firstKey = keys.first();
    m_keyList = keys.join(QLatin1Char(','));
    // As a row value, a key of several fields is compared field by field from the left: ("a","b")
    // > (?1,?2) looks at b only where a is equal.
    m_keyTuple = QLatin1Char('(') + m_keyList + QLatin1Char(')');
    // The rowid comes first, so field i is found in column i + 1 wherever this list is selected.
    QStringList select{QStringLiteral("rowid")};
    for (const FieldInfo& f : m_table.fields)
        select.append(quoteIdentifier(f.name));
    m_selectList = select.join(QLatin1Char(','));

    sqlite3* h = m_db.handle();
    const int k = m_keySize;
    QStringList desc;
    // DESC applies to one sort term only, so each key field needs its own.
    for (const QString& key : keys)
        desc.append(key + QStringLiteral(" DESC"));
    const QString keyParams = QLatin1Char('(') + placeholders(1, k) + QLatin1Char(')');
    const QString head = QStringLiteral("SELECT rowid,%1 FROM %2 ").arg(m_keyList, m_quotedTable);
    const QString descending = desc.join(QLatin1Char(','));

    m_first = std::make_unique<Statement>(
        h, head + QStringLiteral("ORDER BY %1 LIMIT ?1").arg(m_keyList));
    m_last = std::make_unique<Statement>(
        h, head + QStringLiteral("ORDER BY %1 LIMIT ?1").arg(descending));
    // The key values take ?1 to ?k and the limit the number after them, so a key of two fields has
    // its limit in ?3. neighbours binds in this order.
    m_next =
        std::make_unique<Statement>(h, head + QStringLiteral("WHERE %1 > %2 ORDER BY %3 LIMIT ?%4")
                                                  .arg(m_keyTuple, keyParams, m_keyList)
                                                  .arg(k + 1));
    m_prev =
        std::make_unique<Statement>(h, head + QStringLiteral("WHERE %1 < %2 ORDER BY %3 LIMIT ?%4")
                                                  .arg(m_keyTuple, keyParams, descending)
                                                  .arg(k + 1));
    // The limit sits in the inner query, where it ends the walk early. On the outer count it would
    // have no effect, as that yields a single row anyway.
    m_lessNear = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 < %3 LIMIT ?%4)")
               .arg(m_quotedTable, m_keyTuple, keyParams)
               .arg(k + 1));
    m_greaterNear = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 > %3 LIMIT ?%4)")
               .arg(m_quotedTable, m_keyTuple, keyParams)
               .arg(k + 1));
    m_keyStart =
        std::make_unique<Statement>(h, head + QStringLiteral("ORDER BY %1 LIMIT 1").arg(m_keyList));
    // The start is inclusive, so an offset of n lands exactly n rows after the given key. With an
    // exclusive start it would land one row further, and the positions in countBefore would be
    // wrong.
    m_jump = std::make_unique<Statement>(
        h, head + QStringLiteral("WHERE %1 >= %2 ORDER BY %3 LIMIT 1 OFFSET ?%4")
                      .arg(m_keyTuple, keyParams, m_keyList)
                      .arg(k + 1));
    // The lower key is included and the upper one is not, so the count equals the difference of
    // their positions. With two key fields the lower key takes ?1 and ?2, the upper one ?3 and ?4.
    m_between = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 >= %3 AND %2 < (%4)")
               .arg(m_quotedTable, m_keyTuple, keyParams, placeholders(k + 1, k)));
    m_byRowid = std::make_unique<Statement>(
        h, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_selectList, m_quotedTable));
    m_exists = std::make_unique<Statement>(
        h, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(m_quotedTable));
}

RecordQueries::~RecordQueries() = default;

// Gives the same shape as readKey, one value for each key field in key order, or the rowid alone,
// so that keys from both can be compared with each other. The values must cover the whole row,
// because they are picked by field index.
QVariantList RecordQueries::keyOfValues(qint64 rowid, const QVariantList& values) const
{
    QVariantList key;
    if (m_table.primaryKey.isEmpty()) {
        key.append(rowid);
        return key;
    }
    for (int k : m_table.primaryKey)
        key.append(values.at(k));
    return key;
}

// The statement must be standing on a row. The statements made from the common head have the key
// at column 1, after the rowid.
QVariantList RecordQueries::readKey(const Statement& st, int firstColumn) const
{
    QVariantList key;
    key.reserve(m_keySize);
    if (m_table.primaryKey.isEmpty()) {
        key.append(st.int64(firstColumn));
        return key;
    }
    for (int i = 0; i < m_keySize; ++i)
        key.append(st.value(firstColumn + i));
    return key;
}

int RecordQueries::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_table.fields.size(); ++i) {
        if (m_table.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// SQLite does not change this number for commits made on the same connection, and it means
// something only when compared with an earlier reading from that connection. The statement is
// prepared on the first call.
qint64 RecordQueries::dataVersion()
{
    if (!m_dataVersion)
        m_dataVersion =
            std::make_unique<Statement>(m_db.handle(), QStringLiteral("PRAGMA data_version"));
    // The reset runs when the function is left, after the result has been read from the row.
    ResetAfter done{*m_dataVersion};
    m_dataVersion->step();
    return m_dataVersion->int64(0);
}

qint64 RecordQueries::countAll() const
{
    return m_db.rowCountOrThrow(m_quotedTable);
}

// One of four kept statements is chosen by bound and direction. The comparison is strict, so a row
// whose key equals the bound is not returned, and the bound need not belong to a row that still
// exists. A second call for the same case reuses the statement and ends the earlier walk.
Statement& RecordQueries::neighbours(const QVariantList* bound, bool forward, qint64 limit)
{
    Statement& st = bound ? (forward ? *m_next : *m_prev) : (forward ? *m_first : *m_last);
    // SQLite refuses to bind to a statement that has been stepped and not reset.
    st.reset();
    int next = 1;
    if (bound) {
        for (const QVariant& v : *bound)
            st.bind(next++, v);
    }
    // Without a bound this is ?1, otherwise the number after the last key value, as the SQL was
    // numbered in the constructor.
    st.bind(next, limit);
    return st;
}

// When the row is missing, the caller's values are left as they were.
bool RecordQueries::readRow(qint64 rowid, QVariantList& values)
{
    Statement& st = *m_byRowid;
    ResetAfter done{st};
    st.reset();
    st.bind(1, rowid);
    if (!st.step())
        return false;
    values.clear();
    values.reserve(m_table.fields.size());
    for (int i = 0; i < m_table.fields.size(); ++i)
        values.append(st.value(i + 1));
    return true;
}

bool RecordQueries::exists(qint64 rowid)
{
    Statement& st = *m_exists;
    ResetAfter done{st};
    st.reset();
    st.bind(1, rowid);
    return st.step();
}

// The match is computed in the same statement as the fields, so both describe the same state of
// the row. A statement is kept for each field because the column name is part of its SQL. When the
// row is missing, neither output is touched.
bool RecordQueries::readMatching(qint64 rowid, int field, const LikePattern& pattern,
                                 QVariantList& values, bool& matches)
{
    Statement& st = keep(m_rowMatches, field, [&] {
        return QStringLiteral("SELECT %1,kf_like(%2,?2) FROM %3 WHERE rowid = ?1")
            .arg(m_selectList, quoteIdentifier(m_table.fields.at(field).name), m_quotedTable);
    });
    ResetAfter done{st};
    st.bind(1, rowid);
    st.bindPattern(2, &pattern);
    if (!st.step())
        return false;
    const int n = static_cast<int>(m_table.fields.size());
    values.clear();
    values.reserve(n);
    for (int i = 0; i < n; ++i)
        values.append(st.value(i + 1));
    // The match follows the last field: with three fields, columns 1 to 3 hold the values and
    // column 4 the match.
    matches = st.int64(n + 1) == 1;
    return true;
}

// The limit also caps the result, so a return equal to it means that many rows or more. The key
// must have as many values as the table's key, since the limit is bound right after them.
qint64 RecordQueries::countBeside(const QVariantList& key, bool less, qint64 limit)
{
    Statement& st = less ? *m_lessNear : *m_greaterNear;
    ResetAfter done{st};
    st.reset();
    for (int i = 0; i < key.size(); ++i)
        st.bind(i + 1, key.at(i));
    st.bind(static_cast<int>(key.size()) + 1, limit);
    st.step();
    return st.int64(0);
}

// A count compares every entry it walks with its bound; skipping entries with OFFSET from a
// key compares none, and is about four times as fast. So the marks are laid by skips, and
// only the last stretch, from the nearest mark to the key, is counted.
qint64 RecordQueries::countBefore(const QVariantList& key, qint64 step)
{
    // Exact counts found on the way are kept beside the chain, up to this many marks.
    constexpr std::size_t MaxMarks = 8192;
    const int k = static_cast<int>(key.size());
    // The marks belong to the connection and are looked up by table, so what is laid here also
    // serves later calls.
    Database::KeyMarks& m = m_db.keyMarks(m_quotedTable);
    // Marks laid at another spacing are dropped and the chain starts over. The two change stamps
    // are carried across, since only the spacing is different.
    if (m.step != step) {
        const qint64 changes = m.changes;
        const qint64 dataVersion = m.dataVersion;
        m = Database::KeyMarks{};
        m.changes = changes;
        m.dataVersion = dataVersion;
        m.step = step;
    }
    // The first key of the table becomes the mark at position 0. An empty table leaves the chain
    // unstarted, so a later call looks again.
    if (!m.chainStarted) {
        ResetAfter done{*m_keyStart};
        m_keyStart->reset();
        if (!m_keyStart->step())
            return 0;
        m.chainEnd = readKey(*m_keyStart, 1);
        m.chainEndPosition = 0;
        m.marks[m.chainEnd] = 0;
        m.chainStarted = true;
    }
    // The chain grows only until it reaches or passes the key. With a step of 1000 and a key at
    // position 2500, marks are laid at 1000, 2000 and 3000; the count below then starts at 2000,
    // finds 500 rows and returns 2500.
    while (!m.chainComplete && compareKeys(key, m.chainEnd) > 0) {
        ResetAfter done{*m_jump};
        m_jump->reset();
        for (int i = 0; i < k; ++i)
            m_jump->bind(i + 1, m.chainEnd.at(i));
        m_jump->bind(k + 1, step);
        // Fewer rows than a step remain after the last mark. The chain is then complete, and keys
        // beyond it are counted from that mark.
        if (!m_jump->step()) {
            m.chainComplete = true;
            break;
        }
        m.chainEnd = readKey(*m_jump, 1);
        m.chainEndPosition += step;
        m.marks[m.chainEnd] = m.chainEndPosition;
    }
    // This finds the first mark beyond the key, so the one before it is the nearest at or below
    // the key.
    auto it = m.marks.upper_bound(key);
    if (it == m.marks.begin())
        return 0; // before the first key
    --it;
    if (compareKeys(it->first, key) == 0)
        return it->second;
    ResetAfter done{*m_between};
    m_between->reset();
    for (int i = 0; i < k; ++i) {
        m_between->bind(i + 1, it->first.at(i));
        m_between->bind(k + i + 1, key.at(i));
    }
    m_between->step();
    const qint64 before = it->second + m_between->int64(0);
    // The cap holds back only these extra marks. Those of the chain are stored whatever the size,
    // because later jumps start from its end.
    if (m.marks.size() < MaxMarks)
        m.marks.emplace(key, before);
    return before;
}

// Expects one value for each field in table order. The new rowid is a property of the connection,
// so it is read right after the insert, before another insert can replace it.
qint64 RecordQueries::insert(const QVariantList& values)
{
    QStringList names;
    for (const FieldInfo& f : m_table.fields)
        names.append(quoteIdentifier(f.name));
    sqlite3* h = m_db.handle();
    Statement insert(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(m_quotedTable, names.join(QLatin1Char(',')),
                                 placeholders(1, static_cast<int>(m_table.fields.size()))));
    for (int i = 0; i < values.size(); ++i)
        insert.bind(i + 1, values.at(i));
    insert.execute();
    return sqlite3_last_insert_rowid(h);
}

// The fields are indexes into the table, while the values are a whole row. For fields 3 and 1, ?1
// takes value 3, ?2 takes value 1 and the rowid goes to ?3. The list may not be empty, as SET
// needs at least one column.
bool RecordQueries::update(qint64 rowid, const QList<int>& fields, const QVariantList& values)
{
    QStringList sets;
    for (int i = 0; i < fields.size(); ++i)
        sets.append(QStringLiteral("%1 = ?%2")
                        .arg(quoteIdentifier(m_table.fields.at(fields[i]).name))
                        .arg(i + 1));
    sqlite3* h = m_db.handle();
    Statement update(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                            .arg(m_quotedTable, sets.join(QLatin1Char(',')))
                            .arg(fields.size() + 1));
    for (int i = 0; i < fields.size(); ++i)
        update.bind(i + 1, values.at(fields[i]));
    update.bind(static_cast<int>(fields.size()) + 1, rowid);
    update.execute();
    // SQLite counts a row that was given the values it already had, so zero means that no row has
    // this rowid.
    return sqlite3_changes(h) != 0;
}

// A rowid that is not in the table is no error here; the statement then deletes nothing.
void RecordQueries::remove(qint64 rowid)
{
    Statement del(m_db.handle(),
                  QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_quotedTable));
    del.bind(1, rowid);
    del.execute();
}

Statement& RecordQueries::keyWalk(int field, bool fromKey)
{
    // Two ids for each field keep the bounded and unbounded forms apart: field 3 uses 6 and 7.
    return keep(m_keyWalks, field * 2 + (fromKey ? 1 : 0), [&] {
        const QString column = quoteIdentifier(m_table.fields.at(field).name);
        const QString bound =
            fromKey ? QStringLiteral("%1 > (%2) AND ").arg(m_keyTuple, placeholders(3, m_keySize))
                    : QString();
        // CASE makes sure the row is counted before it is matched.
        return QStringLiteral("SELECT rowid,%1 FROM %2 WHERE %3CASE WHEN kf_visit(?2) THEN "
                              "kf_like(%4,?1) END ORDER BY %1 LIMIT ?%5")
            .arg(m_keyList, m_quotedTable, bound, column)
            .arg(fromKey ? m_keySize + 3 : 3);
    });
}

Statement& RecordQueries::orderedWindow(int field, bool fromKey, int window)
{
    // The window is part of the SQL.
    if (m_windowSize != window) {
        // This destroys the statements made for the old window, so no reference to one may be held
        // across a call with another size.
        m_windows.clear();
        m_windowSize = window;
    }
    return keep(m_windows, field * 2 + (fromKey ? 1 : 0), [&] {
        const QString column = quoteIdentifier(m_table.fields.at(field).name);
        const QString where =
            fromKey ? QStringLiteral("WHERE %1 > (%2) ").arg(m_keyTuple, placeholders(2, m_keySize))
                    : QString();
        // Rows come back whether they match or not, so the limit counts rows looked at, not hits.
        return QStringLiteral("SELECT rowid,%1,kf_like(%2,?1) FROM %3 %4ORDER BY %1 LIMIT %5")
            .arg(m_keyList, column, m_quotedTable, where)
            .arg(window);
    });
}

Statement& RecordQueries::fullScan(int field)
{
    // The field alone is the id, since a starting key is part of every such statement. NOT INDEXED
    // keeps SQLite from walking an index in place of the table.
    return keep(m_scans, field, [&] {
        // The key is compared only for rows that match, which are usually few.
        return QStringLiteral("SELECT rowid,%1 FROM %2 NOT INDEXED WHERE CASE WHEN kf_like(%3,?1) "
                              "THEN %4 > (%5) ELSE 0 END ORDER BY %1 LIMIT ?%6")
            .arg(m_keyList, m_quotedTable, quoteIdentifier(m_table.fields.at(field).name),
                 m_keyTuple, placeholders(2, m_keySize))
            .arg(m_keySize + 2);
    });
}

Statement& RecordQueries::prefixRange(bool fromKey, bool bounded)
{
    return keep(m_ranges, (fromKey ? 2 : 0) + (bounded ? 1 : 0), [&] {
        // The number of parameters the lower bound takes decides where the rest go. With two key
        // fields, a starting key and an upper bound, the key is ?3 and ?4, the bound ?5 and the
        // limit ?6. Without the starting key they are ?3, ?4 and ?5.
        const int starts = fromKey ? m_keySize : 1;
        QString where = fromKey
                            ? QStringLiteral("%1 > (%2)").arg(m_keyTuple, placeholders(3, starts))
                            : QStringLiteral("%1 >= ?3").arg(m_firstKey);
        if (bounded)
            where += QStringLiteral(" AND %1 < ?%2").arg(m_firstKey).arg(3 + starts);
        return QStringLiteral("SELECT rowid,%1 FROM %2 WHERE %3 AND CASE WHEN kf_visit(?2) THEN "
                              "kf_like(%4,?1) END ORDER BY %1 LIMIT ?%5")
            .arg(m_keyList, m_quotedTable, where, m_firstKey)
            .arg(3 + starts + (bounded ? 1 : 0));
    });
}

// The list of ids is part of the SQL, so the statement serves one call and is not kept. Ids that
// are no longer in the table simply drop out of the result.
std::vector<qint64> RecordQueries::matching(const std::vector<qint64>& rowids, int field,
                                            const LikePattern& pattern)
{
    std::vector<qint64> hits;
    if (rowids.empty())
        return hits;
    Statement st(
        m_db.handle(),
        QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (%2) AND kf_like(%3,?1)")
            .arg(m_quotedTable, idList(rowids), quoteIdentifier(m_table.fields.at(field).name)));
    st.bindPattern(1, &pattern);
    while (st.step())
        hits.push_back(st.int64(0));
    return hits;
}

} // namespace kinfile
