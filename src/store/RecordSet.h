// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Database.h"
#include "KeyOrder.h"
#include "PositionCounter.h"
#include "RecordFinder.h"
#include "RecordQueries.h"
#include "RecordSetTuning.h"
#include "RowOverlay.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

namespace kinfile {

// The records of one table, one of them current.
//
// Order: primary-key order (letter case ignored) for the records that were there when the
// set opened; records added since come at the end, in the order they were added, until
// the set is opened again. A record whose key is edited keeps its place until then too.
// The set never holds all rows in memory: each move is an indexed query, and positions
// are counted from whichever end of the index is nearer. Only the records added or
// re-keyed since the open are remembered, with their keys.
//
// Bookmarks are opaque and stay valid across edits of the record they name.
class RecordSet final
{
public:
    // Opens the table; the first record, if any, becomes current.
    static Result<std::unique_ptr<RecordSet>> open(Database& db, const QString& table,
                                                   const RecordSetTuning& tuning = {});
    ~RecordSet();

    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    const TableInfo& table() const { return m_queries.table(); }
    const QList<FieldInfo>& fields() const { return table().fields; }
    int fieldIndex(const QString& name) const { return m_queries.fieldIndex(name); }

    // Each call below gives the store's failure as a Result.
    Result<qint32> recordCount() const;
    bool bof() const { return m_state == State::Bof; }
    bool eof() const { return m_state == State::Eof; }
    bool hasCurrent() const { return m_state == State::Row && !m_adding; }
    bool isAdding() const { return m_adding; }

    Result<QByteArray> bookmark() const;            // NoCurrentRecord when there is none
    Result<void> setBookmark(const QByteArray& bm); // InvalidBookmark, RecordDeleted
    Result<QByteArray> lastModified() const;        // NoCurrentRecord when nothing was saved yet
    Result<qint32> absolutePosition();              // 0-based; NoCurrentRecord when there is none

    Result<void> moveFirst();
    Result<void> moveLast();
    Result<void> moveNext();     // past the last record: end of file, no current record
    Result<void> movePrevious(); // before the first: beginning of file
    Result<void> move(qint32 rows, const QByteArray& start = {});

    // Stored values of the current record, one per field; Nulls while adding.
    const QVariantList& values() const { return m_values; }

    Result<void> addNew();
    Result<void> cancelAdd();
    // Writes values (field position, value) into the current record, or adds the record
    // begun by addNew. An empty text is stored as Null. Checks sizes and key fields first.
    // Only values that differ from those read are written; the others stay as stored.
    // A field that another program changed since the record was read is not overwritten
    // unseen: the save fails with ChangedElsewhere and writes nothing, conflictingFields()
    // names the fields, and from then on their other version counts as read, so that the
    // same save made again replaces it.
    Result<void> save(const QList<QPair<int, QVariant>>& values);
    const QList<int>& conflictingFields() const { return m_conflicts; }
    Result<void> deleteCurrent();

    Result<void> findFirst(const QString& criterion);
    Result<void> findNext(const QString& criterion);
    bool noMatch() const { return m_noMatch; }

private:
    RecordSet(Database& db, const QString& table, const RecordSetTuning& tuning);

    // The same calls inside the store, throwing StoreError.
    qint32 recordCountOrThrow() const;
    QByteArray bookmarkOrThrow() const;
    void setBookmarkOrThrow(const QByteArray& bm);
    QByteArray lastModifiedOrThrow() const;
    qint32 absolutePositionOrThrow();
    void moveFirstOrThrow();
    void moveLastOrThrow();
    void moveNextOrThrow();
    void movePreviousOrThrow();
    void moveOrThrow(qint32 rows, const QByteArray& start);
    void addNewOrThrow();
    void cancelAddOrThrow();
    void saveOrThrow(const QList<QPair<int, QVariant>>& values);
    void deleteCurrentOrThrow();
    void findFirstOrThrow(const QString& criterion);
    void findNextOrThrow(const QString& criterion);

    enum class State
    {
        Bof,
        Row,
        Deleted,
        Eof
    };

    void ensureOpen() const;
    void leaveAdding();
    bool loadRow(qint64 rowid);
    void adoptRow(qint64 rowid, QVariantList values);
    void setRow(qint64 rowid, qint32 position, int addedIndex);
    void setPosition(qint64 rowid, qint32 position, int addedIndex);
    bool indexNamesRow(qint64 rowid) const;
    void setEnd(State state);
    void find(bool fromStart, const QString& criterion);
    void writeUnlessChangedElsewhere(const QList<int>& changed, const QVariantList& merged);

    // Base rows: those that were there at open, in key order, added rows skipped; from the
    // file's index, or a re-keyed row if that stands nearer.
    bool nearestBase(const QVariantList* bound, bool forward, RowRef& out);

    Database& m_db;
    RecordSetTuning m_tuning;
    RecordQueries m_queries;
    RowOverlay m_overlay;
    PositionCounter m_positions;
    RecordFinder m_finder;

    // Base rows still there; counted when first needed (-1 until then): counting a large book
    // costs more than the rest of opening it, and moving from the first record needs no count.
    qint32 baseCount() const;
    mutable qint32 m_baseCount = -1;

    State m_state = State::Bof;
    qint64 m_rowid = 0;
    QVariantList m_key; // the order key of the current row
    QVariantList m_values;
    qint32 m_position = -1; // -1: not counted yet
    int m_addedIndex = -1;  // index among the added rows of the current (or deleted) added row

    bool m_adding = false;
    State m_savedState = State::Bof;
    qint64 m_savedRowid = 0;
    qint32 m_savedPosition = -1;
    int m_savedAddedIndex = -1;

    qint64 m_lastModified = 0;
    QList<int> m_conflicts;
    bool m_noMatch = false;
};

} // namespace kinfile
