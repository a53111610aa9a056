#include "RecordSet.h"

#include "Criterion.h"
#include "LikePattern.h"
#include "StoreError.h"
#include "TextFold.h"

#include <QtEndian>

#include <sqlite3.h>

#include <algorithm>

namespace kinfile {

namespace {

// How many rows a find reads in record order before it turns to one scan of the table.
constexpr int OrderedFindWindow = 4096;
// How far from either end a position is counted straight away.
constexpr qint64 NearCount = 4096;
// How many further matches a find notes, and how far past the first it walks for them.
constexpr qint64 LookAheadMatches = 8;
constexpr qint64 LookAheadRows = 256;
// How many positions of base rows are remembered, so that going back to a record seen
// before costs no count.
constexpr std::size_t KnownPositionLimit = 512;

// A kept statement is reset as soon as it has served, so that it holds no read lock.
struct ResetAfter
{
    Statement& statement;
    ~ResetAfter() { statement.reset(); }
};

qsizetype codePointCount(const QString& s)
{
    qsizetype n = s.size();
    for (const QChar c : s) {
        if (c.isLowSurrogate())
            --n;
    }
    return n;
}

QString placeholders(int first, int count)
{
    QStringList p;
    for (int i = 0; i < count; ++i)
        p.append(QStringLiteral("?%1").arg(first + i));
    return p.join(QLatin1Char(','));
}

} // namespace

RecordSet::RecordSet(Database& db, const QString& table) : m_db(db), m_table(db.table(table))
{
    if (m_table.fields.isEmpty())
        throw StoreError(StoreErrorNumber::TableNotFound,
                         QStringLiteral("The table %1 has no fields.").arg(m_table.name));
    m_quotedTable = quoteIdentifier(m_table.name);

    QStringList keys;
    for (int k : m_table.primaryKey)
        keys.append(quoteIdentifier(m_table.fields.at(k).name));
    if (keys.isEmpty())
        keys.append(QStringLiteral("rowid"));
    m_keyList = keys.join(QLatin1Char(','));
    m_keyTuple = QLatin1Char('(') + m_keyList + QLatin1Char(')');

    QStringList select{QStringLiteral("rowid")};
    for (const FieldInfo& f : m_table.fields)
        select.append(quoteIdentifier(f.name));
    m_selectList = select.join(QLatin1Char(','));

    prepare();

    Statement count(m_db.handle(), QStringLiteral("SELECT count(*) FROM %1").arg(m_quotedTable));
    count.step();
    m_baseCount = static_cast<qint32>(count.int64(0));

    m_values = QVariantList(m_table.fields.size());
    RowRef first;
    if (firstBase(first))
        setRow(first.rowid, 0, -1);
    else
        setEnd(State::Eof);
}

RecordSet::~RecordSet() = default;

void RecordSet::prepare()
{
    sqlite3* h = m_db.handle();
    const int k = static_cast<int>(m_keyList.count(QLatin1Char(',')) + 1);
    QStringList desc;
    for (const QString& key : m_keyList.split(QLatin1Char(',')))
        desc.append(key + QStringLiteral(" DESC"));
    const QString keyParams = QLatin1Char('(') + placeholders(1, k) + QLatin1Char(')');
    const QString head = QStringLiteral("SELECT rowid,%1 FROM %2 ").arg(m_keyList, m_quotedTable);

    m_first = std::make_unique<Statement>(
        h, head + QStringLiteral("ORDER BY %1 LIMIT ?1").arg(m_keyList));
    m_last = std::make_unique<Statement>(
        h, head + QStringLiteral("ORDER BY %1 LIMIT ?1").arg(desc.join(QLatin1Char(','))));
    m_next = std::make_unique<Statement>(
        h, head + QStringLiteral("WHERE %1 > %2 ORDER BY %3 LIMIT ?%4")
                      .arg(m_keyTuple, keyParams, m_keyList)
                      .arg(k + 1));
    m_prev = std::make_unique<Statement>(
        h, head + QStringLiteral("WHERE %1 < %2 ORDER BY %3 LIMIT ?%4")
                      .arg(m_keyTuple, keyParams, desc.join(QLatin1Char(',')))
                      .arg(k + 1));
    m_lessNear = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 < %3 LIMIT ?%4)")
               .arg(m_quotedTable, m_keyTuple, keyParams)
               .arg(k + 1));
    m_greaterNear = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 > %3 LIMIT ?%4)")
               .arg(m_quotedTable, m_keyTuple, keyParams)
               .arg(k + 1));
    m_less = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 < %3").arg(m_quotedTable, m_keyTuple, keyParams));
    m_greater = std::make_unique<Statement>(
        h, QStringLiteral("SELECT count(*) FROM %1 WHERE %2 > %3").arg(m_quotedTable, m_keyTuple, keyParams));
    m_byRowid = std::make_unique<Statement>(
        h, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_selectList, m_quotedTable));
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_table.fields.size(); ++i) {
        if (m_table.fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

qint32 RecordSet::recordCount() const
{
    return m_baseCount + static_cast<qint32>(m_added.size());
}

void RecordSet::ensureOpen() const
{
    if (!m_db.isOpen())
        throw StoreError(StoreErrorNumber::NotOpen, m_db.path());
}

// ---- Current record -----------------------------------------------------------------------

bool RecordSet::loadRow(qint64 rowid)
{
    Statement& st = *m_byRowid;
    st.reset();
    st.bind(1, rowid);
    if (!st.step()) {
        st.reset();
        return false;
    }
    QVariantList values;
    values.reserve(m_table.fields.size());
    for (int i = 0; i < m_table.fields.size(); ++i)
        values.append(st.value(i + 1));
    st.reset();
    m_values = std::move(values);
    m_rowid = rowid;
    m_key = orderKeyOf(rowid, keyOfValues(m_values));
    return true;
}

QVariantList RecordSet::keyOfValues(const QVariantList& values) const
{
    QVariantList key;
    if (m_table.primaryKey.isEmpty()) {
        key.append(m_rowid);
        return key;
    }
    for (int k : m_table.primaryKey)
        key.append(values.at(k));
    return key;
}

void RecordSet::setRow(qint64 rowid, qint32 position, int addedIndex)
{
    if (!loadRow(rowid))
        throw StoreError(StoreErrorNumber::RecordDeleted);
    m_state = State::Row;
    m_addedIndex = addedIndex;
    if (addedIndex < 0) {
        if (position >= 0) {
            rememberPosition(rowid, position);
        } else {
            const auto known = m_knownPositions.find(rowid);
            if (known != m_knownPositions.end())
                position = known->second;
        }
    }
    m_position = position;
}

void RecordSet::rememberPosition(qint64 rowid, qint32 position)
{
    if (m_knownPositions.size() >= KnownPositionLimit)
        m_knownPositions.clear();
    m_knownPositions[rowid] = position;
}

void RecordSet::setEnd(State state)
{
    m_state = state;
    m_values = QVariantList(m_table.fields.size());
    m_position = -1;
    m_addedIndex = -1;
}

int RecordSet::addedIndex(qint64 rowid) const
{
    const auto it = std::find(m_added.cbegin(), m_added.cend(), rowid);
    return it == m_added.cend() ? -1 : static_cast<int>(it - m_added.cbegin());
}

QByteArray RecordSet::bookmark() const
{
    if (m_state == State::Deleted && !m_adding)
        throw StoreError(StoreErrorNumber::RecordDeleted);
    if (!hasCurrent())
        throw StoreError(StoreErrorNumber::NoCurrentRecord);
    QByteArray bm(8, '\0');
    qToBigEndian(m_rowid, bm.data());
    return bm;
}

QByteArray RecordSet::lastModified() const
{
    if (m_lastModified == 0)
        throw StoreError(StoreErrorNumber::NoCurrentRecord,
                         QStringLiteral("No record has been saved yet."));
    QByteArray bm(8, '\0');
    qToBigEndian(m_lastModified, bm.data());
    return bm;
}

void RecordSet::setBookmark(const QByteArray& bm)
{
    ensureOpen();
    if (bm.size() != 8)
        throw StoreError(StoreErrorNumber::InvalidBookmark);
    const qint64 rowid = qFromBigEndian<qint64>(bm.constData());
    leaveAdding();
    Statement exists(m_db.handle(),
                     QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?1").arg(m_quotedTable));
    exists.bind(1, rowid);
    if (!exists.step())
        throw StoreError(StoreErrorNumber::RecordDeleted);
    const int index = addedIndex(rowid);
    setRow(rowid, index >= 0 ? m_baseCount + index : -1, index);
}

qint32 RecordSet::absolutePosition()
{
    if (!hasCurrent())
        throw StoreError(StoreErrorNumber::NoCurrentRecord);
    if (m_position < 0)
    {
        m_position = basePosition(m_key);
        rememberPosition(m_rowid, m_position);
    }
    return m_position;
}

// ---- Base rows ----------------------------------------------------------------------------

namespace {

int compareValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return compareFolded(a.toString(), b.toString());
}

// The order of the index: field by field, letter case ignored, Null first.
int compareKeys(const QVariantList& a, const QVariantList& b)
{
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        const int c = compareValue(a.at(i), b.at(i));
        if (c != 0)
            return c;
    }
    return 0;
}

} // namespace

bool RecordSet::isAdded(qint64 rowid) const
{
    const auto it = m_tracked.find(rowid);
    return it != m_tracked.end() && it->second.added;
}

QVariantList RecordSet::orderKeyOf(qint64 rowid, const QVariantList& fileKey) const
{
    const auto it = m_tracked.find(rowid);
    if (it != m_tracked.end() && !it->second.added)
        return it->second.orderKey;
    return fileKey;
}

bool RecordSet::better(const RowRef& candidate, const RowRef& current, bool after) const
{
    const int c = compareKeys(candidate.key, current.key);
    return after ? c < 0 : c > 0;
}

// The re-keyed row that comes first after `bound` (or last before it); with no bound, the
// first (or last) of them all.
bool RecordSet::nearestMoved(const QVariantList* bound, bool after, RowRef& out) const
{
    bool found = false;
    for (const auto& [rowid, t] : m_tracked) {
        if (t.added)
            continue;
        if (bound) {
            const int c = compareKeys(t.orderKey, *bound);
            if (after ? c <= 0 : c >= 0)
                continue;
        }
        RowRef r{rowid, t.orderKey};
        if (!found || better(r, out, after)) {
            out = r;
            found = true;
        }
    }
    return found;
}

bool RecordSet::pickBase(Statement& st, RowRef& out)
{
    const int k = static_cast<int>(std::max<qsizetype>(1, m_table.primaryKey.size()));
    bool found = false;
    while (st.step()) {
        const qint64 rowid = st.int64(0);
        if (isTracked(rowid))
            continue;
        out.rowid = rowid;
        out.key.clear();
        for (int i = 0; i < k; ++i)
            out.key.append(m_table.primaryKey.isEmpty() ? QVariant(st.int64(1)) : st.value(i + 1));
        found = true;
        break;
    }
    st.reset();
    return found;
}

// The nearest base row after `bound` (forward) or before it, or the first or last of all
// without a bound: from the file's index, or a re-keyed row if that stands nearer.
bool RecordSet::nearestBase(const QVariantList* bound, bool forward, RowRef& out)
{
    ensureOpen();
    Statement& st = bound ? (forward ? *m_next : *m_prev) : (forward ? *m_first : *m_last);
    st.reset();
    int next = 1;
    if (bound) {
        for (const QVariant& v : *bound)
            st.bind(next++, v);
    }
    st.bind(next, static_cast<qint64>(m_tracked.size() + 1));
    const bool fromFile = pickBase(st, out);
    RowRef moved;
    const bool fromMoved = nearestMoved(bound, forward, moved);
    if (fromMoved && (!fromFile || better(moved, out, forward)))
        out = moved;
    return fromFile || fromMoved;
}

bool RecordSet::firstBase(RowRef& out)
{
    return nearestBase(nullptr, true, out);
}

bool RecordSet::lastBase(RowRef& out)
{
    return nearestBase(nullptr, false, out);
}

bool RecordSet::baseAfter(const QVariantList& key, RowRef& out)
{
    return nearestBase(&key, true, out);
}

bool RecordSet::baseBefore(const QVariantList& key, RowRef& out)
{
    return nearestBase(&key, false, out);
}

qint64 RecordSet::countBeside(Statement& st, const QVariantList& key, qint64 limit)
{
    st.reset();
    for (int i = 0; i < key.size(); ++i)
        st.bind(i + 1, key.at(i));
    if (limit > 0)
        st.bind(static_cast<int>(key.size()) + 1, limit);
    st.step();
    const qint64 n = st.int64(0);
    st.reset();
    return n;
}

// How far the file's count of rows beside `key` is off from this set's order: tracked
// rows are counted by the file at their current key, but re-keyed ones belong at their
// order key and added ones at the end.
qint64 RecordSet::trackedBeside(const QVariantList& key, bool less) const
{
    qint64 correction = 0;
    for (const auto& [rowid, t] : m_tracked) {
        Q_UNUSED(rowid);
        const int current = compareKeys(t.currentKey, key);
        if (less ? current < 0 : current > 0)
            --correction;
        if (!t.added) {
            const int order = compareKeys(t.orderKey, key);
            if (less ? order < 0 : order > 0)
                ++correction;
        }
    }
    return correction;
}

qint32 RecordSet::basePosition(const QVariantList& key)
{
    ensureOpen();
    // No index counts its entries up to a key in less than a walk over them, so walk from
    // the nearer end. A short look from each end settles the records near either; for the
    // rest, the middle key (read once) says which end is nearer.
    const qint64 less = countBeside(*m_lessNear, key, NearCount);
    if (less < NearCount)
        return static_cast<qint32>(less + trackedBeside(key, true));
    const qint64 greater = countBeside(*m_greaterNear, key, NearCount);
    if (greater < NearCount)
        return static_cast<qint32>(m_baseCount - 1 - (greater + trackedBeside(key, false)));

    if (m_middleKey.isEmpty()) {
        Statement middle(m_db.handle(), QStringLiteral("SELECT rowid,%1 FROM %2 ORDER BY %1 LIMIT 1 OFFSET ?1")
                                            .arg(m_keyList, m_quotedTable));
        middle.bind(1, static_cast<qint64>(m_baseCount / 2));
        if (middle.step())
            m_middleKey = readKey(middle, 1);
    }
    if (m_middleKey.isEmpty() || compareKeys(key, m_middleKey) <= 0)
        return static_cast<qint32>(countBeside(*m_less, key, 0) + trackedBeside(key, true));
    return static_cast<qint32>(m_baseCount - 1 - (countBeside(*m_greater, key, 0) + trackedBeside(key, false)));
}

// ---- Moves --------------------------------------------------------------------------------

void RecordSet::leaveAdding()
{
    if (!m_adding)
        return;
    m_adding = false;
    m_state = m_savedState;
    m_position = m_savedPosition;
    m_addedIndex = m_savedAddedIndex;
    if (m_state == State::Row) {
        if (!loadRow(m_savedRowid))
            setEnd(State::Eof);
    } else {
        m_values = QVariantList(m_table.fields.size());
    }
}

void RecordSet::moveFirst()
{
    ensureOpen();
    leaveAdding();
    RowRef r;
    if (firstBase(r))
        setRow(r.rowid, 0, -1);
    else if (!m_added.empty())
        setRow(m_added.front(), m_baseCount, 0);
    else
        setEnd(State::Eof);
}

void RecordSet::moveLast()
{
    ensureOpen();
    leaveAdding();
    RowRef r;
    if (!m_added.empty()) {
        const int last = static_cast<int>(m_added.size()) - 1;
        setRow(m_added.back(), m_baseCount + last, last);
    } else if (lastBase(r)) {
        setRow(r.rowid, m_baseCount - 1, -1);
    } else {
        setEnd(State::Eof);
    }
}

void RecordSet::moveNext()
{
    ensureOpen();
    leaveAdding();
    switch (m_state) {
    case State::Bof:
        moveFirst();
        return;
    case State::Eof:
        throw StoreError(StoreErrorNumber::NoCurrentRecord,
                         QStringLiteral("There is no record after the end."));
    case State::Row:
    case State::Deleted:
        break;
    }
    const bool deleted = m_state == State::Deleted;
    if (m_addedIndex >= 0) {
        const int next = deleted ? m_addedIndex : m_addedIndex + 1;
        if (next < static_cast<int>(m_added.size()))
            setRow(m_added[static_cast<std::size_t>(next)], m_baseCount + next, next);
        else
            setEnd(State::Eof);
        return;
    }
    RowRef r;
    if (baseAfter(m_key, r)) {
        const qint32 pos = m_position < 0 ? -1 : (deleted ? m_position : m_position + 1);
        setRow(r.rowid, pos, -1);
    } else if (!m_added.empty()) {
        setRow(m_added.front(), m_baseCount, 0);
    } else {
        setEnd(State::Eof);
    }
}

void RecordSet::movePrevious()
{
    ensureOpen();
    leaveAdding();
    switch (m_state) {
    case State::Eof:
        moveLast();
        return;
    case State::Bof:
        throw StoreError(StoreErrorNumber::NoCurrentRecord,
                         QStringLiteral("There is no record before the beginning."));
    case State::Row:
    case State::Deleted:
        break;
    }
    RowRef r;
    if (m_addedIndex >= 0) {
        const int prev = m_addedIndex - 1;
        if (prev >= 0)
            setRow(m_added[static_cast<std::size_t>(prev)], m_baseCount + prev, prev);
        else if (lastBase(r))
            setRow(r.rowid, m_baseCount - 1, -1);
        else
            setEnd(State::Bof);
        return;
    }
    if (baseBefore(m_key, r))
        setRow(r.rowid, m_position < 0 ? -1 : m_position - 1, -1);
    else
        setEnd(State::Bof);
}

void RecordSet::move(qint32 rows, const QByteArray& start)
{
    if (!start.isEmpty())
        setBookmark(start);
    else if (!hasCurrent())
        throw StoreError(StoreErrorNumber::NoCurrentRecord);
    // A move past either end stops there, at the end of file or the beginning.
    for (; rows > 0 && !eof(); --rows)
        moveNext();
    for (; rows < 0 && !bof(); ++rows)
        movePrevious();
}

// ---- Changes ------------------------------------------------------------------------------

void RecordSet::addNew()
{
    m_upcoming.clear();
    ensureOpen();
    if (!m_adding) {
        m_savedState = m_state;
        m_savedRowid = m_rowid;
        m_savedPosition = m_position;
        m_savedAddedIndex = m_addedIndex;
    }
    m_adding = true;
    m_values = QVariantList(m_table.fields.size());
}

void RecordSet::cancelAdd()
{
    leaveAdding();
}

void RecordSet::save(const QList<QPair<int, QVariant>>& values)
{
    m_upcoming.clear();
    using namespace StoreErrorNumber;
    ensureOpen();
    if (!m_adding && m_state != State::Row)
        throw StoreError(m_state == State::Deleted ? RecordDeleted : NoCurrentRecord);

    QVariantList merged = m_adding ? QVariantList(m_table.fields.size()) : m_values;
    QList<int> changed;
    for (const auto& [index, value] : values) {
        if (index < 0 || index >= m_table.fields.size())
            throw StoreError(ItemNotFound, QStringLiteral("Field %1").arg(index));
        const FieldInfo& f = m_table.fields.at(index);
        QVariant stored;
        if (!value.isNull()) {
            const QString text = value.toString();
            if (!text.isEmpty())
                stored = text;
        }
        if (!stored.isNull() && f.type == FieldType::Text && f.size > 0 &&
            codePointCount(stored.toString()) > f.size)
            throw StoreError(TextTooLong, QStringLiteral("The field %1 holds at most %2 characters.")
                                              .arg(f.name)
                                              .arg(f.size));
        merged[index] = stored;
        if (!changed.contains(index))
            changed.append(index);
    }
    for (int k : m_table.primaryKey) {
        if (merged.at(k).isNull())
            throw StoreError(KeyFieldNull, QStringLiteral("The field %1 may not be empty.")
                                               .arg(m_table.fields.at(k).name));
    }

    sqlite3* h = m_db.handle();
    if (m_adding) {
        QStringList names;
        for (const FieldInfo& f : m_table.fields)
            names.append(quoteIdentifier(f.name));
        Statement insert(h, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(m_quotedTable, names.join(QLatin1Char(',')),
                                     placeholders(1, static_cast<int>(m_table.fields.size()))));
        for (int i = 0; i < merged.size(); ++i)
            insert.bind(i + 1, merged.at(i));
        insert.execute();
        const qint64 rowid = sqlite3_last_insert_rowid(h);
        m_adding = false;
        m_added.push_back(rowid);
        m_tracked[rowid] = Tracked{{}, {}, true};
        const int index = static_cast<int>(m_added.size()) - 1;
        setRow(rowid, m_baseCount + index, index);
        m_tracked[rowid].currentKey = keyOfValues(m_values);
        m_lastModified = rowid;
        return;
    }

    if (changed.isEmpty()) {
        m_lastModified = m_rowid;
        return;
    }
    QStringList sets;
    for (int i = 0; i < changed.size(); ++i)
        sets.append(QStringLiteral("%1 = ?%2").arg(quoteIdentifier(m_table.fields.at(changed[i]).name)).arg(i + 1));
    Statement update(h, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                            .arg(m_quotedTable, sets.join(QLatin1Char(',')))
                            .arg(changed.size() + 1));
    for (int i = 0; i < changed.size(); ++i)
        update.bind(i + 1, merged.at(changed[i]));
    update.bind(static_cast<int>(changed.size()) + 1, m_rowid);
    update.execute();
    if (sqlite3_changes(h) == 0)
        throw StoreError(RecordDeleted);

    const QVariantList oldKey = keyOfValues(m_values);
    loadRow(m_rowid);
    const QVariantList newKey = keyOfValues(m_values);
    // A new key moves the record in the file's index, not in this set: it keeps its place.
    auto tracked = m_tracked.find(m_rowid);
    if (tracked != m_tracked.end())
        tracked->second.currentKey = newKey;
    else if (compareKeys(newKey, oldKey) != 0)
        m_tracked[m_rowid] = Tracked{newKey, oldKey, false};
    m_key = orderKeyOf(m_rowid, newKey);
    m_lastModified = m_rowid;
}

void RecordSet::deleteCurrent()
{
    m_upcoming.clear();
    using namespace StoreErrorNumber;
    ensureOpen();
    if (m_adding || m_state != State::Row)
        throw StoreError(m_state == State::Deleted ? RecordDeleted : NoCurrentRecord);
    Statement del(m_db.handle(), QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(m_quotedTable));
    del.bind(1, m_rowid);
    del.execute();
    if (m_addedIndex >= 0) {
        m_added.erase(m_added.begin() + m_addedIndex);
    } else {
        --m_baseCount;
        // The records after this one move up by one.
        m_knownPositions.erase(m_rowid);
        if (m_position < 0) {
            m_knownPositions.clear();
        } else {
            for (auto& [rowid, position] : m_knownPositions) {
                Q_UNUSED(rowid);
                if (position > m_position)
                    --position;
            }
        }
    }
    m_tracked.erase(m_rowid);
    if (m_lastModified == m_rowid)
        m_lastModified = 0;
    m_state = State::Deleted;
}

// ---- Find ---------------------------------------------------------------------------------

void RecordSet::findFirst(const QString& criterion)
{
    setFound(findIn(criterion, true));
}

void RecordSet::findNext(const QString& criterion)
{
    setFound(findIn(criterion, m_state == State::Bof));
}

void RecordSet::setFound(const Match& m)
{
    m_noMatch = !m.found;
    if (!m.found)
        return; // the current record stays what it was
    // A row the find read itself needs no second read.
    if (m.loaded && m_rowid == m.rowid) {
        m_state = State::Row;
        m_addedIndex = -1;
        qint32 position = m.position;
        if (position >= 0) {
            rememberPosition(m.rowid, position);
        } else {
            const auto known = m_knownPositions.find(m.rowid);
            if (known != m_knownPositions.end())
                position = known->second;
        }
        m_position = position;
        return;
    }
    setRow(m.rowid, m.position, addedIndex(m.rowid));
}

RecordSet::Match RecordSet::findIn(const QString& criterion, bool fromStart)
{
    ensureOpen();
    // Find Next asks with the same criterion each time: it is read once.
    if (!m_lastParsedValid || criterion != m_lastCriterion) {
        m_lastParsedValid = false;
        m_upcoming.clear();
        m_lastParsed = parseCriterion(criterion);
        m_lastPattern = std::make_unique<LikePattern>(m_lastParsed.pattern);
        if (m_lastPattern->automatonSteps() > LikePattern::MaxSteps)
            throw StoreError(StoreErrorNumber::CriterionSyntax,
                             QStringLiteral("A search text with * before other characters may be at "
                                            "most %1 characters long.")
                                 .arg(LikePattern::MaxSteps));
        m_lastCriterion = criterion;
        m_lastParsedValid = true;
    }
    const Criterion& c = m_lastParsed;
    if (m_lastField < 0 || m_lastFieldName != c.field) {
        m_lastField = fieldIndex(c.field);
        m_lastFieldName = c.field;
    }
    const int field = m_lastField;
    if (field < 0)
        throw StoreError(StoreErrorNumber::UnknownCriterionField,
                         QStringLiteral("The table %1 has no field %2.").arg(m_table.name, c.field));
    leaveAdding();
    if (!fromStart && m_state == State::Eof)
        return {};

    if (!fromStart && m_state == State::Row && m_addedIndex < 0 && m_tracked.empty() &&
        !m_upcoming.empty() && m_upcomingAfter == m_rowid) {
        const Upcoming next = m_upcoming.front();
        m_upcoming.erase(m_upcoming.begin());
        m_upcomingAfter = next.rowid;
        // Another program may have deleted it since; then the search is made afresh.
        if (loadRow(next.rowid)) {
            Match m{true, next.rowid, next.position};
            m.loaded = true;
            return m;
        }
    }
    m_upcoming.clear();

    Match m;
    const bool inBase = fromStart || m_addedIndex < 0;
    if (inBase)
        m = findBase(field, *m_lastPattern, fromStart);
    if (!m.found) {
        int from = 0;
        if (!fromStart && m_addedIndex >= 0)
            from = m_state == State::Row ? m_addedIndex + 1 : m_addedIndex;
        m = findAdded(field, *m_lastPattern, from);
    }
    return m;
}

QVariantList RecordSet::readKey(const Statement& st, int firstColumn) const
{
    QVariantList key;
    key.reserve(std::max<qsizetype>(1, m_table.primaryKey.size()));
    if (m_table.primaryKey.isEmpty()) {
        key.append(st.int64(firstColumn));
        return key;
    }
    for (int i = 0; i < m_table.primaryKey.size(); ++i)
        key.append(st.value(firstColumn + i));
    return key;
}

RecordSet::Match RecordSet::findBase(int field, const LikePattern& pattern, bool fromStart)
{
    sqlite3* h = m_db.handle();
    const QString column = quoteIdentifier(m_table.fields.at(field).name);
    const int k = static_cast<int>(std::max<qsizetype>(1, m_table.primaryKey.size()));
    const QVariantList start = fromStart ? QVariantList() : m_key;
    QVariantList after = start;

    Match inFile;
    QVariantList inFileKey;
    // First in record order, since a match is usually near; then one scan of the whole
    // table, which reads the rows in file order and sorts only the matches.
    qint32 position = fromStart ? 0 : (m_position < 0 ? -1 : (m_state == State::Row ? m_position + 1 : m_position));
    if (!m_tracked.empty())
        position = -1; // re-keyed rows stand elsewhere in the index: count afresh
    if (m_table.primaryKey.contains(field)) {
        // A key field is in the index: one walk over it in record order finds the match,
        // and counts the rows it passes on the way for the position.
        Statement& st = findStatement(m_findKeyWalks, field, !after.isEmpty(), [&] {
            const QString bound = after.isEmpty()
                                      ? QString()
                                      : QStringLiteral("%1 > (%2) AND ").arg(m_keyTuple, placeholders(3, k));
            // CASE makes sure the row is counted before it is matched.
            return QStringLiteral("SELECT rowid,%1 FROM %2 WHERE %3CASE WHEN kf_visit(?2) THEN "
                                  "kf_like(%4,?1) END ORDER BY %1 LIMIT ?%5")
                .arg(m_keyList, m_quotedTable, bound, column)
                .arg(k + 3);
        });
        ResetAfter done{st};
        // With nothing added or re-keyed, the matches just after the first are noted too,
        // within a short further walk, so that the next Find Next need not search.
        const bool lookAhead = m_tracked.empty() && position >= 0;
        Statement::VisitCounter visited;
        st.bindPattern(1, &pattern);
        st.bindCounter(2, &visited);
        for (int i = 0; i < after.size(); ++i)
            st.bind(i + 3, after.at(i));
        st.bind(k + 3, static_cast<qint64>(m_tracked.size() + 1 + (lookAhead ? LookAheadMatches : 0)));
        m_upcoming.clear();
        try {
            while (st.step()) {
                const qint64 rowid = st.int64(0);
                if (isTracked(rowid))
                    continue;
                const qint32 at = position < 0 ? -1 : static_cast<qint32>(position + visited.count - 1);
                if (!inFile.found) {
                    inFile = {true, rowid, at};
                    inFileKey = readKey(st, 1);
                    // Read while the walk still holds its read lock: one lock for the whole find.
                    inFile.loaded = loadRow(rowid);
                    if (!lookAhead)
                        break;
                    visited.budget = visited.count + LookAheadRows;
                    m_upcomingAfter = rowid;
                } else {
                    m_upcoming.push_back({rowid, at});
                }
            }
        } catch (const StoreError&) {
            if (!visited.overBudget())
                throw;
        }
    }
    bool exhausted = m_table.primaryKey.contains(field);
    if (!exhausted) {
        Statement& st = findStatement(m_findWindows, field, !after.isEmpty(), [&] {
            const QString where = after.isEmpty()
                                      ? QString()
                                      : QStringLiteral("WHERE %1 > (%2) ").arg(m_keyTuple, placeholders(2, k));
            return QStringLiteral("SELECT rowid,%1,kf_like(%2,?1) FROM %3 %4ORDER BY %1 LIMIT %5")
                .arg(m_keyList, column, m_quotedTable, where)
                .arg(OrderedFindWindow);
        });
        ResetAfter done{st};
        st.bindPattern(1, &pattern);
        for (int i = 0; i < after.size(); ++i)
            st.bind(i + 2, after.at(i));
        int rows = 0;
        while (st.step()) {
            ++rows;
            const qint64 rowid = st.int64(0);
            after = readKey(st, 1);
            if (isTracked(rowid))
                continue;
            if (st.int64(k + 1) == 1) {
                inFile = {true, rowid, position};
                inFileKey = after;
                break;
            }
            if (position >= 0)
                ++position;
        }
        exhausted = inFile.found || rows < OrderedFindWindow;
    }
    if (!exhausted) {
        // The key is compared only for rows that match, which are usually few.
        Statement& scan = findStatement(m_findScans, field, true, [&] {
            return QStringLiteral("SELECT rowid,%1 FROM %2 NOT INDEXED WHERE CASE WHEN kf_like(%3,?1) "
                                  "THEN %4 > (%5) ELSE 0 END ORDER BY %1 LIMIT ?%6")
                .arg(m_keyList, m_quotedTable, column, m_keyTuple, placeholders(2, k))
                .arg(k + 2);
        });
        ResetAfter done{scan};
        scan.bindPattern(1, &pattern);
        for (int i = 0; i < k; ++i)
            scan.bind(i + 2, after.at(i));
        scan.bind(k + 2, static_cast<qint64>(m_tracked.size() + 1));
        while (scan.step()) {
            const qint64 rowid = scan.int64(0);
            if (!isTracked(rowid)) {
                inFile = {true, rowid, -1};
                inFileKey = readKey(scan, 1);
                break;
            }
        }
    }

    // Re-keyed rows are searched at their own place in the order.
    QStringList moved;
    for (const auto& [rowid, t] : m_tracked) {
        if (!t.added && (start.isEmpty() || compareKeys(t.orderKey, start) > 0))
            moved.append(QString::number(rowid));
    }
    if (!moved.isEmpty()) {
        Statement st(h, QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (%2) AND kf_like(%3,?1)")
                            .arg(m_quotedTable, moved.join(QLatin1Char(',')), column));
        st.bindPattern(1, &pattern);
        while (st.step()) {
            const qint64 rowid = st.int64(0);
            const QVariantList& key = m_tracked.at(rowid).orderKey;
            if (!inFile.found || compareKeys(key, inFileKey) < 0) {
                inFile = {true, rowid, -1};
                inFileKey = key;
            }
        }
    }
    return inFile;
}

RecordSet::Match RecordSet::findAdded(int field, const LikePattern& pattern, int fromIndex)
{
    if (fromIndex >= static_cast<int>(m_added.size()))
        return {};
    QStringList ids;
    for (std::size_t i = static_cast<std::size_t>(fromIndex); i < m_added.size(); ++i)
        ids.append(QString::number(m_added[i]));
    Statement st(m_db.handle(), QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (%2) AND kf_like(%3,?1)")
                                    .arg(m_quotedTable, ids.join(QLatin1Char(',')),
                                         quoteIdentifier(m_table.fields.at(field).name)));
    st.bindPattern(1, &pattern);
    std::unordered_set<qint64> hits;
    while (st.step())
        hits.insert(st.int64(0));
    for (std::size_t i = static_cast<std::size_t>(fromIndex); i < m_added.size(); ++i) {
        if (hits.count(m_added[i]))
            return {true, m_added[i], m_baseCount + static_cast<qint32>(i)};
    }
    return {};
}

} // namespace kinfile
