// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactScan.h"

#include "Database.h"
#include "StoreError.h"
#include "TextFold.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace kinfile {

namespace {

constexpr char AcceptFunction[] = "kf_scan_accept";

struct AcceptContext
{
    const ContactScanRequest* request;
    ContactBytes fields{};
};

QByteArrayView viewOf(sqlite3_value* value)
{
    if (sqlite3_value_type(value) == SQLITE_NULL)
        return QByteArrayView();
    const unsigned char* text = sqlite3_value_text(value);
    const int length = sqlite3_value_bytes(value);
    // An empty text is a value, not Null.
    return QByteArrayView(text ? reinterpret_cast<const char*>(text) : "", qsizetype(length));
}

// kf_scan_accept(field, ...): the request's test on the fields it asked for, in its order.
void acceptFunction(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    auto* accept = static_cast<AcceptContext*>(sqlite3_user_data(context));
    const std::vector<int>& tested = accept->request->tested;
    for (int i = 0; i < argc && std::size_t(i) < tested.size(); ++i)
        accept->fields[std::size_t(tested[std::size_t(i)])] = viewOf(argv[i]);
    try {
        sqlite3_result_int(context, accept->request->accept(accept->fields) ? 1 : 0);
    } catch (...) {
        sqlite3_result_error(context, "the test of a contact failed", -1);
    }
}

// The function lives only as long as the scan that registered it, so that no statement can
// reach its context afterwards.
class Registration final
{
public:
    Registration(sqlite3* db, int arguments, AcceptContext* context)
        : m_db(db), m_arguments(arguments)
    {
        const int rc = sqlite3_create_function(m_db, AcceptFunction, m_arguments,
                                               SQLITE_UTF8 | SQLITE_DIRECTONLY, context,
                                               acceptFunction, nullptr, nullptr);
        if (rc != SQLITE_OK)
            Database::fail(m_db, rc, QStringLiteral("preparing a scan"));
    }
    ~Registration()
    {
        sqlite3_create_function(m_db, AcceptFunction, m_arguments, SQLITE_UTF8, nullptr, nullptr,
                                nullptr, nullptr);
    }
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

private:
    sqlite3* m_db;
    int m_arguments;
};

// Matches held for sorting: each row's columns one after another in one buffer.
class SortedMatches final
{
public:
    static constexpr std::size_t Budget = std::size_t(64) << 20;

    // False when the budget would be passed.
    bool add(qint64 rowid, const std::vector<QByteArrayView>& columns)
    {
        m_rows.push_back({rowid, m_data.size()});
        for (const QByteArrayView& c : columns) {
            const qint32 length = c.isNull() ? -1 : qint32(c.size());
            const std::size_t at = m_data.size();
            m_data.resize(at + sizeof length + std::size_t(std::max(length, 0)));
            std::memcpy(m_data.data() + at, &length, sizeof length);
            if (length > 0)
                std::memcpy(m_data.data() + at + sizeof length, c.data(), std::size_t(length));
        }
        return m_data.size() <= Budget;
    }
    std::size_t size() const { return m_rows.size(); }
    qint64 rowid(std::size_t row) const { return m_rows[row].rowid; }
    QByteArrayView column(std::size_t row, int column) const
    {
        return columnAt(m_rows[row].offset, column);
    }

    // By the key's columns as the collation kf_nocase orders them (Null first), then by rowid.
    void sort(const std::vector<int>& keyColumns)
    {
        std::sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
            for (int k : keyColumns) {
                const QByteArrayView x = columnAt(a.offset, k);
                const QByteArrayView y = columnAt(b.offset, k);
                if (x.isNull() != y.isNull())
                    return x.isNull();
                if (x.isNull())
                    continue;
                const int c = compareFolded(
                    reinterpret_cast<const unsigned char*>(x.data()), std::size_t(x.size()),
                    reinterpret_cast<const unsigned char*>(y.data()), std::size_t(y.size()));
                if (c != 0)
                    return c < 0;
            }
            return a.rowid < b.rowid;
        });
    }

private:
    struct Row
    {
        qint64 rowid;
        std::size_t offset;
    };

    QByteArrayView columnAt(std::size_t offset, int column) const
    {
        const char* p = m_data.data() + offset;
        for (int c = 0;; ++c) {
            qint32 length = 0;
            std::memcpy(&length, p, sizeof length);
            p += sizeof length;
            if (c == column)
                return length < 0 ? QByteArrayView() : QByteArrayView(p, length);
            if (length > 0)
                p += length;
        }
    }

    std::vector<Row> m_rows;
    std::vector<char> m_data;
};

// The file read through a memory mapping for as long as it lives.
class MappedReads final
{
public:
    explicit MappedReads(Database& db) : m_db(db)
    {
        m_db.execute(QStringLiteral("PRAGMA mmap_size=1073741824"));
    }
    ~MappedReads()
    {
        try {
            m_db.execute(QStringLiteral("PRAGMA mmap_size=0"));
        } catch (const StoreError&) {
        }
    }
    MappedReads(const MappedReads&) = delete;
    MappedReads& operator=(const MappedReads&) = delete;

private:
    Database& m_db;
};

} // namespace

namespace {

void scan(Database& db, const ContactScanRequest& request,
          const std::function<bool(qint64 rowid, const ContactBytes&)>& each)
{
    const TableInfo table = db.tableOrThrow(QString::fromLatin1(PersonTable));
    // The book's fields by their place in PersonFields, as the file names them.
    std::array<QString, PersonFields.size()> column;
    for (std::size_t i = 0; i < PersonFields.size(); ++i) {
        const QString name = QString::fromLatin1(PersonFields[i].name);
        for (const FieldInfo& f : table.fields) {
            if (f.name.compare(name, Qt::CaseInsensitive) == 0)
                column[i] = quoteIdentifier(f.name);
        }
        if (column[i].isEmpty())
            throw StoreError(StoreErrorNumber::ItemNotFound,
                             StoreError::tr("The table %1 has no field %2.").arg(table.name, name));
    }
    auto checked = [](int field) {
        if (field < 0 || std::size_t(field) >= PersonFields.size())
            throw StoreError(StoreErrorNumber::ItemNotFound,
                             StoreError::tr("A contact has no field %1.").arg(field));
        return std::size_t(field);
    };

    std::vector<int> wanted = request.wanted;
    if (wanted.empty()) {
        for (std::size_t i = 0; i < PersonFields.size(); ++i)
            wanted.push_back(int(i));
    }
    QStringList select{QStringLiteral("rowid")};
    for (int field : wanted)
        select.append(column[checked(field)]);
    QStringList arguments;
    for (int field : request.tested)
        arguments.append(column[checked(field)]);
    // The matches of a test are usually few: they are sorted here, by the same comparison as
    // the key's collation, which costs a fraction of SQLite's sorter. Past a budget of memory
    // SQLite sorts them instead, spilling to its temporary files as it needs.
    const bool sortHere = request.bookOrder && request.accept && !table.primaryKey.isEmpty();
    std::vector<int> keyColumns; // the key fields among the selected columns
    if (sortHere) {
        for (int field : table.primaryKey) {
            select.append(quoteIdentifier(table.fields.at(field).name));
            keyColumns.push_back(int(select.size()) - 1);
        }
    }
    auto orderBy = [&] {
        QStringList order;
        for (int field : table.primaryKey)
            order.append(quoteIdentifier(table.fields.at(field).name));
        order.append(QStringLiteral("rowid"));
        return QStringLiteral(" ORDER BY ") + order.join(u',');
    };
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(select.join(u','), quoteIdentifier(table.name));
    AcceptContext context{&request};
    std::optional<Registration> registration;
    if (request.accept) {
        registration.emplace(db.handle(), int(arguments.size()), &context);
        // NOT INDEXED: one pass over the table in file order, the matches sorted afterwards;
        // walking the key index would read the whole table in random order instead.
        QString where;
        for (int field : request.notNull)
            where += column[checked(field)] + QStringLiteral(" IS NOT NULL AND ");
        sql += QStringLiteral(" NOT INDEXED WHERE %1%2(%3)")
                   .arg(where, QString::fromLatin1(AcceptFunction), arguments.join(u','));
    }

    // One pass over the whole file: read through a mapping of it rather than copied page by
    // page into the cache, which is a third of a short lookup's time.
    const MappedReads mapped(db);
    ContactBytes fields{};
    auto viewOfColumn = [](const Statement& st, int c) {
        if (st.isNull(c))
            return QByteArrayView();
        std::size_t length = 0;
        const unsigned char* text = st.utf8(c, length);
        return QByteArrayView(text ? reinterpret_cast<const char*>(text) : "", qsizetype(length));
    };

    if (sortHere) {
        SortedMatches matches;
        bool withinBudget = true;
        {
            Statement st(db.handle(), sql);
            std::vector<QByteArrayView> columns(std::size_t(select.size()) - 1);
            while (st.step()) {
                for (std::size_t c = 0; c < columns.size(); ++c)
                    columns[c] = viewOfColumn(st, int(c) + 1);
                if (!matches.add(st.int64(0), columns)) {
                    withinBudget = false;
                    break;
                }
            }
        }
        if (withinBudget) {
            for (int& k : keyColumns)
                --k; // counted without the rowid
            matches.sort(keyColumns);
            for (std::size_t m = 0; m < matches.size(); ++m) {
                for (std::size_t i = 0; i < wanted.size(); ++i)
                    fields[std::size_t(wanted[i])] = matches.column(m, int(i));
                if (!each(matches.rowid(m), fields))
                    return;
            }
            return;
        }
    }

    if (request.bookOrder)
        sql += orderBy();
    Statement st(db.handle(), sql);
    while (st.step()) {
        for (std::size_t i = 0; i < wanted.size(); ++i)
            fields[std::size_t(wanted[i])] = viewOfColumn(st, int(i) + 1);
        if (!each(st.int64(0), fields))
            break;
    }
}

QList<SyncedCard> readSyncedCards(Database& db)
{
    QList<SyncedCard> cards;
    {
        Statement exists(db.handle(), QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = "
                                                     "'table' AND name = 'SyncCard'"));
        if (!exists.step())
            return cards;
    }
    QStringList columns;
    for (const PersonFieldSpec& f : PersonFields)
        columns.append(QString::fromLatin1(f.name));
    Statement st(db.handle(), QStringLiteral("SELECT VCard, %1 FROM SyncCard WHERE VCard IS NOT "
                                             "NULL AND Unmapped = 0")
                                  .arg(columns.join(u',')));
    while (st.step()) {
        SyncedCard card;
        std::size_t length = 0;
        const unsigned char* bytes = st.utf8(0, length);
        card.vcard = QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(length));
        for (std::size_t i = 0; i < PersonFields.size(); ++i) {
            if (!st.isNull(int(i) + 1))
                card.fields.values[i] = st.text(int(i) + 1);
        }
        cards.append(card);
    }
    return cards;
}

} // namespace

Result<void> scanContacts(Database& db, const ContactScanRequest& request,
                          const std::function<bool(qint64 rowid, const ContactBytes&)>& each)
{
    return catchingStoreError([&] { scan(db, request, each); });
}

Result<QList<SyncedCard>> syncedCards(Database& db)
{
    return catchingStoreError([&] { return readSyncedCards(db); });
}

} // namespace kinfile
