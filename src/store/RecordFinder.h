// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Criterion.h"
#include "LikePattern.h"
#include "PrefixRange.h"
#include "RecordSetTuning.h"

#include <QString>
#include <QVariantList>

#include <memory>
#include <vector>

namespace kinfile {

class RecordQueries;
class RowOverlay;

// Finds the next record of a record set whose field matches a criterion, in the set's order:
// base rows in key order, re-keyed rows at the place of their old key, added rows last.
//
// On a key field it walks the key index once and counts the rows it passes for the position;
// a prefix of the first key field walks only the stretch of the index that can hold matches.
// On any other field it reads a window of rows in record order, since a match is usually
// near, and then turns to one scan of the table, which reads the rows in file order and sorts
// only the matches.
class RecordFinder final
{
public:
    RecordFinder(RecordQueries& queries, const RowOverlay& overlay, const RecordSetTuning& tuning);

    // Reads the criterion (kept while the same text comes again) and checks its field.
    // Throws CriterionSyntax or UnknownCriterionField.
    void prepare(const QString& criterion);

    // Where a search starts: at the first record, or after (or at, for a deleted row) the
    // current one.
    struct From
    {
        bool fromStart = true;
        QVariantList key;         // the order key of the current base row
        qint64 rowid = 0;         // the current row
        bool onRow = false;       // the current row is there (not deleted)
        int addedIndex = -1;      // the current row's place among the added rows
        qint32 nextPosition = -1; // the position a base row after it would have; -1 unknown
    };
    struct Match
    {
        bool found = false;
        qint64 rowid = 0;
        qint32 position = -1;
        QVariantList values; // read with the find when not empty
    };
    // With the criterion of the last prepare.
    Match find(const From& from, qint32 baseCount);

    // The set changed the book itself: the matches noted ahead no longer hold.
    void forgetAhead() { m_ahead.clear(); }

private:
    Match findBase(const From& from);
    Match findOutsideKey(const From& from, qint32 position);
    Match findAdded(int fromIndex, qint32 baseCount);
    Match takeAhead(const From& from);

    RecordQueries& m_queries;
    const RowOverlay& m_overlay;
    const RecordSetTuning& m_tuning;

    QString m_criterion;
    bool m_prepared = false;
    int m_field = -1;
    std::unique_ptr<LikePattern> m_pattern;
    bool m_usesRange = false;
    TextRange m_range;

    // The matches that follow the last one found, noted by its walk, and the state of the
    // file they were read in.
    struct Ahead
    {
        qint64 rowid;
        qint32 position;
    };
    std::vector<Ahead> m_ahead;
    qint64 m_aheadAfter = 0;
    qint64 m_aheadVersion = 0;
};

} // namespace kinfile
