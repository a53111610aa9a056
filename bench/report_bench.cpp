// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes both shipped report templates to PDF on generated contact books of growing size,
// each figure beside a floor measured in the same run: the same rows read in the same order
// with bare SQLite. Targets: 10,000 records in under 5 s, and 100,000 within 12 times the
// time of 10,000.

#include "BenchSupport.h"
#include "reports/ReportRenderer.h"
#include "reports/ReportTemplate.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/StoreError.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kinfile::bench;

// Lower-case pieces joined into first and last names. With 16 of them, a name of two pieces has at
// most 256 forms, so large books repeat first names many times.
const char* const Syllables[] = {"an", "ber", "cal", "dor", "el",  "fin", "gar", "hol",
                                 "is", "jen", "kel", "lor", "mar", "nor", "ol",  "per"};
const char* const Streets[] = {"Oak", "Maple", "Cedar", "Chestnut", "Willow", "Main"};
const char* const Cities[] = {"Springfield", "Riverside", "Mount Vernon", "Burlington"};

// Contacts in random order, with an empty field here and there and an address long
// enough to wrap now and then.
void fillBook(const QString& path, int count)
{
    // The seed depends on the count alone, not on the clock, so a book of a given size is
    // generated from the same seed in every run.
    Random random(0x5265706F7274ULL + static_cast<std::uint64_t>(count));
    BookWriter book(path);
    for (int i = 0; i < count; ++i) {
        const std::string first = word(random, Syllables, 2);
        // The number keeps the key unique however the syllables fall.
        const std::string last = word(random, Syllables, 2 + random.below(2)) + std::to_string(i);
        // About one contact in ten gets the longer street ending.
        const bool longAddress = random.below(10) == 0;
        const std::string address = std::to_string(1 + random.below(9999)) + " " +
                                    Streets[random.below(std::size(Streets))] +
                                    (longAddress ? " Blvd North, Building 12" : " St");
        book.set(col("FName"), first);
        // About a third of the contacts get no middle initial, a quarter no e-mail address and
        // half no DPhone. VPhone is set for every contact.
        if (random.below(3) != 0)
            book.set(col("MI"), std::string(1, static_cast<char>('A' + random.below(26))));
        book.set(col("LName"), last);
        book.set(col("Address"), address);
        book.set(col("City"), Cities[random.below(std::size(Cities))]);
        book.set(col("State"), "NY");
        book.set(col("Zip"), std::to_string(10000 + random.below(89999)));
        if (random.below(4) != 0)
            book.set(col("Email"), first + "." + last + "@example.com");
        book.set(col("AC"), std::to_string(200 + random.below(799)));
        if (random.below(2) != 0)
            book.set(col("DPhone"), "555-" + std::to_string(1000 + random.below(8999)));
        book.set(col("VPhone"), "555-" + std::to_string(1000 + random.below(8999)));
        book.add();
    }
    book.commit();
}

// The floor: the rows the report reads, in its order, through bare SQLite.
double readFloorMs(const QString& path, const kinfile::ReportTemplate& report)
{
    // Only the columns that the report uses are selected, so the floor doesn't pay for fields that
    // the report never reads.
    QStringList columns;
    for (const QString& f : report.usedFields())
        columns.append(kinfile::quoteIdentifier(f));
    // Sort fields LName and FName, for example, give an order by LName, then FName, both under
    // kf_nocase, then rowid.
    QStringList order;
    for (const QString& f : report.sortFields)
        order.append(kinfile::quoteIdentifier(f) + QStringLiteral(" COLLATE kf_nocase"));
    // The rowid settles ties between equal sort keys, and keeps the ORDER BY clause valid when a
    // report has no sort fields.
    order.append(QStringLiteral("rowid"));
    const QString sql =
        QStringLiteral("SELECT %1 FROM Person ORDER BY %2")
            .arg(columns.join(QStringLiteral(", ")), order.join(QStringLiteral(", ")));
    // kf_nocase is not a collation built into SQLite, so the query needs a connection that has it
    // registered; a plain sqlite3_open would not do. Opening happens before the clock starts and
    // is not part of the floor.
    auto db = must(kinfile::Database::open(path));
    const auto start = Clock::now();
    kinfile::Statement st(db->handle(), sql);
    // Adding up the lengths makes the loop fetch every column of every row, and a total of zero
    // shows that nothing was read.
    std::size_t bytes = 0;
    while (st.step()) {
        for (int c = 0; c < columns.size(); ++c)
            bytes += static_cast<std::size_t>(st.text(c).size());
    }
    const double ms = msSince(start);
    if (bytes == 0)
        fail("the floor read nothing");
    return ms;
}

// One line of the printed table: one template on one book size. Both times are medians over the
// repetitions.
struct Figure
{
    int size;
    QString templateName;
    double ms;
    double floorMs;
    int pages;
    qint64 pdfBytes;
};

// Loads the templates first, so that a missing one stops the run before any book is generated,
// then measures everything, and prints only at the end.
int run(const QStringList& templateDirs, const std::vector<int>& sizes, int reps)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-report-bench-XXXXXX"));
    if (!dir.isValid())
        fail("cannot make a temporary directory");

    std::vector<kinfile::ReportTemplate> templates;
    for (const char* name : {"mailaddr.rpt", "phnemail.rpt"}) {
        // Stays empty when no folder has the template. When it holds a failed result, the file was
        // found but could not be loaded; the error text below tells the two apart.
        std::optional<kinfile::Result<kinfile::ReportTemplate>> t;
        for (const QString& d : templateDirs) {
            const QString path = QDir(d).filePath(QString::fromLatin1(name));
            if (QFileInfo::exists(path)) {
                t = kinfile::ReportTemplate::load(path);
                // The first folder that has the file decides, even if loading it failed.
                break;
            }
        }
        if (!t || !*t)
            fail(std::string("cannot load ") + name + ": " +
                 (t ? t->errorText().toStdString() : std::string("not found")));
        templates.push_back(**t);
    }

    std::vector<Figure> figures;
    for (const int size : sizes) {
        std::fprintf(stderr, "generating %d contacts...\n", size);
        const QString book = createBook(dir.filePath(QStringLiteral("book-%1").arg(size)));
        fillBook(book, size);
        for (const kinfile::ReportTemplate& t : templates) {
            // One renderer serves all repetitions of a template, and its check runs before any
            // timing.
            kinfile::ReportRenderer renderer(t, book);
            if (const kinfile::Result<void> checked = renderer.check(); !checked)
                fail(checked.errorText().toStdString());
            const QString out = dir.filePath(
                QStringLiteral("%1-%2.pdf").arg(QFileInfo(t.path).completeBaseName()).arg(size));
            std::vector<double> times;
            std::vector<double> floors;
            for (int r = 0; r < reps; ++r) {
                // Floor and report are timed in turn within each repetition, so a slow spell of
                // the machine tends to touch both medians.
                floors.push_back(readFloorMs(book, renderer.report()));
                const auto start = Clock::now();
                if (const kinfile::Result<void> written = kinfile::writeReportPdf(renderer, out);
                    !written)
                    fail(written.errorText().toStdString());
                times.push_back(msSince(start));
            }
            // The page count and file size come from the last repetition, so they are read before
            // the PDF is removed.
            figures.push_back({size, QFileInfo(t.path).fileName(), median(times), median(floors),
                               renderer.pageCount(), QFileInfo(out).size()});
            QFile::remove(out);
        }
        // Removed before the next size, so that only one book takes up disk space at a time.
        QFile::remove(book);
    }

    // Gathered before any line is printed, so the 100,000 line finds its base even with sizes
    // given as 100000,10000. Without a 10,000 book it gets no target.
    std::map<QString, double> at10k;
    for (const Figure& f : figures) {
        if (f.size == 10000)
            at10k[f.templateName] = f.ms;
    }
    Targets targets;
    const Table table({{"records", 9},
                       {"report", 13, true},
                       {"ms", 10},
                       {"floor ms", 10},
                       {"x floor", 8},
                       {"pages", 7},
                       {"PDF MB", 9},
                       {"target", 0, true}});
    table.printHeader();
    for (const Figure& f : figures) {
        std::string target = Targets::None;
        if (f.size == 10000) {
            target = std::string("< 5000 ms: ") + targets.verdict(f.ms < 5000);
        } else if (f.size == 100000 && at10k.count(f.templateName)) {
            // With 2,000 ms at 10,000 records, 23,000 ms at 100,000 is 11.5 times and meets the
            // target; 25,000 ms is 12.5 times and misses it. The verdict uses the unrounded ratio,
            // so 12.04 prints as 12.0 and still misses.
            const double ratio = f.ms / at10k[f.templateName];
            target = "<= 12 x 10,000 (" + fixed(ratio, 1) + " x): " + targets.verdict(ratio <= 12);
        }
        table.printRow({std::to_string(f.size), f.templateName.toStdString(), fixed(f.ms, 0),
                        fixed(f.floorMs, 0), times(f.ms, f.floorMs, 1), std::to_string(f.pages),
                        fixed(static_cast<double>(f.pdfBytes) / (1024.0 * 1024.0), 1), target});
    }
    std::printf("targets: %s\n", targets.allMet() ? "all met" : "NOT ALL MET");
    return targets.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and PDF pages need a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Constructed after the variable is set, because the platform is chosen here. A platform
    // already named in the environment is kept.
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes both report templates to PDF on generated books."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption = sizesOptionOf("1000,10000,100000");
    const QCommandLineOption repsOption = repsOptionOf("3");
    parser.addOptions({sizesOption, repsOption});
    parser.process(app);

    // Text that is not a number converts to 0, and the lower bound of 1 turns that into one
    // repetition, so the medians have a value to work on.
    return runGuarded("report_bench", [&] {
        // The templates lie beside the program after a build.
        return run({QCoreApplication::applicationDirPath()},
                   parseSizes(parser.value(sizesOption), 1),
                   std::max(1, parser.value(repsOption).toInt()));
    });
}
