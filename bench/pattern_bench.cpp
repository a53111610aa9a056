// Measures Find on Comments with patterns that would make a backtracking matcher slow: a star
// and then a long run of "#", "[!a]", "[0-9]" or "[a-z]", as typed in the find box (which adds
// the last star). The floor is the plain "*x*" on the same book in the same run. No comment
// holds an "x" or any run the patterns ask for, so each Find reads every contact and finds
// nothing, as a search that ends in "NO Matches!" does.
//   --sizes 100000,1000000   books to measure (contacts)
//   --runs 3                 Finds of each pattern; the median counts

#include "BenchSupport.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace kinfile::bench;

constexpr std::size_t CommentLength = 1000;
constexpr double Ratio = 2.0;
constexpr double TargetMsAt100k = 300.0;

// Words of letters with an "a" in most, numbers of a few digits, and no "x": no run of 999
// letters, digits or characters other than "a".
const char* const Syllables[] = {"ba", "ke", "lo", "mi", "nu", "ra", "so",
                                 "ti", "ve", "da", "fa", "go", "hu"};

std::string comment(Random& random)
{
    std::string text;
    text.reserve(CommentLength + 16);
    while (text.size() < CommentLength) {
        if (random.chance(15)) {
            const std::size_t digits = 1 + random.below(6);
            for (std::size_t i = 0; i < digits; ++i)
                text += char('0' + random.below(10));
        } else {
            const std::size_t parts = 1 + random.below(4);
            for (std::size_t i = 0; i < parts; ++i)
                text += Syllables[random.below(std::size(Syllables))];
        }
        text += random.chance(10) ? ". " : " ";
    }
    text.resize(CommentLength);
    return text;
}

QString makeBook(const QString& dir, std::size_t count)
{
    const QString stem = dir + QStringLiteral("/pattern-%1").arg(count);
    kinfile::createContactBook(stem);
    const QString path = stem + QStringLiteral(".mdb");
    auto db = kinfile::Database::open(path);
    db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
    db->execute(QStringLiteral("BEGIN"));
    kinfile::Statement insert(
        db->handle(), QStringLiteral("INSERT INTO Person (FName, LName, AC, City, Comments) "
                                     "VALUES (?1, ?2, ?3, ?4, ?5)"));
    Random random(0x5061747465726EULL + count);
    for (std::size_t n = 0; n < count; ++n) {
        insert.reset();
        insert.bind(1, QVariant(QStringLiteral("Fn%1").arg(random.below(1000))));
        insert.bind(2, QVariant(QStringLiteral("Ln%1").arg(n, 7, 10, QLatin1Char('0'))));
        insert.bind(3, QVariant(QString::number(200 + random.below(800))));
        insert.bind(4, QVariant(QStringLiteral("City")));
        insert.bind(5, QVariant(QString::fromStdString(comment(random))));
        insert.execute();
    }
    db->execute(QStringLiteral("COMMIT"));
    return path;
}

struct Case
{
    std::string name;
    QString findText; // as typed; the find box adds the star
};

double timeFind(kinfile::RecordSet& set, const QString& findText, int runs)
{
    QString literal = findText;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString criterion = QStringLiteral("Comments Like '%1*'").arg(literal);
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        set.moveFirst();
        const auto start = Clock::now();
        set.findFirst(criterion);
        times.push_back(msSince(start));
        if (!set.noMatch())
            fail("the pattern " + findText.left(12).toStdString() + "... found a contact");
    }
    return median(times);
}

int run(QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("sizes"), QStringLiteral("books to measure"),
                      QStringLiteral("list"), QStringLiteral("100000,1000000")});
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Finds of each pattern"),
                      QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    const std::vector<Case> cases = {
        {"*x* (floor)", QStringLiteral("*x")},
        {"* and 999 #", QStringLiteral("*") + QStringLiteral("#").repeated(999)},
        {"* and 999 [!a]", QStringLiteral("*") + QStringLiteral("[!a]").repeated(999)},
        {"* and 999 [0-9]", QStringLiteral("*") + QStringLiteral("[0-9]").repeated(999)},
        {"* and 999 [a-z]", QStringLiteral("*") + QStringLiteral("[a-z]").repeated(999)},
    };

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    bool ok = true;
    for (const QString& size : parser.value(QStringLiteral("sizes")).split(QLatin1Char(','))) {
        const std::size_t count = size.toULong();
        const auto made = Clock::now();
        const QString path = makeBook(dir.path(), count);
        std::printf("%zu contacts, comments of %zu characters (made in %.0f ms)\n", count,
                    CommentLength, msSince(made));
        auto db = kinfile::Database::open(path);
        kinfile::RecordSet set(*db, QStringLiteral("Person"));
        timeFind(set, cases[0].findText, 1); // the book into the page cache
        double floor = 0;
        for (const Case& c : cases) {
            const double ms = timeFind(set, c.findText, runs);
            if (floor == 0)
                floor = ms;
            const double ratio = ms / floor;
            const bool within = ratio <= Ratio;
            ok = ok && within;
            std::printf("  %-18s %9.1f ms  %5.2fx the floor%s", c.name.c_str(), ms, ratio,
                        within ? "" : "  OVER 2x");
            if (count == 100000)
                std::printf("%s", ms <= TargetMsAt100k ? "" : "  over 300 ms");
            std::printf("\n");
        }
        db.reset();
        QFile::remove(path);
    }
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        return run(app);
    } catch (const kinfile::StoreError& e) {
        std::fprintf(stderr, "pattern_bench: %s\n", e.message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pattern_bench: %s\n", e.what());
    }
    return 1;
}
