#include "ContactExchange.h"

#include "CardMapping.h"
#include "Csv.h"
#include "CsvColumns.h"
#include "VCardReader.h"
#include "VCardWriter.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <memory>

namespace kinfile {

namespace {

constexpr qint64 ProgressStep = 256 * 1024; // bytes between two calls of the progress

struct StatementDeleter
{
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

StatementPtr prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* st = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(db, utf8.constData(), int(utf8.size()),
                                      SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    if (rc != SQLITE_OK)
        Database::fail(db, rc, QString());
    return StatementPtr(st);
}

void bindField(sqlite3* db, sqlite3_stmt* st, int index, const FieldValue& v)
{
    int rc;
    if (!v) {
        rc = sqlite3_bind_null(st, index);
    } else {
        const QByteArray utf8 = v->toUtf8();
        rc = sqlite3_bind_text64(st, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                 SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    if (rc != SQLITE_OK)
        Database::fail(db, rc, QStringLiteral("binding a value"));
}

// Runs the statement once; the SQLite result code.
int run(sqlite3_stmt* st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc;
}

QString columnList()
{
    QStringList names;
    for (const PersonFieldSpec& f : PersonFields)
        names.append(quoteIdentifier(QString::fromLatin1(f.name)));
    return names.join(QStringLiteral(", "));
}

// The writes of one import, inside its transaction.
class BookWriter final
{
public:
    BookWriter(Database& db, const ImportOptions& options) : m_db(db.handle()), m_options(options)
    {
        QStringList marks;
        QStringList sets;
        for (int i = 0; i < FieldCount; ++i) {
            marks.append(QStringLiteral("?%1").arg(i + 1));
            sets.append(
                QStringLiteral("%1 = ?%2")
                    .arg(quoteIdentifier(QString::fromLatin1(PersonFields[std::size_t(i)].name)))
                    .arg(i + 1));
        }
        const QString table = quoteIdentifier(QString::fromLatin1(PersonTable));
        m_insert = prepare(m_db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(table, columnList(), marks.join(QStringLiteral(", "))));
        QStringList where;
        for (const Field k : KeyFields)
            where.append(
                QStringLiteral("%1 = ?%2").arg(quoteIdentifier(fieldName(k))).arg(int(k) + 1));
        m_update = prepare(m_db, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                     .arg(table, sets.join(QStringLiteral(", ")),
                                          where.join(QStringLiteral(" AND "))));
    }

    enum class Outcome
    {
        Added,
        Updated,
        Duplicate
    };

    Outcome write(const ContactFields& fields)
    {
        for (int i = 0; i < FieldCount; ++i)
            bindField(m_db, m_insert.get(), i + 1, fields.values[std::size_t(i)]);
        const int rc = run(m_insert.get());
        if (rc == SQLITE_DONE)
            return Outcome::Added;
        if (rc != SQLITE_CONSTRAINT_PRIMARYKEY && rc != SQLITE_CONSTRAINT_UNIQUE)
            Database::fail(m_db, rc, QString());
        if (!m_options.update)
            return Outcome::Duplicate;
        for (int i = 0; i < FieldCount; ++i)
            bindField(m_db, m_update.get(), i + 1, fields.values[std::size_t(i)]);
        const int urc = run(m_update.get());
        if (urc != SQLITE_DONE)
            Database::fail(m_db, urc, QString());
        return Outcome::Updated;
    }

private:
    sqlite3* m_db;
    ImportOptions m_options;
    StatementPtr m_insert;
    StatementPtr m_update;
};

class Importer final
{
public:
    Importer(BookWriter& writer, ImportSummary& summary, const ExchangeProgress& progress,
             qint64 total)
        : m_writer(writer), m_summary(summary), m_progress(progress), m_total(total)
    {
    }

    // False when cancelled.
    bool read(QIODevice* device, const QString& prefix)
    {
        m_prefix = prefix;
        const QByteArray head = device->peek(4096);
        if (head.trimmed().isEmpty() && device->bytesAvailable() <= qint64(head.size()))
            return true; // an empty file holds no contacts
        if (VCardReader::looksLikeVCard(head))
            return readVCards(device);
        return readCsv(device);
    }

private:
    void note(QList<ExchangeProblem>& into, ExchangeProblem p)
    {
        if (!m_prefix.isEmpty())
            p.reason = m_prefix + QStringLiteral(": ") + p.reason;
        into.append(std::move(p));
    }
    void warnAll(const QList<ExchangeProblem>& warnings)
    {
        for (const ExchangeProblem& w : warnings)
            note(m_summary.warnings, w);
    }
    bool tick(qint64 position)
    {
        if (!m_progress || position - m_lastTick < ProgressStep)
            return true;
        m_lastTick = position;
        return m_progress(m_done + position, m_total);
    }
    void take(const CardContact& contact, int line)
    {
        m_summary.binaryLeftOut += contact.binaryLeftOut;
        if (!contact.hasName) {
            ++m_summary.skipped;
            note(m_summary.problems,
                 ExchangeProblem{line, QString(), QStringLiteral("the card has no name")});
            return;
        }
        switch (m_writer.write(contact.fields)) {
        case BookWriter::Outcome::Added:
            ++m_summary.added;
            break;
        case BookWriter::Outcome::Updated:
            ++m_summary.updated;
            break;
        case BookWriter::Outcome::Duplicate:
            ++m_summary.skipped;
            note(m_summary.problems,
                 ExchangeProblem{line, contact.fields.displayName(),
                                 QStringLiteral("a contact with the same last name, first name, "
                                                "area code and city is in the book already")});
            break;
        }
    }

    bool readVCards(QIODevice* device)
    {
        VCardReader::Options options;
        options.keepOriginal = false;
        VCardReader reader(device, options);
        VCard card;
        ExchangeProblem problem;
        for (;;) {
            const auto result = reader.next(card, problem);
            warnAll(reader.takeWarnings());
            if (result == VCardReader::Result::End)
                break;
            if (result == VCardReader::Result::Broken) {
                ++m_summary.skipped;
                note(m_summary.problems, problem);
            } else {
                take(contactFromCard(card), card.firstLine);
            }
            if (!tick(reader.bytesRead()))
                return false;
        }
        if (reader.cardsSeen() == 0)
            throw ExchangeError(QStringLiteral("%1: no vCard in the file").arg(m_prefix));
        m_done += reader.bytesRead();
        return true;
    }

    bool readCsv(QIODevice* device)
    {
        CsvReader reader(device);
        QList<FieldValue> row;
        int line = 0;
        if (!reader.next(row, line))
            return true;
        const CsvColumns columns(row);
        if (!columns.recognized())
            throw ExchangeError(
                QStringLiteral("%1: neither a vCard nor a CSV file with a header of "
                               "contact columns")
                    .arg(m_prefix));
        for (const QString& c : columns.unknownColumns()) {
            if (!m_summary.unknownColumns.contains(c))
                m_summary.unknownColumns.append(c);
        }
        while (reader.next(row, line)) {
            warnAll(reader.takeWarnings());
            take(columns.contactFromRow(row), line);
            if (!tick(reader.bytesRead()))
                return false;
        }
        warnAll(reader.takeWarnings());
        m_done += reader.bytesRead();
        return true;
    }

    BookWriter& m_writer;
    ImportSummary& m_summary;
    const ExchangeProgress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    qint64 m_lastTick = 0;
    QString m_prefix;
};

class Transaction final
{
public:
    explicit Transaction(Database& db) : m_db(db)
    {
        m_db.execute(QStringLiteral("BEGIN IMMEDIATE"));
    }
    ~Transaction()
    {
        if (m_open)
            sqlite3_exec(m_db.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit()
    {
        m_db.execute(QStringLiteral("COMMIT"));
        m_open = false;
    }

private:
    Database& m_db;
    bool m_open = true;
};

ImportSummary runImport(Database& db, const QList<std::pair<QIODevice*, QString>>& inputs,
                        const ImportOptions& options, const ExchangeProgress& progress,
                        qint64 total)
{
    checkContactBook(db);
    ImportSummary summary;
    Transaction transaction(db);
    BookWriter writer(db, options);
    Importer importer(writer, summary, progress, total);
    for (const auto& [device, name] : inputs) {
        if (!importer.read(device, inputs.size() > 1 ? name : QString())) {
            ImportSummary cancelled;
            cancelled.cancelled = true;
            return cancelled; // the transaction rolls back
        }
    }
    transaction.commit();
    return summary;
}

} // namespace

QString ImportSummary::text() const
{
    if (cancelled)
        return QStringLiteral("Cancelled: nothing was imported.");
    QString t =
        QStringLiteral("%1 added, %2 updated, %3 skipped").arg(added).arg(updated).arg(skipped);
    if (binaryLeftOut > 0)
        t += QStringLiteral("; %1 photos, logos, sounds or keys left out").arg(binaryLeftOut);
    if (!unknownColumns.isEmpty())
        t += QStringLiteral("; columns kept in Comments: ") +
             unknownColumns.join(QStringLiteral(", "));
    return t + QLatin1Char('.');
}

void checkContactBook(Database& db)
{
    try {
        const TableInfo table = db.table(QString::fromLatin1(PersonTable));
        for (const PersonFieldSpec& wanted : PersonFields) {
            const bool found =
                std::any_of(table.fields.cbegin(), table.fields.cend(), [&](const FieldInfo& f) {
                    return f.name.compare(QLatin1StringView(wanted.name), Qt::CaseInsensitive) == 0;
                });
            if (!found)
                throw ExchangeError(
                    QStringLiteral("%1 is not a contact book: the table Person has no field %2.")
                        .arg(db.path(), QLatin1StringView(wanted.name)));
        }
    } catch (const StoreError& e) {
        if (e.number() == StoreErrorNumber::TableNotFound)
            throw ExchangeError(
                QStringLiteral("%1 is not a contact book: it has no table Person.").arg(db.path()));
        throw;
    }
}

ImportSummary importContacts(Database& db, const QStringList& files, const ImportOptions& options,
                             const ExchangeProgress& progress)
{
    // Every file is opened before anything is written.
    std::vector<std::unique_ptr<QFile>> opened;
    QList<std::pair<QIODevice*, QString>> inputs;
    qint64 total = 0;
    for (const QString& path : files) {
        auto file = std::make_unique<QFile>(path);
        if (QFileInfo(path).isDir() || !file->open(QIODevice::ReadOnly))
            throw ExchangeError(QStringLiteral("%1: cannot be read%2")
                                    .arg(path, file->errorString().isEmpty()
                                                   ? QString()
                                                   : QStringLiteral(" (") + file->errorString() +
                                                         QLatin1Char(')')));
        total += file->size();
        inputs.append({file.get(), QFileInfo(path).fileName()});
        opened.push_back(std::move(file));
    }
    return runImport(db, inputs, options, progress, total);
}

ImportSummary importContacts(Database& db, QIODevice* device, const QString& fileName,
                             const ImportOptions& options, const ExchangeProgress& progress)
{
    return runImport(db, {{device, fileName}}, options, progress,
                     device->isSequential() ? 0 : device->size());
}

qint64 exportContacts(Database& db, QIODevice* out, ExportFormat format,
                      const ExchangeProgress& progress)
{
    checkContactBook(db);
    sqlite3* h = db.handle();
    const QString table = quoteIdentifier(QString::fromLatin1(PersonTable));
    qint64 total = 0;
    if (progress) {
        StatementPtr count = prepare(h, QStringLiteral("SELECT count(*) FROM %1").arg(table));
        if (sqlite3_step(count.get()) == SQLITE_ROW)
            total = sqlite3_column_int64(count.get(), 0);
    }
    QStringList order;
    for (const Field k : KeyFields)
        order.append(quoteIdentifier(fieldName(k)));
    StatementPtr select =
        prepare(h, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                       .arg(columnList(), table, order.join(QStringLiteral(", "))));

    QByteArray buffer;
    buffer.reserve(1 << 20);
    auto flush = [&] {
        if (out->write(buffer) != buffer.size())
            throw ExchangeError(QStringLiteral("Writing failed: %1").arg(out->errorString()));
        buffer.clear();
    };
    if (format == ExportFormat::Csv)
        buffer += csvHeader();
    qint64 written = 0;
    ContactFields fields;
    for (;;) {
        const int rc = sqlite3_step(select.get());
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            Database::fail(h, rc, QString());
        Utf8Fields utf8;
        for (int i = 0; i < FieldCount; ++i) {
            if (sqlite3_column_type(select.get(), i) == SQLITE_NULL) {
                utf8[std::size_t(i)] = QByteArrayView();
            } else {
                const char* text =
                    reinterpret_cast<const char*>(sqlite3_column_text(select.get(), i));
                // A view of an empty text that is not null.
                utf8[std::size_t(i)] =
                    QByteArrayView(text ? text : "", sqlite3_column_bytes(select.get(), i));
            }
        }
        if (format != ExportFormat::VCard || !appendPlainVCard(buffer, utf8)) {
            for (int i = 0; i < FieldCount; ++i) {
                const QByteArrayView v = utf8[std::size_t(i)];
                if (v.isNull())
                    fields.values[std::size_t(i)].reset();
                else
                    fields.values[std::size_t(i)] = QString::fromUtf8(v);
            }
            if (format == ExportFormat::VCard)
                appendVCard(buffer, cardFromContact(fields));
            else
                appendCsvRecord(buffer, fields);
        }
        ++written;
        if (buffer.size() >= (1 << 20)) {
            flush();
            if (progress && !progress(written, total))
                return written;
        }
    }
    flush();
    if (progress)
        progress(written, total);
    return written;
}

} // namespace kinfile
