// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactExchange.h"

#include "Csv.h"
#include "CsvColumns.h"
#include "KeptCard.h"
#include "Utf16Input.h"
#include "VCardMapping.h"
#include "VCardReader.h"
#include "VCardWriter.h"
#include "store/BulkWriter.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/SortedRows.h"
#include "store/StoreError.h"
#include "store/Utf8Text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStringEncoder>
#include <QUuid>

#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kinfile {

namespace {

constexpr qint64 ProgressStep = 256 * 1024; // bytes between two calls of the progress
constexpr int MaxRecordsBeforeHeader = 10;  // notes some programs write before the header

// A file that cannot be used at all: unreadable, not a contact file, a write that failed.
class ExchangeError final : public std::exception
{
public:
    // m_what is built from m_message, not from the parameter, which has been moved from by then;
    // this relies on m_message being declared first. Keeping the UTF-8 bytes as a member gives
    // what() a pointer that lives as long as the exception.
    explicit ExchangeError(QString message)
        : m_message(std::move(message)), m_what(m_message.toUtf8())
    {
    }
    const QString& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A failure of the book given as a Result, carried to where the exchange returns its own.
struct BookFailed
{
    Failure failure;
};

template <typename T> T fromBook(Result<T> result)
{
    return valueOrThrow<BookFailed>(std::move(result));
}

QStringList keyFieldNames()
{
    QStringList names;
    for (const Field k : KeyFields)
        names.append(fieldName(k));
    return names;
}

// The UID of a kept card, read from its bytes; empty when it has none or cannot be read.
QString uidOfCard(const QByteArray& bytes)
{
    VCard card;
    ExchangeProblem problem;
    if (VCardReader::readFirst(bytes, card, problem) != VCardReader::Result::Card)
        return QString();
    const VCardProperty* uid = card.find(u"UID");
    return uid ? uid->text() : QString();
}

// The writes of one import, inside its transaction: each contact's fields as UTF-8, in
// buffers that keep their room from one contact to the next.
class BookWriter final
{
public:
    BookWriter(Database& db, const ImportOptions& options)
        : m_writer(fromBook(BulkWriter::open(db, QString::fromLatin1(PersonTable),
                                             personFieldNames(), BulkWriter::OnDuplicate::Skip))),
          m_update(options.update), m_kept(db)
    {
        // A card kept for a contact deleted since would go to the next one in its row.
        fromBook(m_kept.dropOrphans());
        fromBook(m_kept.indexUids(uidOfCard));
        // Only contacts that were in the book before are looked for by UID: two cards of one
        // file with the same UID are still two contacts, as they were before the index.
        m_uidsKnown = fromBook(m_kept.any());
        m_lastOldRow = fromBook(m_writer->lastRowid());
    }

    // After a write that added or replaced a contact: keeps the card it came from, unless the
    // card is what this program writes for the fields anyway.
    // True when the card was kept.
    bool keepCard(BulkWriter::Outcome written, const QByteArray& card, const ContactFields& fields,
                  const QString& uid)
    {
        if (written == BulkWriter::Outcome::Duplicate)
            return false;
        if (KeptCardRules::worthKeeping(card, fields)) {
            fromBook(m_kept.keep(m_writer->rowid(), fields, card, uid));
            return true;
        }
        dropCard(written);
        return false;
    }
    // A contact replaced from a card that holds nothing beyond the fields keeps no old card.
    void dropCard(BulkWriter::Outcome written)
    {
        if (written == BulkWriter::Outcome::Replaced)
            fromBook(m_kept.remove(m_writer->rowid()));
    }

    // What became of a card whose key another contact has.
    enum class Met
    {
        Nobody,  // no other contact has the key (or the city's number made it unique)
        Equal,   // the same fields are in the book: nothing to do
        SameUid, // the contact with the card's UID, with other fields: replaced with --update
    };
    struct Placed
    {
        BulkWriter::Outcome outcome = BulkWriter::Outcome::Added;
        Met met = Met::Nobody;
        bool suffixed = false; // the city has a number after it, to keep the key unique
    };

    // Writes the contact. A card whose key another contact has is that contact only when it
    // has the same fields, or the same UID; otherwise it is another person with the same
    // name, area code and city, and is kept with a number after the city, as sync and
    // Repair keep such contacts apart. `uid` gives the card's UID, asked only then.
    // `fields` changes to what was written.
    template <typename Uid> Placed write(ContactFields& fields, Uid uid)
    {
        Utf8Fields views;
        for (int i = 0; i < FieldCount; ++i) {
            const FieldValue& v = fields.values[std::size_t(i)];
            QByteArray& bytes = m_bytes[std::size_t(i)];
            if (!v) {
                views[std::size_t(i)] = QByteArrayView();
                continue;
            }
            bytes.resize(m_encoder.requiredSpace(v->size()));
            const qsizetype n = m_encoder.appendToBuffer(bytes.data(), *v) - bytes.data();
            views[std::size_t(i)] = QByteArrayView(bytes.constData(), n);
        }
        const Placed placed = write(views, uid);
        if (placed.suffixed)
            fields[Field::City] = QString::fromUtf8(views[std::size_t(Field::City)]);
        return placed;
    }
    // The same for a contact as UTF-8; the City view may come to point to a buffer of ours.
    template <typename Uid> Placed write(Utf8Fields& views, Uid uid)
    {
        std::optional<QString> cardUid;
        if (m_lastOldRow > 0) {
            cardUid = QString(uid()).trimmed();
            std::optional<BulkWriter::Row> owner;
            if (m_uidsKnown)
                owner = ownerOf(*cardUid);
            if (!owner)
                owner = madeHereOwner(*cardUid, views);
            if (owner) {
                if (sameFields(*owner, views)) {
                    Placed same;
                    same.outcome = BulkWriter::Outcome::Duplicate;
                    same.met = Met::Equal;
                    return same;
                }
                // Under its own key the matching by key finds it.
                if (underAnotherKey(*owner, views, *cardUid))
                    return writeOver(*owner, views);
            }
        }
        Placed placed;
        placed.outcome = fromBook(m_writer->write(views));
        if (placed.outcome != BulkWriter::Outcome::Duplicate)
            return placed;
        const QByteArrayView cityView = views[std::size_t(Field::City)];
        const QString city = cityView.isNull() ? QString() : QString::fromUtf8(cityView);
        for (int n = 2; n < MaxCitySuffix; ++n) {
            const std::optional<BulkWriter::Row> other = fromBook(m_writer->sameKey(views));
            if (!other) {
                placed.outcome = BulkWriter::Outcome::Added; // cannot be: the key was taken
                return placed;
            }
            if (sameFields(*other, views)) {
                placed.met = Met::Equal;
                return placed;
            }
            if (!cardUid)
                cardUid = QString(uid()).trimmed();
            if (!cardUid->isEmpty() && cardUid->compare(uidOf(*other), Qt::CaseInsensitive) == 0) {
                placed.met = Met::SameUid;
                if (m_update) {
                    fromBook(m_writer->replace(views));
                    placed.outcome = BulkWriter::Outcome::Replaced;
                }
                return placed;
            }
            // Another person: the smallest number after the city that makes the key unique,
            // within the city's size.
            numberCity(views, city, n);
            placed.suffixed = true;
            placed.outcome = fromBook(m_writer->write(views));
            if (placed.outcome != BulkWriter::Outcome::Duplicate)
                return placed;
        }
        placed.met = Met::Equal; // no free number: taken as the same contact
        return placed;
    }

    void commit() { fromBook(m_writer->commit()); }

private:
    // More contacts of one key than this are not told apart.
    static constexpr int MaxCitySuffix = 10000;

    // The city with the smallest number after it that may make the key unique, within the
    // city's size.
    void numberCity(Utf8Fields& views, const QString& city, int n)
    {
        const QString suffix = QStringLiteral(" %1").arg(n);
        const int room = std::max<int>(0, fieldSize(Field::City) - int(suffix.size()));
        m_city = (leftCodePoints(city, room) + suffix).toUtf8();
        views[std::size_t(Field::City)] = QByteArrayView(m_city.constData(), m_city.size());
    }

    static ContactFields fieldsOf(const BulkWriter::Row& row)
    {
        ContactFields fields;
        for (int i = 0; i < FieldCount; ++i) {
            if (!row.values[i].isNull())
                fields.values[std::size_t(i)] = textFromUtf8(row.values[i]);
        }
        return fields;
    }

    // The contact of the book before this import that goes out with the card's UID.
    std::optional<BulkWriter::Row> ownerOf(const QString& cardUid)
    {
        if (cardUid.isEmpty())
            return std::nullopt;
        for (const KeptCard& kept : fromBook(m_kept.cardsWithUid(cardUid))) {
            if (kept.rowid > m_lastOldRow)
                continue;
            std::optional<BulkWriter::Row> row = fromBook(m_writer->row(kept.rowid));
            if (!row)
                continue;
            // A key changed here since the card was kept: the card is the contact's still
            // only when the rest shows the same person, as export judges it.
            ContactFields key;
            for (const Field f : KeyFields) {
                if (const QByteArray& v = row->values[int(f)]; !v.isNull())
                    key[f] = textFromUtf8(v);
            }
            if (foldedContactKey(key) != kept.key && !KeptCardRules::cardOf(kept, fieldsOf(*row)))
                continue;
            return row;
        }
        return std::nullopt;
    }

    // The version-5 UUID of a UID, with or without "urn:uuid:" before it; null for any other.
    static QUuid madeUuid(QStringView uid)
    {
        if (uid.startsWith(u"urn:uuid:", Qt::CaseInsensitive))
            uid = uid.sliced(9);
        if (uid.size() != 36)
            return QUuid();
        const QUuid id = QUuid::fromString(uid);
        return id.version() == QUuid::Sha1 && id.variant() == QUuid::DCE ? id : QUuid();
    }

    // The contact of the book before this import, made here and so without a kept card,
    // whose key export made the card's UID from: the card comes back from an export edited
    // elsewhere. A card whose UID is made from its own key is left to the matching by key.
    std::optional<BulkWriter::Row> madeHereOwner(const QString& cardUid, const Utf8Fields& views)
    {
        const QUuid id = madeUuid(cardUid);
        if (id.isNull())
            return std::nullopt;
        ContactFields key;
        for (const Field f : KeyFields) {
            if (const QByteArrayView v = views[std::size_t(f)]; !v.isNull())
                key[f] = textFromUtf8(v);
        }
        if (madeUuid(contactUid(key)) == id)
            return std::nullopt;
        if (!m_madeUids)
            collectMadeUids();
        const auto it = m_madeUids->constFind(id);
        if (it == m_madeUids->constEnd() || *it == 0)
            return std::nullopt;
        std::optional<BulkWriter::Row> row = fromBook(m_writer->row(*it));
        // Replaced by this import since, or given a card: it goes out with another UID now.
        if (!row || fromBook(m_kept.card(row->rowid)) || madeUuid(contactUid(fieldsOf(*row))) != id)
            return std::nullopt;
        return row;
    }

    // The UID that export makes from the key of each contact without a kept card, once in an
    // import and only when a card first asks: most imports never need it. A UID two contacts
    // share (keys that differ only where the UID folds them) names neither.
    void collectMadeUids()
    {
        m_madeUids.emplace();
        fromBook(m_kept.eachWithoutCard(m_lastOldRow, [&](qint64 rowid, const ContactFields& key) {
            const QUuid id = madeUuid(contactUid(key));
            const auto it = m_madeUids->find(id);
            if (it == m_madeUids->end())
                m_madeUids->insert(id, rowid);
            else
                *it = 0;
        }));
    }

    // Whether the card has another key than `owner`, and no other contact with the card's
    // key stands for it (by the same fields or the same UID): those are left to the
    // matching by key.
    bool underAnotherKey(const BulkWriter::Row& owner, const Utf8Fields& views,
                         const QString& cardUid)
    {
        bool sameBytes = true;
        for (const Field f : KeyFields)
            sameBytes = sameBytes && owner.values[int(f)] == views[std::size_t(f)];
        if (sameBytes)
            return false;
        const std::optional<BulkWriter::Row> holder = fromBook(m_writer->sameKey(views));
        return !holder || !(holder->rowid == owner.rowid || sameFields(*holder, views) ||
                            cardUid.compare(uidOf(*holder), Qt::CaseInsensitive) == 0);
    }

    // The card stands for `owner` under another key: skipped as the same UID, or with
    // --update written over it, its city numbered when another contact has the new key.
    Placed writeOver(const BulkWriter::Row& owner, Utf8Fields& views)
    {
        Placed placed;
        placed.outcome = BulkWriter::Outcome::Duplicate;
        if (sameFieldsButNumber(owner, views)) {
            placed.met = Met::Equal;
            return placed;
        }
        placed.met = Met::SameUid;
        if (!m_update)
            return placed;
        if (fromBook(m_writer->replaceRow(owner.rowid, views))) {
            placed.outcome = BulkWriter::Outcome::Replaced;
            return placed;
        }
        const QByteArrayView cityView = views[std::size_t(Field::City)];
        const QString city = cityView.isNull() ? QString() : QString::fromUtf8(cityView);
        for (int n = 2; n < MaxCitySuffix; ++n) {
            numberCity(views, city, n);
            if (fromBook(m_writer->replaceRow(owner.rowid, views))) {
                placed.outcome = BulkWriter::Outcome::Replaced;
                placed.suffixed = true;
                return placed;
            }
        }
        placed.met = Met::Equal; // no free number: left as it is
        return placed;
    }

    // The same fields, the contact's city perhaps with the number that kept it apart.
    static bool sameFieldsButNumber(const BulkWriter::Row& row, const Utf8Fields& views)
    {
        for (int i = 0; i < FieldCount; ++i) {
            const QByteArray& have = row.values[i];
            const QByteArrayView want = views[std::size_t(i)];
            if (have.isNull() == want.isNull() && (want.isNull() || have == want))
                continue;
            if (i != int(Field::City) || want.isNull() || !have.startsWith(want))
                return false;
            const QByteArrayView rest = QByteArrayView(have).sliced(want.size());
            bool number = false;
            if (rest.size() < 2 || rest[0] != ' ' || rest.sliced(1).toInt(&number) < 2 || !number)
                return false;
        }
        return true;
    }

    static bool sameFields(const BulkWriter::Row& row, const Utf8Fields& views)
    {
        for (int i = 0; i < FieldCount; ++i) {
            const QByteArray& have = row.values[i];
            const QByteArrayView want = views[std::size_t(i)];
            if (have.isNull() != want.isNull() || (!want.isNull() && have != want))
                return false;
        }
        return true;
    }

    // The UID the contact goes out with: its kept card's, else the one made from its key.
    QString uidOf(const BulkWriter::Row& row)
    {
        const ContactFields fields = fieldsOf(row);
        if (const std::optional<KeptCard> kept = fromBook(m_kept.card(row.rowid))) {
            if (const std::optional<VCard> card = KeptCardRules::cardOf(*kept, fields)) {
                if (const VCardProperty* uid = card->find(u"UID"))
                    return uid->text().trimmed();
            }
        }
        return contactUid(fields);
    }

    std::unique_ptr<BulkWriter> m_writer;
    bool m_update = false;
    QStringEncoder m_encoder{QStringEncoder::Utf8};
    std::array<QByteArray, FieldCount> m_bytes;
    QByteArray m_city; // a city with its number
    KeptCards m_kept;
    bool m_uidsKnown = false;                       // the book kept cards before this import
    qint64 m_lastOldRow = 0;                        // the last row of the book before this import
    std::optional<QHash<QUuid, qint64>> m_madeUids; // see collectMadeUids()
};

// The UID of a card read by the quick way, from its lines. A value with an escape in it is
// read as the general reader reads it, so that the UID is the same whichever way its card
// was read.
QString uidOfLines(const VCardLines& lines)
{
    for (qsizetype i = 0; i < lines.count; ++i) {
        const QByteArray& t = lines.lines[i].text;
        if (t.size() > 4 && qstrnicmp(t.constData(), 4, "UID:", 4) == 0) {
            if (t.contains('\\'))
                return uidOfCard(KeptCardRules::cardBytes(lines));
            return QString::fromUtf8(t.sliced(4));
        }
    }
    return QString();
}

class Importer final
{
public:
    Importer(BookWriter& writer, ImportSummary& summary, const ExchangeProgress& progress,
             qint64 total)
        : m_writer(writer), m_summary(summary), m_progress(progress), m_total(total)
    {
    }

    // False when cancelled.
    // `prefix` goes before each warning when several files are read; `name` names the file in
    // a failure of the whole file.
    bool read(QIODevice* device, const QString& prefix, const QString& name)
    {
        m_prefix = prefix;
        m_name = name;
        m_lastTick = 0; // positions are counted from the start of each file
        // UTF-16 files are read as UTF-8, their progress counted in their own bytes.
        std::unique_ptr<Utf16Input> utf16;
        if (const auto encoding = Utf16Input::encodingOf(device->peek(4))) {
            utf16 = std::make_unique<Utf16Input>(device, *encoding);
            device = utf16.get();
        }
        // consumed() asks this pointer for the position in the source file. The wrapper belongs to
        // this call, so the pointer is cleared again before it goes.
        m_utf16 = utf16.get();
        const bool done = readText(device);
        m_utf16 = nullptr;
        return done;
    }

private:
    bool readText(QIODevice* device)
    {
        const QByteArray head = device->peek(4096);
        // Blank bytes alone do not prove the file empty: with a blank head of 4096 bytes and more
        // behind it, the read goes on.
        if (head.trimmed().isEmpty() && device->bytesAvailable() <= qint64(head.size()))
            return true; // an empty file holds no contacts
        if (VCardReader::looksLikeVCard(head))
            return readVCards(device);
        return readCsv(device);
    }

    QString aboutFile(const QString& text) const
    {
        return m_name.isEmpty() ? text : m_name + QStringLiteral(": ") + text;
    }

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
    // How much of the file the reader's bytes stand for.
    qint64 consumed(qint64 readerBytes) const
    {
        return m_utf16 ? m_utf16->sourceBytesRead() : readerBytes;
    }
    bool tick(qint64 readerBytes)
    {
        const qint64 position = consumed(readerBytes);
        if (!m_progress || position - m_lastTick < ProgressStep)
            return true;
        m_lastTick = position;
        return m_progress(m_done + position, m_total);
    }
    template <typename Uid>
    void take(const CardContact& contact, int line, Uid uid, const QByteArray& card = QByteArray())
    {
        m_summary.binaryLeftOut += contact.binaryLeftOut;
        if (!contact.hasName) {
            ++m_summary.skipped;
            note(m_summary.problems,
                 ExchangeProblem{line, QString(),
                                 QCoreApplication::translate("kinfile::ContactExchange",
                                                             "the card has no name")});
            return;
        }
        ContactFields fields = contact.fields;
        const BookWriter::Placed placed = m_writer.write(fields, uid);
        const bool kept =
            !card.isEmpty() && m_writer.keepCard(placed.outcome, card, fields, QString(uid()));
        // A row of a CSV file has no card to keep: what has no field is in Comments alone.
        if (!kept && placed.outcome != BulkWriter::Outcome::Duplicate)
            m_summary.onlyInComments += int(contact.extraLines.size());
        outcome(placed, line, [&] { return fields; });
    }
    template <typename Fields>
    void outcome(const BookWriter::Placed& placed, int line, Fields fields)
    {
        switch (placed.outcome) {
        case BulkWriter::Outcome::Added:
            ++m_summary.added;
            if (placed.suffixed) {
                const ContactFields f = fields();
                note(m_summary.keptApart,
                     ExchangeProblem{line, f.displayName(),
                                     QCoreApplication::translate(
                                         "kinfile::ContactExchange",
                                         "another contact has the same last name, first name, "
                                         "area code and city; this one was kept with the city "
                                         "\"%1\"")
                                         .arg(f.text(Field::City))});
            }
            break;
        case BulkWriter::Outcome::Replaced:
            ++m_summary.updated;
            break;
        case BulkWriter::Outcome::Duplicate:
            if (placed.met == BookWriter::Met::Equal) {
                ++m_summary.unchanged;
                break;
            }
            ++m_summary.skipped;
            ++m_summary.replaceable;
            note(m_summary.problems,
                 ExchangeProblem{line, fields().displayName(),
                                 QCoreApplication::translate(
                                     "kinfile::ContactExchange",
                                     "the contact with this card's UID is in the book already, "
                                     "with other fields; an update replaces it")});
            break;
        }
    }

    bool readVCards(QIODevice* device)
    {
        // Each card's bytes as they came, to keep beside its contact.
        VCardReader reader(device);
        VCardLines lines;
        VCard card;
        PlainContact plain;
        ExchangeProblem problem;
        for (;;) {
            const auto result = reader.nextLines(lines, problem);
            warnAll(reader.takeWarnings());
            if (result == VCardReader::Result::End)
                break;
            if (result == VCardReader::Result::Broken) {
                ++m_summary.skipped;
                note(m_summary.problems, problem);
            } else if (plainContactFromLines(lines, plain)) {
                auto contact = [&] {
                    ContactFields fields;
                    for (int i = 0; i < FieldCount; ++i) {
                        if (const QByteArrayView v = plain.fields[std::size_t(i)]; !v.isNull())
                            fields.values[std::size_t(i)] = QString::fromUtf8(v);
                    }
                    return fields;
                };
                const BookWriter::Placed placed =
                    m_writer.write(plain.fields, [&] { return uidOfLines(lines); });
                if (placed.outcome != BulkWriter::Outcome::Duplicate) {
                    m_plainOut.truncate(0);
                    // The common card, one this program wrote, is told apart without texts.
                    if (!appendPlainVCard(m_plainOut, plain.fields) ||
                        !KeptCardRules::sameCard(m_plainOut, lines))
                        m_writer.keepCard(placed.outcome, KeptCardRules::cardBytes(lines),
                                          contact(), uidOfLines(lines));
                    else
                        m_writer.dropCard(placed.outcome);
                }
                outcome(placed, lines.firstLine, contact);
            } else {
                reader.decode(lines, card);
                warnAll(reader.takeWarnings());
                take(
                    contactFromCard(card), card.firstLine,
                    [&] {
                        const VCardProperty* uid = card.find(u"UID");
                        return uid ? uid->text() : QString();
                    },
                    KeptCardRules::cardBytes(lines));
            }
            if (!tick(reader.bytesRead()))
                return false;
        }
        if (reader.cardsSeen() == 0)
            throw ExchangeError(aboutFile(
                QCoreApplication::translate("kinfile::ContactExchange", "no vCard in the file")));
        m_done += consumed(reader.bytesRead());
        return true;
    }

    bool readCsv(QIODevice* device)
    {
        CsvReader reader(device);
        QList<FieldValue> row;
        int line = 0;
        if (!reader.next(row, line))
            return true;
        // LinkedIn puts a few lines of notes before its header.
        const int firstLine = line;
        std::optional<CsvColumns> header(std::in_place, row);
        for (int skipped = 0; !header->recognized() && skipped < MaxRecordsBeforeHeader;
             ++skipped) {
            if (!reader.next(row, line))
                break;
            header.emplace(row);
        }
        if (!header->recognized())
            throw ExchangeError(aboutFile(QCoreApplication::translate(
                "kinfile::ContactExchange",
                "neither a vCard nor a CSV file with a header of contact columns")));
        if (line != firstLine)
            note(m_summary.warnings,
                 ExchangeProblem{firstLine, QString(),
                                 QCoreApplication::translate(
                                     "kinfile::ContactExchange",
                                     "the lines before the header (line %1) were left out")
                                     .arg(line)});
        const CsvColumns& columns = *header;
        for (const QString& c : columns.unknownColumns()) {
            if (!m_summary.unknownColumns.contains(c))
                m_summary.unknownColumns.append(c);
        }
        while (reader.next(row, line)) {
            warnAll(reader.takeWarnings());
            if (const std::optional<ExchangeProblem>& broken = reader.brokenRecord()) {
                ++m_summary.skipped;
                note(m_summary.problems, *broken);
                continue;
            }
            take(columns.contactFromRow(row), line, [] { return QString(); });
            if (!tick(reader.bytesRead()))
                return false;
        }
        warnAll(reader.takeWarnings());
        m_done += consumed(reader.bytesRead());
        return true;
    }

    BookWriter& m_writer;
    ImportSummary& m_summary;
    const ExchangeProgress& m_progress;
    qint64 m_total;
    qint64 m_done = 0;
    qint64 m_lastTick = 0;
    QString m_prefix;
    QString m_name;
    Utf16Input* m_utf16 = nullptr;
    QByteArray m_plainOut; // what this program writes for its fields
};

ImportSummary runImport(Database& db, const QList<std::pair<QIODevice*, QString>>& inputs,
                        const ImportOptions& options, const ExchangeProgress& progress,
                        qint64 total)
{
    // Runs before the BookWriter exists, so a database without the right table fails with a
    // message about the table and not in the middle of the writes.
    if (Result<void> book = checkContactBook(db); !book)
        throw ExchangeError(book.errorText());
    ImportSummary summary;
    // One writer for all inputs puts them in a single transaction: a failure in the third file
    // also undoes the first two.
    BookWriter writer(db, options);
    Importer importer(writer, summary, progress, total);
    for (const auto& [device, name] : inputs) {
        if (!importer.read(device, inputs.size() > 1 ? name : QString(), name)) {
            // A fresh summary, because the counts gathered so far describe rows that are about to
            // be undone.
            ImportSummary cancelled;
            cancelled.cancelled = true;
            return cancelled; // the transaction rolls back
        }
    }
    writer.commit();
    return summary;
}

// The book's rows read on a thread of their own, a batch at a time, so that reading the file
// and writing the cards overlap: for a big book each takes about as long as the other. The
// reader is the only one to use the book's connection until it is stopped; the caller's
// thread writes, and calls the progress, as before.
class RowPipe final
{
public:
    struct Span
    {
        qsizetype at = -1; // -1: Null
        qsizetype size = 0;
    };
    struct Row
    {
        std::array<Span, FieldCount> fields;
        Span keptKey; // at -1: no kept card
        Span keptCard;
        qint64 rowid = 0;
    };
    struct Batch
    {
        QByteArray bytes; // its size is its room; `used` bytes of it hold the rows
        qsizetype used = 0;
        std::vector<Row> rows;
        QByteArrayView view(const Span& s) const
        {
            return s.at < 0 ? QByteArrayView() : QByteArrayView(bytes.constData() + s.at, s.size);
        }
    };

    RowPipe(SortedRows& rows, KeptCards* kept) : m_rows(rows), m_kept(kept)
    {
        for (int i = 0; i < 3; ++i)
            m_free.push_back(std::make_unique<Batch>());
        m_thread = std::thread([this] { read(); });
    }
    ~RowPipe()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    RowPipe(const RowPipe&) = delete;
    RowPipe& operator=(const RowPipe&) = delete;

    // The next batch, or nullptr after the last; throws what the reader met.
    std::unique_ptr<Batch> next()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
        if (m_full.empty()) {
            if (m_error)
                std::rethrow_exception(m_error);
            return nullptr;
        }
        std::unique_ptr<Batch> b = std::move(m_full.front());
        m_full.pop_front();
        return b;
    }
    void release(std::unique_ptr<Batch> b)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_free.push_back(std::move(b));
        }
        m_changed.notify_all();
    }

private:
    void read()
    {
        for (;;) {
            std::unique_ptr<Batch> b;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
                if (m_stop)
                    return;
                b = std::move(m_free.front());
                m_free.pop_front();
            }
            b->used = 0;
            b->rows.clear();
            bool end = false;
            std::exception_ptr error;
            try {
                end = fill(*b);
            } catch (...) {
                error = std::current_exception();
                end = true;
            }
            {
                const std::lock_guard lock(m_mutex);
                m_full.push_back(std::move(b));
                m_done = end;
                m_error = error;
            }
            m_changed.notify_all();
            if (end)
                return;
        }
    }

    // True at the end of the rows.
    bool fill(Batch& b)
    {
        // Copied with memcpy into room made beforehand: a million rows of twelve fields each.
        auto put = [&](QByteArrayView v) {
            if (v.isNull())
                return Span{};
            if (b.used + v.size() > b.bytes.size())
                b.bytes.resize(std::max(2 * b.bytes.size(), b.used + v.size() + (1 << 16)));
            const Span s{b.used, v.size()};
            if (!v.isEmpty())
                std::memcpy(b.bytes.data() + b.used, v.data(), std::size_t(v.size()));
            b.used += v.size();
            return s;
        };
        while (b.rows.size() < 4096 && b.used < (1 << 20)) {
            if (!fromBook(m_rows.next()))
                return true;
            Row& r = b.rows.emplace_back();
            for (int i = 0; i < FieldCount; ++i)
                r.fields[std::size_t(i)] = put(m_rows.utf8(i));
            if (m_kept) {
                r.rowid = m_rows.utf8(FieldCount).toLongLong();
                if (const std::optional<KeptCard> card = fromBook(m_kept->card(r.rowid))) {
                    r.keptKey = put(card->key.toUtf8());
                    r.keptCard = put(card->vcard);
                }
            }
        }
        return false;
    }

    SortedRows& m_rows;
    KeptCards* m_kept;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_free;
    std::deque<std::unique_ptr<Batch>> m_full;
    bool m_stop = false;
    bool m_done = false;
    std::exception_ptr m_error;
    std::thread m_thread;
};

// Runs the work and turns what it throws into a failure.
template <typename T, typename Work> Result<T> guarded(Work work)
{
    try {
        return work();
    } catch (const ExchangeError& e) {
        return failure(e.message());
    } catch (const BookFailed& e) {
        return e.failure;
    }
}

} // namespace

QString ImportSummary::text() const
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    return text(c);
}

QString ImportSummary::text(const QLocale& locale) const
{
    if (cancelled)
        return QCoreApplication::translate("kinfile::ContactExchange",
                                           "Cancelled: nothing was imported.");
    // Each count with the words its number takes; the number itself as the locale writes it.
    auto counted = [&](const char* text, qsizetype count) {
        return QCoreApplication::translate("kinfile::ContactExchange", text, nullptr, int(count))
            .arg(locale.toString(qint64(count)));
    };
    QString t = counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange", "%1 added"), added) +
                QStringLiteral(", ") +
                counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange", "%1 updated"), updated) +
                QStringLiteral(", ") +
                counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange", "%1 skipped"), skipped);
    if (unchanged > 0)
        t += QStringLiteral(", ") +
             counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange", "%1 in the book already"),
                     unchanged);
    if (!keptApart.isEmpty())
        t += QStringLiteral("; ") +
             counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange",
                                         "%1 kept apart by a number after the city"),
                     keptApart.size());
    if (binaryLeftOut > 0)
        t += QStringLiteral("; ") +
             counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange",
                                         "%1 photos, logos, sounds or keys left out"),
                     binaryLeftOut);
    if (onlyInComments > 0)
        t += QStringLiteral("; ") + counted(QT_TRANSLATE_N_NOOP("kinfile::ContactExchange",
                                                                "%1 values kept only in Comments"),
                                            onlyInComments);
    if (!unknownColumns.isEmpty())
        t += QStringLiteral("; ") +
             QCoreApplication::translate("kinfile::ContactExchange", "columns kept in Comments: %1")
                 .arg(unknownColumns.join(QStringLiteral(", ")));
    return t + QLatin1Char('.');
}

Result<void> checkContactBook(Database& db)
{
    const Result<TableInfo> table = db.table(QString::fromLatin1(PersonTable));
    if (!table) {
        if (table.failure().number == StoreErrorNumber::TableNotFound)
            return failure(
                QCoreApplication::translate("kinfile::ContactExchange",
                                            "%1 is not a contact book: it has no table Person.")
                    .arg(db.path()));
        return table.failure();
    }
    for (const PersonFieldSpec& wanted : PersonFields) {
        const bool found =
            std::any_of(table->fields.cbegin(), table->fields.cend(), [&](const FieldInfo& f) {
                return f.name.compare(QLatin1StringView(wanted.name), Qt::CaseInsensitive) == 0;
            });
        if (!found)
            return failure(QCoreApplication::translate(
                               "kinfile::ContactExchange",
                               "%1 is not a contact book: the table Person has no field %2.")
                               .arg(db.path(), QLatin1StringView(wanted.name)));
    }
    return {};
}

Result<ImportSummary> importContacts(Database& db, const QStringList& files,
                                     const ImportOptions& options, const ExchangeProgress& progress)
{
    return guarded<ImportSummary>([&] {
        // Every file is opened before anything is written.
        std::vector<std::unique_ptr<QFile>> opened;
        QList<std::pair<QIODevice*, QString>> inputs;
        qint64 total = 0;
        for (const QString& path : files) {
            auto file = std::make_unique<QFile>(path);
            if (QFileInfo(path).isDir())
                throw ExchangeError(
                    QCoreApplication::translate("kinfile::ContactExchange",
                                                "%1: is a folder; give the contact files in it")
                        .arg(path));
            if (!file->open(QIODevice::ReadOnly))
                throw ExchangeError(file->errorString().isEmpty()
                                        ? QCoreApplication::translate("kinfile::ContactExchange",
                                                                      "%1: cannot be read")
                                              .arg(path)
                                        : QCoreApplication::translate("kinfile::ContactExchange",
                                                                      "%1: cannot be read (%2)")
                                              .arg(path, file->errorString()));
            total += file->size();
            inputs.append({file.get(), QFileInfo(path).fileName()});
            opened.push_back(std::move(file));
        }
        return runImport(db, inputs, options, progress, total);
    });
}

Result<ImportSummary> importContacts(Database& db, QIODevice* device, const QString& fileName,
                                     const ImportOptions& options, const ExchangeProgress& progress)
{
    return guarded<ImportSummary>([&] {
        // A sequential device has no size to give, so the progress gets a total of 0.
        return runImport(db, {{device, fileName}}, options, progress,
                         device->isSequential() ? 0 : device->size());
    });
}

Result<qint64> exportContacts(Database& db, QIODevice* out, ExportFormat format,
                              const ExchangeProgress& progress)
{
    if (Result<void> book = checkContactBook(db); !book)
        return book.failure();
    return guarded<qint64>([&]() -> qint64 {
        const qint64 total =
            progress ? fromBook(db.rowCount(quoteIdentifier(QString::fromLatin1(PersonTable)))) : 0;
        // A book of contacts made here keeps no cards, and its export takes no look at them.
        KeptCards kept(db);
        const bool anyKept = format == ExportFormat::VCard && fromBook(kept.any());
        QStringList fieldNames = personFieldNames();
        if (anyKept)
            fieldNames.append(QStringLiteral("rowid"));
        // In the key's order the pages of the key's index come one after another: SQLite's
        // own small cache reads a million contacts a fifth faster than a large one.
        const std::unique_ptr<SortedRows> sorted = fromBook(SortedRows::open(
            db, QString::fromLatin1(PersonTable), fieldNames, keyFieldNames(), 2000));
        SortedRows& rows = *sorted;

        QByteArray buffer;
        buffer.reserve(1 << 20);
        auto flush = [&] {
            if (out->write(buffer) != buffer.size())
                throw ExchangeError(
                    QCoreApplication::translate("kinfile::ContactExchange", "Writing failed: %1")
                        .arg(out->errorString()));
            buffer.clear();
        };
        if (format == ExportFormat::Csv)
            buffer += csvHeader();
        qint64 written = 0;
        ContactFields fields;
        Utf8Fields utf8;
        auto toFields = [&] {
            for (int i = 0; i < FieldCount; ++i) {
                const QByteArrayView v = utf8[std::size_t(i)];
                if (v.isNull())
                    fields.values[std::size_t(i)].reset();
                else
                    fields.values[std::size_t(i)] = textFromUtf8(v);
            }
        };
        RowPipe pipe(rows, anyKept ? &kept : nullptr);
        while (std::unique_ptr<RowPipe::Batch> batch = pipe.next()) {
            for (const RowPipe::Row& row : batch->rows) {
                for (int i = 0; i < FieldCount; ++i)
                    utf8[std::size_t(i)] = batch->view(row.fields[std::size_t(i)]);
                bool whole = false;
                if (row.keptCard.at >= 0) {
                    toFields();
                    const KeptCard card{row.rowid, QString::fromUtf8(batch->view(row.keptKey)),
                                        batch->view(row.keptCard).toByteArray()};
                    if (std::optional<VCard> c = KeptCardRules::cardOf(card, fields)) {
                        buffer += KeptCardRules::patched(std::move(*c), fields);
                        whole = true;
                    }
                }
                if (!whole && (format != ExportFormat::VCard || !appendPlainVCard(buffer, utf8))) {
                    toFields();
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
            pipe.release(std::move(batch));
        }
        flush();
        if (progress)
            progress(written, total);
        return written;
    });
}

} // namespace kinfile
