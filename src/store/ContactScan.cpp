// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactScan.h"

#include "Database.h"
#include "StoreError.h"

#include <QStringList>

#include <sqlite3.h>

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

} // namespace

void scanContacts(Database& db, const ContactScanRequest& request,
                  const std::function<bool(qint64 rowid, const ContactBytes&)>& each)
{
    const TableInfo table = db.table(QString::fromLatin1(PersonTable));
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
                             QStringLiteral("The table %1 has no field %2.").arg(table.name, name));
    }
    auto checked = [](int field) {
        if (field < 0 || std::size_t(field) >= PersonFields.size())
            throw StoreError(StoreErrorNumber::ItemNotFound,
                             QStringLiteral("A contact has no field %1.").arg(field));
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
    QString sql =
        QStringLiteral("SELECT %1 FROM %2").arg(select.join(u','), quoteIdentifier(table.name));

    AcceptContext context{&request};
    std::optional<Registration> registration;
    if (request.accept) {
        registration.emplace(db.handle(), int(arguments.size()), &context);
        // NOT INDEXED: one pass over the table in file order, the matches sorted afterwards;
        // walking the key index would read the whole table in random order instead.
        sql += QStringLiteral(" NOT INDEXED WHERE %1(%2)")
                   .arg(QString::fromLatin1(AcceptFunction), arguments.join(u','));
    }
    if (request.bookOrder) {
        QStringList order;
        for (int field : table.primaryKey)
            order.append(quoteIdentifier(table.fields.at(field).name));
        order.append(QStringLiteral("rowid"));
        sql += QStringLiteral(" ORDER BY ") + order.join(u',');
    }

    Statement st(db.handle(), sql);
    ContactBytes fields{};
    while (st.step()) {
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            const int c = int(i) + 1;
            if (st.isNull(c)) {
                fields[std::size_t(wanted[i])] = QByteArrayView();
                continue;
            }
            std::size_t length = 0;
            const unsigned char* text = st.utf8(c, length);
            fields[std::size_t(wanted[i])] =
                QByteArrayView(text ? reinterpret_cast<const char*>(text) : "", qsizetype(length));
        }
        if (!each(st.int64(0), fields))
            break;
    }
}

QList<SyncedCard> syncedCards(Database& db)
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
        for (std::size_t i = 0; i < PersonFields.size(); ++i)
            card.fields[i] = st.isNull(int(i) + 1) ? QString() : st.text(int(i) + 1);
        cards.append(card);
    }
    return cards;
}

} // namespace kinfile
