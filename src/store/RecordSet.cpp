// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "RecordSet.h"

#include "StoreError.h"
#include "TextFold.h"

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>

namespace kinfile {

namespace {

// Null equals only null. Other values are compared as text, so the number 12 and the text "12"
// count as the same.
bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// The rowid is written as eight bytes, highest first, so 258 ends in the bytes 1 and 2.
// setBookmarkOrThrow reads them back in the same order.
QByteArray bookmarkOf(qint64 rowid)
{
    QByteArray bm(8, '\0');
    qToBigEndian(rowid, bm.data());
    return bm;
}

} // namespace

// The set is ordered in two parts: the base rows in key order, then the rows added through this
// set in the order they were added. Positions count from zero across both, so added row i stands
// at baseCount() + i. The overlay records what was added, deleted or given a new key, which lets
// the moves keep this order while the file changes. Opening lands on the first base row, or at the
// end when there is none.
RecordSet::RecordSet(Database& db, const QString& table, const RecordSetTuning& tuning)
    : m_db(db), m_tuning(tuning), m_queries(db, db.tableOrThrow(table)),
      m_positions(m_queries, m_overlay, m_tuning), m_finder(m_queries, m_overlay, m_tuning)
{
    m_values = QVariantList(fields().size());
    RowRef first;
    if (nearestBase(nullptr, true, first))
        setRow(first.rowid, 0, -1);
    else
        setEnd(State::Eof);
}

RecordSet::~RecordSet() = default;

Result<std::unique_ptr<RecordSet>> RecordSet::open(Database& db, const QString& table,
                                                   const RecordSetTuning& tuning)
{
    // The constructor already reads the first row, so its failures are caught here and returned
    // like those of the other calls.
    return catchingStoreError(
        [&] { return std::unique_ptr<RecordSet>(new RecordSet(db, table, tuning)); });
}

// ---- The calls of other folders: the store's failure as a Result ---------------------------

Result<qint32> RecordSet::recordCount() const
{
    return catchingStoreError([&] { return recordCountOrThrow(); });
}

Result<QByteArray> RecordSet::bookmark() const
{
    return catchingStoreError([&] { return bookmarkOrThrow(); });
}

Result<void> RecordSet::setBookmark(const QByteArray& bm)
{
    return catchingStoreError([&] { setBookmarkOrThrow(bm); });
}

Result<QByteArray> RecordSet::lastModified() const
{
    return catchingStoreError([&] { return lastModifiedOrThrow(); });
}

// Not const, because a position that is not yet known is counted and then kept.
Result<qint32> RecordSet::absolutePosition()
{
    return catchingStoreError([&] { return absolutePositionOrThrow(); });
}

Result<void> RecordSet::moveFirst()
{
    return catchingStoreError([&] { moveFirstOrThrow(); });
}

Result<void> RecordSet::moveLast()
{
    return catchingStoreError([&] { moveLastOrThrow(); });
}

Result<void> RecordSet::moveNext()
{
    return catchingStoreError([&] { moveNextOrThrow(); });
}

Result<void> RecordSet::movePrevious()
{
    return catchingStoreError([&] { movePreviousOrThrow(); });
}

Result<void> RecordSet::move(qint32 rows, const QByteArray& start)
{
    return catchingStoreError([&] { moveOrThrow(rows, start); });
}

Result<void> RecordSet::addNew()
{
    return catchingStoreError([&] { addNewOrThrow(); });
}

Result<void> RecordSet::cancelAdd()
{
    return catchingStoreError([&] { cancelAddOrThrow(); });
}

Result<void> RecordSet::save(const QList<QPair<int, QVariant>>& values)
{
    return catchingStoreError([&] { saveOrThrow(values); });
}

Result<void> RecordSet::deleteCurrent()
{
    return catchingStoreError([&] { deleteCurrentOrThrow(); });
}

Result<void> RecordSet::findFirst(const QString& criterion)
{
    return catchingStoreError([&] { findFirstOrThrow(criterion); });
}

Result<void> RecordSet::findNext(const QString& criterion)
{
    return catchingStoreError([&] { findNextOrThrow(criterion); });
}

qint32 RecordSet::recordCountOrThrow() const
{
    return baseCount() + static_cast<qint32>(m_overlay.added().size());
}

// Counted on first need and then kept; a negative value means not yet counted. With 103 rows in
// the file and 3 of them added here, the base has 100. deleteCurrentOrThrow keeps the number
// current.
qint32 RecordSet::baseCount() const
{
    // Rows added since the open are in the file too, and those deleted are gone from both.
    if (m_baseCount < 0) {
        ensureOpen();
        m_baseCount = static_cast<qint32>(m_queries.countAll() -
                                          static_cast<qint64>(m_overlay.added().size()));
    }
    return m_baseCount;
}

void RecordSet::ensureOpen() const
{
    if (!m_db.isOpen())
        throw StoreError(StoreErrorNumber::NotOpen, m_db.path());
}

// ---- Current record -----------------------------------------------------------------------

void RecordSet::adoptRow(qint64 rowid, QVariantList values)
{
    m_values = std::move(values);
    m_rowid = rowid;
    // The order key can differ from the key in the values: a row whose key was edited keeps its
    // old place. Moves use m_key as their bound, so they go on from that place.
    m_key = m_overlay.orderKeyOf(rowid, m_queries.keyOfValues(rowid, m_values));
}

// The row is read into a local list first, so a missing row leaves the current record as it was.
bool RecordSet::loadRow(qint64 rowid)
{
    QVariantList values;
    if (!m_queries.readRow(rowid, values))
        return false;
    adoptRow(rowid, std::move(values));
    return true;
}

// A position of -1 means unknown, and an added index of -1 means a base row. State and position
// change only after the row has been loaded, so an exception leaves the old record current.
void RecordSet::setRow(qint64 rowid, qint32 position, int addedIndex)
{
    if (!loadRow(rowid)) {
        // Another program may have deleted the row since; but when the key index still names
        // a row that the table does not hold, the book is damaged.
        if (indexNamesRow(rowid))
            throw StoreError(
                StoreErrorNumber::Damaged,
                StoreError::tr("The index of %1 names a record that the table does not hold.")
                    .arg(m_db.path()));
        throw StoreError(StoreErrorNumber::RecordDeleted);
    }
    setPosition(rowid, position, addedIndex);
}

// For a base row, a known position is stored for later and an unknown one is looked up. It may
// stay negative, and absolutePositionOrThrow counts it when asked. An added row gets its position
// from the caller, since it follows from the index.
void RecordSet::setPosition(qint64 rowid, qint32 position, int addedIndex)
{
    m_state = State::Row;
    m_addedIndex = addedIndex;
    if (addedIndex < 0) {
        if (position >= 0)
            m_positions.remember(rowid, position);
        else
            position = m_positions.known(rowid);
    }
    m_position = position;
}

// Looks for the index that SQLite made for the primary key. A table whose key is the rowid itself
// has no such index, and the answer is then false.
bool RecordSet::indexNamesRow(qint64 rowid) const
{
    const TableInfo& table = m_queries.table();
    if (table.primaryKey.isEmpty())
        return false;
    sqlite3* h = m_db.handle();
    Statement index(h,
                    QStringLiteral("SELECT name FROM pragma_index_list(?1) WHERE origin = 'pk'"));
    index.bind(1, QVariant(table.name));
    if (!index.step())
        return false;
    // A walk over the index itself, which only this rare case pays for.
    Statement named(h, QStringLiteral("SELECT 1 FROM %1 INDEXED BY %2 WHERE rowid = ?1")
                           .arg(quoteIdentifier(table.name), quoteIdentifier(index.text(0))));
    named.bind(1, rowid);
    return named.step();
}

// Rowid and key keep their old contents, so the state must be looked at before either is used. The
// values become one null for each field, which keeps access by field index valid.
void RecordSet::setEnd(State state)
{
    m_state = state;
    m_values = QVariantList(fields().size());
    m_position = -1;
    m_addedIndex = -1;
}

QByteArray RecordSet::bookmarkOrThrow() const
{
    if (m_state == State::Deleted && !m_adding)
        throw StoreError(StoreErrorNumber::RecordDeleted);
    if (!hasCurrent())
        throw StoreError(StoreErrorNumber::NoCurrentRecord);
    return bookmarkOf(m_rowid);
}

// Zero stands for no saved record. Deleting the record saved last brings this back to zero.
QByteArray RecordSet::lastModifiedOrThrow() const
{
    if (m_lastModified == 0)
        throw StoreError(StoreErrorNumber::NoCurrentRecord,
                         StoreError::tr("No record has been saved yet."));
    return bookmarkOf(m_lastModified);
}

void RecordSet::setBookmarkOrThrow(const QByteArray& bm)
{
    ensureOpen();
    // The size is checked before decoding, which reads eight bytes.
    if (bm.size() != 8)
        throw StoreError(StoreErrorNumber::InvalidBookmark);
    const qint64 rowid = qFromBigEndian<qint64>(bm.constData());
    leaveAdding();
    // A bookmark whose row is gone is reported before the current record is replaced.
    if (!m_queries.exists(rowid))
        throw StoreError(StoreErrorNumber::RecordDeleted);
    const int index = m_overlay.addedIndex(rowid);
    // Only an added row has its position at hand: with 100 base rows, added index 2 gives 102. For
    // a base row it is left open, because finding it may need a count.
    setRow(rowid, index >= 0 ? baseCount() + index : -1, index);
}

qint32 RecordSet::absolutePositionOrThrow()
{
    if (!hasCurrent())
        throw StoreError(StoreErrorNumber::NoCurrentRecord);
    // Counting is put off until someone asks, then stored both here and for later visits to the
    // same row.
    if (m_position < 0) {
        ensureOpen();
        m_position = m_positions.count(m_key, baseCount());
        m_positions.remember(m_rowid, m_position);
    }
    return m_position;
}

// Two sources are merged: the file in key order, without the rows the overlay tracks, and the
// overlay's moved rows under their order keys. The nearer of the two candidates wins. Added rows
// are not looked for here; the moves handle them separately.
bool RecordSet::nearestBase(const QVariantList* bound, bool forward, RowRef& out)
{
    ensureOpen();
    bool fromFile = false;
    {
        // One row more than the overlay holds is enough to get past all tracked rows: with 3
        // tracked, the fourth row at the latest is usable. The block around the statement resets
        // it before the overlay is asked.
        Statement& st =
            m_queries.neighbours(bound, forward, static_cast<qint64>(m_overlay.size() + 1));
        ResetAfter done{st};
        while (st.step()) {
            const qint64 rowid = st.int64(0);
            if (m_overlay.isTracked(rowid))
                continue;
            out = RowRef{rowid, m_queries.readKey(st, 1)};
            fromFile = true;
            break;
        }
    }
    RowRef moved;
    const bool fromMoved = m_overlay.nearestMoved(bound, forward, moved);
    if (fromMoved) {
        // Going forward the smaller key is nearer, going back the larger one.
        const int c = fromFile ? compareKeys(moved.key, out.key) : 0;
        if (!fromFile || (forward ? c < 0 : c > 0))
            out = moved;
    }
    return fromFile || fromMoved;
}

// ---- Moves --------------------------------------------------------------------------------

void RecordSet::leaveAdding()
{
    if (!m_adding)
        return;
    // Restores the place that addNewOrThrow saved. The values were blanked for the new record, so
    // a row is read again; if it has been deleted meanwhile, the set stands at the end.
    m_adding = false;
    m_state = m_savedState;
    m_position = m_savedPosition;
    m_addedIndex = m_savedAddedIndex;
    if (m_state == State::Row) {
        if (!loadRow(m_savedRowid))
            setEnd(State::Eof);
    } else {
        m_values = QVariantList(fields().size());
    }
}

// Base rows come before added ones, so an added row is first only when no base row is left. Like
// the other moves, this abandons a record that is being added.
void RecordSet::moveFirstOrThrow()
{
    ensureOpen();
    leaveAdding();
    RowRef r;
    const std::vector<qint64>& added = m_overlay.added();
    if (nearestBase(nullptr, true, r))
        setRow(r.rowid, 0, -1);
    else if (!added.empty())
        setRow(added.front(), baseCount(), 0);
    else
        setEnd(State::Eof);
}

void RecordSet::moveLastOrThrow()
{
    ensureOpen();
    leaveAdding();
    RowRef r;
    const std::vector<qint64>& added = m_overlay.added();
    // Added rows stand behind the base, so the latest of them is the last record. Without any, it
    // is the last base row, at baseCount() - 1.
    if (!added.empty()) {
        const int last = static_cast<int>(added.size()) - 1;
        setRow(added.back(), baseCount() + last, last);
    } else if (nearestBase(nullptr, false, r)) {
        setRow(r.rowid, baseCount() - 1, -1);
    } else {
        setEnd(State::Eof);
    }
}

void RecordSet::moveNextOrThrow()
{
    ensureOpen();
    leaveAdding();
    switch (m_state) {
    case State::Bof:
        moveFirstOrThrow();
        return;
    case State::Eof:
        throw StoreError(StoreErrorNumber::NoCurrentRecord,
                         StoreError::tr("There is no record after the end."));
    case State::Row:
    case State::Deleted:
        break;
    }
    const bool deleted = m_state == State::Deleted;
    const std::vector<qint64>& added = m_overlay.added();
    if (m_addedIndex >= 0) {
        // After a deletion the following row has moved up into the freed index: when added row 1
        // is deleted, the next one is now row 1.
        const int next = deleted ? m_addedIndex : m_addedIndex + 1;
        if (next < static_cast<int>(added.size()))
            setRow(added[static_cast<std::size_t>(next)], baseCount() + next, next);
        else
            setEnd(State::Eof);
        return;
    }
    RowRef r;
    // The key of a deleted row still marks its place, so the walk goes on from there even though
    // the row is gone.
    if (nearestBase(&m_key, true, r)) {
        // From position 7 the next row is at 8, or at 7 when the current one was deleted. An
        // unknown position stays unknown.
        const qint32 pos = m_position < 0 ? -1 : (deleted ? m_position : m_position + 1);
        setRow(r.rowid, pos, -1);
    } else if (!added.empty()) {
        // Past the last base row the walk continues with the first added row.
        setRow(added.front(), baseCount(), 0);
    } else {
        setEnd(State::Eof);
    }
}

void RecordSet::movePreviousOrThrow()
{
    ensureOpen();
    leaveAdding();
    // A deleted record needs no special case going back, since the rows before it keep their
    // indexes and positions.
    switch (m_state) {
    case State::Eof:
        moveLastOrThrow();
        return;
    case State::Bof:
        throw StoreError(StoreErrorNumber::NoCurrentRecord,
                         StoreError::tr("There is no record before the beginning."));
    case State::Row:
    case State::Deleted:
        break;
    }
    RowRef r;
    const std::vector<qint64>& added = m_overlay.added();
    if (m_addedIndex >= 0) {
        const int prev = m_addedIndex - 1;
        if (prev >= 0)
            setRow(added[static_cast<std::size_t>(prev)], baseCount() + prev, prev);
        else if (nearestBase(nullptr, false, r))
            setRow(r.rowid, baseCount() - 1, -1);
        else
            setEnd(State::Bof);
        return;
    }
    if (nearestBase(&m_key, false, r))
        setRow(r.rowid, m_position < 0 ? -1 : m_position - 1, -1);
    else
        setEnd(State::Bof);
}

void RecordSet::moveOrThrow(qint32 rows, const QByteArray& start)
{
    // A start bookmark replaces the current record, so a current one is needed only when none is
    // given. With zero rows, that is all the call does.
    if (!start.isEmpty())
        setBookmarkOrThrow(start);
    else if (!hasCurrent())
        throw StoreError(StoreErrorNumber::NoCurrentRecord);
    // A move past either end stops there, at the end of file or the beginning.
    for (; rows > 0 && !eof(); --rows)
        moveNextOrThrow();
    for (; rows < 0 && !bof(); ++rows)
        movePreviousOrThrow();
}

// ---- Changes ------------------------------------------------------------------------------

void RecordSet::addNewOrThrow()
{
    // Whatever the finder holds from looking ahead is dropped before the records change, here and
    // in saving and deleting.
    m_finder.forgetAhead();
    ensureOpen();
    m_db.requireWritable();
    // The place to return to is taken when the add begins. A repeated call only blanks the values
    // again. Nothing is written until the save.
    if (!m_adding) {
        m_savedState = m_state;
        m_savedRowid = m_rowid;
        m_savedPosition = m_position;
        m_savedAddedIndex = m_addedIndex;
    }
    m_adding = true;
    m_values = QVariantList(fields().size());
}

void RecordSet::cancelAddOrThrow()
{
    leaveAdding();
}

void RecordSet::saveOrThrow(const QList<QPair<int, QVariant>>& values)
{
    m_finder.forgetAhead();
    using namespace StoreErrorNumber;
    ensureOpen();
    m_db.requireWritable();
    if (!m_adding && m_state != State::Row)
        throw StoreError(m_state == State::Deleted ? RecordDeleted : NoCurrentRecord);

    const QList<FieldInfo>& fieldList = fields();
    // The changes are gathered in a copy, so a value that is refused leaves the current record
    // untouched. A new record starts with nulls, an existing one with what was read.
    QVariantList merged = m_adding ? QVariantList(fieldList.size()) : m_values;
    QList<int> changed;
    for (const auto& [index, value] : values) {
        if (index < 0 || index >= fieldList.size())
            throw StoreError(ItemNotFound, QStringLiteral("Field %1").arg(index));
        const FieldInfo& f = fieldList.at(index);
        // Values are stored as text, and an empty text becomes null: 12 gives "12", and "" gives
        // null.
        QVariant stored;
        if (!value.isNull()) {
            const QString text = value.toString();
            if (!text.isEmpty())
                stored = text;
        }
        // A value given as it was read is left as the file holds it, byte for byte.
        if (!m_adding && sameValue(stored, m_values.at(index)))
            continue;
        // The limit counts code points, not the length of the QString, in which a character
        // outside the basic plane takes two units. A size of zero means no limit.
        if (!stored.isNull() && f.type == FieldType::Text && f.size > 0 &&
            codePointCount(stored.toString()) > f.size)
            throw StoreError(TextTooLong,
                             StoreError::tr("The field %1 holds at most %2 characters.")
                                 .arg(f.name)
                                 .arg(f.size));
        merged[index] = stored;
        // A field given twice is listed once, so the UPDATE does not name its column twice.
        if (!changed.contains(index))
            changed.append(index);
    }
    // The merged row is checked, so a key field that was left out of a new record is caught as
    // well as one that was emptied.
    for (int k : table().primaryKey) {
        if (merged.at(k).isNull())
            throw StoreError(
                KeyFieldNull,
                StoreError::tr("The field %1 may not be empty.").arg(fieldList.at(k).name));
    }

    if (m_adding) {
        // If the insert throws, the add is still pending and can be saved again or cancelled.
        const qint64 rowid = m_queries.insert(merged);
        m_adding = false;
        const int index = static_cast<int>(m_overlay.added().size());
        // The row is read back because the file may hold something other than what was written:
        // column affinity can turn the text "12" into a number.
        if (!loadRow(rowid))
            throw StoreError(RecordDeleted);
        // Must come before baseCount(). If the base is not counted yet, the file already includes
        // the new row, and only with the row noted as added is it subtracted again: 101 rows less
        // 1 added gives 100. The index was taken earlier, before the list grew.
        m_overlay.noteAdded(rowid, m_queries.keyOfValues(rowid, m_values));
        setPosition(rowid, baseCount() + index, index);
        m_lastModified = rowid;
        return;
    }

    // Nothing is written, but the record still counts as the one saved last.
    if (changed.isEmpty()) {
        m_lastModified = m_rowid;
        return;
    }
    writeUnlessChangedElsewhere(changed, merged);

    // Taken before the reload, which replaces the values it is made from.
    const QVariantList oldKey = m_queries.keyOfValues(m_rowid, m_values);
    loadRow(m_rowid);
    // A new key moves the record in the file's index, not in this set: it keeps its place.
    m_overlay.noteKey(m_rowid, oldKey, m_queries.keyOfValues(m_rowid, m_values));
    // The reload set m_key before the overlay knew of the key change, so it is worked out again
    // now.
    m_key = m_overlay.orderKeyOf(m_rowid, m_queries.keyOfValues(m_rowid, m_values));
    m_lastModified = m_rowid;
}

// Three versions of each changed field are compared: as read, as in the file now, and as to be
// written. If red was read and the file now has blue, writing green is a conflict, while writing
// blue is not. Changes made elsewhere to other fields are not looked at and stay in the file.
void RecordSet::writeUnlessChangedElsewhere(const QList<int>& changed, const QVariantList& merged)
{
    using namespace StoreErrorNumber;
    // The record as the file holds it now and the write are one transaction, so that no other
    // program's change can come between the look and the write.
    sqlite3* h = m_db.handle();
    // Autocommit is off inside a transaction. If the caller has one open, this joins it and leaves
    // commit and rollback to the caller. Otherwise BEGIN IMMEDIATE takes the write lock at once,
    // before the look.
    const bool own = sqlite3_get_autocommit(h) != 0;
    if (own)
        m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        QVariantList now;
        if (!m_queries.readRow(m_rowid, now))
            throw StoreError(RecordDeleted);
        QList<int> conflicts;
        QStringList names;
        for (int index : changed) {
            // Changed there since it was read, and not to what is written here.
            if (!sameValue(now.at(index), m_values.at(index)) &&
                !sameValue(now.at(index), merged.at(index))) {
                conflicts.append(index);
                names.append(fields().at(index).name);
            }
        }
        // The conflicting fields take over the file's values, so a second save is compared with
        // what is there now and can go through. Their indexes are kept, and a save without
        // conflicts clears them.
        if (!conflicts.isEmpty()) {
            for (int index : conflicts)
                m_values[index] = now.at(index);
            m_conflicts = conflicts;
            throw StoreError(ChangedElsewhere, StoreError::tr("Changed since it was read: %1.")
                                                   .arg(names.join(QStringLiteral(", "))));
        }
        m_conflicts.clear();
        if (!m_queries.update(m_rowid, changed, merged))
            throw StoreError(RecordDeleted);
        if (own)
            m_db.execute(QStringLiteral("COMMIT"));
    } catch (...) {
        // Some errors make SQLite roll back by itself, so it is asked whether the transaction is
        // still open. The result of the rollback is ignored, so that the first error is the one
        // passed on.
        if (own && sqlite3_get_autocommit(h) == 0)
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void RecordSet::deleteCurrentOrThrow()
{
    m_finder.forgetAhead();
    using namespace StoreErrorNumber;
    ensureOpen();
    m_db.requireWritable();
    if (m_adding || m_state != State::Row)
        throw StoreError(m_state == State::Deleted ? RecordDeleted : NoCurrentRecord);
    // The file comes first: if this throws, counts, overlay and state still describe the record as
    // present.
    m_queries.remove(m_rowid);
    // Only base rows enter the base count and the stored positions. A base not yet counted needs
    // no correction, since the row will be missing from the file when it is.
    if (m_addedIndex < 0) {
        if (m_baseCount >= 0)
            --m_baseCount;
        m_positions.removed(m_rowid, m_position);
    }
    m_overlay.noteDeleted(m_rowid);
    if (m_lastModified == m_rowid)
        m_lastModified = 0;
    // Key, position and added index stay as they were, because the next move or find starts from
    // the place the record had.
    m_state = State::Deleted;
}

// ---- Find ---------------------------------------------------------------------------------

void RecordSet::findFirstOrThrow(const QString& criterion)
{
    find(true, criterion);
}

// Before the first record there is no row to go on from, so the search runs from the start.
void RecordSet::findNextOrThrow(const QString& criterion)
{
    find(m_state == State::Bof, criterion);
}

void RecordSet::find(bool fromStart, const QString& criterion)
{
    ensureOpen();
    // Done before the pending add is abandoned, so an exception from here leaves the add in place.
    m_finder.prepare(criterion);
    leaveAdding();
    // After the end there is nothing left to search, and that counts as no match, not as an error.
    if (!fromStart && m_state == State::Eof) {
        m_noMatch = true;
        return;
    }
    RecordFinder::From from;
    from.fromStart = fromStart;
    if (!fromStart) {
        from.key = m_key;
        from.rowid = m_rowid;
        // Tells the finder whether the current row still exists or only its place does.
        from.onRow = m_state == State::Row;
        from.addedIndex = m_addedIndex;
        // The position of the first row to be looked at: from 7 it is 8, or 7 when the current
        // record was deleted, and -1 when it is unknown.
        from.nextPosition = m_position < 0 ? -1 : (from.onRow ? m_position + 1 : m_position);
    }
    RecordFinder::Match m = m_finder.find(from, baseCount());
    m_noMatch = !m.found;
    if (!m.found)
        return; // the current record stays what it was
    const int index = m_overlay.addedIndex(m.rowid);
    // A match may already carry its row's values, which saves a second read. Without them setRow
    // reads the row, and throws if it has been deleted since.
    if (m.values.isEmpty()) {
        setRow(m.rowid, m.position, index);
    } else {
        adoptRow(m.rowid, std::move(m.values));
        setPosition(m.rowid, m.position, index);
    }
}

} // namespace kinfile
