// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Import of 100,000 vCard 3.0 cards beside inserting the same rows into the same schema with
// bare SQLite in one transaction; export of 1,000,000 contacts to vCard beside reading the
// same rows with bare SQLite and writing the same number of bytes. Each of ours runs in a
// process of its own, so that its peak memory is its own. The contacts are what books hold:
// four in ten have accented, Greek, Cyrillic or CJK names, half of them such a city, and half
// a comment of three lines. Then the same cards, each with a property of another program's so
// that the book keeps it, imported into an empty book and imported again renamed with
// --update: each renamed card finds its contact by UID, so the second import stays within a
// factor of the first. Last, the same cards as this program writes them, so that the book
// keeps none, and one of them renamed with the UID made from its old key: the import of that
// card builds the look-up of the UIDs made from every contact's key, beside the import of one
// card that needs no look-up.
//   exchange_bench [--cards N] [--contacts N] [--no-verdict]
// --no-verdict: a figure over its floor is still shown, but the exit code tells only a failed
// check (the tests run it so, on a few cards).

#include "BenchSupport.h"
#include "exchange/ContactExchange.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardWriter.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/KeptCards.h"
#include "store/TextOrderFunctions.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

using namespace kinfile;
using namespace kinfile::bench;

namespace {

// Times importing, updating and exporting vCards and holds the figures against fixed factors and a
// memory limit. run has two roles: as the parent it generates files and books, times the bare
// SQLite floors itself and starts this program again through child; with a --measured option it
// does one timed operation and prints its time and peak memory for the parent to read. The four
// sections of the parent go one after another, each with its own books, and share the temporary
// directory and the `ok` flag, which decides the exit code.
constexpr double ImportFloorFactor = 3.0;
constexpr double ExportFloorFactor = 1.5;
constexpr double UpdateFactor = 2.0; // the renamed cards' update beside their first import
constexpr double MemoryLimitMb = 100.0;

// Small ASCII letters only, because the shared word() makes the first letter a capital by ASCII
// arithmetic.
const char* const Syllables[] = {"an",  "ber", "cor",  "dal", "el",  "fin", "gar",
                                 "hol", "is",  "jon",  "kel", "lin", "mor", "nor",
                                 "ol",  "per", "quin", "ros", "sen", "tal"};

QString word(Random& r, std::size_t parts)
{
    return QString::fromStdString(kinfile::bench::word(r, Syllables, parts));
}

// What books hold besides plain Latin letters: accented and other European names, Chinese and
// Japanese ones, and comments of several lines.
const char* const AccentedFirst[] = {"José",  "Zoë",   "Łukasz", "Ünal", "Søren",
                                     "Chloé", "Ðorđe", "Mária",  "Ærøn", "Иван"};
const char* const AccentedLast[] = {"Müller", "Øst",   "Gonçalves", "Dvořák", "Łęcki",
                                    "Åberg",  "Nuñez", "Σωτηρίου",  "Петров", "Öztürk"};
const char* const CjkFirst[] = {"伟", "芳", "秀英", "太郎", "花子", "민준", "서연"};
const char* const CjkLast[] = {"王", "李", "張", "山田", "佐藤", "김", "이"};
const char* const Cities[] = {"Zürich", "São Paulo", "Kraków", "Malmö",     "Besançon",
                              "東京",   "北京",      "서울",   "Reykjavík", "Córdoba"};

// The list's length comes from its type, so the draw cannot go past its end when names are added
// or removed.
template <std::size_t N> QString pick(Random& r, const char* const (&list)[N])
{
    return QString::fromUtf8(list[r.below(N)]);
}

// Builds contact number `i` from the next draws of `r`. The same seed with the same sequence of
// numbers gives the same contacts, which is how the sections that start from seed 1 work on equal
// cards. Adding, removing or moving a draw changes the contacts that follow.
ContactFields generated(Random& r, int i)
{
    ContactFields c;
    // Six in ten names plain Latin, three accented or of another alphabet, one CJK.
    const int script = int(r.below(10));
    if (script < 6) {
        c[Field::FName] = word(r, 2);
        // The number ends the last name in all three branches, and the name lists hold no digits,
        // so two contacts of one run never share a last name. That keeps their keys apart without
        // a set of the keys drawn.
        c[Field::LName] = word(r, 2 + r.below(2)) + QString::number(i);
    } else if (script < 9) {
        c[Field::FName] = pick(r, AccentedFirst);
        c[Field::LName] = pick(r, AccentedLast) + QString::number(i);
    } else {
        c[Field::FName] = pick(r, CjkFirst);
        c[Field::LName] = pick(r, CjkLast) + QString::number(i);
    }
    c[Field::MI] = QString(QChar(u'A' + char16_t(r.below(26))));
    c[Field::Address] = QStringLiteral("%1 %2 Straße").arg(r.below(9999) + 1).arg(word(r, 2));
    c[Field::City] = r.chance(50) ? pick(r, Cities) : word(r, 3);
    c[Field::State] = QStringLiteral("ON");
    c[Field::Zip] = QStringLiteral("M5V 2T6");
    c[Field::Email] = c[Field::FName]->toLower() + QStringLiteral("@example.com");
    c[Field::AC] = QString::number(200 + r.below(800));
    // 200 to 999, a hyphen, then 1000 to 9999, so the parts always have three and four digits.
    c[Field::VPhone] = QStringLiteral("%1-%2").arg(200 + r.below(800)).arg(1000 + r.below(9000));
    if (r.chance(30))
        c[Field::DPhone] =
            QStringLiteral("%1-%2").arg(200 + r.below(800)).arg(1000 + r.below(9000));
    // The line breaks and the text outside ASCII are there on purpose: they make the writer escape
    // and fold, and the reader undo it, as real comments would.
    if (r.chance(50))
        c[Field::Comments] = QStringLiteral("Met at the %1 meeting; call after %2.\n"
                                            "Prefers e-mail, café near the office.\n%3")
                                 .arg(word(r, 2))
                                 .arg(r.below(12) + 1)
                                 .arg(r.chance(30) ? QStringLiteral("誕生日は四月。")
                                                   : QStringLiteral("Ask about the trip."));
    return c;
}

// Opens a book without the program's Database class, for the floors and for filling the big book.
// The caller closes the connection.
sqlite3* openRaw(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) !=
        SQLITE_OK)
        fail("cannot open " + path.toStdString());
    // Has to come before the first statement on Person, as SQLite will not use an index whose
    // collation the connection does not know.
    registerTextOrder(db);
    // With a rollback journal and full syncs, the commit waits for the disk, so the floor pays for
    // a durable save too.
    sqlite3_exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL", nullptr, nullptr,
                 nullptr);
    return db;
}

// The column list for the bare statements. Values are bound by field number, so these names must
// come in the same order as the fields, and the twelve placeholders in the inserts must match
// their count.
QString columns()
{
    return personFieldNames().join(QStringLiteral(", "));
}

// The floor of an import: the same rows, already in memory, inserted in one transaction.
double bareInsert(const QString& path, const std::vector<std::vector<QByteArray>>& rows)
{
    sqlite3* db = openRaw(path);
    const QByteArray sql =
        QStringLiteral("INSERT INTO Person (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
            .arg(columns())
            .toUtf8();
    // The clock covers the transaction and preparing the statement, but not opening the book.
    const auto start = Clock::now();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (const auto& row : rows) {
        for (int i = 0; i < FieldCount; ++i) {
            // A null byte array stands for a field without a value and becomes SQL Null; an array
            // that is empty but not null would go in as empty text.
            if (row[std::size_t(i)].isNull())
                sqlite3_bind_null(st, i + 1);
            else
                sqlite3_bind_text(st, i + 1, row[std::size_t(i)].constData(),
                                  int(row[std::size_t(i)].size()), SQLITE_TRANSIENT);
        }
        if (sqlite3_step(st) != SQLITE_DONE)
            fail(std::string("bare insert: ") + sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Read after COMMIT, since that is where the rows are synced to the disk, and before the
    // connection is closed.
    const double ms = msSince(start);
    sqlite3_close(db);
    return ms;
}

// The floor of an export: the same rows read in the same order, and as many bytes written.
double bareReadAndWrite(const QString& path, const QString& out, qint64 bytes)
{
    sqlite3* db = openRaw(path);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM Person ORDER BY LName, FName, AC, City")
                               .arg(columns())
                               .toUtf8();
    const auto start = Clock::now();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write " + out.toStdString());
    QByteArray buffer;
    buffer.reserve(1 << 20);
    qint64 rows = 0;
    qint64 read = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Asking for the text of each column makes SQLite really fetch it. A value that is not
        // Null adds one besides its length, so even a row of empty texts counts as read.
        for (int i = 0; i < FieldCount; ++i)
            read += sqlite3_column_bytes(st, i) + (sqlite3_column_text(st, i) ? 1 : 0);
        ++rows;
    }
    // Writes go out in pieces of about 64 contacts, at most 1 MiB. For 300,000,000 bytes and
    // 1,000,000 rows that is 300 bytes a row and pieces of 19,200 bytes. Without rows the piece is
    // empty, the loop below is skipped and the check at the end reports it.
    const qint64 perRow = rows > 0 ? bytes / rows : 0;
    QByteArray chunk(int(std::min<qint64>(perRow * 64, 1 << 20)), 'x');
    // The last piece is cut short so that the total is exactly `bytes`.
    for (qint64 written = 0; written < bytes && !chunk.isEmpty();)
        written += file.write(chunk.constData(), std::min<qint64>(chunk.size(), bytes - written));
    // Closing hands over what QFile still buffers, so it belongs inside the timed stretch.
    file.close();
    sqlite3_finalize(st);
    const double ms = msSince(start);
    sqlite3_close(db);
    if (read == 0)
        fail("bare read found nothing");
    return ms;
}

// What a measuring process reported: its time and its peak memory in units of 1024 kB.
struct ChildRun
{
    double ms = 0;
    double peakMb = 0;
};

// Runs this program with the arguments; it prints the milliseconds of its work.
ChildRun child(const QStringList& args)
{
    // The output is one line such as "812.5 61440", which becomes 812.5 ms and 61440 / 1024 = 60
    // MB.
    const QStringList figures =
        QString::fromLatin1(runSelf(args)).simplified().split(QLatin1Char(' '));
    ChildRun r;
    r.ms = figures.value(0).toDouble();
    r.peakMb = figures.value(1).toDouble() / 1024.0;
    return r;
}

// Runs in a child process. Opening the book is not timed. The line printed at the end is what
// child() parses, so nothing else may go to standard output here.
int measuredImport(const QString& book, const QString& file)
{
    auto db = must(Database::open(book));
    const auto start = Clock::now();
    const Result<ImportSummary> s = importContacts(*db, {file}, ImportOptions{});
    const double ms = msSince(start);
    if (!s)
        fail("the import failed: " + s.errorText().toStdString());
    // A figure counts only if the work was done: an import that added nothing, or met a problem
    // with some card, ends the benchmark.
    if (s->added == 0 || !s->problems.isEmpty())
        fail("the import did not take every card");
    std::printf("%.1f %ld\n", ms, peakMemoryKb());
    return 0;
}

// The renamed cards imported with --update: each replaces the contact with its UID.
int measuredUpdate(const QString& book, const QString& file, int cards)
{
    auto db = must(Database::open(book));
    ImportOptions update;
    update.update = true;
    const auto start = Clock::now();
    const Result<ImportSummary> s = importContacts(*db, {file}, update);
    const double ms = msSince(start);
    if (!s)
        fail("the update failed: " + s.errorText().toStdString());
    // Both counts matter: the number updated shows that each card reached a contact, and no
    // additions shows that none was taken for a new one.
    if (s->updated != cards || s->added != 0)
        fail("the update did not find every contact by its UID: " + s->text().toStdString());
    std::printf("%.1f %ld\n", ms, peakMemoryKb());
    return 0;
}

int measuredExport(const QString& book, const QString& out)
{
    auto db = must(Database::open(book));
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("cannot write " + out.toStdString());
    // The output file is opened before the clock starts, but closing it is timed, so the export
    // pays for its last buffered bytes.
    const auto start = Clock::now();
    const Result<qint64> written = exportContacts(*db, &file, ExportFormat::VCard);
    file.close();
    if (!written)
        fail("the export failed: " + written.errorText().toStdString());
    const double ms = msSince(start);
    std::printf("%.1f %ld\n", ms, peakMemoryKb());
    return 0;
}

int run(const QStringList& args)
{
    // The child modes come first and return at once; the rest of the function is the parent.
    // Arguments that are absent read as empty strings, so a plain start falls through all three.
    if (args.value(1) == u"--measured-import")
        return measuredImport(args.value(2), args.value(3));
    if (args.value(1) == u"--measured-update")
        return measuredUpdate(args.value(2), args.value(3), args.value(4).toInt());
    if (args.value(1) == u"--measured-export")
        return measuredExport(args.value(2), args.value(3));
    int cards = 100000;
    int contacts = 1000000;
    bool verdicts = true;
    // A number is taken only when another argument follows, and ++i then steps over it. Arguments
    // not known here are passed over without a message.
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args[i] == u"--no-verdict")
            verdicts = false;
        else if (args[i] == u"--cards" && i + 1 < args.size())
            cards = args[++i].toInt();
        else if (args[i] == u"--contacts" && i + 1 < args.size())
            contacts = args[++i].toInt();
    }
    // Holds all the files and books, and is removed with its contents when run ends, also when a
    // failure throws.
    QTemporaryDir dir;
    const QString cardFile = dir.filePath(QStringLiteral("cards.vcf"));
    // Gathers the results of all the sections. A figure over its limit does not stop the run, so
    // the later figures are still shown.
    bool ok = true;

    // Import.
    {
        Random r(1);
        std::vector<std::vector<QByteArray>> rows;
        rows.reserve(std::size_t(cards));
        QFile f(cardFile);
        f.open(QIODevice::WriteOnly);
        QByteArray buffer;
        for (int i = 0; i < cards; ++i) {
            // The same contact goes into the card file and into the rows, so our import and the
            // bare inserts store equal data.
            const ContactFields c = generated(r, i);
            appendVCard(buffer, cardFromContact(c));
            std::vector<QByteArray> row;
            for (const FieldValue& v : c.values)
                row.push_back(v ? v->toUtf8() : QByteArray());
            rows.push_back(std::move(row));
            // Written out about every 1 MiB, so the whole card file is never held in memory; the
            // write after the loop takes the remainder.
            if (buffer.size() > (1 << 20)) {
                f.write(buffer);
                buffer.clear();
            }
        }
        f.write(buffer);
        f.close();
        const QString bareBook = dir.filePath(QStringLiteral("bare.mdb"));
        const QString ourBook = dir.filePath(QStringLiteral("ours.mdb"));
        must(createContactBook(bareBook));
        must(createContactBook(ourBook));
        const double floor = bareInsert(bareBook, rows);
        rows.clear();
        // clear() alone would keep the vector's storage; this asks for it to be given back before
        // the child process starts.
        rows.shrink_to_fit();
        const ChildRun ours = child({QStringLiteral("--measured-import"), ourBook, cardFile});
        // An import of 2400 ms over a floor of 1000 ms gives 2.40, within the factor of 3.
        const double ratio = ours.ms / floor;
        std::printf(
            "import of %d vCard 3.0 cards (%.1f MB): %.0f ms; bare SQLite inserts: %.0f ms; "
            "%.2fx (floor %.1fx)\n",
            cards, double(QFile(cardFile).size()) / 1e6, ours.ms, floor, ratio, ImportFloorFactor);
        std::printf("import peak memory: %.1f MB (limit %.0f MB)\n", ours.peakMb, MemoryLimitMb);
        ok = ok && ratio <= ImportFloorFactor && ours.peakMb < MemoryLimitMb;
        QFile::remove(cardFile);
        QFile::remove(bareBook);
        QFile::remove(ourBook);
    }

    // Kept cards found again by UID under a new name.
    {
        const QString keptFile = dir.filePath(QStringLiteral("kept.vcf"));
        const QString renamedFile = dir.filePath(QStringLiteral("renamed.vcf"));
        {
            // This block ends before the child processes start, because the files are closed, and
            // their last bytes written, when kept and renamed go out of scope.
            Random r(1);
            QFile kept(keptFile);
            QFile renamed(renamedFile);
            kept.open(QIODevice::WriteOnly);
            renamed.open(QIODevice::WriteOnly);
            QByteArray keptBytes;
            QByteArray renamedBytes;
            for (int i = 0; i < cards; ++i) {
                ContactFields c = generated(r, i);
                VCard card = cardFromContact(c);
                card.properties.append(
                    VCardProperty(QStringLiteral("X-BENCH-ID"), QString::number(i)));
                appendVCard(keptBytes, card);
                c[Field::LName] = *c[Field::LName] + QStringLiteral("-Neu");
                VCard again = cardFromContact(c);
                // The renamed card gets the UID of the first one. The name is part of what a UID
                // is made from, so the UID of the card just built would not lead back to the
                // contact.
                for (VCardProperty& p : again.properties) {
                    if (p.name == u"UID")
                        p = *card.find(u"UID");
                }
                again.properties.append(
                    VCardProperty(QStringLiteral("X-BENCH-ID"), QString::number(i)));
                appendVCard(renamedBytes, again);
                // One buffer decides for both, as the two grow by nearly the same amount for each
                // contact.
                if (keptBytes.size() > (1 << 20)) {
                    kept.write(keptBytes);
                    renamed.write(renamedBytes);
                    keptBytes.clear();
                    renamedBytes.clear();
                }
            }
            kept.write(keptBytes);
            renamed.write(renamedBytes);
        }
        const QString book = dir.filePath(QStringLiteral("kept.mdb"));
        must(createContactBook(book));
        // The order is fixed: this import fills the book that the update then searches, and its
        // time is what the update is compared with.
        const ChildRun first = child({QStringLiteral("--measured-import"), book, keptFile});
        const ChildRun update =
            child({QStringLiteral("--measured-update"), book, renamedFile, QString::number(cards)});
        const double ratio = update.ms / first.ms;
        std::printf("update of %d renamed kept cards: %.0f ms; their first import: %.0f ms; "
                    "%.2fx (limit %.1fx)\n",
                    cards, update.ms, first.ms, ratio, UpdateFactor);
        std::printf("update peak memory: %.1f MB (limit %.0f MB)\n", update.peakMb, MemoryLimitMb);
        ok = ok && ratio <= UpdateFactor && update.peakMb < MemoryLimitMb;
        QFile::remove(keptFile);
        QFile::remove(renamedFile);
        QFile::remove(book);
    }

    // Contacts made here found again by the UIDs made from their keys.
    {
        const QString madeFile = dir.filePath(QStringLiteral("made.vcf"));
        const QString oneFile = dir.filePath(QStringLiteral("one.vcf"));
        const QString controlFile = dir.filePath(QStringLiteral("control.vcf"));
        {
            Random r(1);
            QFile made(madeFile);
            made.open(QIODevice::WriteOnly);
            QByteArray bytes;
            for (int i = 0; i < cards; ++i) {
                ContactFields c = generated(r, i);
                const VCard card = cardFromContact(c);
                // Written without an added property, unlike the cards of the section before, so
                // the book has no reason to keep the card itself.
                appendVCard(bytes, card);
                // One contact from the middle is also written to two files of a single card each.
                // With 100,000 cards it is number 50,000.
                if (i == cards / 2) {
                    // Renamed elsewhere, the UID kept; and renamed otherwise with a UID that
                    // is not made from a key.
                    const QString last = *c[Field::LName];
                    // The first file keeps the contact's own UID under a new name; the second has
                    // another new name and a UID that belongs to no contact. The name is built
                    // from the saved `last`, because each pass overwrites the field and the second
                    // would otherwise end in "-Neu-Alt".
                    for (const auto& [file, suffix, uid] :
                         {std::tuple{oneFile, QStringLiteral("-Neu"), card.find(u"UID")->text()},
                          {controlFile, QStringLiteral("-Alt"), QStringLiteral("bench-1")}}) {
                        c[Field::LName] = last + suffix;
                        VCard again = cardFromContact(c);
                        for (VCardProperty& p : again.properties) {
                            if (p.name == u"UID")
                                p = VCardProperty(QStringLiteral("UID"), uid);
                        }
                        QByteArray one;
                        appendVCard(one, again);
                        QFile f(file);
                        f.open(QIODevice::WriteOnly);
                        f.write(one);
                    }
                }
                if (bytes.size() > (1 << 20)) {
                    made.write(bytes);
                    bytes.clear();
                }
            }
            made.write(bytes);
        }
        const QString book = dir.filePath(QStringLiteral("made.mdb"));
        must(createContactBook(book));
        // The figures are dropped; this run only fills the book.
        child({QStringLiteral("--measured-import"), book, madeFile});
        {
            // Makes sure the section measures what it is meant to: with kept cards in the book,
            // the UID could be found without the look-up built from the keys. The block closes the
            // book again before the next process opens it.
            auto db = must(Database::open(book));
            if (must(KeptCards(*db).any()))
                fail("the book kept cards of this program's own");
        }
        const ChildRun found =
            child({QStringLiteral("--measured-update"), book, oneFile, QStringLiteral("1")});
        // The import fails unless it adds something, so this card has to be new to the book; its
        // last name ending in "-Alt" sees to that.
        const ChildRun control = child({QStringLiteral("--measured-import"), book, controlFile});
        // The difference of the two runs is the cost of the look-up: 950 ms against 50 ms would
        // make it 900 ms. It is only shown; the peak memory alone can fail this section.
        std::printf("one renamed card found by the UID made from its key among %d contacts: "
                    "%.0f ms; one card that needs no look-up: %.0f ms; the look-up: %.0f ms\n",
                    cards, found.ms, control.ms, found.ms - control.ms);
        std::printf("look-up peak memory: %.1f MB (limit %.0f MB)\n", found.peakMb, MemoryLimitMb);
        ok = ok && found.peakMb < MemoryLimitMb;
        QFile::remove(madeFile);
        QFile::remove(oneFile);
        QFile::remove(controlFile);
        QFile::remove(book);
    }

    // Export.
    {
        const QString book = dir.filePath(QStringLiteral("big.mdb"));
        must(createContactBook(book));
        // The big book is filled with bare SQLite in one transaction, and none of this is timed.
        sqlite3* db = openRaw(book);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        const QByteArray sql =
            QStringLiteral("INSERT INTO Person (%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)")
                .arg(columns())
                .toUtf8();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        Random r(2);
        for (int i = 0; i < contacts; ++i) {
            const ContactFields c = generated(r, i);
            for (int k = 0; k < FieldCount; ++k) {
                const FieldValue& v = c.values[std::size_t(k)];
                if (v) {
                    const QByteArray t = v->toUtf8();
                    // SQLITE_TRANSIENT makes SQLite copy the text, which is necessary because `t`
                    // is gone before the step below runs.
                    sqlite3_bind_text(st, k + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_null(st, k + 1);
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE)
                fail(std::string("filling the book: ") + sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The connection is closed after the commit, so the child process finds a finished book
        // with no lock on it.
        sqlite3_close(db);

        const QString out = dir.filePath(QStringLiteral("out.vcf"));
        const ChildRun ours = child({QStringLiteral("--measured-export"), book, out});
        // The size is read before the file is removed, since the floor below has to write as many
        // bytes.
        const qint64 bytes = QFile(out).size();
        QFile::remove(out);
        const double floor =
            bareReadAndWrite(book, dir.filePath(QStringLiteral("bare.out")), bytes);
        const double ratio = ours.ms / floor;
        std::printf(
            "export of %d contacts to vCard (%.1f MB): %.0f ms; bare SQLite read and write: "
            "%.0f ms; %.2fx (floor %.1fx)\n",
            contacts, double(bytes) / 1e6, ours.ms, floor, ratio, ExportFloorFactor);
        std::printf("export peak memory: %.1f MB (limit %.0f MB)\n", ours.peakMb, MemoryLimitMb);
        ok = ok && ratio <= ExportFloorFactor && ours.peakMb < MemoryLimitMb;
    }
    if (!ok)
        std::printf("exchange_bench: a figure is over its floor\n");
    // Returns 0 when the figures are within their limits or verdicts are off, otherwise 1. Failed
    // checks do not come this way; they throw.
    return ok || !verdicts ? 0 : 1;
}

} // namespace

// Catches failures itself and returns 2, which tells a failed check or a broken run from a figure
// over its floor, which gives 1. A child that fails also ends with a code other than 0, which
// runSelf turns into a failure of the parent. The application object must exist first, because
// runSelf asks it for the program's path.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    try {
        return run(QCoreApplication::arguments());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "exchange_bench: %s\n", e.what());
        return 2;
    }
}
