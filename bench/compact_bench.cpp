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

std::vector<std::string> names(Random& random, const std::vector<const char*>& syllables,
                               std::size_t count)
{
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    while (out.size() < count) {
        std::string name;
        const std::size_t parts = 2 + random.below(2);
        for (std::size_t i = 0; i < parts; ++i)
            name += syllables[random.below(syllables.size())];
        name[0] = static_cast<char>(name[0] - 'a' + 'A');
        if (seen.insert(name).second)
            out.push_back(name);
    }
    return out;
}

const char* const Cities[] = {"Springfield", "Riverside", "Franklin", "Greenville", "Bristol",
                              "Clinton",     "Fairview",  "Salem",    "Madison",    "Georgetown",
                              "Arlington",   "Ashland",   "Dover",    "Hudson",     "Kingston"};
const char* const Notes[] = {"Met at the conference", "Old school friend", "Call after six",
                             "Prefers email", "Neighbour"};

// A book that grew by hand: keys in random order, some fields empty, a few notes; then a
// twentieth of it deleted, so that there is free space to compact away.
QString makeBook(const QString& dir, int count)
{
    using namespace kinfile;
    const QString stem = dir + QStringLiteral("/book-%1").arg(count);
    createContactBook(stem);
    const QString path = stem + QStringLiteral(".mdb");

    Random random(0x436F6D70616374ULL + std::uint64_t(count));
    const auto lastNames =
        names(random, {"an",  "ber", "cal", "dor", "el", "fin", "gar", "hol", "is",  "jen",
                       "kel", "lor", "mar", "nor", "ol", "per", "ros", "sul", "tor", "ven"},
              6000);
    const auto firstNames =
        names(random, {"a",  "be", "ca", "da", "el", "fi", "jo", "ka", "li",  "ma",
                       "na", "ol", "pe", "ra", "sa", "ta", "vi", "ly", "ann", "ette"},
              400);

    auto db = Database::open(path);
    sqlite3* h = db->handle();
    // The generator is not the program: it may skip the syncs.
    db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
    db->execute(QStringLiteral("PRAGMA cache_size=-262144"));
    db->execute(QStringLiteral("BEGIN"));
    Statement insert(
        h, QStringLiteral("INSERT INTO Person (FName, MI, LName, Address, City, State, Zip, "
                          "Email, AC, DPhone, VPhone, Comments) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    auto digits = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + char16_t(random.below(10)));
        return s;
    };
    std::unordered_set<std::uint64_t> keys;
    keys.reserve(std::size_t(count));
    for (int n = 0; n < count; ++n) {
        std::size_t l, f, c, ac;
        do {
            l = random.below(lastNames.size());
            f = random.below(firstNames.size());
            c = random.below(std::size(Cities));
            ac = 200 + random.below(800);
        } while (!keys.insert((l << 32) | (f << 20) | (c << 12) | ac).second);
        const QString first = QString::fromStdString(firstNames[f]);
        const QString last = QString::fromStdString(lastNames[l]);
        QVariant v[12];
        v[0] = first;
        if (random.chance(70))
            v[1] = QString(QChar(u'A' + char16_t(random.below(25))));
        v[2] = last;
        v[3] = QStringLiteral("%1 Main St").arg(1 + random.below(9999));
        v[4] = QString::fromLatin1(Cities[c]);
        v[5] = QStringLiteral("NY");
        v[6] = digits(5);
        if (random.chance(60))
            v[7] = (first + u'.' + last + QStringLiteral("@example.com")).toLower();
        v[8] = QString::number(ac);
        v[9] = digits(3) + u'-' + digits(4);
        if (random.chance(50))
            v[10] = digits(3) + u'-' + digits(4);
        if (random.chance(15))
            v[11] = QString::fromLatin1(Notes[random.below(std::size(Notes))]);
        insert.reset();
        for (int i = 0; i < 12; ++i)
            insert.bind(i + 1, v[i]);
        insert.execute();
    }
    db->execute(QStringLiteral("COMMIT"));
    db->execute(QStringLiteral("DELETE FROM Person WHERE rowid % 20 = 7"));
    return path;
}

// SQLite will not read an index whose collation it lacks, so the bare connection gets a
// stand-in for kf_nocase that folds ASCII only; VACUUM INTO copies the pages in order and
// does not compare keys with it.
int asciiNocase(void*, int aLength, const void* a, int bLength, const void* b)
{
    const int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                   std::min(aLength, bLength));
    return c != 0 ? c : aLength - bLength;
}

void floorVacuumInto(const QString& source, const QString& destination)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        fail("cannot open " + source.toStdString());
    sqlite3_create_collation(db, "kf_nocase", SQLITE_UTF8, nullptr, asciiNocase);
    const std::string sql = "VACUUM INTO '" + QFile::encodeName(destination).toStdString() + "'";
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string what = error ? error : "";
    sqlite3_free(error);
    sqlite3_close_v2(db);
    if (rc != SQLITE_OK)
        fail("VACUUM INTO: " + what);
}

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
        QFile::remove(copy);
        auto start = Clock::now();
        floorVacuumInto(book, copy);
        const double floorMs = msSince(start);
        QFile::remove(copy);

        start = Clock::now();
        kinfile::CompactDatabase(book, copy);
        const double compactMs = msSince(start);
        QFile::remove(copy);

        start = Clock::now();
        if (!kinfile::isSoundContactDatabase(book))
            fail("the generated book does not check out");
        kinfile::CompactDatabase(book, copy);
        const double commandMs = msSince(start);
        QFile::remove(copy);

        if (r >= 0) {
            floor.push_back(floorMs);
            compact.push_back(compactMs);
            command.push_back(commandMs);
        }
    }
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
    const QCommandLineOption sizesOption(
        QStringLiteral("sizes"), QStringLiteral("Book sizes, comma separated."),
        QStringLiteral("list"), QStringLiteral("10000,100000,1000000"));
    const QCommandLineOption repsOption(QStringLiteral("reps"),
                                        QStringLiteral("Repetitions per figure."),
                                        QStringLiteral("n"), QStringLiteral("5"));
    parser.addOptions({sizesOption, repsOption});
    parser.process(app);
    const int reps = std::max(1, parser.value(repsOption).toInt());

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-compact-bench-XXXXXX"));
    if (!dir.isValid())
        fail("cannot make a temporary directory");
    std::vector<Row> rows;
    for (const QString& part : parser.value(sizesOption).split(u',')) {
        bool ok = false;
        const int count = part.trimmed().toInt(&ok);
        if (!ok || count < 1)
            fail("--sizes takes positive numbers, separated by commas");
        rows.push_back(measure(dir.path(), count, reps));
    }

    constexpr double Target = 1.3;
    std::printf("\nCompact against VACUUM INTO of the same file (floor), same run; median of %d.\n"
                "compact = CompactDatabase alone; command = the book's soundness check and "
                "CompactDatabase. Target: within %.1fx the floor.\n\n",
                reps, Target);
    std::printf("%9s %8s %11s %11s %7s %11s %7s  %s\n", "contacts", "file MB", "floor ms",
                "compact ms", "ratio", "command ms", "ratio", "result");
    for (const Row& r : rows) {
        const double compactRatio = r.compactMs / r.floorMs;
        const double commandRatio = r.commandMs / r.floorMs;
        const bool ok = compactRatio <= Target && commandRatio <= Target;
        std::printf("%9d %8.1f %11.1f %11.1f %6.2fx %11.1f %6.2fx  %s\n", r.count, r.fileMb,
                    r.floorMs, r.compactMs, compactRatio, r.commandMs, commandRatio,
                    ok ? "met" : "NOT MET");
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app);
    } catch (const kinfile::StoreError& e) {
        std::fprintf(stderr, "kinfile_compact_bench: %s\n", e.message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kinfile_compact_bench: %s\n", e.what());
    }
    return 1;
}
