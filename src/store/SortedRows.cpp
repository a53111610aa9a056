// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SortedRows.h"

#include "StoreError.h"

namespace kinfile {

namespace {

// Streams a table's chosen fields in a sorted order through one SQLite statement inside one
// transaction. Field names are matched against the table's own and quoted before they enter the
// SQL, with rowid let through as a special case. The constructor opens the transaction and
// prepares the statement, next steps it, the getters read the row it stands on, and the destructor
// ends both. The database object is held by reference and must outlive the rows.
QString confirmed(const TableInfo& table, const QString& name)
{
    if (name.compare(u"rowid", Qt::CaseInsensitive) == 0)
        return QStringLiteral("rowid");
    for (const FieldInfo& f : table.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return quoteIdentifier(f.name);
    }
    throw StoreError(StoreErrorNumber::ItemNotFound,
                     StoreError::tr("The table %1 has no field %2.").arg(table.name, name));
}

} // namespace

SortedRows::SortedRows(Database& db, const QString& tableName, const QStringList& fields,
                       const QStringList& sortFields, int cacheKb)
    : m_db(db)
{
    const TableInfo table = db.tableOrThrow(tableName);
    QStringList select;
    for (const QString& field : fields)
        select.append(confirmed(table, field));
    QStringList order;
    // The collation is named outright, so the order does not depend on how the column was
    // declared.
    for (const QString& field : sortFields)
        order.append(confirmed(table, field) + QStringLiteral(" COLLATE kf_nocase"));
    order.append(QStringLiteral("rowid"));
    // With no fields asked for, the rowid keeps the SELECT valid and the rows can still be stepped
    // through.
    if (select.isEmpty())
        select.append(QStringLiteral("rowid"));

    // A negative cache_size counts in KiB, not pages: 32768 gives 32 MiB.
    db.execute(QStringLiteral("PRAGMA cache_size=-%1").arg(cacheKb));
    // Kept outside the try: SQLite refuses a BEGIN inside a transaction, and a ROLLBACK after that
    // refusal would end the transaction already open.
    db.execute(QStringLiteral("BEGIN"));
    m_inSnapshot = true;
    try {
        m_rows = std::make_unique<Statement>(
            db.handle(), QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                             .arg(select.join(QStringLiteral(", ")), quoteIdentifier(table.name),
                                  order.join(QStringLiteral(", "))));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the transaction
        // is ended here. A failing ROLLBACK is swallowed to let the first error through.
        try {
            db.execute(QStringLiteral("ROLLBACK"));
        } catch (const StoreError&) {
        }
        throw;
    }
}

Result<std::unique_ptr<SortedRows>> SortedRows::open(Database& db, const QString& table,
                                                     const QStringList& fields,
                                                     const QStringList& sortFields, int cacheKb)
{
    return catchingStoreError([&] {
        return std::unique_ptr<SortedRows>(new SortedRows(db, table, fields, sortFields, cacheKb));
    });
}

Result<bool> SortedRows::next()
{
    return catchingStoreError([&] { return nextOrThrow(); });
}

Result<void> SortedRows::rewind()
{
    return catchingStoreError([&] { rewindOrThrow(); });
}

SortedRows::~SortedRows()
{
    // Destroys the statement before the transaction it reads in is ended.
    m_rows.reset();
    if (m_inSnapshot && m_db.isOpen()) {
        try {
            m_db.execute(QStringLiteral("ROLLBACK"));
        } catch (const StoreError&) {
        }
    }
}

bool SortedRows::nextOrThrow()
{
    return m_rows->step();
}

bool SortedRows::isNull(int i) const
{
    return m_rows->isNull(i);
}

QString SortedRows::text(int i) const
{
    return m_rows->isNull(i) ? QString() : m_rows->text(i);
}

QByteArrayView SortedRows::utf8(int i) const
{
    if (m_rows->isNull(i))
        return QByteArrayView();
    std::size_t length = 0;
    // The pointer may be null for an empty text; the view then points at a literal, so that its
    // isNull stays false.
    const unsigned char* text = m_rows->utf8(i, length);
    // An empty text is a value, not Null.
    return QByteArrayView(text ? reinterpret_cast<const char*>(text) : "", qsizetype(length));
}

void SortedRows::rewindOrThrow()
{
    // Resets the statement itself, not the pointer that owns it. The explicit transaction stays
    // open, so the next pass reads the same state.
    m_rows->reset();
}

} // namespace kinfile
