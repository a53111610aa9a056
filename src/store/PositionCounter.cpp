// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PositionCounter.h"

#include "RecordQueries.h"
#include "RowOverlay.h"

namespace kinfile {

// Computes a base row's zero-based position from its key and separately keeps positions by rowid.
// The two halves meet only in the caller: count neither reads nor fills the table, so results go
// in through remember, and removed must follow each deletion to keep later entries right. The
// queries, overlay and tuning are held by reference and must outlive the counter.
PositionCounter::PositionCounter(RecordQueries& queries, const RowOverlay& overlay,
                                 const RecordSetTuning& tuning)
    : m_queries(queries), m_overlay(overlay), m_tuning(tuning)
{
}

qint32 PositionCounter::count(const QVariantList& key, qint32 baseCount)
{
    const qint64 near = m_tuning.nearCount;
    const qint64 less = m_queries.countBeside(key, true, near);
    // A count that reaches the limit may be cut short, so only a smaller one is used.
    if (less < near)
        return static_cast<qint32>(less + m_overlay.correctionBeside(key, true));
    const qint64 greater = m_queries.countBeside(key, false, near);
    // With baseCount 100, four rows after the key and no correction, this gives 100 - 1 - 4 = 95.
    if (greater < near)
        return static_cast<qint32>(baseCount - 1 -
                                   (greater + m_overlay.correctionBeside(key, false)));
    return static_cast<qint32>(m_queries.countBefore(key, m_tuning.countStep) +
                               m_overlay.correctionBeside(key, true));
}

void PositionCounter::remember(qint64 rowid, qint32 position)
{
    // Without this return, a limit of 0 would still keep one entry.
    if (m_tuning.knownPositionLimit == 0)
        return;
    if (m_known.size() >= m_tuning.knownPositionLimit)
        m_known.clear();
    m_known[rowid] = position;
}

qint32 PositionCounter::known(qint64 rowid) const
{
    const auto it = m_known.find(rowid);
    return it == m_known.end() ? -1 : it->second;
}

void PositionCounter::removed(qint64 rowid, qint32 position)
{
    m_known.erase(rowid);
    // Without the position, the entries that must shift cannot be told apart, so all are dropped.
    if (position < 0) {
        m_known.clear();
        return;
    }
    for (auto& [other, at] : m_known) {
        Q_UNUSED(other);
        if (at > position)
            --at;
    }
}

} // namespace kinfile
