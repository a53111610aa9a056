// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecordFinder.h"

#include "KeyOrder.h"
#include "RecordQueries.h"
#include "RowOverlay.h"
#include "StoreError.h"
#include "Utf8Text.h"

#include <algorithm>
#include <unordered_set>

namespace kinfile {

RecordFinder::RecordFinder(RecordQueries& queries, const RowOverlay& overlay,
                           const RecordSetTuning& tuning)
    : m_queries(queries), m_overlay(overlay), m_tuning(tuning)
{
}

void RecordFinder::prepare(const QString& criterion)
{
    // Find Next asks with the same criterion each time: it is read once.
    if (m_prepared && criterion == m_criterion)
        return;
    m_prepared = false;
    m_ahead.clear();
    const Criterion c = parseCriterion(criterion);
    auto pattern = std::make_unique<LikePattern>(c.pattern);
    if (pattern->automatonSteps() > LikePattern::MaxSteps)
        throw StoreError(StoreErrorNumber::CriterionSyntax,
                         StoreError::tr("A search text with * before other characters may be at "
                                        "most %1 characters long.")
                             .arg(LikePattern::MaxSteps));
    const int field = m_queries.fieldIndex(c.field);
    if (field < 0)
        throw StoreError(
            StoreErrorNumber::UnknownCriterionField,
            StoreError::tr("The table %1 has no field %2.").arg(m_queries.table().name, c.field));
    m_pattern = std::move(pattern);
    m_field = field;
    const QList<int>& key = m_queries.table().primaryKey;
    const QString prefix = likeLiteralPrefix(c.pattern);
    m_usesRange = !key.isEmpty() && key.first() == field && !prefix.isEmpty();
    m_range = m_usesRange ? prefixRange(prefix) : TextRange();
    m_criterion = criterion;
    m_prepared = true;
}

RecordFinder::Match RecordFinder::find(const From& from, qint32 baseCount)
{
    Match m = takeAhead(from);
    if (m.found)
        return m;
    m_ahead.clear();
    if (from.fromStart || from.addedIndex < 0)
        m = findBase(from);
    if (!m.found) {
        int index = 0;
        if (!from.fromStart && from.addedIndex >= 0)
            index = from.onRow ? from.addedIndex + 1 : from.addedIndex;
        m = findAdded(index, baseCount);
    }
    return m;
}

// A match noted by the last walk is used only while nothing else has written to the file
// since, and only when it still matches: another program may have changed any row.
RecordFinder::Match RecordFinder::takeAhead(const From& from)
{
    if (from.fromStart || !from.onRow || from.addedIndex >= 0 || !m_overlay.empty() ||
        m_ahead.empty() || m_aheadAfter != from.rowid)
        return {};
    if (m_queries.dataVersion() != m_aheadVersion)
        return {};
    const Ahead next = m_ahead.front();
    m_ahead.erase(m_ahead.begin());
    m_aheadAfter = next.rowid;
    Match m{true, next.rowid, next.position, {}};
    bool matches = false;
    if (!m_queries.readMatching(next.rowid, m_field, *m_pattern, m.values, matches) || !matches)
        return {};
    return m;
}

RecordFinder::Match RecordFinder::findBase(const From& from)
{
    const QVariantList start = from.fromStart ? QVariantList() : from.key;
    qint32 position = from.fromStart ? 0 : from.nextPosition;
    if (!m_overlay.empty())
        position = -1; // re-keyed rows stand elsewhere in the index: count afresh

    Match inFile;
    QVariantList inFileKey;
    if (m_queries.table().primaryKey.contains(m_field)) {
        // A key field is in the index: one walk over it in record order finds the match, and
        // counts the rows it passes on the way for the position.
        Statement* walk = nullptr;
        int next = 3;
        bool walkNeeded = true;
        if (m_usesRange) {
            const QVariant low = textFromUtf8(m_range.low);
            const bool fromKey = !start.isEmpty() && compareKeyValues(start.first(), low) >= 0;
            if (!fromKey)
                position = -1; // the rows before the stretch are not walked
            if (fromKey && m_range.bounded &&
                compareKeyValues(start.first(), textFromUtf8(m_range.high)) >= 0)
                walkNeeded = false; // past the stretch: nothing more in the index
            walk = &m_queries.prefixRange(fromKey, m_range.bounded);
            if (fromKey) {
                for (const QVariant& v : start)
                    walk->bind(next++, v);
            } else {
                walk->bindUtf8(next++, m_range.low);
            }
            if (m_range.bounded)
                walk->bindUtf8(next++, m_range.high);
        } else {
            walk = &m_queries.keyWalk(m_field, !start.isEmpty());
            for (const QVariant& v : start)
                walk->bind(next++, v);
        }
        Statement& st = *walk;
        ResetAfter done{st};
        // With nothing added or re-keyed, the matches just after the first are noted too,
        // within a short further walk, so that the next Find Next need not search.
        const bool lookAhead = m_overlay.empty() && position >= 0 && m_tuning.lookAheadMatches > 0;
        if (lookAhead)
            m_aheadVersion = m_queries.dataVersion();
        Statement::VisitCounter visited;
        st.bindPattern(1, m_pattern.get());
        st.bindCounter(2, &visited);
        st.bind(next, static_cast<qint64>(m_overlay.size() + 1 +
                                          (lookAhead ? m_tuning.lookAheadMatches : 0)));
        m_ahead.clear();
        try {
            while (walkNeeded && st.step()) {
                const qint64 rowid = st.int64(0);
                if (m_overlay.isTracked(rowid))
                    continue;
                const qint32 at =
                    position < 0 ? -1 : static_cast<qint32>(position + visited.count - 1);
                if (!inFile.found) {
                    inFile = {true, rowid, at, {}};
                    inFileKey = m_queries.readKey(st, 1);
                    // Read while the walk still holds its read lock: one lock for the whole find.
                    m_queries.readRow(rowid, inFile.values);
                    if (!lookAhead)
                        break;
                    visited.budget = visited.count + m_tuning.lookAheadRows;
                    m_aheadAfter = rowid;
                } else {
                    m_ahead.push_back({rowid, at});
                }
            }
        } catch (const StoreError&) {
            if (!visited.overBudget())
                throw;
        }
    } else {
        inFile = findOutsideKey(from, position);
        if (inFile.found)
            inFileKey = m_queries.keyOfValues(inFile.rowid, inFile.values);
    }

    // Re-keyed rows are searched at their own place in the order.
    const std::vector<RowRef> moved = m_overlay.movedAfter(start);
    if (!moved.empty()) {
        std::vector<qint64> ids;
        for (const RowRef& r : moved)
            ids.push_back(r.rowid);
        const std::vector<qint64> hits = m_queries.matching(ids, m_field, *m_pattern);
        for (const RowRef& r : moved) {
            if (std::find(hits.begin(), hits.end(), r.rowid) == hits.end())
                continue;
            if (!inFile.found || compareKeys(r.key, inFileKey) < 0) {
                inFile = {true, r.rowid, -1, {}};
                inFileKey = r.key;
            }
        }
    }
    return inFile;
}

// A field outside the key: first a window of rows in record order, then one scan.
RecordFinder::Match RecordFinder::findOutsideKey(const From& from, qint32 position)
{
    QVariantList after = from.fromStart ? QVariantList() : from.key;
    const int k = m_queries.keySize();
    const int window = std::max(1, m_tuning.orderedFindWindow);
    {
        Statement& st = m_queries.orderedWindow(m_field, !after.isEmpty(), window);
        ResetAfter done{st};
        st.bindPattern(1, m_pattern.get());
        for (int i = 0; i < after.size(); ++i)
            st.bind(i + 2, after.at(i));
        int rows = 0;
        while (st.step()) {
            ++rows;
            const qint64 rowid = st.int64(0);
            after = m_queries.readKey(st, 1);
            if (m_overlay.isTracked(rowid))
                continue;
            if (st.int64(k + 1) == 1) {
                Match m{true, rowid, position, {}};
                m_queries.readRow(rowid, m.values);
                return m;
            }
            if (position >= 0)
                ++position;
        }
        if (rows < window)
            return {};
    }
    Statement& scan = m_queries.fullScan(m_field);
    ResetAfter done{scan};
    scan.bindPattern(1, m_pattern.get());
    for (int i = 0; i < k; ++i)
        scan.bind(i + 2, after.at(i));
    scan.bind(k + 2, static_cast<qint64>(m_overlay.size() + 1));
    while (scan.step()) {
        const qint64 rowid = scan.int64(0);
        if (!m_overlay.isTracked(rowid)) {
            Match m{true, rowid, -1, {}};
            m_queries.readRow(rowid, m.values);
            return m;
        }
    }
    return {};
}

RecordFinder::Match RecordFinder::findAdded(int fromIndex, qint32 baseCount)
{
    const std::vector<qint64>& added = m_overlay.added();
    if (fromIndex >= static_cast<int>(added.size()))
        return {};
    const std::vector<qint64> candidates(added.begin() + fromIndex, added.end());
    const std::vector<qint64> found = m_queries.matching(candidates, m_field, *m_pattern);
    const std::unordered_set<qint64> hits(found.begin(), found.end());
    for (std::size_t i = static_cast<std::size_t>(fromIndex); i < added.size(); ++i) {
        if (hits.count(added[i]))
            return {true, added[i], baseCount + static_cast<qint32>(i), {}};
    }
    return {};
}

} // namespace kinfile
