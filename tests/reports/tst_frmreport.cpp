// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The report dialog opened from the contact window's File menu, as a user drives it: its
// layout, the current-record printout through a recording printer, and the templates run
// from it to a window and a file.

#include "ReportTestSupport.h"
#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "reports/PrinterService.h"
#include "reports/ReportPreview.h"
#include "reports/frmReport.h"
#include "shell/Shell.h"
#include "store/Database.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"
#include "ui/MessageService.h"
#include "windowkit/Environment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Builds one row in the book's column order; columns not set here stay empty. The two phones go in
// crosswise to the parameter order: dphone to column 9, vphone to column 10. The contact window
// shows them the other way round, so a vphone of 555-1111 is expected in slot 9 by
// printsTheSlotsAsShown.
QStringList contact(const char* last, const char* first, const char* vphone, const char* dphone)
{
    QStringList row(12);
    row[0] = s(first);
    row[2] = s(last);
    row[4] = s("Rome");
    row[8] = s("555");
    row[9] = s(dphone);
    row[10] = s(vphone);
    // The break is stored as CR LF, while the printout is expected to hold a bare LF, so this
    // value also covers the conversion on the way to the window.
    row[11] = s("line one\r\nline two");
    return row;
}

// Searches the application's top-level windows, because the dialog hands out no pointer to the
// preview it opens. Hidden ones are passed over, since a closed preview can stay in that list
// until it is deleted. Returns null when none is visible, so callers check before use.
ReportPreview* openPreview()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<ReportPreview*>(w); p && p->isVisible())
            return p;
    }
    return nullptr;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and again for each data row, so no
// test sees another's book, windows or printer. A test normally calls start() first, checks its
// result for null, then clicks through the dialog and compares what m_printer and m_messages
// recorded.
class TestFrmReport final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layout();
    void openedOnceAndClosedByDone();
    void printsTheSlotsAsShown();
    void twoPressesTwoPrintouts();
    void emptyBook_data();
    void emptyBook();
    void printerFailureIsTold();
    void refusedJobIsTold();
    void realQueueUnreachable();
    void contactWindowClosed();
    void unreadableBookHasNoRecord();
    void enterPressesTheFocusedButton();
    void templatesFromTheDialog();
    void realPrinterWithoutDefault();

private:
    // Returns null when any step of the start fails. With readable false the rows are ignored and
    // a file that is no database takes the book's place.
    frmReport* start(const QList<QStringList>& rows, bool readable = true);
    QList<QStringList> expectedLines() const;

    // The later members lean on the earlier ones: the printer writes its PDFs into the directory,
    // the environment holds a plain pointer to the printer and is built with the messages, and the
    // shell is built on the environment. Taking them down must therefore begin with the shell.
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<RecordingPrinter> m_printer;
    ScriptedMessages m_messages;
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<Shell> m_shell;
};

void TestFrmReport::initTestCase()
{
    // The print system this run talks to: none, whatever the machine has.
    qputenv("CUPS_SERVER", QDir::temp().filePath(s("kinfile-no-such-cups.sock")).toLocal8Bit());
}

// The directory comes first because both the templates and the printer need its path. m_messages
// is a plain member that lives through the whole run, so it has to be emptied here, or a message
// from one test would be counted in the next.
void TestFrmReport::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(copyShippedTemplates(m_dir->path()));
    m_printer = std::make_unique<RecordingPrinter>(m_dir->path());
    m_messages.clear();
}

void TestFrmReport::cleanup()
{
    // The shell goes while the printer and the directory still exist, as its windows may use both.
    // Resetting the printer first would leave the environment's pointer to it dangling under live
    // windows.
    m_shell.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    // Windows that delete themselves on closing do so through a deferred-delete event. No event
    // loop runs at this point to deliver it, so it is sent by hand; otherwise the check below
    // would still find them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    m_printer.reset();
    m_dir.reset();
}

// Start-up on a book of these rows, then File, Print Reports...
frmReport* TestFrmReport::start(const QList<QStringList>& rows, bool readable)
{
    if (readable) {
        orThrow(createContactBook(m_dir->file(s("kinfile"))));
        insertContacts(m_dir->databasePath(), rows);
    } else {
        // The file exists and has a plausible size, but 8192 letters x are not a database. This
        // gives a book that is present and cannot be read, which is a different case from a
        // missing or an empty one.
        QFile garbage(m_dir->databasePath());
        if (!garbage.open(QIODevice::WriteOnly) || garbage.write(QByteArray(8192, 'x')) != 8192)
            return nullptr;
    }
    m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
    // The recording printer has to be registered before the shell is built and run, so that the
    // dialog's printouts reach it and not a real printer. The environment gets a bare pointer;
    // m_printer keeps the ownership.
    m_env->moduleServices.set<PrinterService>(m_printer.get());
    m_shell = std::make_unique<Shell>(*m_env);
    if (!m_shell->Main())
        return nullptr;
    frmKinfile* contacts = m_shell->contactWindow();
    QApplication::setActiveWindow(contacts); // the activation that fills FieldNames
    // A disabled menu item counts as a failed start, so the fault shows up here and not as a
    // dialog that is mysteriously missing.
    if (!menuItem(contacts, "mnuFileRpt")->isEnabled())
        return nullptr;
    menuItem(contacts, "mnuFileRpt")->trigger();
    // The cast gives null both when no window of that name is registered and when it is of another
    // type, so the caller needs only one check.
    return qobject_cast<frmReport*>(m_shell->windows().find(s("frmReport")));
}

// Each place and size in pixels at 96 dpi: the dialog's figures in twips divided by 15 (every
// one of them divides).
void TestFrmReport::layout()
{
    frmReport* report = start({});
    QVERIFY(report);
    QVERIFY(report->isVisible());
    QCOMPARE(report->windowTitle(), s("Kinfile: Print Reports"));
    QCOMPARE(report->size(), QSize(446, 268)); // 6690 x 4020
    const Qt::WindowFlags flags = report->windowFlags();
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes would fix the dialog's size; that they differ keeps it
    // resizable.
    QVERIFY(report->minimumSize() != report->maximumSize());

    QCOMPARE(report->fraRptType->title(), s("Select Report "));
    QCOMPARE(report->fraDest->title(), s("Print To..."));
    const QStringList types = {s("Current Record to Printer"), s("Names and Addresses"),
                               s("Phone Numbers and E-mail Info")};
    const QStringList dests = {s("A Window"), s("A Printer"), s("A File")};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(report->optRptType[i]->text(), types[i]);
        QCOMPARE(report->optRptType[i]->parentWidget(), report->fraRptType);
        QVERIFY(!report->optRptType[i]->isChecked());
        QCOMPARE(report->optRptDest[i]->text(), dests[i]);
        QCOMPARE(report->optRptDest[i]->parentWidget(), report->fraDest);
        QVERIFY(!report->optRptDest[i]->isChecked());
    }

    // The option buttons' places are within their frames. A button may be wider than given,
    // so that its caption can be read whole, but stays inside its frame.
    struct Place
    {
        QWidget* widget;
        QRect rect;
        bool mayWiden;
    };
    const Place places[] = {
        {report->fraRptType, {24, 8, 217, 105}, false},   // 360, 120; 3255 x 1575
        {report->optRptType[0], {16, 24, 153, 17}, true}, // 240, 360; 2295 x 255
        {report->optRptType[1], {16, 48, 137, 25}, true}, // 240, 720; 2055 x 375
        {report->optRptType[2], {16, 80, 177, 17}, true}, // 240, 1200; 2655 x 255
        {report->fraDest, {24, 136, 129, 105}, false},    // 360, 2040; 1935 x 1575
        {report->optRptDest[0], {16, 24, 89, 17}, true},  // 240, 360; 1335 x 255
        {report->optRptDest[1], {16, 48, 65, 17}, true},  // 240, 720; 975 x 255
        {report->optRptDest[2], {16, 72, 65, 17}, true},  // 240, 1080; 975 x 255
        {report->lblHelp, {264, 40, 137, 57}, false},     // 3960, 600; 2055 x 855
        {report->cmdOK, {296, 136, 81, 33}, false},       // 4440, 2040; 1215 x 495
        {report->cmdCancel, {296, 208, 81, 33}, false},   // 4440, 3120; 1215 x 495
    };
    // Corner and height must match exactly for every widget; only the width has leeway. The first
    // report option, for example, starts at x 16 in a frame 217 wide, so it may grow from 153 to
    // at most 201 pixels, less whatever the frame's own border takes.
    for (const Place& place : places) {
        const QRect at = place.widget->geometry();
        const QString seen = s("%1 at %2,%3 %4 x %5")
                                 .arg(place.widget->objectName())
                                 .arg(at.x())
                                 .arg(at.y())
                                 .arg(at.width())
                                 .arg(at.height());
        QVERIFY2(at.topLeft() == place.rect.topLeft() && at.height() == place.rect.height(),
                 qPrintable(seen));
        if (place.mayWiden) {
            QVERIFY2(at.width() >= place.rect.width(), qPrintable(seen));
            // geometry() is given in the parent's coordinates, the same ones contentsRect() uses,
            // so the two can be compared without mapping.
            QVERIFY2(place.widget->parentWidget()->contentsRect().contains(at), qPrintable(seen));
        } else {
            QVERIFY2(at.width() == place.rect.width(), qPrintable(seen));
        }
    }
    // Every caption can be read whole at the sizes it has.
    for (QRadioButton* option :
         {report->optRptType[0], report->optRptType[1], report->optRptType[2],
          report->optRptDest[0], report->optRptDest[1], report->optRptDest[2]})
        QVERIFY2(option->sizeHint().width() <= option->width(), qPrintable(option->text()));
    QCOMPARE(report->lblHelp->text(),
             s("Select what you wish to print, and where you want it to be "
               "printed. Then click OK."));
    QVERIFY(report->lblHelp->wordWrap());
    QCOMPARE(report->cmdOK->text(), s("OK"));
    QCOMPARE(report->cmdCancel->text(), s("Done"));
    // In a Qt dialog an autoDefault button can become the default and take Enter pressed
    // elsewhere. Both properties must stay off, for enterPressesTheFocusedButton relies on Enter
    // acting on the focused button alone.
    QVERIFY(!report->cmdOK->isDefault() && !report->cmdOK->autoDefault());
    QVERIFY(!report->cmdCancel->isDefault() && !report->cmdCancel->autoDefault());
    QCOMPARE(report->focusWidget(), report->cmdOK);

    QCOMPARE(report->AddressReportPath, m_dir->file(s("mailaddr.rpt")));
    QCOMPARE(report->PhoneReportPath, m_dir->file(s("phnemail.rpt")));

    // The choices follow the option buttons, clicked or set from code.
    QTest::mouseClick(report->optRptType[2], Qt::LeftButton);
    QCOMPARE(report->ReportType, 2);
    report->optRptDest[1]->setChecked(true);
    // setChecked() emits no clicked signal, so this passes only if the dialog follows the change
    // of state and not the click.
    QCOMPARE(report->ReportDestination, 1);
    report->optRptType[0]->setChecked(true);
    QCOMPARE(report->ReportType, 0);
    QVERIFY(!report->optRptType[2]->isChecked());
}

void TestFrmReport::openedOnceAndClosedByDone()
{
    // A guarded pointer, because the dialog is deleted during the test and a plain pointer could
    // not show that.
    QPointer<frmReport> report = start({});
    QVERIFY(report);
    report->optRptDest[2]->setChecked(true);
    menuItem(m_shell->contactWindow(), "mnuFileRpt")->trigger();
    // Choosing the menu item again must bring back the same dialog. The option set before it is
    // still checked, which shows that the dialog was neither rebuilt nor reset.
    QCOMPARE(m_shell->windows().find(s("frmReport")), report.data());
    QVERIFY(report->optRptDest[2]->isChecked());

    QTest::mouseClick(report->cmdCancel, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(report.isNull());
    QVERIFY(m_shell->contactWindow()->isVisible());

    // Opened again: nothing chosen, and the choices start again from 0 and 0.
    menuItem(m_shell->contactWindow(), "mnuFileRpt")->trigger();
    auto* again = qobject_cast<frmReport*>(m_shell->windows().find(s("frmReport")));
    QVERIFY(again && again->isVisible());
    QVERIFY(!again->optRptDest[2]->isChecked());
    // No option button is checked now, yet both numbers are 0, so an untouched dialog acts as
    // current record for the type and a window for the destination.
    QCOMPARE(again->ReportType, 0);
    QCOMPARE(again->ReportDestination, 0);
}

// The twelve lines the printout must hold for what the contact window shows now.
QList<QStringList> TestFrmReport::expectedLines() const
{
    // Built from what the window shows at the moment of the call, so call it before moving to
    // another contact. Each line is name, colon, blank and value: slot 2 named LName and showing
    // Ash gives "LName: Ash". The result is a list holding one document, ready to compare with the
    // printer's jobs.
    QStringList lines;
    for (int i = 0; i < 12; ++i)
        lines.append(m_shell->state().FieldNames[static_cast<std::size_t>(i)] + s(": ") +
                     m_shell->contactWindow()->slotText(i));
    return {lines};
}

void TestFrmReport::printsTheSlotsAsShown()
{
    frmReport* report = start({contact("Ash", "Ann", "555-1111", "555-2222")});
    QVERIFY(report);
    frmKinfile* contacts = m_shell->contactWindow();
    QCOMPARE(m_shell->state().FieldNames[2], s("LName"));
    // An edit that is not saved yet is printed as typed.
    static_cast<QLineEdit*>(contacts->txtFields[0])->setText(s("Edited"));

    // A file chosen as destination plays no part in the current-record printout.
    report->optRptDest[2]->setChecked(true);
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    QVERIFY(m_printer->proposals.isEmpty());
    QCOMPARE(m_printer->jobs, expectedLines());
    const QStringList& job = m_printer->jobs.at(0);
    QCOMPARE(job.at(0), m_shell->state().FieldNames[0] + s(": Edited"));
    QCOMPARE(job.at(2), s("LName: Ash"));
    // Slots 9 and 10 carry their own FieldNames entries.
    QCOMPARE(job.at(9), m_shell->state().FieldNames[9] + s(": 555-1111"));
    QCOMPARE(job.at(10), m_shell->state().FieldNames[10] + s(": 555-2222"));
    QCOMPARE(job.at(11), m_shell->state().FieldNames[11] + s(": line one\nline two"));
    QVERIFY(report->isVisible());

    // What reached the printer: one document, the lines in order.
    QCOMPARE(m_printer->printedFiles.size(), 1);
    const QString printed = pdfText(m_printer->printedFiles.at(0));
    // Starting at -1 lets the first line match at position 0. A line that is not found also gives
    // -1, which is never greater than previous, so this one comparison catches missing lines as
    // well as lines out of order.
    qsizetype previous = -1;
    for (const QString& line : job) {
        // Only the first line of a multi-line value is searched for, as the page layout may indent
        // what follows. Trimming drops the blank that ends a line with an empty value, which the
        // text read back from the PDF need not keep.
        const QString first = line.section(u'\n', 0, 0);
        const qsizetype at = printed.indexOf(first.trimmed());
        QVERIFY2(at > previous, qPrintable(first + s(" in:\n") + printed));
        previous = at;
    }
}

void TestFrmReport::twoPressesTwoPrintouts()
{
    frmReport* report = start({contact("Ash", "Ann", "", ""), contact("Birch", "Bea", "", "")});
    QVERIFY(report);
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    // The user moves on in the contact window between the two presses.
    auto* next = m_shell->contactWindow()->Data1->findChild<QToolButton*>(s("next"));
    QVERIFY(next);
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(m_shell->contactWindow()->slotText(2), s("Birch"));
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);

    QCOMPARE(m_printer->jobs.size(), 2);
    // Twelve lines in the first job and an exact match for the second show that the line buffer is
    // emptied between presses; lines left over would make the second document 24 long.
    QCOMPARE(m_printer->jobs.at(0).size(), 12);
    QCOMPARE(m_printer->jobs.at(0).at(2), s("LName: Ash"));
    QCOMPARE(m_printer->jobs.at(1), expectedLines().at(0));
    QCOMPARE(m_printer->printedFiles.size(), 2);
    QVERIFY(m_messages.shown().isEmpty());
}

// An empty book, or one emptied by another program and read again with Refresh, shows no
// contact: the printer gets nothing, and the user is told there is no record to print.
void TestFrmReport::emptyBook_data()
{
    QTest::addColumn<bool>("emptiedElsewhere");
    QTest::newRow("empty from the start") << false;
    QTest::newRow("emptied by another program") << true;
}

void TestFrmReport::emptyBook()
{
    QFETCH(bool, emptiedElsewhere);
    frmReport* report = start(emptiedElsewhere ? QList<QStringList>{contact("Ash", "Ann", "", "")}
                                               : QList<QStringList>{});
    QVERIFY(report);
    if (emptiedElsewhere) {
        {
            // The inner block ends this second connection before Refresh is clicked, so the
            // contact window reads the book with the other program already gone.
            auto db = orThrow(Database::open(m_dir->databasePath()));
            db->execute(s("DELETE FROM Person"));
        }
        m_shell->contactWindow()->cmdRefresh->click();
    }
    // The names are filled in even without a contact. The refusal below must therefore come from
    // there being no record, not from missing names.
    for (int i = 0; i < 12; ++i)
        QVERIFY(!m_shell->state().FieldNames[static_cast<std::size_t>(i)].isEmpty());
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QVERIFY(m_printer->jobs.isEmpty());
    QCOMPARE(m_messages.texts(),
             QStringList{s("There is no current record to print: the contact window shows no "
                           "contact.")});
    QVERIFY(report->isVisible());
}

void TestFrmReport::printerFailureIsTold()
{
    frmReport* report = start({contact("Ash", "Ann", "", "")});
    QVERIFY(report);
    m_printer->failWith =
        s("There is no default printer. Set up a printer and make it the default, "
          "then try again.");
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QCOMPARE(m_messages.texts(), QStringList{m_printer->failWith});
    QCOMPARE(m_messages.shown().at(0).style, MessageStyle::Critical);
    QVERIFY(report->isVisible());
    QVERIFY(m_shell->contactWindow()->isVisible());

    // The failed printout is not carried into the next one.
    m_printer->failWith.clear();
    // The recording printer notes a document before the base class tries to print it, so a
    // printout that failed can still leave an entry. Clearing the list makes the count below cover
    // the second press alone.
    m_printer->jobs.clear();
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QCOMPARE(m_printer->jobs.size(), 1);
    QCOMPARE(m_printer->jobs.at(0).size(), 12);
    QCOMPARE(m_printer->printedFiles.size(), 1);
}

// The queue refuses the job, as a printer set to reject jobs does: each printout says so,
// naming the printer, and no print is counted as done.
void TestFrmReport::refusedJobIsTold()
{
    frmReport* report = start({contact("Ash", "Ann", "555-1111", "")});
    QVERIFY(report);
    m_printer->refuseWith = s("Destination \"Office Laser\" is not accepting jobs.");

    // Compares the whole message list, so exactly one message per printout is allowed, and empties
    // it for the next call. A failed check inside the lambda leaves only the lambda: the test is
    // marked as failed but runs on.
    auto refused = [&](const char* what) {
        QCOMPARE(m_messages.texts(),
                 QStringList{s("The printer \"Office Laser\" did not take the job, so nothing "
                               "was printed.\n\nDestination \"Office Laser\" is not accepting "
                               "jobs.")});
        QCOMPARE(m_messages.shown().at(0).style, MessageStyle::Critical);
        QVERIFY2(m_printer->printedFiles.isEmpty(), what);
        m_messages.clear();
    };

    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    refused("current record");

    // The destination matters only to the template reports, types 1 and 2; the current record
    // pressed above went to the printer without one being chosen.
    QTest::mouseClick(report->optRptDest[1], Qt::LeftButton);
    for (int type : {1, 2}) {
        QTest::mouseClick(report->optRptType[type], Qt::LeftButton);
        QTest::mouseClick(report->cmdOK, Qt::LeftButton);
        refused(type == 1 ? "names and addresses" : "phone numbers");
    }

    QTest::mouseClick(report->optRptType[1], Qt::LeftButton);
    QTest::mouseClick(report->optRptDest[0], Qt::LeftButton);
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QPointer<ReportPreview> preview = openPreview();
    QVERIFY(preview);
    // The preview may lay out its pages after it has appeared, so wait for a first page before
    // printing from it.
    QTRY_VERIFY(preview->pageCount() > 0);
    preview->actPrint->trigger();
    refused("preview");
    preview->close();

    // Taken again once the queue accepts jobs.
    m_printer->refuseWith.clear();
    QTest::mouseClick(report->optRptType[0], Qt::LeftButton);
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QVERIFY(m_messages.shown().isEmpty());
    // One file in all: the four refused printouts, from the current record, the two templates and
    // the preview, left none behind.
    QCOMPARE(m_printer->printedFiles.size(), 1);
    QVERIFY(pdfText(m_printer->printedFiles.at(0)).contains(s("LName: Ash")));
}

// The real queueing, with no print system to take the job.
void TestFrmReport::realQueueUnreachable()
{
    PrintJob job;
    job.printerName = s("Nowhere");
    job.title = s("Kinfile");
    job.spoolFile = m_dir->file(s("job.pdf"));
    job.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    job.printer->setOutputFormat(QPrinter::PdfFormat);
    job.printer->setOutputFileName(job.spoolFile);
    // The PDF is written first and checked, so that the failure expected below can come only from
    // handing the job over, not from a missing file.
    QVERIFY(paintLines({s("FName: Ann")}, *job.printer).ok());
    // The plain service, not the recording one, so its own spool() runs. It meets the unreachable
    // server that initTestCase() set in CUPS_SERVER.
    PrinterService printers;
    const Result<void> submitted = printers.submit(job);
    QVERIFY(!submitted);
    // Only the opening is compared, because the reason after it comes from the print system and
    // can differ between machines.
    QVERIFY2(submitted.errorText().startsWith(s("The printer \"Nowhere\" did not take the job")),
             qPrintable(submitted.errorText()));
}

void TestFrmReport::contactWindowClosed()
{
    QPointer<frmReport> report = start({contact("Ash", "Ann", "", "")});
    QVERIFY(report);
    QTest::mouseClick(m_shell->contactWindow()->cmdClose, Qt::LeftButton);
    // Wait until the shell no longer reports a contact window. The dialog must outlive it, which
    // the guarded pointer shows on the next line.
    QTRY_VERIFY(!m_shell->contactWindow());
    QVERIFY(report);

    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QCOMPARE(
        m_messages.texts(),
        QStringList{s("There is no current record to print: the contact window has been closed.")});
    QVERIFY(m_printer->jobs.isEmpty());
    QVERIFY(report->isVisible());
}

void TestFrmReport::unreadableBookHasNoRecord()
{
    frmReport* report = start({}, false);
    QVERIFY(report);
    // Starting on an unreadable book may itself bring up messages. They are dropped so that the
    // comparison below sees only what the OK button causes.
    m_messages.clear();
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QCOMPARE(
        m_messages.texts(),
        QStringList{s("There is no current record to print: the contact book could not be read.")});
    QVERIFY(m_printer->jobs.isEmpty());
    QVERIFY(m_printer->printedFiles.isEmpty());
}

// Enter presses the focused button, as Space does, and no button is made the default.
void TestFrmReport::enterPressesTheFocusedButton()
{
    QPointer<frmReport> report = start({contact("Ash", "Ann", "", "")});
    QVERIFY(report);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // The focus is set anew for each key, so the second press does not depend on where the
        // first printout left it.
        report->cmdOK->setFocus(Qt::TabFocusReason);
        QTest::keyClick(report->cmdOK, key,
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    }
    // One job for each of the two keys; a key that pressed the button twice, or not at all, would
    // change the count.
    QCOMPARE(m_printer->jobs.size(), 2);
    QVERIFY(!report->cmdOK->isDefault() && !report->cmdCancel->isDefault());

    // Enter on an option button chooses nothing and presses nothing.
    report->optRptType[1]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(report->optRptType[1], Qt::Key_Return);
    QCOMPARE(m_printer->jobs.size(), 2);
    QVERIFY(m_messages.shown().isEmpty());

    // In the contact window too: Enter on Refresh reads the book again, on Close closes it.
    frmKinfile* contacts = m_shell->contactWindow();
    auto* close = contacts->findChild<QPushButton*>(s("cmdClose"));
    QVERIFY(close);
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Return);
    QTRY_VERIFY(!m_shell->contactWindow());

    // Done closes the dialog.
    report->cmdCancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(report->cmdCancel, Qt::Key_Return);
    QTRY_VERIFY(!report);
}

void TestFrmReport::templatesFromTheDialog()
{
    frmReport* report =
        start({contact("Ash", "Ann", "555-1111", ""), contact("Birch", "Bea", "", "")});
    QVERIFY(report);

    // No destination chosen: a window.
    QTest::mouseClick(report->optRptType[1], Qt::LeftButton);
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    QPointer<ReportPreview> preview = openPreview();
    QVERIFY(preview);
    QCOMPARE(preview->windowTitle(), s("Kinfile: Names and Addresses"));
    QVERIFY(report->isVisible());
    preview->close();

    // To a file, proposed under the template's name in the program's directory.
    QTest::mouseClick(report->optRptType[2], Qt::LeftButton);
    QTest::mouseClick(report->optRptDest[2], Qt::LeftButton);
    // The recording printer hands out these answers one by one in place of a file dialog. With the
    // list empty it returns an empty name, which means cancel.
    m_printer->saveAnswers = {m_dir->file(s("phones.pdf"))};
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QCOMPARE(m_printer->proposals, QStringList{m_dir->file(s("phnemail.pdf"))});
    const QString text = pdfText(m_dir->file(s("phones.pdf")));
    QVERIFY(text.indexOf(s("Ash, Ann")) >= 0);
    // The check before this one is needed: a missing "Ash, Ann" would give -1 and so pass as
    // coming first.
    QVERIFY(text.indexOf(s("Ash, Ann")) < text.indexOf(s("Birch, Bea")));
    QVERIFY(text.contains(s("555-1111")));
    // jobs holds only documents ended on the line printer, and the template reports do not go that
    // way, so it stays empty although a file was written.
    QVERIFY(m_printer->jobs.isEmpty());
    QVERIFY(report->isVisible());

    // A template that has gone: told, and the dialog goes on.
    QVERIFY(QFile::remove(m_dir->file(s("mailaddr.rpt"))));
    QTest::mouseClick(report->optRptType[1], Qt::LeftButton);
    QTest::mouseClick(report->cmdOK, Qt::LeftButton);
    QCOMPARE(
        m_messages.texts(),
        QStringList{
            s("The report template \"%1\" cannot be found.").arg(m_dir->file(s("mailaddr.rpt")))});
    QVERIFY(report->isVisible());
}

void TestFrmReport::realPrinterWithoutDefault()
{
    // The real service is used here, so a machine with a default printer would print an actual
    // page; the test is skipped there.
    if (!QPrinterInfo::defaultPrinter().isNull())
        QSKIP("this machine has a default printer");
    PrinterService printer;
    printer.print(s("FName: "));
    printer.printLine(s("Ann"));
    printer.print(s("MI: "));
    // print() leaves its line open and printLine() ends it, so "FName: " and "Ann" become one
    // line. The open "MI: " already counts as pending. The extra parentheses keep the commas in
    // the list from splitting the macro's arguments.
    QCOMPARE(printer.pendingLines(), (QStringList{s("FName: Ann"), s("MI: ")}));
    const Result<void> printed = printer.endDoc();
    QVERIFY(!printed);
    QVERIFY2(printed.errorText().startsWith(s("There is no default printer.")),
             qPrintable(printed.errorText()));
    // The pending lines are dropped even though printing failed, so they cannot turn up at the
    // head of the next document.
    QVERIFY(printer.pendingLines().isEmpty());
}

// Creates the QApplication that the widgets need, then runs the test functions in the order they
// are declared. The moc file is included below because a class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestFrmReport)
#include "tst_frmreport.moc"
