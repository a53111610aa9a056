// The text rules of a report: a cell line with fields that have values or none, and the
// header and footer parts of a page.

#include "reports/ReportTemplate.h"
#include "reports/ReportText.h"

#include <QTest>

using namespace kinfile;

namespace {

QString u(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The lines of one column whose contents are `contents`, as a template holds them.
ReportTemplate templateWith(const QString& contents, const QString& header = {})
{
    QString text = u("Kinfile report 1\ntitle = Names\n");
    if (!header.isEmpty())
        text += u("header = ") + header + u("\n");
    text += u("column = Heading | 1 | ") + contents + u("\n");
    const Result<ReportTemplate> report = ReportTemplate::parse(text, u("test.rpt"));
    if (!report)
        qFatal("%s", qPrintable(report.errorText()));
    return *report;
}

} // namespace

class TestReportText final : public QObject
{
    Q_OBJECT

private slots:
    void cellLines_data();
    void cellLines();
    void pageParts_data();
    void pageParts();
};

void TestReportText::cellLines_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<QStringList>("values"); // LName, FName, MI, City, State, Zip
    QTest::addColumn<QStringList>("lines");  // the lines that show; "<none>" for a line left out

    const QString name = u("{LName}, {FName} {MI}");
    const QString place = u("{City}, {State} {Zip}");
    auto v = [](std::initializer_list<const char*> values) {
        QStringList out;
        for (const char* value : values)
            out.append(u(value));
        return out;
    };
    QTest::newRow("every value") << name << v({"Smith", "Ann", "B", "", "", ""})
                                 << v({"Smith, Ann B"});
    QTest::newRow("no middle initial")
        << name << v({"Smith", "Ann", "", "", "", ""}) << v({"Smith, Ann"});
    QTest::newRow("no first name") << name << v({"Smith", "", "B", "", "", ""}) << v({"Smith B"});
    QTest::newRow("last name only") << name << v({"Smith", "", "", "", "", ""}) << v({"Smith"});
    QTest::newRow("no last name") << name << v({"", "Ann", "B", "", "", ""}) << v({"Ann B"});
    QTest::newRow("no values: line left out")
        << name << v({"", "", "", "", "", ""}) << v({"<none>"});
    QTest::newRow("two lines, one empty")
        << u("{LName}\\n") + place << v({"Smith", "", "", "", "", ""}) << v({"Smith", "<none>"});
    QTest::newRow("second line only")
        << u("{LName}\\n") + place << v({"", "", "", "Rome", "", "00100"})
        << v({"<none>", "Rome 00100"});
    QTest::newRow("text before the first field, with a value")
        << u("Name: {LName} {FName}") << v({"", "Ann", "", "", "", ""}) << v({"Name: Ann"});
    QTest::newRow("text before the first field, no value")
        << u("Name: {LName} {FName}") << v({"", "", "", "", "", ""}) << v({"<none>"});
    QTest::newRow("text after the last field, with a value")
        << u("{City} {State} (home)") << v({"", "", "", "Rome", "", ""}) << v({"Rome (home)"});
    QTest::newRow("text after the last field, last field empty")
        << u("{City} {State} (home)") << v({"", "", "", "Rome", "", ""}) << v({"Rome (home)"});
    QTest::newRow("text after the last field, no value")
        << u("({City})") << v({"", "", "", "", "", ""}) << v({"<none>"});
    QTest::newRow("text around a lone field")
        << u("<{State}>") << v({"", "", "", "", "NY", ""}) << v({"<NY>"});
    QTest::newRow("a line without fields always shows")
        << u("{LName}\\nContact") << v({"", "", "", "", "", ""}) << v({"<none>", "Contact"});
    QTest::newRow("escaped characters")
        << u("{{{LName}}} \\| {FName}") << v({"Smith", "Ann", "", "", "", ""})
        << v({"{Smith} | Ann"});
    QTest::newRow("markup stays text")
        << name << v({"<b>x</b>", "&amp;", "", "", "", ""}) << v({"<b>x</b>, &amp;"});
}

void TestReportText::cellLines()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, values);
    QFETCH(QStringList, lines);

    const ReportTemplate report = templateWith(contents);
    const QStringList order{u("LName"), u("FName"), u("MI"), u("City"), u("State"), u("Zip")};
    QStringList row;
    const QStringList fields = report.usedFields();
    for (const QString& field : fields)
        row.append(values.at(order.indexOf(field)));

    QStringList shown;
    QString text;
    for (const TemplateLine& line : report.columns.first().lines)
        shown.append(composeLine(compileLine(line, fields), row, text) ? text : u("<none>"));
    QCOMPARE(shown, lines);
}

void TestReportText::pageParts_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("title, date, page of pages")
        << u("{title} | {date} | Page {page} of {pages}") << 12
        << QStringList{u("Names"), u("1 May 2026"), u("Page 3 of 12")};
    QTest::newRow("pages not counted yet")
        << u("| | {page}/{pages}") << 0 << QStringList{QString(), QString(), u("3/000")};
    QTest::newRow("braces and bars written out")
        << u("{{x}} \\| y | | ") << 1 << QStringList{u("{x} | y"), QString(), QString()};
}

void TestReportText::pageParts()
{
    QFETCH(QString, header);
    QFETCH(int, pages);
    QFETCH(QStringList, parts);
    const ReportTemplate report = templateWith(u("{LName}"), header);
    QStringList shown;
    for (const TemplateLine& line : report.header)
        shown.append(pageText(line, report.title, u("1 May 2026"), 3, pages));
    QCOMPARE(shown, parts);
}

QTEST_GUILESS_MAIN(TestReportText)
#include "tst_reporttext.moc"
