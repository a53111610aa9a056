// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool query, as a mail client runs it, beside a bare SQLite scan of the same fields
// and beside abook --mutt-query on the same contacts, in the same run. kinfile-tool and abook
// each run as a process of their own, their start included, as a mail client starts them; the
// floor is only the scan, in this process, with SQLite's own LIKE (the generated names are
// ASCII, so it finds what the book's letter case rule finds).
//   lookup_bench [--sizes 10000,100000,1000000] [--reps 3]

#include "BenchSupport.h"
#include "exchange/ContactExchange.h"
#include "store/Database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// For each book size, builds a generated contact book, converts the same contacts to abook's
// format, then times three ways of answering each query and prints one table row of medians and
// ratios. The book must be complete before the vCard export, and the export before abook's
// conversion, since each step reads the file the last one made. All files live in one temporary
// folder, which also serves as HOME for the child processes. A verdict for each row goes into a
// shared Targets object, which decides the exit code unless the no-verdict option is set.
extern char** environ;

using namespace kinfile;
using namespace kinfile::bench;

namespace {

// Largest allowed ratio of the query's median to the floor's median. The target text in the
// printed row spells out "2x" by hand, so a change here needs one there too.
constexpr double FloorFactor = 2.0;
// Book size from which the floor target counts; smaller books are judged against abook alone. The
// query time includes a process start that the floor lacks, and that fixed cost weighs more in the
// ratio on a small book.
constexpr int FloorTargetSize = 1000000;

// The search texts depend on this list: "brook" and "son" together make "brookson", and "jen" is
// an entry of its own. Changing these entries changes how many contacts the queries find.
const char* const LastNameSyllables[] = {"an",    "ber", "cal", "dor", "el",    "fin", "gar", "hol",
                                         "is",    "jen", "kel", "lor", "mar",   "nor", "ol",  "per",
                                         "quin",  "ros", "sul", "tor", "ul",    "ven", "wes", "yar",
                                         "brook", "son", "ley", "ton", "field", "ham"};
const char* const FirstNameSyllables[] = {"a",  "be",  "ca", "da",  "el",   "fi",   "jo", "ka",
                                          "li", "ma",  "na", "ol",  "pe",   "ra",   "sa", "ta",
                                          "vi", "wil", "ly", "ann", "ette", "rick", "on"};
const char* const Cities[] = {"Springfield", "Riverside", "Franklin", "Greenville", "Bristol",
                              "Clinton",     "Fairview",  "Salem",    "Madison",    "Georgetown"};

// What a user types at the prompt: a part of a name many contacts share, and one few do.
const char* const Queries[] = {"brookson", "jen"};

// Fills the book at path with count generated contacts, added one by one and committed once at the
// end.
void fillBook(const QString& path, std::size_t count)
{
    // The seed depends only on count, so each size has its own seed and a repeated run starts from
    // the same one. Every later draw takes from this one generator, so adding or reordering a draw
    // shifts the values after it.
    Random random(0x6B66716C ^ count);
    const std::vector<std::string> lastNames = uniqueWords(random, LastNameSyllables, 6000, 3);
    const std::vector<std::string> firstNames = uniqueWords(random, FirstNameSyllables, 400, 2);
    const std::size_t cityCount = std::size(Cities);
    KeyDraws keys(lastNames.size(), firstNames.size(), cityCount, count);
    BookWriter book(path);
    for (std::size_t n = 0; n < count; ++n) {
        const KeyDraws::Key key = keys.next(random);
        book.set(col("FName"), firstNames[key.first]);
        book.set(col("LName"), lastNames[key.last]);
        book.set(col("City"), Cities[key.city]);
        book.set(col("AC"), std::to_string(key.ac));
        if (random.chance(50))
            book.set(col("MI"), std::string(1, static_cast<char>('A' + random.below(25))));
        book.set(col("Address"), std::to_string(1 + random.below(9999)) + " Main St");
        book.set(col("Zip"), digits(random, 5));
        // The address is built from the names read back from the current contact, so FName and
        // LName must be set before this. Contacts skipped here get no address, and the floor scan
        // leaves out rows whose Email is NULL.
        if (random.chance(80))
            book.set(col("Email"), emailOf(book.text(col("FName")), book.text(col("LName"))));
        book.set(col("VPhone"), digits(random, 3) + '-' + digits(random, 4));
        book.add();
    }
    book.commit();
}

// Runs a program with its output to /dev/null; returns the wall time in ms and checks the
// exit status (0 found, 1 nothing found).
double timeProcess(const std::vector<std::string>& argv, const std::string& home)
{
    std::vector<char*> args;
    // The pointers refer to the caller's strings, which outlive the call; the cast is needed
    // because posix_spawn takes non-const char pointers.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // The child gets just these three variables instead of the caller's environment, so personal
    // settings under the real home folder and the user's locale don't affect the timing.
    std::vector<std::string> env = {"HOME=" + home, "PATH=/usr/bin:/bin", "LANG=C.UTF-8"};
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard error is not redirected, so a child's error messages still reach the terminal.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // The clock starts after the argument and environment lists are ready and stops once waitpid
    // has reaped the child, so the time covers the spawn, the whole run and the exit.
    const auto start = Clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so argv[0] has to be a path to the program, as both
    // callers' values are.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        fail("cannot start " + argv[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = msSince(start);
    posix_spawn_file_actions_destroy(&actions);
    // Death by a signal counts as a failure too, as WIFEXITED is then false.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        fail(argv[0] + " failed");
    return ms;
}

// The same matches with bare SQLite: the fields query reads, SQLite's LIKE, lines written.
double timeFloor(sqlite3* db, const std::string& text, std::size_t& matches)
{
    // The statement is prepared before the clock starts, so the floor leaves out SQL compilation.
    // The leading % in the pattern keeps LIKE from using an index, which makes this a scan of the
    // table.
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT Email, FName, MI, LName, City FROM Person WHERE Email IS NOT NULL "
                      "AND (FName LIKE ?1 OR MI LIKE ?1 OR LName LIKE ?1 OR Email LIKE ?1)";
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        fail(sqlite3_errmsg(db));
    const std::string like = "%" + text + "%";
    const auto start = Clock::now();
    // One bind serves all four uses of ?1. SQLITE_STATIC means SQLite keeps the pointer without
    // copying, so like must stay alive and unchanged until the statement is finalized.
    sqlite3_bind_text(st, 1, like.c_str(), -1, SQLITE_STATIC);
    std::string out;
    // Reset on each call, so repeated runs report the matches of one scan and not a sum.
    matches = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < 5; ++c) {
            // A NULL column gives a null pointer and adds no text, but its separator is still
            // written: a row without MI has two tabs in a row between FName and LName.
            if (const auto* t = sqlite3_column_text(st, c))
                out += reinterpret_cast<const char*>(t);
            out += c == 4 ? '\n' : '\t';
        }
        ++matches;
    }
    const double ms = msSince(start);
    sqlite3_finalize(st);
    return ms;
}

int run(QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.addOption(sizesOptionOf("10000,100000,1000000"));
    parser.addOption(repsOptionOf("3"));
    const QCommandLineOption noVerdict = noVerdictOption();
    parser.addOption(noVerdict);
    parser.process(app);
    // Text that is not a number converts to 0 and is raised to 1, so each median has at least one
    // sample.
    const int reps = std::max(1, parser.value(QStringLiteral("reps")).toInt());
    const std::string tool =
        (QCoreApplication::applicationDirPath() + QStringLiteral("/kinfile-tool")).toStdString();
    const QString abookPath = QStandardPaths::findExecutable(QStringLiteral("abook"));
    if (abookPath.isEmpty())
        fail("abook is not installed (scripts/install-deps installs it)");
    const std::string abook = abookPath.toStdString();

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    const std::string home = dir.path().toStdString();
    Targets targets;
    const Table table({{"contacts", 9},
                       {"query", 9, true},
                       {"matches", 8},
                       {"floor ms", 9},
                       {"query ms", 9},
                       {"x floor", 7},
                       {"abook ms", 9},
                       {"x abook", 7},
                       {"target", 26, true},
                       {"result", 0, true}});
    for (const int size : parseSizes(parser.value(QStringLiteral("sizes")), 1)) {
        const QString book = createBook(dir.filePath(QStringLiteral("book%1").arg(size)));
        fillBook(book, std::size_t(size));
        syncToDisk(book);
        // abook reads its own file: the same contacts, through its own vCard import.
        const QString vcf = dir.filePath(QStringLiteral("book%1.vcf").arg(size));
        {
            // The block closes the vCard file and the database before abook starts; closing
            // flushes the buffered output, without which abook could read a cut-off file.
            auto db = must(Database::open(book));
            QFile out(vcf);
            if (!out.open(QIODevice::WriteOnly))
                fail("cannot write the vCard file");
            if (!exportContacts(*db, &out, ExportFormat::VCard))
                fail("the export failed");
        }
        const std::string abookData =
            dir.filePath(QStringLiteral("abook%1").arg(size)).toStdString();
        // This conversion time is only printed for information; it enters neither the table nor
        // the verdicts.
        const auto converted = Clock::now();
        timeProcess({abook, "--convert", "--informat", "vcard", "--infile", vcf.toStdString(),
                     "--outformat", "abook", "--outfile", abookData},
                    home);
        std::printf("%d contacts (abook's own file made from their vCards in %.0f ms)\n", size,
                    msSince(converted));
        QFile::remove(vcf);

        sqlite3* raw = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(book).constData(), &raw, SQLITE_OPEN_READONLY,
                            nullptr) != SQLITE_OK)
            fail("cannot open the book");
        registerAsciiNocase(raw);
        table.printHeader();
        for (const char* q : Queries) {
            std::vector<double> floor, ours, theirs;
            std::size_t matches = 0;
            // One of each first, for the page cache.
            timeFloor(raw, q, matches);
            timeProcess({tool, "--book", book.toStdString(), "query", q}, home);
            timeProcess({abook, "--datafile", abookData, "--mutt-query", q}, home);
            // The three are timed in turn within each round, so a slow spell of the machine tends
            // to touch all of them and not just one. With 3 reps each vector ends up with 3
            // samples; the warm-up runs above are not among them.
            for (int r = 0; r < reps; ++r) {
                floor.push_back(timeFloor(raw, q, matches));
                ours.push_back(timeProcess({tool, "--book", book.toStdString(), "query", q}, home));
                theirs.push_back(
                    timeProcess({abook, "--datafile", abookData, "--mutt-query", q}, home));
            }
            const double f = median(floor), o = median(ours), a = median(theirs);
            const bool floorTarget = size >= FloorTargetSize;
            // The query must beat abook outright, and on large books also stay within the floor
            // factor. With medians of 100 ms floor, 210 ms query and 500 ms abook, a book of
            // 100000 passes, but one of 1000000 misses because 210 is over 200.
            const bool met = o < a && (!floorTarget || o <= FloorFactor * f);
            table.printRow({std::to_string(size), q, std::to_string(matches), fixed(f, 1),
                            fixed(o, 1), times(o, f, 2), fixed(a, 1), times(o, a, 2),
                            floorTarget ? "<= 2x floor, < abook" : "< abook",
                            targets.verdict(met)});
        }
        // timeFloor has finalized its statements by now, so the connection closes at once.
        // Removing the files here keeps only one size's data on disk at a time.
        sqlite3_close_v2(raw);
        QFile::remove(book);
        QFile::remove(QString::fromStdString(abookData));
    }
    // With the option set, missed targets still show in the table but the exit code is 0.
    return parser.isSet(noVerdict) ? 0 : targets.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    // The application object must exist before run, which uses it for the command line and for the
    // folder where kinfile-tool is expected.
    QCoreApplication app(argc, argv);
    return runGuarded("lookup_bench", [&] { return run(app); });
}
