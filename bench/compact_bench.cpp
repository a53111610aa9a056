// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures Compact on generated contact books beside its floor: a bare `VACUUM INTO` of the
// same file, in the same run. Two figures of ours: CompactDatabase alone (the copy, its sync
// and the rename into place), and the store work of the whole Compact command, which first
// checks that the book is sound before it lets an old backup go.

#include "BenchSupport.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/Maintenance.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using namespace kinfile::bench;

// Times two ways of compacting a generated book against SQLite's own VACUUM INTO and prints a
// table of ratios with a verdict for each size. run reads the options and calls measure once per
// size; measure has makeBook write a book, then times the three operations in turn over several
// rounds and returns their medians. The source book stays unchanged through the rounds, while the
// copy is deleted before each operation. Rows are gathered first and printed at the end, where
// Targets collects the verdicts for the exit code.
const char* const LastNameSyllables[] = {"an",  "ber", "cal", "dor", "el",  "fin", "gar",
                                         "hol", "is",  "jen", "kel", "lor", "mar", "nor",
                                         "ol",  "per", "ros", "sul", "tor", "ven"};
const char* const FirstNameSyllables[] = {"a",  "be", "ca", "da", "el",  "fi",  "jo",
                                          "ka", "li", "ma", "na", "ol",  "pe",  "ra",
                                          "sa", "ta", "vi", "ly", "ann", "ette"};

const char* const Cities[] = {"Springfield", "Riverside", "Franklin", "Greenville", "Bristol",
                              "Clinton",     "Fairview",  "Salem",    "Madison",    "Georgetown",
                              "Arlington",   "Ashland",   "Dover",    "Hudson",     "Kingston"};
const char* const Notes[] = {"Met at the conference", "Old school friend", "Call after six",
                             "Prefers email", "Neighbour"};

// A book that grew by hand: keys in random order, some fields empty, a few notes; then a
// twentieth of it deleted, so that there is free space to compact away.
QString makeBook(const QString& dir, int count)
{
    const QString path = createBook(dir + QStringLiteral("/book-%1").arg(count));
    // The count is part of the seed: each size gets its own book, and the same size gets the same
    // book in every run.
    Random random(0x436F6D70616374ULL + std::uint64_t(count));
    // Twenty syllables in words of two or three allow at most 400 + 8000 = 8400 combinations,
    // enough for 6000 different words. Asking for more than can be formed would keep uniqueWords
    // looping.
    const auto lastNames = uniqueWords(random, LastNameSyllables, 6000, 3);
    const auto firstNames = uniqueWords(random, FirstNameSyllables, 400, 3);

    BookWriter book(path);
    // 400 first names and 15 cities fit the 12 and 8 bits that KeyDraws gives them, so no two keys
    // are mistaken for each other.
    KeyDraws keys(lastNames.size(), firstNames.size(), std::size(Cities), std::size_t(count));
    for (int n = 0; n < count; ++n) {
        const auto [l, f, c, ac] = keys.next(random);
        book.set(col("FName"), firstNames[f]);
        // A field that is not set here goes in as Null, since add() cleared the row after the
        // previous contact.
        if (random.chance(70))
            book.set(col("MI"), std::string(1, static_cast<char>('A' + random.below(25))));
        book.set(col("LName"), lastNames[l]);
        book.set(col("Address"), std::to_string(1 + random.below(9999)) + " Main St");
        book.set(col("City"), Cities[c]);
        book.set(col("State"), "NY");
        book.set(col("Zip"), digits(random, 5));
        if (random.chance(60))
            book.set(col("Email"), emailOf(firstNames[f], lastNames[l]));
        book.set(col("AC"), std::to_string(ac));
        book.set(col("DPhone"), digits(random, 3) + '-' + digits(random, 4));
        if (random.chance(50))
            book.set(col("VPhone"), digits(random, 3) + '-' + digits(random, 4));
        if (random.chance(15))
            book.set(col("Comments"), Notes[random.below(std::size(Notes))]);
        // The result needs no check: this writer was opened with Fail, so a duplicate key would be
        // an error, not a false.
        book.add();
    }
    book.commit();
    // Rows 7, 27, 47 and so on go, which spreads the gaps over the whole table. The commit has
    // ended the writer's transaction, so the delete commits by itself.
    book.database().execute(QStringLiteral("DELETE FROM Person WHERE rowid % 20 = 7"));
    return path;
}

// VACUUM INTO copies the pages in order and does not compare keys with the stand-in collation.
void floorVacuumInto(const QString& source, const QString& destination)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        fail("cannot open " + source.toStdString());
    registerAsciiNocase(db);
    const std::string sql = "VACUUM INTO '" + QFile::encodeName(destination).toStdString() + "'";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite and is copied before it is freed; on success the pointer stays
    // null.
    const std::string what = error ? error : "";
    sqlite3_free(error);
    // Closed before the result is looked at, so a failed VACUUM does not leave the connection
    // open.
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        fail("VACUUM INTO: " + what);
}

// One line of the table. The times are medians in milliseconds, and fileMb is the size of the book
// before compacting, in units of 1024 * 1024 bytes.
struct Row
{
    int count;
    double fileMb;
    double floorMs;
    double compactMs;
    double commandMs;
};

Row measure(const QString& dir, int count, int reps)
{
    std::fprintf(stderr, "generating %d contacts...", count);
    std::fflush(stderr);
    const auto generated = Clock::now();
    const QString book = makeBook(dir, count);
    std::fprintf(stderr, " %.1f s; measuring...\n", msSince(generated) / 1000.0);
    const QString copy = dir + QStringLiteral("/compacted.mdb");

    std::vector<double> floor, compact, command;
    // One round unmeasured, so that every figure reads the book from the page cache.
    for (int r = -1; r < reps; ++r) {
        // VACUUM INTO refuses a destination that already has content. Removing the copy outside
        // the timed stretch also keeps the deletion out of the figures.
        QFile::remove(copy);
        auto start = Clock::now();
        floorVacuumInto(book, copy);
        const double floorMs = msSince(start);
        QFile::remove(copy);

        start = Clock::now();
        const bool compacted = kinfile::CompactDatabase(book, copy).ok();
        // The clock is read before the result is judged, so only the compaction counts.
        const double compactMs = msSince(start);
        if (!compacted)
            fail("the book could not be compacted");
        QFile::remove(copy);

        // The check and a fresh compaction are timed as one stretch, rather than adding the check
        // to the figure above.
        start = Clock::now();
        if (!kinfile::isSoundContactDatabase(book))
            fail("the generated book does not check out");
        const bool compactedAgain = kinfile::CompactDatabase(book, copy).ok();
        const double commandMs = msSince(start);
        if (!compactedAgain)
            fail("the book could not be compacted");
        QFile::remove(copy);

        if (r >= 0) {
            floor.push_back(floorMs);
            compact.push_back(compactMs);
            command.push_back(commandMs);
        }
    }
    // The size is read here because the book is deleted just below, which frees the disk before
    // the next size is generated.
    const Row row{count, double(QFileInfo(book).size()) / (1024.0 * 1024.0), median(floor),
                  median(compact), median(command)};
    QFile::remove(book);
    return row;
}

int run(const QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Measures Compact on generated contact books."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption = sizesOptionOf("10000,100000,1000000");
    const QCommandLineOption repsOption = repsOptionOf("5");
    const QCommandLineOption noVerdict = noVerdictOption();
    parser.addOptions({sizesOption, repsOption, noVerdict});
    parser.process(app);
    // Text that is no number reads as 0 and is raised to 1, so the medians have at least one
    // value.
    const int reps = std::max(1, parser.value(repsOption).toInt());

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-compact-bench-XXXXXX"));
    if (!dir.isValid())
        fail("cannot make a temporary directory");
    std::vector<Row> rows;
    for (const int count : parseSizes(parser.value(sizesOption), 1))
        rows.push_back(measure(dir.path(), count, reps));

    constexpr double Target = 1.2;
    std::printf("\nCompact against VACUUM INTO of the same file (floor), same run; median of %d.\n"
                "compact = CompactDatabase alone; command = the book's soundness check and "
                "CompactDatabase. Target: within %.1fx the floor.\n\n",
                reps, Target);
    Targets targets;
    const Table table({{"contacts", 9},
                       {"file MB", 8},
                       {"floor ms", 11},
                       {"compact ms", 11},
                       {"ratio", 7},
                       {"command ms", 11},
                       {"ratio", 7},
                       {"result", 0, true}});
    table.printHeader();
    for (const Row& r : rows) {
        // Both figures must pass. With a floor of 100 ms the bound is 120 ms: 110 and 115 meet the
        // target, 110 and 130 miss it.
        const bool met = r.compactMs <= Target * r.floorMs && r.commandMs <= Target * r.floorMs;
        table.printRow({std::to_string(r.count), fixed(r.fileMb, 1), fixed(r.floorMs, 1),
                        fixed(r.compactMs, 1), times(r.compactMs, r.floorMs, 2),
                        fixed(r.commandMs, 1), times(r.commandMs, r.floorMs, 2),
                        targets.verdict(met)});
    }
    // --no-verdict affects missed targets only. A failed check throws past this line, and
    // runGuarded returns 1 for it.
    return parser.isSet(noVerdict) ? 0 : targets.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runGuarded("kinfile_compact_bench", [&] { return run(app); });
}
