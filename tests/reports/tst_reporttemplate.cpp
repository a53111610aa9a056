// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The template format: the shipped templates, and each fault named with its file and line.

#include "ReportTestSupport.h"
#include "reports/ReportTemplate.h"
#include "store/ContactTable.h"
#include "support/TempProgramDir.h"
#include "support/Utf8.h"

#include <QFile>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Tests how ReportTemplate reads a template, in three ways: from the shipped files, from one text
// that uses the format's freedoms, and from texts that each hold one fault. The functions ending
// in _data fill the tables whose rows the tests of the same name fetch. Templates come in through
// load or parse, and resolveFields then matches their field names against the list from
// personFields, which stands for the columns of the Person table. The fault tests compare complete
// messages, so a change of wording in the parser has to be made here too.
QStringList personFields()
{
    QStringList out;
    for (const PersonFieldSpec& f : PersonFields)
        out.append(QString::fromLatin1(f.name));
    return out;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, and calls a _data slot first
// to get the rows for its test.
class TestReportTemplate final : public QObject
{
    Q_OBJECT

private slots:
    void shippedTemplates_data();
    void shippedTemplates();
    void format();
    void faults_data();
    void faults();
    void unreadableFiles();
};

void TestReportTemplate::shippedTemplates_data()
{
    // QFETCH finds a column by its name and type, so both must agree with the test, and each row
    // streams its values in this order.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("fields");
    // The fields are compared as a sorted list, so their order here is free.
    QTest::newRow("mailaddr") << s("mailaddr.rpt") << s("Names and Addresses")
                              << QStringList{s("LName"), s("FName"), s("MI"),  s("Address"),
                                             s("City"),  s("State"), s("Zip"), s("Email")};
    QTest::newRow("phnemail") << s("phnemail.rpt") << s("Phone Numbers and E-mail")
                              << QStringList{s("LName"),  s("FName"),  s("MI"),   s("AC"),
                                             s("VPhone"), s("DPhone"), s("Email")};
}

void TestReportTemplate::shippedTemplates()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, fields);
    // Not const, because resolveFields changes the names held in the template.
    Result<ReportTemplate> t = ReportTemplate::load(shippedTemplate(name));
    QVERIFY2(t, qPrintable(t.errorText()));
    const Result<void> resolved = t->resolveFields(s("Person"), personFields());
    QVERIFY2(resolved, qPrintable(resolved.errorText()));
    QCOMPARE(t->title, title);
    // The extra parentheses keep the commas inside the braces from being taken as separators
    // between the macro's arguments.
    QCOMPARE(t->sortFields, (QStringList{s("LName"), s("FName")}));
    // Both lists are sorted first, since only the set of fields matters and not the order in which
    // the template uses them.
    QStringList used = t->usedFields();
    used.sort();
    fields.sort();
    QCOMPARE(used, fields);
    // Every page says when it was printed and which page it is.
    auto has = [](const std::array<TemplateLine, 3>& parts, TemplatePiece::Kind kind) {
        // A header or footer is three parts, each a line of pieces, so the search goes through
        // both levels and stops at the first piece of the kind.
        for (const TemplateLine& line : parts)
            for (const TemplatePiece& p : line)
                if (p.kind == kind)
                    return true;
        return false;
    };
    // The date may stand at the top or the bottom of the page, but the page number has to be in
    // the footer.
    QVERIFY(has(t->header, TemplatePiece::Kind::Date) || has(t->footer, TemplatePiece::Kind::Date));
    QVERIFY(has(t->footer, TemplatePiece::Kind::Page));
}

void TestReportTemplate::format()
{
    // The text mixes line ends, indents a key, leaves blanks at a line's end and varies the case
    // of keys and names, all of which must be accepted. After C++ has read the literal, "\\|" is a
    // backslash and a bar, which does not split the line into parts, and "\\n" is a backslash and
    // an n, which starts a new line within the cell.
    const QString text = s("# a comment\r\n"
                           "\n"
                           "Kinfile report 1\r\n"
                           "  TITLE = Tea {{and}} \\| cakes  \n"
                           "orientation = Landscape\n"
                           "footer = left | Page {page} of {PAGES} | {date}\n"
                           "sort = lname , fname\n"
                           "column = Who | 2.5 | {lname}, {FName}\\n{City}\n");
    Result<ReportTemplate> t = ReportTemplate::parse(text, s("t.rpt"));
    QVERIFY2(t, qPrintable(t.errorText()));
    QCOMPARE(t->title, s("Tea {and} | cakes"));
    QVERIFY(t->landscape);
    // "Page {page} of {PAGES}" makes four pieces: the text "Page ", the page, the text " of " and
    // the page count. The values are therefore at 1 and 3.
    QCOMPARE(t->footer[1].size(), 4);
    QCOMPARE(t->footer[1].at(1).kind, TemplatePiece::Kind::Page);
    QCOMPARE(t->footer[1].at(3).kind, TemplatePiece::Kind::Pages);
    // Index 0 holds the date itself, so the blank after the bar has not become a text piece.
    QCOMPARE(t->footer[2].at(0).kind, TemplatePiece::Kind::Date);
    // Without a header line the three parts are still there, but empty.
    QVERIFY(t->header[0].isEmpty());
    QCOMPARE(t->columns.size(), 1);
    QCOMPARE(t->columns[0].width, 2.5);
    QCOMPARE(t->columns[0].lines.size(), 2);
    QCOMPARE(t->columns[0].lineNumber, 8);

    // Names take the table's spelling.
    const Result<void> resolved = t->resolveFields(s("Person"), personFields());
    QVERIFY2(resolved, qPrintable(resolved.errorText()));
    QCOMPARE(t->sortFields, (QStringList{s("LName"), s("FName")}));
    QCOMPARE(t->columns[0].lines[0].at(0).text, s("LName"));
    // LName and FName stand in both the sort line and the column, yet each is listed once.
    QCOMPARE(t->usedFields(), (QStringList{s("LName"), s("FName"), s("City")}));
}

void TestReportTemplate::faults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    const QString head = s("Kinfile report 1\ntitle = T\n");
    // For faults that belong to the template as a whole, where the message gives no line number.
    const auto whole = [](const char* rest) {
        return s("The report template \"/x/bad.rpt\" ") + s(rest);
    };
    // Each arg call fills the lowest marker still left, so the line number has to go in before the
    // fault.
    const auto onLine = [](int line, const char* fault) {
        return s("The report template \"/x/bad.rpt\" has a fault on line %1: %2.")
            .arg(line)
            .arg(s(fault));
    };
    QTest::newRow("no signature")
        << s("title = T\n")
        << onLine(1, "this is not a Kinfile report template (its first line must read "
                     "\"Kinfile report 1\")");
    // Comments and blank lines do not count as content, so this is reported as empty and not as a
    // missing signature.
    QTest::newRow("empty") << s("# nothing\n\n") << whole("is empty.");
    QTest::newRow("no title") << s("Kinfile report 1\ncolumn = A | 1 | {LName}\n")
                              << whole("has no title line.");
    QTest::newRow("no column") << head << whole("has no column line.");
    QTest::newRow("not key = value")
        << head + s("column A\n") << onLine(3, "a line must read \"key = value\"");
    QTest::newRow("unknown key") << head + s("select = * from Person\n")
                                 << onLine(3, "\"select\" is not a known key (title, orientation, "
                                              "header, footer, sort, column)");
    QTest::newRow("twice") << head + s("title = U\n") << onLine(3, "\"title\" is given twice");
    QTest::newRow("width") << head + s("column = A | -2 | {LName}\n")
                           << onLine(3, "the width \"-2\" is not a number from 1 to 1000");
    // With two parts, "{LName}" stands where the width belongs, but the message must be about the
    // number of parts and not about a bad width.
    QTest::newRow("parts") << head + s("column = A | {LName}\n")
                           << onLine(3, "a column reads \"heading | width | contents\"");
    QTest::newRow("no field") << head + s("column = A | 1 | text only\n")
                              << onLine(3, "a column shows at least one field, such as {LName}");
    QTest::newRow("open brace") << head + s("column = A | 1 | {LName\n")
                                << onLine(3, "a \"{\" has no \"}\" after it (write \"{{\" for the "
                                             "character itself)");
    QTest::newRow("close brace") << head + s("column = A | 1 | LName}\n")
                                 << onLine(3, "a \"}\" has no \"{\" before it (write \"}}\" for "
                                              "the character itself)");
    QTest::newRow("empty braces") << head + s("column = A | 1 | {}\n")
                                  << onLine(3, "\"{}\" names no field");
    QTest::newRow("escape") << head + s("column = A | 1 | {LName}\\t\n")
                            << onLine(3, "\"\\t\" is not a known escape");
    // Headers and footers take the page values only; a field of the table is refused there.
    QTest::newRow("page value")
        << head + s("footer = {LName}\n")
        << onLine(3, "\"{LName}\" is not one of {title}, {date}, {page} and {pages}");
    QTest::newRow("field in title") << s("Kinfile report 1\ntitle = {LName}\n")
                                    << onLine(2, "\"{LName}\" cannot be used here (write \"{{\" "
                                                 "and \"}}\" for the braces themselves)");
    QTest::newRow("four parts") << head + s("header = a | b | c | d\n")
                                << onLine(
                                       3,
                                       "a header has at most three parts: left | centre | right");
    QTest::newRow("orientation") << head + s("orientation = sideways\n")
                                 << onLine(3, "the orientation must be portrait or landscape");
    // The limit at its edge: the twentieth column is taken, the twenty-first refused.
    QString twentyOne = head;
    for (int i = 0; i < 21; ++i)
        twentyOne += s("column = C%1 | 1 | {LName}\n").arg(i);
    // faults() recognises this row by the end of its tag, so the two must be changed together.
    QTest::newRow("21 columns refused, 20 accepted")
        << twentyOne << onLine(23, "a report has at most 20 columns");
    // The two commas leave an empty name between them.
    QTest::newRow("sort list") << head + s("sort = LName,,FName\n")
                               << onLine(3,
                                         "the sort order lists field names, separated by commas");
}

void TestReportTemplate::faults()
{
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The path serves only to name the template in the message; parse gets its text from the first
    // argument.
    const Result<ReportTemplate> t = ReportTemplate::parse(text, s("/x/bad.rpt"));
    QVERIFY(!t);
    QCOMPARE(t.errorText(), message);
    if (QByteArray(QTest::currentDataTag()).endsWith("20 accepted")) {
        // Without its last column the same template is sound.
        const QString twenty = text.left(text.lastIndexOf(s("column =")));
        // The cut at the last "column =" removes C20 and leaves C0 to C19, exactly the limit.
        const Result<ReportTemplate> sound = ReportTemplate::parse(twenty, s("/x/bad.rpt"));
        QVERIFY2(sound, qPrintable(sound.errorText()));
        QCOMPARE(sound->columns.size(), 20);
    }
}

void TestReportTemplate::unreadableFiles()
{
    TempProgramDir dir;
    // A load that succeeds gives an empty string, which then fails the comparison with the
    // expected message.
    auto loadFails = [](const QString& path) {
        const Result<ReportTemplate> t = ReportTemplate::load(path);
        return t ? QString() : t.errorText();
    };
    QString error = loadFails(dir.file(s("none.rpt")));
    QCOMPARE(error, s("The report template \"%1\" cannot be found.").arg(dir.file(s("none.rpt"))));

    // The directory exists but is no file, which has a message of its own, apart from the one for
    // a missing path.
    error = loadFails(dir.path());
    QCOMPARE(error,
             s("The report template \"%1\" cannot be read: it is not a file.").arg(dir.path()));

    QFile latin1(dir.file(s("latin1.rpt")));
    QVERIFY(latin1.open(QIODevice::WriteOnly));
    // The byte e9 is an accented e in Latin-1. In UTF-8 it begins a sequence of three bytes, and
    // the newline after it cannot continue one, so the text is invalid.
    latin1.write("Kinfile report 1\ntitle = Caf\xe9\n");
    // Closing writes out the buffered bytes before load opens the file.
    latin1.close();
    error = loadFails(latin1.fileName());
    QCOMPARE(error, s("The report template \"%1\" cannot be read: it is not UTF-8 text.")
                        .arg(latin1.fileName()));
}

QTEST_MAIN(TestReportTemplate)
#include "tst_reporttemplate.moc"
