// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "KeyOrder.h"

#include <QVariantList>

#include <unordered_map>
#include <vector>

namespace kinfile {

// The rows added or re-keyed since a record set opened. The file's index holds them at a
// place that is not theirs in the set's order: added rows come at the end, and a re-keyed row
// keeps the place of its old key. Queries over the index skip them, and this says where they
// belong instead.
class RowOverlay final
{
public:
    bool empty() const { return m_tracked.empty(); }
    std::size_t size() const { return m_tracked.size(); }
    bool isTracked(qint64 rowid) const { return m_tracked.count(rowid) != 0; }

    // Added rows in the order they were added, after every base row.
    const std::vector<qint64>& added() const { return m_added; }
    int addedIndex(qint64 rowid) const; // -1 when the row was not added

    void noteAdded(qint64 rowid, const QVariantList& key);
    // A save changed a row's key from oldKey to newKey.
    void noteKey(qint64 rowid, const QVariantList& oldKey, const QVariantList& newKey);
    void noteDeleted(qint64 rowid);

    // The key that places the row in the set's order, given its key in the file.
    QVariantList orderKeyOf(qint64 rowid, const QVariantList& fileKey) const;
    // The re-keyed row that comes first after `bound` (or last before it); with no bound, the
    // first (or last) of them all.
    bool nearestMoved(const QVariantList* bound, bool after, RowRef& out) const;
    // How far the file's count of rows before (less) or after `key` is off from the set's
    // order: tracked rows are counted by the file at their key in the file.
    qint64 correctionBeside(const QVariantList& key, bool less) const;
    // The re-keyed rows placed after `start` (all of them when it is empty), with their order keys.
    std::vector<RowRef> movedAfter(const QVariantList& start) const;

private:
    struct Tracked
    {
        QVariantList fileKey;  // the key in the file
        QVariantList orderKey; // the key that places a re-keyed row; unused for added rows
        bool added = false;
    };
    std::vector<qint64> m_added;
    std::unordered_map<qint64, Tracked> m_tracked;
};

} // namespace kinfile
