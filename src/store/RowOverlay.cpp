// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RowOverlay.h"

#include <algorithm>

namespace kinfile {

// Rows added or re-keyed are noted here as they are saved, and the lookups read those notes to
// correct what the index says. An added row stands in both m_added and m_tracked, a re-keyed one
// only in m_tracked, so lookups by order key pass over added entries, whose order key is empty.
int RowOverlay::addedIndex(qint64 rowid) const
{
    const auto it = std::find(m_added.cbegin(), m_added.cend(), rowid);
    return it == m_added.cend() ? -1 : static_cast<int>(it - m_added.cbegin());
}

void RowOverlay::noteAdded(qint64 rowid, const QVariantList& key)
{
    m_added.push_back(rowid);
    m_tracked[rowid] = Tracked{key, {}, true};
}

void RowOverlay::noteKey(qint64 rowid, const QVariantList& oldKey, const QVariantList& newKey)
{
    const auto it = m_tracked.find(rowid);
    // Only the file key moves on: a row re-keyed from A to M and then to T still sorts at A.
    if (it != m_tracked.end())
        it->second.fileKey = newKey;
    else if (compareKeys(newKey, oldKey) != 0)
        m_tracked[rowid] = Tracked{newKey, oldKey, false};
}

void RowOverlay::noteDeleted(qint64 rowid)
{
    const int index = addedIndex(rowid);
    // Rows added later move down one, so an index taken before this no longer fits them.
    if (index >= 0)
        m_added.erase(m_added.begin() + index);
    m_tracked.erase(rowid);
}

QVariantList RowOverlay::orderKeyOf(qint64 rowid, const QVariantList& fileKey) const
{
    const auto it = m_tracked.find(rowid);
    if (it != m_tracked.end() && !it->second.added)
        return it->second.orderKey;
    return fileKey;
}

bool RowOverlay::nearestMoved(const QVariantList* bound, bool after, RowRef& out) const
{
    bool found = false;
    for (const auto& [rowid, t] : m_tracked) {
        if (t.added)
            continue;
        if (bound) {
            const int c = compareKeys(t.orderKey, *bound);
            // Strict on both sides, so a row standing at the bound itself is never returned.
            if (after ? c <= 0 : c >= 0)
                continue;
        }
        const int c = found ? compareKeys(t.orderKey, out.key) : 0;
        if (!found || (after ? c < 0 : c > 0)) {
            out = RowRef{rowid, t.orderKey};
            found = true;
        }
    }
    return found;
}

// With key M, a row re-keyed from B to T gives +1 for less and -1 for after; an added row can only
// subtract.
qint64 RowOverlay::correctionBeside(const QVariantList& key, bool less) const
{
    qint64 correction = 0;
    for (const auto& [rowid, t] : m_tracked) {
        Q_UNUSED(rowid);
        const int inFile = compareKeys(t.fileKey, key);
        if (less ? inFile < 0 : inFile > 0)
            --correction;
        if (!t.added) {
            const int placed = compareKeys(t.orderKey, key);
            if (less ? placed < 0 : placed > 0)
                ++correction;
        }
    }
    return correction;
}

// The rows come in the map's order, not in key order.
std::vector<RowRef> RowOverlay::movedAfter(const QVariantList& start) const
{
    std::vector<RowRef> rows;
    for (const auto& [rowid, t] : m_tracked) {
        if (!t.added && (start.isEmpty() || compareKeys(t.orderKey, start) > 0))
            rows.push_back({rowid, t.orderKey});
    }
    return rows;
}

} // namespace kinfile
