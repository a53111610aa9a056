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

QString createBook(const QString& pathWithoutExtension)
{
    kinfile::createContactBook(pathWithoutExtension);
    return pathWithoutExtension + QStringLiteral(".mdb");
}

// Contacts in random order, with an empty field here and there and an address long
// enough to wrap now and then.
void fillBook(const QString& path, int count)
{
    static const char* const syllables[] = {"an", "ber", "cal", "dor", "el",  "fin", "gar", "hol",
                                            "is", "jen", "kel", "lor", "mar", "nor", "ol",  "per"};
    static const char* const streets[] = {"Oak", "Maple", "Cedar", "Chestnut", "Willow", "Main"};
    static const char* const cities[] = {"Springfield", "Riverside", "Mount Vernon", "Burlington"};
    Random random(0x5265706F7274ULL + static_cast<std::uint64_t>(count));
    auto word = [&](std::size_t parts) {
        std::string w;
        for (std::size_t i = 0; i < parts; ++i)
            w += syllables[random.below(std::size(syllables))];
        w[0] = static_cast<char>(w[0] - 'a' + 'A');
        return w;
    };

    auto db = kinfile::Database::open(path);
    db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
    db->execute(QStringLiteral("BEGIN"));
    kinfile::Statement insert(db->handle(),
                              QStringLiteral("INSERT INTO Person (FName, MI, LName, Address, City, "
                                             "State, Zip, Email, AC, DPhone, VPhone, Comments) "
                                             "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (int i = 0; i < count; ++i) {
        const std::string first = word(2);
        // The number keeps the key unique however the syllables fall.
        const std::string last = word(2 + random.below(2)) + std::to_string(i);
        const bool longAddress = random.below(10) == 0;
        const std::string address = std::to_string(1 + random.below(9999)) + " " +
                                    streets[random.below(std::size(streets))] +
                                    (longAddress ? " Blvd North, Building 12" : " St");
        auto q = [](const std::string& s) { return QVariant(QString::fromStdString(s)); };
        insert.bind(1, q(first));
        insert.bind(2, random.below(3) == 0
                           ? QVariant()
                           : q(std::string(1, static_cast<char>('A' + random.below(26)))));
        insert.bind(3, q(last));
        insert.bind(4, q(address));
        insert.bind(5, q(cities[random.below(std::size(cities))]));
        insert.bind(6, q("NY"));
        insert.bind(7, q(std::to_string(10000 + random.below(89999))));
        insert.bind(8, random.below(4) == 0 ? QVariant() : q(first + "." + last + "@example.com"));
        insert.bind(9, q(std::to_string(200 + random.below(799))));
        insert.bind(10, random.below(2) == 0
                            ? QVariant()
                            : q("555-" + std::to_string(1000 + random.below(8999))));
        insert.bind(11, q("555-" + std::to_string(1000 + random.below(8999))));
        insert.bind(12, QVariant());
        insert.execute();
        insert.reset();
    }
    db->execute(QStringLiteral("COMMIT"));
}

// The floor: the rows the report reads, in its order, through bare SQLite.
double readFloorMs(const QString& path, const kinfile::ReportTemplate& report)
{
    QStringList columns;
    for (const QString& f : report.usedFields())
        columns.append(kinfile::quoteIdentifier(f));
    QStringList order;
    for (const QString& f : report.sortFields)
        order.append(kinfile::quoteIdentifier(f) + QStringLiteral(" COLLATE kf_nocase"));
    order.append(QStringLiteral("rowid"));
    const QString sql =
        QStringLiteral("SELECT %1 FROM Person ORDER BY %2")
            .arg(columns.join(QStringLiteral(", ")), order.join(QStringLiteral(", ")));
    auto db = kinfile::Database::open(path);
    const auto start = Clock::now();
    kinfile::Statement st(db->handle(), sql);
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

struct Figure
{
    int size;
    QString templateName;
    double ms;
    double floorMs;
    int pages;
    qint64 pdfBytes;
};

int run(const QStringList& templateDirs, const QList<int>& sizes, int reps)
{
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kinfile-report-bench-XXXXXX"));
    if (!dir.isValid())
        fail("cannot make a temporary directory");

    std::vector<kinfile::ReportTemplate> templates;
    for (const char* name : {"mailaddr.rpt", "phnemail.rpt"}) {
        std::optional<kinfile::Result<kinfile::ReportTemplate>> t;
        for (const QString& d : templateDirs) {
            const QString path = QDir(d).filePath(QString::fromLatin1(name));
            if (QFileInfo::exists(path)) {
                t = kinfile::ReportTemplate::load(path);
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
            kinfile::ReportRenderer renderer(t, book);
            QString error;
            if (!renderer.check(error))
                fail(error.toStdString());
            const QString out = dir.filePath(
                QStringLiteral("%1-%2.pdf").arg(QFileInfo(t.path).completeBaseName()).arg(size));
            std::vector<double> times;
            std::vector<double> floors;
            for (int r = 0; r < reps; ++r) {
                floors.push_back(readFloorMs(book, renderer.report()));
                const auto start = Clock::now();
                if (!kinfile::writeReportPdf(renderer, out, error))
                    fail(error.toStdString());
                times.push_back(msSince(start));
            }
            std::sort(times.begin(), times.end());
            std::sort(floors.begin(), floors.end());
            figures.push_back({size, QFileInfo(t.path).fileName(), times[times.size() / 2],
                               floors[floors.size() / 2], renderer.pageCount(),
                               QFileInfo(out).size()});
            QFile::remove(out);
        }
        QFile::remove(book);
    }

    std::printf("%9s  %-13s %10s %10s %8s %7s %9s  %s\n", "records", "report", "ms", "floor ms",
                "x floor", "pages", "PDF MB", "target");
    std::map<QString, double> at10k;
    bool allMet = true;
    for (const Figure& f : figures) {
        if (f.size == 10000)
            at10k[f.templateName] = f.ms;
    }
    for (const Figure& f : figures) {
        QString target = QStringLiteral("-");
        if (f.size == 10000) {
            const bool met = f.ms < 5000;
            allMet = allMet && met;
            target = QStringLiteral("< 5000 ms: %1")
                         .arg(met ? QStringLiteral("met") : QStringLiteral("NOT MET"));
        } else if (f.size == 100000 && at10k.count(f.templateName)) {
            const double ratio = f.ms / at10k[f.templateName];
            const bool met = ratio <= 12;
            allMet = allMet && met;
            target = QStringLiteral("<= 12 x 10,000 (%1 x): %2")
                         .arg(ratio, 0, 'f', 1)
                         .arg(met ? QStringLiteral("met") : QStringLiteral("NOT MET"));
        }
        std::printf("%9d  %-13s %10.0f %10.0f %7.1fx %7d %9.1f  %s\n", f.size,
                    qPrintable(f.templateName), f.ms, f.floorMs,
                    f.floorMs > 0 ? f.ms / f.floorMs : 0.0, f.pages,
                    static_cast<double>(f.pdfBytes) / (1024.0 * 1024.0), qPrintable(target));
    }
    std::printf("targets: %s\n", allMet ? "all met" : "NOT ALL MET");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Fonts and PDF pages need a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes both report templates to PDF on generated books."));
    parser.addHelpOption();
    const QCommandLineOption sizesOption(
        QStringLiteral("sizes"), QStringLiteral("Book sizes, comma separated."),
        QStringLiteral("list"), QStringLiteral("1000,10000,100000"));
    const QCommandLineOption repsOption(QStringLiteral("reps"),
                                        QStringLiteral("Repetitions per figure."),
                                        QStringLiteral("n"), QStringLiteral("3"));
    parser.addOptions({sizesOption, repsOption});
    parser.process(app);

    QList<int> sizes;
    for (const QString& part :
         parser.value(sizesOption).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1) {
            std::fprintf(stderr, "report_bench: --sizes takes positive numbers\n");
            return 1;
        }
        sizes.append(n);
    }
    try {
        // The templates lie beside the program after a build.
        return run({QCoreApplication::applicationDirPath()}, sizes,
                   std::max(1, parser.value(repsOption).toInt()));
    } catch (const kinfile::StoreError& e) {
        std::fprintf(stderr, "report_bench: %s\n", e.message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "report_bench: %s\n", e.what());
    }
    return 1;
}
