// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Measures Find on Comments with patterns that would make a backtracking matcher slow: a star
// and then a long run of "#", "[!a]", "[0-9]" or "[a-z]", as typed in the find box (which adds
// the last star), and a star and 500 times "#a", which half of the comments begin to match
// for up to 900 characters. The floor is the plain "*x*" on the same book in the same run. No
// comment holds an "x" or any run the patterns ask for, so each Find reads every contact and
// finds nothing, as a search that ends in "NO Matches!" does.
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
    if (random.chance(50)) {
        // Digits each followed by an "a", fewer than 500 of them.
        const std::size_t pairs = 1 + random.below(450);
        for (std::size_t i = 0; i < pairs; ++i) {
            text += char('0' + random.below(10));
            text += 'a';
        }
        text += ' ';
    }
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
    const QString path = createBook(dir + QStringLiteral("/pattern-%1").arg(count));
    BookWriter book(path);
    Random random(0x5061747465726EULL + count);
    for (std::size_t n = 0; n < count; ++n) {
        book.set(col("FName"), "Fn" + std::to_string(random.below(1000)));
        book.set(col("LName"),
                 QStringLiteral("Ln%1").arg(n, 7, 10, QLatin1Char('0')).toStdString());
        book.set(col("AC"), std::to_string(200 + random.below(800)));
        book.set(col("City"), "City");
        book.set(col("Comments"), comment(random));
        book.add();
    }
    book.commit();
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
        must(set.moveFirst());
        const auto start = Clock::now();
        must(set.findFirst(criterion));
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
    const QCommandLineOption noVerdict = noVerdictOption();
    parser.addOption(noVerdict);
    parser.process(app);
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());

    const std::vector<Case> cases = {
        {"*x* (floor)", QStringLiteral("*x")},
        {"* and 999 #", QStringLiteral("*") + QStringLiteral("#").repeated(999)},
        {"* and 999 [!a]", QStringLiteral("*") + QStringLiteral("[!a]").repeated(999)},
        {"* and 999 [0-9]", QStringLiteral("*") + QStringLiteral("[0-9]").repeated(999)},
        {"* and 999 [a-z]", QStringLiteral("*") + QStringLiteral("[a-z]").repeated(999)},
        {"* and 500 #a", QStringLiteral("*") + QStringLiteral("#a").repeated(500)},
    };

    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    Targets targets;
    const Table table({{"pattern", 18, true},
                       {"ms", 9},
                       {"x floor", 7},
                       {"target", 22, true},
                       {"result", 0, true}});
    for (const int size : parseSizes(parser.value(QStringLiteral("sizes")), 1)) {
        const auto count = static_cast<std::size_t>(size);
        const auto made = Clock::now();
        const QString path = makeBook(dir.path(), count);
        std::printf("%zu contacts, comments of %zu characters (made in %.0f ms)\n", count,
                    CommentLength, msSince(made));
        auto db = must(kinfile::Database::open(path));
        const std::unique_ptr<kinfile::RecordSet> setOpened =
            must(kinfile::RecordSet::open(*db, QStringLiteral("Person")));
        kinfile::RecordSet& set = *setOpened;
        timeFind(set, cases[0].findText, 1); // the book into the page cache
        table.printHeader();
        double floor = 0;
        for (const Case& c : cases) {
            const double ms = timeFind(set, c.findText, runs);
            if (floor == 0)
                floor = ms;
            // The time at 100,000 contacts is a target of its own.
            const bool timed = count == 100000;
            const bool met = ms <= Ratio * floor && (!timed || ms <= TargetMsAt100k);
            table.printRow({c.name, fixed(ms, 1), times(ms, floor, 2),
                            timed ? "<= 2x floor, <= 300 ms" : "<= 2x floor",
                            targets.verdict(met)});
        }
        db.reset();
        QFile::remove(path);
    }
    return parser.isSet(noVerdict) ? 0 : targets.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runGuarded("pattern_bench", [&] { return run(app); });
}
