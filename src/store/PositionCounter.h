// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "RecordSetTuning.h"

#include <QVariantList>

#include <unordered_map>

namespace kinfile {

class RecordQueries;
class RowOverlay;

// Positions of rows in a record set's order. No index counts its entries up to a key in less
// than a walk over them, so a count walks from the nearer end: a short look from each end
// settles the rows near either, and for the rest the middle key (read once) says which end is
// nearer. Positions found on the way are remembered, so a return to a row costs no count.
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
    QVariantList m_middleKey;
};

} // namespace kinfile
