// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RecordSetTuning.h"

#include <QVariantList>

#include <unordered_map>

namespace kinfile {

class RecordQueries;
class RowOverlay;

// Positions of rows in a record set's order. A short look from each end settles the rows near
// either; the rest are counted from the connection's marks along the key order, so that only
// the first count at a place walks far. Positions found on the way are remembered, so a
// return to a row costs no count.
class PositionCounter final
{
public:
    PositionCounter(RecordQueries& queries, const RowOverlay& overlay,
                    const RecordSetTuning& tuning);

    // The position of a base row placed by `key`, among baseCount base rows.
    qint32 count(const QVariantList& key, qint32 baseCount);

    void remember(qint64 rowid, qint32 position);
    qint32 known(qint64 rowid) const; // -1 when not known
    // A base row at `position` (-1: not known) is gone: the rows after it move up by one.
    void removed(qint64 rowid, qint32 position);

private:
    RecordQueries& m_queries;
    const RowOverlay& m_overlay;
    const RecordSetTuning& m_tuning;
    std::unordered_map<qint64, qint32> m_known;
};

} // namespace kinfile
