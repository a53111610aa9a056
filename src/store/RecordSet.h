#pragma once

#include "Criterion.h"
#include "Database.h"
#include "LikePattern.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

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
    RecordSet(Database& db, const QString& table);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    const TableInfo& table() const { return m_table; }
    const QList<FieldInfo>& fields() const { return m_table.fields; }
    int fieldIndex(const QString& name) const; // -1 when the table has no such field

    qint32 recordCount() const;
    bool bof() const { return m_state == State::Bof; }
    bool eof() const { return m_state == State::Eof; }
    bool hasCurrent() const { return m_state == State::Row && !m_adding; }
    bool isAdding() const { return m_adding; }

    QByteArray bookmark() const;            // NoCurrentRecord when there is none
    void setBookmark(const QByteArray& bm); // InvalidBookmark, RecordDeleted
    QByteArray lastModified() const;        // NoCurrentRecord when nothing was saved yet
    qint32 absolutePosition();              // 0-based; NoCurrentRecord when there is none

    void moveFirst();
    void moveLast();
    void moveNext();     // past the last record: end of file, no current record
    void movePrevious(); // before the first: beginning of file
    void move(qint32 rows, const QByteArray& start = {});

    // Stored values of the current record, one per field; Nulls while adding.
    const QVariantList& values() const { return m_values; }

    void addNew();
    void cancelAdd();
    // Writes values (field position, value) into the current record, or adds the record
    // begun by addNew. An empty text is stored as Null. Checks sizes and key fields first.
    void save(const QList<QPair<int, QVariant>>& values);
    void deleteCurrent();

    void findFirst(const QString& criterion);
    void findNext(const QString& criterion);
    bool noMatch() const { return m_noMatch; }

private:
    enum class State { Bof, Row, Deleted, Eof };
    struct RowRef
    {
        qint64 rowid = 0;
        QVariantList key;
    };
    struct Match
    {
        bool found = false;
        qint64 rowid = 0;
        qint32 position = -1;
        bool loaded = false; // the find has read the row into the current values already
    };

    void prepare();
    void leaveAdding();
    // Rows added or re-keyed since the open: the index has them at a place that is not
    // theirs in this set's order, so queries over the index skip them.
    struct Tracked
    {
        QVariantList currentKey; // the key in the file
        QVariantList orderKey;   // the key that places a re-keyed row; unused for added rows
        bool added = false;
    };
    bool isTracked(qint64 rowid) const { return m_tracked.count(rowid) != 0; }
    bool isAdded(qint64 rowid) const;
    QVariantList orderKeyOf(qint64 rowid, const QVariantList& fileKey) const;
    bool nearestMoved(const QVariantList* bound, bool after, RowRef& out) const;
    bool better(const RowRef& candidate, const RowRef& current, bool after) const;
    int addedIndex(qint64 rowid) const;
    bool loadRow(qint64 rowid);
    void setRow(qint64 rowid, qint32 position, int addedIndex);
    void setFound(const Match& m);
    void setEnd(State state);
    QVariantList keyOfValues(const QVariantList& values) const;
    QVariantList readKey(const Statement& st, int firstColumn) const;
    // Find queries, prepared once for each field (and with or without a starting key).
    using FindStatements = std::unordered_map<int, std::unique_ptr<Statement>>;
    template <class MakeSql>
    Statement& findStatement(FindStatements& cache, int field, bool bounded, MakeSql&& sql)
    {
        std::unique_ptr<Statement>& st = cache[field * 2 + (bounded ? 1 : 0)];
        if (!st)
            st = std::make_unique<Statement>(m_db.handle(), sql());
        return *st;
    }

    // Base rows: those that were there at open, in key order, added rows skipped.
    bool nearestBase(const QVariantList* bound, bool forward, RowRef& out);
    bool firstBase(RowRef& out);
    bool lastBase(RowRef& out);
    bool baseAfter(const QVariantList& key, RowRef& out);
    bool baseBefore(const QVariantList& key, RowRef& out);
    bool pickBase(Statement& st, RowRef& out);
    qint32 basePosition(const QVariantList& key);
    void rememberPosition(qint64 rowid, qint32 position);
    qint64 countBeside(Statement& st, const QVariantList& key, qint64 limit);
    qint64 trackedBeside(const QVariantList& key, bool less) const;

    Match findIn(const QString& criterion, bool fromStart);
    Match findBase(int field, const LikePattern& pattern, bool fromStart);
    Match findAdded(int field, const LikePattern& pattern, int fromIndex);
    void ensureOpen() const;

    Database& m_db;
    TableInfo m_table;
    QString m_quotedTable;
    QString m_keyList;    // "k1","k2",...
    QString m_keyTuple;   // ("k1","k2",...)
    QString m_selectList; // rowid, "f0", "f1", ...

    std::unique_ptr<Statement> m_first, m_last, m_next, m_prev, m_less, m_greater, m_lessNear,
        m_greaterNear, m_byRowid;

    qint32 m_baseCount = 0;
    std::vector<qint64> m_added;
    std::unordered_map<qint64, Tracked> m_tracked;
    std::unordered_map<qint64, qint32> m_knownPositions;
    QString m_lastCriterion;
    Criterion m_lastParsed;
    bool m_lastParsedValid = false;
    QString m_lastFieldName;
    int m_lastField = -1;
    std::unique_ptr<LikePattern> m_lastPattern;
    // The matches that follow the last one found, noted by its walk.
    struct Upcoming
    {
        qint64 rowid;
        qint32 position;
    };
    std::vector<Upcoming> m_upcoming;
    qint64 m_upcomingAfter = 0;
    FindStatements m_findKeyWalks;
    FindStatements m_findWindows;
    FindStatements m_findScans;
    QVariantList m_middleKey;

    State m_state = State::Bof;
    qint64 m_rowid = 0;
    QVariantList m_key;
    QVariantList m_values;
    qint32 m_position = -1; // -1: not counted yet
    int m_addedIndex = -1;  // index in m_added of the current (or deleted) added row

    bool m_adding = false;
    State m_savedState = State::Bof;
    qint64 m_savedRowid = 0;
    qint32 m_savedPosition = -1;
    int m_savedAddedIndex = -1;

    qint64 m_lastModified = 0;
    bool m_noMatch = false;
};

} // namespace kinfile
