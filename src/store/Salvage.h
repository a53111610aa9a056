// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace kinfile {

// Reads the rows of one table of a database file page by page, without the engine: every
// table leaf page of the table's tree that is not on the free list is decoded on its own, so
// that a damaged page loses only the rows it holds. The tree is found from the schema on the
// first page; where that or the tree is damaged, every table leaf page that no other table's
// or index's tree claims is read too. Used to rebuild a damaged contact book. Every length
// and offset read from the file is checked against the file: any bytes at all may come in.
struct SalvagedRow
{
    qint64 rowid = 0;
    quint32 page = 0;    // the page the row was read from
    QVariantList values; // Null or text, one per column
    QList<int> lost;     // columns that could not be read (their values are Null)
};

struct SalvageResult
{
    QList<SalvagedRow> rows; // in page order
    int pageSize = 0;
    int damagedCells = 0;   // cells that did not decode whole; some are in `rows` in part
    int unreadCells = 0;    // of them, cells of which nothing could be read
    bool treeFound = false; // the schema named the table's tree and it read whole
};

// `columns`: the table's columns. A row of the table's own tree may hold fewer values (it was
// written before columns were added): the rest are Null. A row of a page of unknown owner is
// taken only with exactly `columns` values.
SalvageResult salvageRows(const QByteArray& file, int columns,
                          const QString& table = QStringLiteral("Person"));

// The entries of an index of the table, read page by page as the rows are: each the values of
// its `keyColumns` columns, in the index's order, and the rowid of the row it names. The index
// chosen is the table's index whose entries have exactly that many columns; of several, the
// one with the most entries read.
struct SalvagedKey
{
    qint64 rowid = 0;
    QVariantList values;
};
QList<SalvagedKey> salvageKeys(const QByteArray& file, int keyColumns,
                               const QString& table = QStringLiteral("Person"));

} // namespace kinfile
