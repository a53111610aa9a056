// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The text rules of a report: a cell line with fields that have values or none, and the
// header and footer parts of a page.

#include "reports/ReportTemplate.h"
#include "reports/ReportText.h"
#include "support/Utf8.h"

#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// The lines of one column whose contents are `contents`, as a template holds them.
ReportTemplate templateWith(const QString& contents, const QString& header = {})
{
    // The signature and title come first because every template needs them; the header line is
    // added only when a test gives one.
    QString text = s("Kinfile report 1\ntitle = Names\n");
    if (!header.isEmpty())
        text += s("header = ") + header + s("\n");
    text += s("column = Heading | 1 | ") + contents + s("\n");
    const Result<ReportTemplate> report = ReportTemplate::parse(text, s("test.rpt"));
    // QVERIFY returns without a value and so cannot be used here. A template that does not parse
    // is a mistake in a test row, and it ends the whole run.
    if (!report)
        qFatal("%s", qPrintable(report.errorText()));
    return *report;
}

} // namespace

// Both tests build a real template with templateWith and pass its parsed lines on: cellLines
// through compileLine and composeLine, pageParts through pageText.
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

    const QString name = s("{LName}, {FName} {MI}");
    const QString place = s("{City}, {State} {Zip}");
    auto v = [](std::initializer_list<const char*> values) {
        QStringList out;
        for (const char* value : values)
            out.append(s(value));
        return out;
    };
    QTest::newRow("every value") << name << v({"Smith", "Ann", "B", "", "", ""})
                                 << v({"Smith, Ann B"});
    QTest::newRow("no middle initial")
        << name << v({"Smith", "Ann", "", "", "", ""}) << v({"Smith, Ann"});
    // The text before a field goes when that field is empty: ", " disappears with FName, while MI
    // keeps the blank before it, giving "Smith B".
    QTest::newRow("no first name") << name << v({"Smith", "", "B", "", "", ""}) << v({"Smith B"});
    QTest::newRow("last name only") << name << v({"Smith", "", "", "", "", ""}) << v({"Smith"});
    // With no value before it, FName loses its ", " too, so the line does not begin with a
    // separator.
    QTest::newRow("no last name") << name << v({"", "Ann", "B", "", "", ""}) << v({"Ann B"});
    QTest::newRow("no values: line left out")
        << name << v({"", "", "", "", "", ""}) << v({"<none>"});
    QTest::newRow("two lines, one empty")
        << s("{LName}\\n") + place << v({"Smith", "", "", "", "", ""}) << v({"Smith", "<none>"});
    // In the second line ", " goes with the empty State and the blank stays with Zip, giving "Rome
    // 00100".
    QTest::newRow("second line only")
        << s("{LName}\\n") + place << v({"", "", "", "Rome", "", "00100"})
        << v({"<none>", "Rome 00100"});
    // Text at the start belongs to the line and not to LName: it stays as long as some field has a
    // value, here FName.
    QTest::newRow("text before the first field, with a value")
        << s("Name: {LName} {FName}") << v({"", "Ann", "", "", "", ""}) << v({"Name: Ann"});
    QTest::newRow("text before the first field, no value")
        << s("Name: {LName} {FName}") << v({"", "", "", "", "", ""}) << v({"<none>"});
    QTest::newRow("text after the last field, with a value")
        << s("{City} {State} (home)") << v({"", "", "", "Rome", "", ""}) << v({"Rome (home)"});
    // Likewise at the end: the blank before State goes, but " (home)" stays because City has a
    // value.
    QTest::newRow("text after the last field, last field empty")
        << s("{City} {State} (home)") << v({"", "", "", "Rome", "", ""}) << v({"Rome (home)"});
    QTest::newRow("text after the last field, no value")
        << s("({City})") << v({"", "", "", "", "", ""}) << v({"<none>"});
    QTest::newRow("text around a lone field")
        << s("<{State}>") << v({"", "", "", "", "NY", ""}) << v({"<NY>"});
    // Only a line that has fields can be left out for want of values.
    QTest::newRow("a line without fields always shows")
        << s("{LName}\\nContact") << v({"", "", "", "", "", ""}) << v({"<none>", "Contact"});
    // The first two braces make one "{", then comes the field, and the last two make one "}". The
    // text between the fields is thus "} | ".
    QTest::newRow("escaped characters")
        << s("{{{LName}}} \\| {FName}") << v({"Smith", "Ann", "", "", "", ""})
        << v({"{Smith} | Ann"});
    // Values go in as they are, neither escaped nor read as markup.
    QTest::newRow("markup stays text")
        << name << v({"<b>x</b>", "&amp;", "", "", "", ""}) << v({"<b>x</b>, &amp;"});
}

void TestReportText::cellLines()
{
    QFETCH(QString, contents);
    QFETCH(QStringList, values);
    QFETCH(QStringList, lines);

    const ReportTemplate report = templateWith(contents);
    // The order in which the rows above give their six values.
    const QStringList order{s("LName"), s("FName"), s("MI"), s("City"), s("State"), s("Zip")};
    // The row must follow the order of usedFields, because compileLine is given that same list to
    // place the fields. A value put in by the fixed order would land in the wrong field.
    QStringList row;
    const QStringList fields = report.usedFields();
    for (const QString& field : fields)
        row.append(values.at(order.indexOf(field)));

    QStringList shown;
    // composeLine fills this and returns whether the line shows at all; the text is used only when
    // it does.
    QString text;
    for (const TemplateLine& line : report.columns.first().lines)
        shown.append(composeLine(compileLine(line, fields), row, text) ? text : s("<none>"));
    QCOMPARE(shown, lines);
}

void TestReportText::pageParts_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("pages");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("title, date, page of pages")
        << s("{title} | {date} | Page {page} of {pages}") << 12
        << QStringList{s("Names"), s("1 May 2026"), s("Page 3 of 12")};
    // A count of 0 means that the total is not known yet, and {pages} then shows as "000".
    QTest::newRow("pages not counted yet")
        << s("| | {page}/{pages}") << 0 << QStringList{QString(), QString(), s("3/000")};
    // The escaped bar stays in the first part; the other two bars split the header, and leave its
    // centre and right parts empty.
    QTest::newRow("braces and bars written out")
        << s("{{x}} \\| y | | ") << 1 << QStringList{s("{x} | y"), QString(), QString()};
}

void TestReportText::pageParts()
{
    QFETCH(QString, header);
    QFETCH(int, pages);
    QFETCH(QStringList, parts);
    // The column is there only because a template without one does not parse.
    const ReportTemplate report = templateWith(s("{LName}"), header);
    QStringList shown;
    // The date and page 3 are fixed here, and the expected parts in the rows rely on both.
    for (const TemplateLine& line : report.header)
        shown.append(pageText(line, report.title, s("1 May 2026"), 3, pages));
    QCOMPARE(shown, parts);
}

// Runs with a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestReportText)
#include "tst_reporttext.moc"
