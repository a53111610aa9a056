// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report engine run on a real contact book to each destination, with the PDF read back
// as a reader would see it: every record, in order, with its fields, and contact data that
// looks like markup printed as it stands.

#include "ReportTestSupport.h"
#include "reports/PrinterService.h"
#include "reports/ReportEngine.h"
#include "reports/ReportPreview.h"
#include "store/StoreError.h"
#include "support/PersonFields.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"
#include "ui/Fonts.h"
#include "ui/MessageService.h"
#include "windowkit/Environment.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextLayout>

#include <cerrno>
#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Makes a row of twelve fields, addressed by the field constants, and fills four of them. The
// other eight stay null QStrings, not empty text or blanks, and the tests of missing values depend
// on that.
QStringList contact(const char* last, const char* first, const char* city, const char* ac)
{
    QStringList row(12);
    row[LName] = s(last);
    row[FName] = s(first);
    row[City] = s(city);
    row[AC] = s(ac);
    return row;
}

// A few contacts, stored out of order, with quotes, accents, markup and empty fields.
QList<QStringList> sampleBook()
{
    // O'Brien is the well-filled record: bothTemplatesToFile_data repeats these values as what
    // must show on its line, so a change here needs the same change there. The apostrophe and the
    // double quotes have to survive both the store and the PDF.
    QStringList obrien = contact("O'Brien", "Se\xc3\xa1n", "Dublin", "353");
    obrien[MI] = s("Q");
    obrien[Address] = s("12 \"Quoted\" Lane");
    obrien[State] = s("DU");
    obrien[Zip] = s("D02 X285");
    obrien[Email] = s("sean@example.ie");
    obrien[VPhone] = s("555-0102");
    obrien[DPhone] = s("555-0101");

    // Were these fields read as rich text, the tags would vanish and "&amp;" would shrink to "&".
    // The test therefore looks for the exact characters given here.
    QStringList markup = contact("Markup", "<b>x</b>", "Paris & Co", "331");
    markup[Address] = s("<i>not italic</i> &amp; 5");
    markup[Email] = s("<a href=\"x\">mail</a>");
    markup[VPhone] = s("555-0200");

    // No address and no state, so the city line has to come out as "Uppsala 752 36", with no comma
    // left over from the missing state.
    QStringList angstrom = contact("\xc3\x85ngstr\xc3\xb6m", "\xc3\x89mile", "Uppsala", "046");
    angstrom[Zip] = s("752 36");
    angstrom[Email] = s("emile@example.se");

    // The lower-case initial tests the sort: compared by character code, "adams" would come after
    // "Zimmer", while the report must put it first.
    QStringList adams = contact("adams", "Zoe", "Boston", "617");
    adams[Address] = s("1400 Massachusetts Avenue North, Apt 9"); // wraps in its column
    adams[State] = s("MA");
    adams[Zip] = s("02138");
    adams[VPhone] = s("555-1234");

    // Only the four fields of contact() are set; address, phones and e-mail remain null.
    const QStringList nulls = contact("Nulls", "Nora", "Oslo", "047");

    QStringList zimmer = contact("Zimmer", "Hans", "Bern", "041");
    zimmer[Email] = s("hans@example.ch");

    // The order differs from the sorted one (adams, Ångström, Markup, Nulls, O'Brien, Zimmer), so
    // a report that merely kept the stored order would fail.
    return {obrien, zimmer, markup, nulls, angstrom, adams};
}

// The positions of `needles` in `text`; -1 for one that is not there.
QList<qsizetype> positions(const QString& text, const QStringList& needles)
{
    // The result runs parallel to `needles`, so an index found here can be used in both lists.
    // Each entry is the first occurrence in the text.
    QList<qsizetype> out;
    for (const QString& n : needles)
        out.append(text.indexOf(n));
    return out;
}

// The first line that holds `needle`, or a null string when there is none. A check that something
// is absent from the line would pass on that null string, so establish first that the needle is in
// the text.
QString lineWith(const QString& text, const QString& needle)
{
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(needle))
            return line;
    }
    return {};
}

} // namespace

// Each test gets its own program directory, contact book, recording printer and environment from
// init(), runs an engine on them, and then reads what the printer and the message recorder have
// collected. Functions ending in _data fill the table of the test of the same name, which Qt Test
// runs once for each row.
class TestReportEngine final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bothTemplatesToFile_data();
    void bothTemplatesToFile();
    void cancelledSaveWritesNothing();
    void pdfIsProposedInTheOutputFolder();
    void manyRecordsFillNumberedPages();
    void longTextRunsOnOverPages();
    void emptyBook();
    void toPrinter();
    void noDefaultPrinter();
    void toWindow();
    void failuresAreToldAndNothingIsWritten_data();
    void failuresAreToldAndNothingIsWritten();
    void emojiAndWideScriptsPrint();
    void blankFieldsPrintAsEmpty();
    void previewKeepsThePrintedBaselines();

private:
    const Environment& env() const { return *m_env; }
    QString runToFile(const QString& templateName, const QString& outputName);
    void writeTemplate(const QString& name, const QByteArray& text);

    std::unique_ptr<TempProgramDir> m_dir;
    // Owned here, while the environment is given just the raw pointer, so the printer has to live
    // as long as engines run on that environment.
    std::unique_ptr<RecordingPrinter> m_printer;
    // One object serves all the tests, which is why init() clears it: a message left by one test
    // would otherwise fail the next one's check for silence.
    ScriptedMessages m_messages;
    // Declared last and so destroyed first, before the messages and the printer it was given.
    std::unique_ptr<TestEnvironment> m_env;
};

// Qt Test calls this before each test function and before each row of a data-driven one. A test
// can thus count on an empty book, the shipped templates and a printer that has recorded nothing
// yet.
void TestReportEngine::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_printer = std::make_unique<RecordingPrinter>(m_dir->path());
    m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
    // Entered under the interface type, so that the save questions and print jobs of reports run
    // on this environment end up in m_printer, where the tests inspect them.
    m_env->moduleServices.set<PrinterService>(m_printer.get());
    m_messages.clear();
    orThrow(createContactBook(m_dir->file(s("kinfile"))));
    QVERIFY(copyShippedTemplates(m_dir->path()));
}

// Runs after each test, failed ones included, so a preview left open by a test that stopped early
// does not leak into the next.
void TestReportEngine::cleanup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Deferred deletions are normally carried out by a running event loop. None is running here,
    // so they are delivered by hand before the check that no window is left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    // The directory goes last, once the windows working on its files are gone.
    m_dir.reset();
}

// A failing QVERIFY in here returns from this helper alone: the test is marked as failed but its
// function carries on. The file is flushed and closed as `f` leaves scope, before an engine reads
// it.
void TestReportEngine::writeTemplate(const QString& name, const QByteArray& text)
{
    QFile f(m_dir->file(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), text.size());
}

// Runs a template of the program directory to a file, the save question answered with
// `outputName`; the text of the PDF.
QString TestReportEngine::runToFile(const QString& templateName, const QString& outputName)
{
    const QString output = m_dir->file(outputName);
    // Queued before the engine runs, because the question is asked and answered within
    // setAction().
    m_printer->saveAnswers = {output};
    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(templateName));
    engine.setDestination(ReportEngine::ToFile);
    engine.setAction(1);
    // Messages are only logged here, which puts the reason for a missing PDF in the test output. A
    // test that needs a silent run must still check m_messages itself.
    if (!m_messages.shown().isEmpty())
        qWarning("%s", qPrintable(m_messages.texts().join(u'\n')));
    return pdfText(output);
}

// Each row names a shipped template, the title it must print and the texts that must all stand on
// one line of the extracted PDF. The phone report adds the area code and both phone numbers, the
// address report the street.
void TestReportEngine::bothTemplatesToFile_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("sampleFields"); // what must show on O'Brien's line

    QTest::newRow("mailaddr") << s("mailaddr.rpt") << s("Names and Addresses")
                              << QStringList{s("O'Brien, Se\xc3\xa1n Q"), s("12 \"Quoted\" Lane"),
                                             s("sean@example.ie")};
    QTest::newRow("phnemail") << s("phnemail.rpt") << s("Phone Numbers and E-mail")
                              << QStringList{s("O'Brien, Se\xc3\xa1n Q"), s("353"), s("555-0102"),
                                             s("555-0101"), s("sean@example.ie")};
}

void TestReportEngine::bothTemplatesToFile()
{
    QFETCH(QString, templateName);
    QFETCH(QString, title);
    QFETCH(QStringList, sampleFields);
    insertContacts(m_dir->databasePath(), sampleBook());

    const QString text = runToFile(templateName, s("out.pdf"));
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    // The proposal comes from the template's name, mailaddr.rpt giving mailaddr.pdf, whatever name
    // the question is then answered with.
    QCOMPARE(m_printer->proposals,
             QStringList{m_dir->file(QFileInfo(templateName).completeBaseName() + s(".pdf"))});
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains(title));
    QVERIFY(text.contains(s("Page 1 of 1")));

    // Sorted by last and then first name, letter case and accents aside.
    const QStringList order = {s("adams, Zoe"),
                               s("\xc3\x85ngstr\xc3\xb6m, \xc3\x89mile"),
                               s("Markup, <b>x</b>"),
                               s("Nulls, Nora"),
                               s("O'Brien, Se\xc3\xa1n Q"),
                               s("Zimmer, Hans")};
    const QList<qsizetype> at = positions(text, order);
    for (qsizetype i = 0; i < at.size(); ++i) {
        // A missing record has position -1 and is reported as missing before any order is
        // compared, so the two failures can be told apart.
        QVERIFY2(at[i] >= 0, qPrintable(order[i] + s(" missing from:\n") + text));
        if (i > 0)
            QVERIFY2(at[i] > at[i - 1], qPrintable(order[i] + s(" out of order")));
    }

    const QString obrien = lineWith(text, s("O'Brien"));
    for (const QString& field : sampleFields)
        QVERIFY2(obrien.contains(field), qPrintable(field + s(" not on: ") + obrien));

    // Markup is printed as the characters it is made of.
    QVERIFY(text.contains(s("<b>x</b>")));
    QVERIFY(text.contains(s("<a href=\"x\">mail</a>")));
    // Null fields are blank, without the commas that would join them.
    const QString nulls = lineWith(text, s("Nulls, Nora"));
    QVERIFY2(!nulls.contains(s("Nora ,")) && !nulls.trimmed().endsWith(u','), qPrintable(nulls));

    // The street and city checks apply to this template alone.
    if (templateName == s("mailaddr.rpt")) {
        QVERIFY(text.contains(s("<i>not italic</i> &amp; 5")));
        QVERIFY(text.contains(s("Paris & Co")));
        // No address and no state: the city line starts with the city.
        QVERIFY2(lineWith(text, s("Uppsala")).contains(QRegularExpression(s("\\sUppsala 752 36"))),
                 qPrintable(lineWith(text, s("Uppsala"))));
        // A long address is wrapped, not cut.
        QVERIFY(text.contains(s("1400 Massachusetts")));
        // The two ends of the address are looked for separately, because the line break may fall
        // anywhere between them.
        QVERIFY(text.contains(s("Apt 9")));
        // With a state present, the comma and the state stand between city and zip, the
        // counterpart of the Uppsala line above.
        QVERIFY(text.contains(s("Boston, MA 02138")));
    }
}

// No answer is queued in saveAnswers, which stands for the user cancelling the question.
// Cancelling is not a failure: printReport() still returns true, no message appears and no file is
// left under the proposed name.
void TestReportEngine::cancelledSaveWritesNothing()
{
    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(s("phnemail.rpt")));
    engine.setDestination(ReportEngine::ToFile);
    QVERIFY(engine.printReport());
    QCOMPARE(m_printer->proposals, QStringList{m_dir->file(s("phnemail.pdf"))});
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!QFile::exists(m_dir->file(s("phnemail.pdf"))));
}

// A program folder the user cannot write proposes the documents folder instead.
void TestReportEngine::pdfIsProposedInTheOutputFolder()
{
    // A copy in which only the output folder differs; the templates and the book are still taken
    // from the program directory.
    Environment elsewhere = env();
    elsewhere.outputDir = m_dir->file(s("Documents"));
    ReportEngine engine(elsewhere);
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(s("mailaddr.rpt")));
    engine.setDestination(ReportEngine::ToFile);
    QVERIFY(engine.printReport());
    // The folder comes from outputDir and the file name from the template. The question is
    // cancelled here too, so only the proposed path matters.
    QCOMPARE(m_printer->proposals, QStringList{m_dir->file(s("Documents/mailaddr.pdf"))});
}

void TestReportEngine::manyRecordsFillNumberedPages()
{
    QList<QStringList> rows;
    // Stored from 300 down to 1, so the rising order in the PDF can only come from the report's
    // sort. The numbers are padded to four digits because names sort as text: unpadded, Person10
    // would come before Person2.
    for (int i = 300; i >= 1; --i)
        rows.append(contact(qPrintable(QStringLiteral("Person%1").arg(i, 4, 10, QLatin1Char('0'))),
                            "Al", "Rome", "555"));
    insertContacts(m_dir->databasePath(), rows);

    const QString text = runToFile(s("mailaddr.rpt"), s("many.pdf"));
    QVERIFY(m_messages.shown().isEmpty());
    // The total is read from the first page's footer instead of being fixed here, since it depends
    // on fonts and page size.
    const QRegularExpressionMatch last = QRegularExpression(s("Page 1 of (\\d+)")).match(text);
    QVERIFY(last.hasMatch());
    const int pages = last.captured(1).toInt();
    // Three pages at least, so that there is one which is neither the first nor the last.
    QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
    // arg() replaces both markers with the same number, so five pages would need "Page 5 of 5".
    QVERIFY(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    // The title has to appear exactly once on each page, which shows that the heading is repeated.
    QCOMPARE(text.count(s("Names and Addresses")), pages);

    // Starting at -1 lets one comparison cover two faults. A record that is not found gives -1,
    // which is never greater than `previous`, and one out of order gives a smaller position.
    qsizetype previous = -1;
    for (int i = 1; i <= 300; ++i) {
        const qsizetype at =
            text.indexOf(QStringLiteral("Person%1, Al").arg(i, 4, 10, QLatin1Char('0')));
        QVERIFY2(at > previous, qPrintable(QString::number(i)));
        previous = at;
    }
}

void TestReportEngine::longTextRunsOnOverPages()
{
    QStringList notes;
    for (int i = 1; i <= 150; ++i)
        notes.append(QStringLiteral("note line %1").arg(i, 3, 10, QLatin1Char('0')));
    QStringList words;
    for (int i = 1; i <= 60; ++i)
        words.append(QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0')));
    QStringList row = contact("Long", "Lou", "Rome", "555");
    // The sixty words form one long paragraph to be wrapped; the notes after it are 150 short
    // lines parted by CR LF, enough to run over page ends.
    row[Comments] = words.join(u' ') + s("\r\n") + notes.join(s("\r\n"));
    insertContacts(m_dir->databasePath(), {contact("Before", "Bo", "Rome", "555"), row,
                                           contact("Zed", "After", "Rome", "555")});
    // Sorting by last name puts the long row between Before and Zed, so the test sees both how it
    // starts under another row and how a row follows it.
    writeTemplate(s("notes.rpt"), "Kinfile report 1\n"
                                  "title = Notes\n"
                                  "footer = | Page {page} of {pages} |\n"
                                  "sort = LName\n"
                                  "column = Who | 1 | {LName}\n"
                                  "column = Notes | 3 | {Comments}\n");

    const QString text = runToFile(s("notes.rpt"), s("notes.pdf"));
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    QVERIFY(text.contains(s("Page 3 of 3")));
    // The long row starts on the first page, under the one before it.
    QVERIFY(text.indexOf(s("note line 001")) < text.indexOf(s("Page 1 of 3")));
    // A paragraph wider than its column is wrapped at the blanks, every word kept.
    QVERIFY(lineWith(text, s("word01")).contains(s("word02")));
    // The paragraph is 419 characters long (sixty words of six and 59 blanks), so its first and
    // last words on one line would mean that it was not wrapped.
    QVERIFY(!lineWith(text, s("word01")).contains(s("word60")));
    // One rising chain of positions runs from Before through all words and notes to Zed. Text lost
    // or moved at a page break would make a position -1 or too small.
    qsizetype previous = text.indexOf(s("Before"));
    for (const QString& word : std::as_const(words)) {
        const qsizetype at = text.indexOf(word);
        QVERIFY2(at > previous, qPrintable(word));
        previous = at;
    }
    for (const QString& line : std::as_const(notes)) {
        const qsizetype at = text.indexOf(line);
        QVERIFY2(at > previous, qPrintable(line));
        previous = at;
    }
    QVERIFY(text.indexOf(s("Zed")) > previous);
}

// Uses the book just as init() created it. A report without records is still a full page with
// title and footer, and its one sentence takes the place of the rows.
void TestReportEngine::emptyBook()
{
    const QString text = runToFile(s("phnemail.rpt"), s("empty.pdf"));
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(text.contains(s("Phone Numbers and E-mail")));
    QVERIFY(text.contains(s("There are no contacts in the book.")));
    QVERIFY(text.contains(s("Page 1 of 1")));
}

void TestReportEngine::toPrinter()
{
    insertContacts(m_dir->databasePath(), sampleBook());
    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(s("mailaddr.rpt")));
    engine.setDestination(ReportEngine::ToPrinter);
    engine.setAction(1);
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    QCOMPARE(m_printer->printedFiles.size(), 1);
    // The job carries the title from the template, not the template's file name.
    QCOMPARE(m_printer->jobNames, QStringList{s("Names and Addresses")});
    const QString text = pdfText(m_printer->printedFiles.at(0));
    QVERIFY(text.indexOf(s("adams, Zoe")) >= 0);
    QVERIFY(text.indexOf(s("adams, Zoe")) < text.indexOf(s("Zimmer, Hans")));
    // Printing must not ask where to save.
    QVERIFY(m_printer->proposals.isEmpty());
}

// The printer's own sentence has to reach the user unchanged, as a critical message, and
// printReport() has to return false.
void TestReportEngine::noDefaultPrinter()
{
    m_printer->failWith = s("There is no default printer.");
    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(s("phnemail.rpt")));
    engine.setDestination(ReportEngine::ToPrinter);
    QVERIFY(!engine.printReport());
    QCOMPARE(m_messages.texts(), QStringList{s("There is no default printer.")});
    QCOMPARE(m_messages.shown().at(0).style, MessageStyle::Critical);
}

void TestReportEngine::toWindow()
{
    insertContacts(m_dir->databasePath(), sampleBook());
    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(s("mailaddr.rpt")));
    // No destination has been set, so this pins the window as the default.
    // previewKeepsThePrintedBaselines() relies on it.
    QCOMPARE(engine.destination(), ReportEngine::ToWindow);
    engine.setAction(1);
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));

    // A QPointer turns null when its object is destroyed, which the last check of this test needs;
    // a plain pointer would dangle there.
    QPointer<ReportPreview> preview = engine.lastPreview();
    QVERIFY(preview);
    QVERIFY(preview->isVisible());
    QCOMPARE(preview->windowTitle(), s("Kinfile: Names and Addresses"));
    // Waits with the event loop running, since the pages need not be laid out yet when setAction()
    // returns.
    QTRY_COMPARE(preview->pageCount(), 1);
    const qreal zoom = preview->view()->zoomFactor();
    preview->actZoomIn->trigger();
    QVERIFY(preview->view()->zoomFactor() > zoom);

    // Save as PDF from the preview asks where, proposing the template's name.
    m_printer->saveAnswers = {m_dir->file(s("from-preview.pdf"))};
    preview->actSavePdf->trigger();
    QCOMPARE(m_printer->proposals, QStringList{m_dir->file(s("mailaddr.pdf"))});
    QVERIFY(pdfText(m_dir->file(s("from-preview.pdf"))).contains(s("Markup, <b>x</b>")));

    preview->actPrint->trigger();
    QCOMPARE(m_printer->printedFiles.size(), 1);
    QVERIFY(pdfText(m_printer->printedFiles.at(0)).contains(s("Zimmer, Hans")));
    QVERIFY(m_messages.shown().isEmpty());

    preview->close();
    // Delivers the deletion that closing has left pending, so the check below can see that a
    // closed preview does not stay in memory.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(preview.isNull());
}

// The rows spread over the window, the printer and the file, so that a failure is shown to be told
// in the same way for each. Line numbers in the messages count from the "Kinfile report 1" line as
// 1.
void TestReportEngine::failuresAreToldAndNothingIsWritten_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QByteArray>("templateText"); // written to templateName when not empty
    QTest::addColumn<QString>("dataFile");        // relative to the program directory
    // A plain number and not the engine's constant, because one row passes 7, which none of them
    // stands for.
    QTest::addColumn<int>("destination");
    QTest::addColumn<QString>("message"); // %1: the program directory

    // The fourth line holds a known field before the unknown one, so the message must name Fax and
    // not simply the column's first field.
    const QByteArray fax = "Kinfile report 1\n"
                           "title = Faxes\n"
                           "sort = LName\n"
                           "column = Fax | 1 | {LName}: {Fax}\n";
    // The empty template text means that nothing is written, and gone.rpt is not among the shipped
    // templates. The mailaddr rows below leave the text empty to use the shipped one.
    QTest::newRow("missing template") << s("gone.rpt") << QByteArray() << s("kinfile.mdb") << 2
                                      << s("The report template \"%1/gone.rpt\" cannot be found.");
    QTest::newRow("unknown field") << s("fax.rpt") << fax << s("kinfile.mdb") << 2
                                   << s("The report template \"%1/fax.rpt\" has a fault on line 4: "
                                        "the table Person has no field named \"Fax\".");
    // The column is valid here, so the fault is found only if sort keys are checked against the
    // table as well.
    QTest::newRow("unknown sort field")
        << s("sort.rpt")
        << QByteArray("Kinfile report 1\ntitle = T\nsort = Surname\ncolumn = A | 1 | {LName}\n")
        << s("kinfile.mdb") << 0
        << s("The report template \"%1/sort.rpt\" has a fault on line 3: the table Person has no "
             "field named \"Surname\".");
    QTest::newRow("syntax fault")
        << s("bad.rpt") << QByteArray("Kinfile report 1\ntitle = T\ncolumn = A | wide | {LName}\n")
        << s("kinfile.mdb") << 1
        << s("The report template \"%1/bad.rpt\" has a fault on line 3: the width \"wide\" is "
             "not a number from 1 to 1000.");
    // The report's sentence, then the store's plain one; what the store found is in the details.
    QTest::newRow("missing book") << s("mailaddr.rpt") << QByteArray() << s("nobook.mdb") << 2
                                  << s("The report cannot read the contact book "
                                       "\"%1/nobook.mdb\".\nThe database file cannot be found.");
    // The answer to the save question lies in a folder that does not exist, so opening the file
    // fails with ENOENT. qt_error_string() supplies the system's own wording, which a fixed text
    // might not match.
    QTest::newRow("unwritable file")
        << s("mailaddr.rpt") << QByteArray() << s("kinfile.mdb") << 2
        << s("The file \"%1/no-such-folder/out.pdf\" cannot be written: ") +
               qt_error_string(ENOENT) + u'.';
    QTest::newRow("unknown destination")
        << s("mailaddr.rpt") << QByteArray() << s("kinfile.mdb") << 7
        << s("The report cannot go to destination 7: it goes to 0 (a window), 1 (the printer) or "
             "2 (a file).");
}

void TestReportEngine::failuresAreToldAndNothingIsWritten()
{
    QFETCH(QString, templateName);
    QFETCH(QByteArray, templateText);
    QFETCH(QString, dataFile);
    QFETCH(int, destination);
    QFETCH(QString, message);
    if (!templateText.isEmpty())
        writeTemplate(templateName, templateText);
    insertContacts(m_dir->databasePath(), sampleBook());
    // Queued for all rows: as the folder does not exist, even a row that gets as far as the save
    // question cannot leave a PDF behind.
    m_printer->saveAnswers = {m_dir->file(s("no-such-folder/out.pdf"))};

    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->file(dataFile));
    engine.setReportFileName(m_dir->file(templateName));
    engine.setDestination(static_cast<qint16>(destination));
    QVERIFY(!engine.printReport());

    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().at(0).style, MessageStyle::Critical);
    // The destination message has no %1. replace() simply leaves such a text alone, where arg()
    // would warn about a missing marker.
    QCOMPARE(m_messages.shown().at(0).text, QString(message).replace(s("%1"), m_dir->path()));
    QCOMPARE(engine.lastErrorString(), m_messages.shown().at(0).text);
    if (QTest::currentDataTag() == QByteArray("missing book"))
        QCOMPARE(m_messages.shown().at(0).details,
                 StoreError(StoreErrorNumber::FileNotFound, m_dir->file(dataFile)).detail());
    QVERIFY(m_printer->printedFiles.isEmpty());
    QVERIFY(!engine.lastPreview());
    // Looking for a missing book must not bring an empty one into being under its name.
    QVERIFY(!QFile::exists(m_dir->file(s("nobook.mdb"))));
}

namespace {

// The dark dots of a PDF's first page rendered in grey at 150 dots an inch; -1 when it cannot
// be rendered.
qint64 inkOnFirstPage(const QString& pdf)
{
    QProcess p;
    // Given no output name, pdftoppm writes the image to standard output. The -f and -l options
    // hold it to page one, so the output is a single PGM image.
    p.start(s("pdftoppm"), {s("-gray"), s("-r"), s("150"), s("-f"), s("1"), s("-l"), s("1"), pdf});
    // waitForFinished() is also false when the program cannot be started. Callers must therefore
    // check that their base value is above zero before they compare with it.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    QImage page;
    if (!page.loadFromData(p.readAllStandardOutput(), "PGM"))
        return -1;
    page = page.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < page.height(); ++y) {
        // Fetched row by row because the rows of a QImage are padded and do not follow each other
        // directly in memory.
        const uchar* line = page.constScanLine(y);
        for (int x = 0; x < page.width(); ++x)
            dark += line[x] < 128;
    }
    return dark;
}

} // namespace

// Emoji that only a colour font holds print in outline (the test's desktop prefers the colour
// font, as desktops with one do), and wide scripts print beside digits.
void TestReportEngine::emojiAndWideScriptsPrint()
{
    writeTemplate(s("names.rpt"), "Kinfile report 1\ntitle = Names\ncolumn = Name | 1 | {LName}\n");
    // Prints a book whose only contact has the given last name and counts the dots. The book is
    // removed and created anew on each call, so two results differ by the name alone.
    auto inkFor = [&](const QString& name) -> qint64 {
        QStringList row = contact("", "Pat", "Rome", "212");
        row[LName] = name;
        QFile::remove(m_dir->databasePath());
        orThrow(createContactBook(m_dir->file(s("kinfile"))));
        insertContacts(m_dir->databasePath(), {row});
        runToFile(s("names.rpt"), s("names.pdf"));
        return inkOnFirstPage(m_dir->file(s("names.pdf")));
    };
    // Both names start with the same full stop, so whatever the second page has beyond the first
    // is the ink of its four emoji. Emoji printed as nothing would leave the counts about equal.
    const qint64 blank = inkFor(s("."));
    const qint64 emoji =
        inkFor(s(".\xf0\x9f\x8e\x89\xf0\x9f\x8f\xa0\xf0\x9f\x8d\x95\xf0\x9f\x91\x8d"));
    QVERIFY(blank > 0);
    QVERIFY2(emoji > blank + 50,
             qPrintable(s("ink %1 with emoji, %2 without").arg(emoji).arg(blank)));

    // The current-record printout's lines as well.
    auto printed = [&](const QString& line) -> qint64 {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir->file(s("lines.pdf")));
        if (!paintLines({s("LName: ") + line}, printer))
            return -1;
        return inkOnFirstPage(m_dir->file(s("lines.pdf")));
    };
    // The empty line still prints its "LName: " label, which makes it the base for the line with
    // emoji.
    const qint64 plainLine = printed(QString());
    QVERIFY(plainLine > 0);
    QVERIFY(printed(s("\xf0\x9f\x8e\x89\xf0\x9f\x8f\xa0\xf0\x9f\x8d\x95\xf0\x9f\x91\x8d")) >
            plainLine + 50);

    // Chinese, Japanese and Korean in the text of the page, in order with the digits.
    QStringList tokyo = contact("\xe6\x9d\xb1\xe4\xba\xac", "\xe3\x81\x8b\xe3\x81\xaa",
                                "\xec\x84\x9c\xec\x9a\xb8", "813");
    // The digits between the scripts make a wrong order visible: a swapped or dropped run would
    // break the one string searched for below.
    tokyo[Address] =
        s("12 \xe6\x9d\xb1\xe4\xba\xac 34 \xec\x84\x9c\xec\x9a\xb8 56 \xe3\x81\x8b 78");
    // The book still holds the last emoji contact from inkFor(), so the checks look for this
    // contact's texts anywhere in the report.
    insertContacts(m_dir->databasePath(), {tokyo});
    const QString text = runToFile(s("mailaddr.rpt"), s("out.pdf"));
    QVERIFY2(text.contains(
                 s("12 \xe6\x9d\xb1\xe4\xba\xac 34 \xec\x84\x9c\xec\x9a\xb8 56 \xe3\x81\x8b 78")),
             qPrintable(text));
    QVERIFY2(text.contains(s("\xe6\x9d\xb1\xe4\xba\xac, \xe3\x81\x8b\xe3\x81\xaa")),
             qPrintable(text));
}

// Fields of blanks only, as saving leaves in empty key fields, are no values.
void TestReportEngine::blankFieldsPrintAsEmpty()
{
    // All twelve fields start as a single blank; the city gets two, so blanks of more than one
    // length are covered.
    QStringList blanks(12, s(" "));
    blanks[LName] = s("Spacey");
    blanks[FName] = s("Sam");
    blanks[City] = s("  ");
    // A tab as the first name checks that other white space counts as blank too.
    QStringList tabbed = contact("Tabby", "\t", "Turin", "039");
    insertContacts(m_dir->databasePath(), {blanks, tabbed});
    const QString text = runToFile(s("mailaddr.rpt"), s("out.pdf"));
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    const QStringList lines = text.split(u'\n');
    // A line of nothing but a comma would be a city line whose parts were taken for values and
    // joined.
    for (const QString& line : lines)
        QVERIFY2(line.trimmed() != s(","), qPrintable(text));
    const QString spacey = lineWith(text, s("Spacey, Sam"));
    // The one comma allowed is that of "Spacey, Sam"; a second would come from joining blank
    // fields.
    QCOMPARE(spacey.count(u','), 1);
    const qsizetype at = lines.indexOf(spacey);
    // The next row follows at once: no empty line of the postal address in between.
    QVERIFY2(lines.value(at + 1).contains(s("Tabby")), qPrintable(text));
    QVERIFY2(lineWith(text, s("Tabby")).trimmed().startsWith(s("Tabby   ")) ||
                 !lineWith(text, s("Tabby")).contains(s("Tabby,")),
             qPrintable(text));
}

namespace {

// A word of a line of rendered text: where its ink ends on the left, the right and below.
struct InkWord
{
    int left = 0;
    int right = 0;
    // Rows count downwards, so the greatest row number is the lowest dot. All three values are
    // inclusive and relative to the cropped page.
    int bottom = 0;
};

// The words of each line of text on the white page of `image` (a preview grab or a rendered
// PDF page), lines top to bottom. Ink is any dot darker than mid grey; a word ends at a gap
// wider than a third of its line's height, and a line at a gap of more than three rows (the
// parts of a Hangul syllable stay one line).
QList<QList<InkWord>> inkLines(const QImage& picture)
{
    QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    // Grows to the smallest rectangle around all pure white dots. This finds the page in a preview
    // grab as long as the surroundings are not pure white themselves.
    QRect page;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            if (row[x] == 255)
                page |= QRect(x, y, 1, 1);
        }
    }
    // Two dots are cut from each side so that the page's edge is not taken for ink.
    image = image.copy(page.adjusted(2, 2, -2, -2));
    auto ink = [&](int x, int y) { return image.constScanLine(y)[x] < 128; };
    // Worked out once for each row, stopping at its first dark dot, and then used to split the
    // page into lines.
    std::vector<bool> inkedRow(static_cast<std::size_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width() && !inkedRow[std::size_t(y)]; ++x)
            inkedRow[std::size_t(y)] = ink(x, y);
    }
    QList<QList<InkWord>> lines;
    int y = 0;
    while (y < image.height()) {
        while (y < image.height() && !inkedRow[std::size_t(y)])
            ++y;
        if (y >= image.height())
            break;
        const int top = y;
        int last = y;
        // `last` is the latest inked row. With it at 10, rows 11 to 13 are still examined and an
        // inked one carries the line on; at row 14 the loop ends.
        while (y < image.height() && y - last <= 3) {
            if (inkedRow[std::size_t(y)])
                last = y;
            ++y;
        }
        const int bottom = last;
        const int gap = (bottom - top + 1) / 3;
        QList<InkWord> words;
        int lastInk = -gap - 1;
        for (int x = 0; x < image.width(); ++x) {
            // The rows are scanned downwards, so the last hit is the column's lowest dot; -1 marks
            // a column without ink.
            int low = -1;
            for (int yy = top; yy <= bottom; ++yy) {
                if (ink(x, yy))
                    low = yy;
            }
            if (low < 0)
                continue;
            if (words.isEmpty() || x - lastInk > gap)
                words.append(InkWord{x, x, low});
            words.last().right = x;
            words.last().bottom = std::max(words.last().bottom, low);
            lastInk = x;
        }
        lines.append(words);
    }
    return lines;
}

// The line with the most words: the one contact's line of the test's report.
QList<InkWord> busiestLine(const QImage& image)
{
    // On a tie the upper line wins, and a page without ink gives an empty list.
    QList<InkWord> busiest;
    for (const QList<InkWord>& line : inkLines(image)) {
        if (line.size() > busiest.size())
            busiest = line;
    }
    return busiest;
}

QString describe(const QList<InkWord>& words)
{
    QStringList parts;
    for (const InkWord& w : words)
        parts.append(s("%1..%2 bottom %3").arg(w.left).arg(w.right).arg(w.bottom));
    return parts.join(s(", "));
}

} // namespace

// The preview draws Chinese, Japanese and Korean on the baseline of the digits beside them,
// as the printed page does, where the face that holds those characters has a taller ascent
// than the report's own (Noto CJK beside Liberation Sans).
void TestReportEngine::previewKeepsThePrintedBaselines()
{
    // Seven groups, four of digits and three of characters, parted by double blanks. The blanks
    // have to be wider than a third of the line's height for inkLines() to see seven words.
    const QString line =
        s("1111  \xe7\x8e\x8b\xe5\xb0\x8f\xe6\x98\x8e  1111  "
          "\xe5\xb1\xb1\xe7\x94\xb0  11  \xea\xb9\x80\xec\xb2\xa0\xec\x88\x98  11");
    {
        // Checks the machine before the preview: the line is shaped in the report's font, and each
        // glyph run tells which face really supplied its characters. Dividing the ascent by the
        // pixel size makes the faces comparable. Without a tall face the comparison below would
        // prove nothing, so the test fails here instead.
        QFont body = forPrint(arial(10));
        QTextLayout layout(line, body);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        qreal tallest = 0;
        for (const QGlyphRun& run : layout.glyphRuns())
            tallest = std::max(tallest, run.rawFont().ascent() / run.rawFont().pixelSize());
        QVERIFY2(tallest > 1.05, "no CJK face with a tall ascent (fonts-noto-cjk) is installed");
    }
    writeTemplate(s("line.rpt"),
                  "Kinfile report 1\ntitle = Line\ncolumn = Address | 1 | {Address}\n");
    QStringList row = contact("Lee", "Ann", "Seoul", "822");
    row[Address] = line;
    insertContacts(m_dir->databasePath(), {row});

    ReportEngine engine(env());
    engine.setDataFiles(0, m_dir->databasePath());
    engine.setReportFileName(m_dir->file(s("line.rpt")));
    engine.setAction(1);
    QPointer<ReportPreview> preview = engine.lastPreview();
    QVERIFY(preview);
    QTRY_COMPARE(preview->pageCount(), 1);
    const qreal zoom = 2;
    // A mode that fits the page to the window would change the factor again at the resize below.
    preview->view()->setZoomMode(QPrintPreviewWidget::CustomZoom);
    preview->view()->setZoomFactor(zoom);
    // grab() captures only what the widget shows, so the window is made large enough to bring the
    // contact's line into view.
    preview->resize(1800, 2400);
    // Lets the resize and the repainting it causes take place before the picture is taken.
    QTest::qWait(50);
    const QList<InkWord> shown = busiestLine(preview->view()->grab().toImage());

    m_printer->saveAnswers = {m_dir->file(s("line.pdf"))};
    // Saved from the same preview, so both pictures show one and the same report.
    preview->actSavePdf->trigger();
    QProcess render;
    // The page is rendered at the preview's scale: at 96 logical dots an inch, zoom 2 asks for
    // 192. Without equal scales the offsets compared below would not be in the same unit.
    render.start(s("pdftoppm"),
                 {s("-gray"), s("-r"), QString::number(qRound(zoom * preview->logicalDpiX())),
                  s("-f"), s("1"), s("-l"), s("1"), m_dir->file(s("line.pdf"))});
    QVERIFY(render.waitForFinished(60000) && render.exitCode() == 0);
    QImage page;
    QVERIFY(page.loadFromData(render.readAllStandardOutput(), "PGM"));
    const QList<InkWord> printed = busiestLine(page);

    const QString both = s("preview: %1\nprinted: %2").arg(describe(shown), describe(printed));
    // Checked first, because the loop below indexes both lists by the same `k`.
    QCOMPARE(printed.size(), 7);
    QVERIFY2(shown.size() == printed.size(), qPrintable(both));
    // Each word's foot against the first run of digits, on screen and on paper.
    for (qsizetype k = 1; k < printed.size(); ++k) {
        // Offsets from the first digits are compared, not rows, since the two pictures are cropped
        // differently. Digits ending at row 40 and a word at 43 on screen match 60 and 63 on
        // paper: both are 3 lower.
        const int onScreen = shown.at(k).bottom - shown.at(0).bottom;
        const int onPaper = printed.at(k).bottom - printed.at(0).bottom;
        // One dot is allowed for rounding, as the two pictures come from different renderers.
        QVERIFY2(std::abs(onScreen - onPaper) <= 1, qPrintable(both));
    }
}

// A desktop whose emoji come from a colour font first: the case in which print needs a face
// of its own for them. Its Chinese, Japanese and Korean come from Noto CJK, whose ascent is
// well above the report face's (WenQuanYi's is nearly the same).
int main(int argc, char** argv)
{
    // Declared before the application and so removed after it: the configuration file stays in
    // place for as long as fonts can be looked up.
    QTemporaryDir fonts;
    QFile conf(fonts.filePath(QStringLiteral("fonts.conf")));
    if (fonts.isValid() && conf.open(QIODevice::WriteOnly)) {
        // The system's configuration is included first and then adjusted, so the installed fonts
        // stay available apart from the rejected ones.
        conf.write(
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig>\n<include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
            "<alias binding=\"strong\"><family>sans-serif</family>"
            "<prefer><family>Noto Color Emoji</family></prefer></alias>\n"
            "<selectfont><rejectfont><glob>*/wqy/*</glob></rejectfont></selectfont>\n"
            "</fontconfig>\n");
        conf.close();
        // Has to be set before the QApplication exists, because fontconfig reads the variable when
        // it loads its configuration. If the file cannot be written, the tests run with the
        // desktop's own settings.
        qputenv("FONTCONFIG_FILE", QFile::encodeName(conf.fileName()));
    }
    QApplication app(argc, argv);
    TestReportEngine test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_reportengine.moc"
