// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <map>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace kinfile {

// Type codes of the fields, as the schema API takes them.
namespace FieldType {
inline constexpr int Text = 10; // a text of at most `size` characters
inline constexpr int Memo = 12; // long text without a declared size
} // namespace FieldType

struct FieldInfo
{
    QString name;
    int type = FieldType::Text;
    int size = 0;          // greatest number of characters; 0 for memo
    bool required = false; // part of the primary key: may not be Null
};

struct TableInfo
{
    QString name;
    QList<FieldInfo> fields;
    QList<int> primaryKey; // field positions of the primary index, in index order
};

// A prepared SQLite statement. Values are bound by position, never pasted into SQL.
class Statement final
{
public:
    Statement(sqlite3* db, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const QVariant& value); // 1-based
    Statement& bind(int index, qint64 value);
    Statement& bindUtf8(int index, const QByteArray& text); // bytes as they are, as text
    // Binds a counter that kf_visit(?) raises by one for each row it is evaluated on. Past
    // its budget kf_visit stops the statement (step() then throws); the counter says so.
    struct VisitCounter
    {
        qint64 count = 0;
        qint64 budget = std::numeric_limits<qint64>::max();
        bool overBudget() const { return count > budget; }
    };
    Statement& bindCounter(int index, VisitCounter* counter);
    // Binds a compiled pattern for kf_like(value, ?), so that a scan need not compile it.
    Statement& bindPattern(int index, const class LikePattern* pattern);
    bool step(); // true while a row is there; throws StoreError on failure
    void reset();
    void execute(); // steps to the end

    bool isNull(int column) const;
    qint64 int64(int column) const;
    QString text(int column) const;
    QVariant value(int column) const; // Null, or the text
    const unsigned char* utf8(int column, std::size_t& length) const;

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// Marks a file as one of ours.
inline constexpr int KinfileApplicationId = 0x4B696E66; // "Kinf"
// The version of the text order that the file's indexes were built with. An index built
// with another order would be read wrongly, so a file of ours with an older version has
// its indexes rebuilt when it opens.
inline constexpr int TextOrderVersion = 1;

struct OpenOptions
{
    int busyTimeoutMs = 2000; // how long to wait for a lock held by another program
};

// An open database file. Opening checks that the file exists, is an SQLite database and can
// be read; a missing table shows when a record set opens. A file that cannot be written, or
// whose folder cannot, is opened for reading only.
class Database final
{
public:
    static Result<std::unique_ptr<Database>> open(const QString& path,
                                                  const OpenOptions& options = {});
    // The same inside the store, throwing StoreError.
    static std::unique_ptr<Database> openOrThrow(const QString& path,
                                                 const OpenOptions& options = {});
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return m_path; }
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    // Throws ReadOnly, naming the file, when the file may only be read.
    void requireWritable() const;
    void close();

    // Fails with TableNotFound when there is no such table. Names match without regard to
    // case.
    Result<TableInfo> table(const QString& name) const;
    // The same inside the store, throwing StoreError.
    TableInfo tableOrThrow(const QString& name) const;

    void execute(const QString& sql);
    sqlite3* handle() const;

    // The rows of a table (its name quoted), counted again only when the file has changed
    // since: through this connection, or another one.
    Result<qint64> rowCount(const QString& quotedTable);
    qint64 rowCountOrThrow(const QString& quotedTable); // inside the store, throwing

    // Marks along a table's key order, each a key and the number of rows before it, kept while
    // the file is unchanged, through this connection or another: a position is counted from
    // the nearest mark before it, so that after the first count no count walks far. The marks
    // of a chain stand `step` rows apart from the first key up to `chainEnd`.
    struct KeyLess
    {
        bool operator()(const QVariantList& a, const QVariantList& b) const;
    };
    struct KeyMarks
    {
        qint64 changes = -1;
        qint64 dataVersion = -1;
        qint64 step = 0;
        std::map<QVariantList, qint64, KeyLess> marks;
        bool chainStarted = false;
        bool chainComplete = false; // chainEnd is within `step` rows of the last key
        QVariantList chainEnd;
        qint64 chainEndPosition = 0;
    };
    // The marks of a table, emptied first when the file has changed since they were made.
    KeyMarks& keyMarks(const QString& quotedTable);

    // Settings of the engine as a whole, made once before its first connection.
    static void configureEngine();
    // Registers the folding collation and the Like function on a connection.
    static void registerFunctions(sqlite3* db);
    // Turns an SQLite failure into a numbered store error.
    [[noreturn]] static void fail(sqlite3* db, int rc, const QString& context);

private:
    Database(sqlite3* db, QString path);
    void rebuildIndexesIfStale();

    sqlite3* m_db;
    QString m_path;
    bool m_readOnly = false;

    struct CountedRows
    {
        qint64 rows;
        qint64 changes;     // this connection's changes when counted
        qint64 dataVersion; // other connections' commits when counted
    };
    QHash<QString, CountedRows> m_rowCounts;
    QHash<QString, KeyMarks> m_keyMarks;
};

// Quotes an identifier for SQL ("a""b"). Used only on names the table has already confirmed.
QString quoteIdentifier(const QString& name);

} // namespace kinfile
