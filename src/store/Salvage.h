#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

namespace kinfile {

// Reads the rows of a database file page by page, without the engine: every table leaf
// page that is not on the free list is decoded on its own, so that a damaged page loses
// only the rows it holds. Used to rebuild a damaged contact book.
struct SalvagedRow
{
    qint64 rowid = 0;
    quint32 page = 0;     // the page the row was read from
    QVariantList values;  // Null or text, one per column
};

struct SalvageResult
{
    QList<SalvagedRow> rows;      // rows with exactly `columns` values, in page order
    int pageSize = 0;
    int damagedCells = 0;         // cells that did not decode
};

SalvageResult salvageRows(const QByteArray& file, int columns);

} // namespace kinfile
