// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Database.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

namespace kinfile {

// The rows of a table read in an order of some of its fields (the book's text order: letter
// case and accents as the key's order treats them), rows that sort alike in the order they
// were added. All of it is read under one read snapshot, held from construction to
// destruction, so that a second pass (rewind) reads the same rows as the first, whatever other
// programs write meanwhile. Rows are streamed: only the current one is in memory.
class SortedRows final
{
public:
    // Field names match the table's without regard to letter case; a name the table does not
    // have fails with ItemNotFound. "rowid" reads the row's number. Every call that reads
    // gives the store's failure as a Result.
    // `cacheKb`: the page cache of the read. The rows come in that order from all over the
    // file; a larger cache keeps a big book from being read from the disk many times over
    // when the order is not the key's, at the price of the cache's own upkeep.
    static Result<std::unique_ptr<SortedRows>> open(Database& db, const QString& table,
                                                    const QStringList& fields,
                                                    const QStringList& sortFields,
                                                    int cacheKb = 32768);
    ~SortedRows();
    SortedRows(const SortedRows&) = delete;
    SortedRows& operator=(const SortedRows&) = delete;

    Result<bool> next(); // the next row; false after the last
    // The value of the i-th of the fields asked for in the current row: Null as an empty text.
    bool isNull(int i) const;
    QString text(int i) const;
    // The same as the file's UTF-8, valid until the next row; a null view for Null.
    QByteArrayView utf8(int i) const;
    // Back to before the first row, in the same snapshot.
    Result<void> rewind();

private:
    SortedRows(Database& db, const QString& table, const QStringList& fields,
               const QStringList& sortFields, int cacheKb);
    bool nextOrThrow();
    void rewindOrThrow();

    Database& m_db;
    bool m_inSnapshot = false;
    std::unique_ptr<Statement> m_rows;
};

} // namespace kinfile
