// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tools, Import Contacts... and Export Contacts..., and files dropped on the contact window:
// what lands in the book, the summary the user reads, Cancel, and the record set read again.

#include "contacts/ContactTransfer.h"
#include "contacts/DataControl.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardWriter.h"
#include "store/RecordSet.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/Utf8.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Runs import, export and drops against a contact window opened on a book file, then checks the
// messages the fixture recorded and the rows stored in the database. Most tests get a
// ContactTransfer from open() and put their own file choosers, progress hook or delay on it, so
// that nothing waits for a user. Input files are written to the fixture's directory before the
// action that reads them. An answer to a question must be queued before the import that asks it,
// because the question comes up inside that call. Clearing the messages between steps lets each
// check count only its own step's messages.
QByteArray cards(int count, const char* lastName = "Card")
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        // Only the number in the first name differs between cards: cards(3) gives First0, First1
        // and First2, all with the same last name, area code and city.
        ContactFields c;
        c[Field::FName] = QStringLiteral("First%1").arg(i);
        c[Field::LName] = QString::fromUtf8(lastName);
        c[Field::AC] = QStringLiteral("905");
        c[Field::City] = QStringLiteral("Oakville");
        c[Field::VPhone] = QStringLiteral("555-0101");
        c[Field::Comments] = QStringLiteral("A note long enough to make the file a little larger.");
        appendVCard(out, cardFromContact(c));
    }
    return out;
}

} // namespace

class TestContactTransfer final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function and does not count either
    // as a test.
    void init() { m_fixture.init(); }
    void cleanup() { m_fixture.cleanup(); }

    void menuItemsAtTheEndOfTools();
    void fileWindowsAreTitledAsTheOthers();
    void importFromTheMenu();
    void aRenamedCardIsOfferedForReplacing();
    void aRenamedExportIsOfferedForReplacing();
    void exportFromTheMenu();
    void cancelLeavesTheBook();
    void dropOnTheWindow();
    void unsavedEditsComeFirst();

private:
    // Returns null when the window did not open. QVERIFY cannot be used here, since on failure it
    // returns without a value, so each caller checks the result itself.
    ContactTransfer* open(const QList<QStringList>& rows)
    {
        frmKinfile* w = m_fixture.openWindow(rows);
        if (!w)
            return nullptr;
        return ContactTransfer::attach(*m_fixture.env, m_fixture.state, w);
    }
    // Looks the action up by its object name, so the window must be open first. Triggering the
    // action takes the same path as choosing the menu item.
    QAction* item(const char* name)
    {
        return m_fixture.window->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString file(const char* name) { return m_fixture.dir->file(QString::fromLatin1(name)); }

    ContactWindowFixture m_fixture;
};

void TestContactTransfer::menuItemsAtTheEndOfTools()
{
    QVERIFY(open({person(s("Ash"))}));
    auto* tools = m_fixture.window->findChild<QMenu*>(QStringLiteral("mnuToolS"));
    QStringList texts;
    // Separators are written as "-", so the comparison covers the grouping of the items as well as
    // their order.
    for (const QAction* a : tools->actions())
        texts << (a->isSeparator() ? s("-") : a->text());
    QCOMPARE(texts,
             (QStringList{s("Dialer Setup"), s("Dial Phone Number"), s("-"), s("Compact Database"),
                          s("Repair Database"), s("-"), s("Import Contacts..."),
                          s("Export Contacts..."), s("Synchronize Contacts...")}));
}

// Every window of the program says "Kinfile: " and what it is for.
void TestContactTransfer::fileWindowsAreTitledAsTheOthers()
{
    ContactTransfer* t = open({person(s("Ash"))});
    QVERIFY(t);
    QStringList titles;
    auto closeNextDialog = [&] {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            titles.append(dialog ? dialog->windowTitle() : s("no file window"));
            if (dialog)
                dialog->reject();
        });
    };
    closeNextDialog();
    // Rejecting the file window has to come back as an empty choice.
    QVERIFY(t->chooseImportFiles().isEmpty());
    closeNextDialog();
    QVERIFY(t->chooseExportFile().isEmpty());
    QCOMPARE(titles, (QStringList{s("Kinfile: Import Contacts"), s("Kinfile: Export Contacts")}));
}

void TestContactTransfer::importFromTheMenu()
{
    // The second row has the name, area code and city of the first card from cards(), but not its
    // phone and note, so that card meets a contact that differs from it.
    ContactTransfer* t =
        open({person(s("Ash")), person(s("Card"), s("First0"), s("905"), s("Oakville"))});
    QVERIFY(t);
    QVERIFY(writeFileBytes(file("in.vcf"), cards(3)));
    // Replaces the file window, so the menu action runs through without a dialog.
    t->chooseImportFiles = [&] { return QStringList{file("in.vcf")}; };
    // No answer is queued for the question this import asks. The contact stays as it was: the
    // second import below still finds one to update.
    item("mnuToolsImport")->trigger();

    // The first card is the book's First0 Card (its UID is the one that contact goes out
    // with) with other fields: the window offers to replace it, as --update does.
    QCOMPARE(m_fixture.messages.texts().size(), 1);
    const QString summary = m_fixture.messages.texts().front();
    QVERIFY2(summary.startsWith(s("Import Contacts: 2 added, 0 updated, 1 skipped.")),
             qPrintable(summary));
    QVERIFY2(summary.contains(s("Not imported:\nline 1: First0 Card: the contact with this "
                                "card's UID is in the book already")),
             qPrintable(summary));
    QVERIFY2(summary.endsWith(s("One contact of the files is in the book already, with other "
                                "fields. Replace it with the file's?")),
             qPrintable(summary));
    QCOMPARE(m_fixture.messages.shown().front().style,
             MessageStyle::YesNo | MessageStyle::Question);
    // Two rows at the start plus First1 and First2 make 4; First0 was skipped.
    QCOMPARE(storedCount(m_fixture.databasePath()), 4);
    // The record set was read again: the new contacts are there to move to.
    QCOMPARE(orThrow(m_fixture.window->Data1->recordset()->recordCount()), 4);

    // Yes replaces it; the two added before are in the book already.
    m_fixture.messages.clear();
    m_fixture.messages.queueAnswer(MessageAnswer::Yes);
    item("mnuToolsImport")->trigger();
    // The first message is the summary with the question, the second the summary after Yes.
    QCOMPARE(m_fixture.messages.texts().size(), 2);
    // All three cards are accounted for: First0 updated, First1 and First2 found unchanged.
    QCOMPARE(m_fixture.messages.texts().back(),
             s("Import Contacts: 0 added, 1 updated, 0 skipped, 2 in the book already."));
    QCOMPARE(storedCount(m_fixture.databasePath()), 4);

    // A file that is no contact file: a clear message, nothing changed.
    m_fixture.messages.clear();
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end. The 15 bytes are three control bytes, eleven characters and the literal's closing
    // zero.
    QVERIFY(writeFileBytes(file("junk.csv"), QByteArray("\x00\x01\x02 not a list", 15)));
    t->importFiles({file("junk.csv")});
    // value(0) gives an empty string when no message was shown, so the check fails with its text
    // instead of reading past the list.
    QVERIFY2(m_fixture.messages.texts().value(0).startsWith(s("Nothing was imported.")),
             qPrintable(m_fixture.shownTexts()));
    QCOMPARE(storedCount(m_fixture.databasePath()), 4);

    // Ten problems are listed, the rest counted in the user's digits.
    m_fixture.messages.clear();
    QByteArray nameless;
    // 1011 nameless cards less the 10 listed leave 1001, so both numbers are over a thousand and
    // show the German separator: 1.011 and 1.001.
    for (int i = 0; i < 1011; ++i)
        nameless += "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:who\r\nEND:VCARD\r\n";
    QVERIFY(writeFileBytes(file("nameless.vcf"), nameless));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    t->importFiles({file("nameless.vcf")});
    // The default locale belongs to the whole process. It is put back before the checks, because a
    // failing check returns at once and would leave German set for later tests.
    QLocale::setDefault(QLocale::c());
    QVERIFY2(m_fixture.messages.texts().value(0).startsWith(
                 s("Import Contacts: 0 added, 0 updated, 1.011 skipped.")),
             qPrintable(m_fixture.shownTexts()));
    QVERIFY2(m_fixture.messages.texts().value(0).contains(s("\n... and 1.001 more.")),
             qPrintable(m_fixture.shownTexts()));
}

void TestContactTransfer::aRenamedCardIsOfferedForReplacing()
{
    // A card renamed in another program keeps the UID of the card its contact came from: the
    // window offers to replace that contact rather than adding a second one.
    ContactTransfer* t = open({person(s("Ash"))});
    QVERIFY(t);
    QVERIFY(writeFileBytes(file("in.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\n"
                                           "N:Lee;Ann\r\nX-KIN:a\r\nEND:VCARD\r\n"));
    // The first import puts Ann Lee in the book; the second file has the same UID with another
    // last name.
    t->importFiles({file("in.vcf")});
    QVERIFY(writeFileBytes(file("in.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\n"
                                           "N:Lee-Smith;Ann\r\nX-KIN:a\r\nEND:VCARD\r\n"));
    // Drops the first import's summary, so that the two messages counted below both come from the
    // second import.
    m_fixture.messages.clear();
    m_fixture.messages.queueAnswer(MessageAnswer::Yes);
    t->importFiles({file("in.vcf")});
    QCOMPARE(m_fixture.messages.texts().size(), 2);
    QVERIFY2(m_fixture.messages.texts().front().endsWith(
                 s("One contact of the files is in the book already, with other fields. Replace "
                   "it with the file's?")),
             qPrintable(m_fixture.shownTexts()));
    QCOMPARE(m_fixture.messages.texts().back(),
             s("Import Contacts: 0 added, 1 updated, 0 skipped."));
    // Ash and the renamed contact. A count of 3 would mean the card was added beside the old
    // contact.
    QCOMPARE(storedCount(m_fixture.databasePath()), 2);
}

// The same for a contact that has no kept card, its card exported from here and renamed
// elsewhere: it goes out with the UID made from its key.
void TestContactTransfer::aRenamedExportIsOfferedForReplacing()
{
    ContactTransfer* t = open({person(s("Ash"))});
    QVERIFY(t);
    ContactFields ann;
    ann[Field::FName] = s("Ann");
    ann[Field::LName] = s("Lee");
    ann[Field::AC] = s("905");
    ann[Field::City] = s("Oakville");
    QByteArray exported;
    appendVCard(exported, cardFromContact(ann));
    QVERIFY(writeFileBytes(file("in.vcf"), exported));
    t->importFiles({file("in.vcf")});
    QCOMPARE(storedCount(m_fixture.databasePath()), 2);
    // replace() changes nothing when the text is not found, and the second import would then read
    // the same card again. This check makes sure the rename happens.
    QVERIFY(exported.contains("N:Lee;Ann"));
    QVERIFY(writeFileBytes(file("in.vcf"), exported.replace("N:Lee;Ann", "N:Lee-Smith;Ann")));
    m_fixture.messages.clear();
    m_fixture.messages.queueAnswer(MessageAnswer::Yes);
    t->importFiles({file("in.vcf")});
    QCOMPARE(m_fixture.messages.texts().size(), 2);
    QVERIFY2(m_fixture.messages.texts().front().endsWith(
                 s("One contact of the files is in the book already, with other fields. Replace "
                   "it with the file's?")),
             qPrintable(m_fixture.shownTexts()));
    QCOMPARE(m_fixture.messages.texts().back(),
             s("Import Contacts: 0 added, 1 updated, 0 skipped."));
    QCOMPARE(storedCount(m_fixture.databasePath()), 2);
}

void TestContactTransfer::exportFromTheMenu()
{
    ContactTransfer* t = open({person(s("Ash")), person(s("Birch"), s("Bo"))});
    QVERIFY(t);
    t->chooseExportFile = [&] { return file("out.csv"); };
    item("mnuToolsExport")->trigger();
    QCOMPARE(m_fixture.messages.texts(),
             QStringList{s("Exported 2 contacts to ") + file("out.csv") + s(".")});
    const QByteArray csv = fileBytes(file("out.csv"));
    QVERIFY(csv.startsWith("FName,MI,LName,"));
    // The empty value between the two names is the MI column.
    QVERIFY(csv.contains("Ann,,Ash,") && csv.contains("Bo,,Birch,"));
}

void TestContactTransfer::cancelLeavesTheBook()
{
    ContactTransfer* t = open({person(s("Ash"))});
    QVERIFY(t);
    // The whole file is compared later, which is stricter than counting rows.
    const QByteArray before = fileBytes(m_fixture.databasePath());
    QVERIFY(writeFileBytes(file("big.vcf"), cards(20000)));
    // With no delay the progress window is up from the first report, as the hook checks.
    t->progressDelayMs = 0;
    int steps = 0;
    t->onProgress = [&](QProgressDialog& dialog) {
        QVERIFY(dialog.isVisible());
        // Cancel is clicked on the third report. The count must still be 3 afterwards, so no
        // report follows the click.
        if (++steps == 3)
            QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
    };
    t->importFiles({file("big.vcf")});
    QCOMPARE(steps, 3);
    QCOMPARE(m_fixture.messages.texts(),
             QStringList{s("The import was cancelled: the contact book is as it was.")});
    QCOMPARE(fileBytes(m_fixture.databasePath()), before);

    // Export: Cancel leaves no file.
    // Now with no Cancel: 20,000 to export, counted as the user's language writes numbers.
    m_fixture.messages.clear();
    // Without the hook the import runs to its end. All 20,000 counting as added also shows that
    // the cancelled run left none behind.
    t->onProgress = nullptr;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    t->importFiles({file("big.vcf")});
    QLocale::setDefault(QLocale::c());
    QVERIFY2(m_fixture.messages.texts().back().startsWith(s("Import Contacts: 20.000 added")),
             qPrintable(m_fixture.shownTexts()));
    t->onProgress = [&](QProgressDialog& dialog) { dialog.cancel(); };
    t->exportTo(file("out.vcf"));
    QCOMPARE(m_fixture.messages.texts().back(),
             s("The export was cancelled: no file was written."));
    QVERIFY(!QFile::exists(file("out.vcf")));
}

void TestContactTransfer::dropOnTheWindow()
{
    QVERIFY(open({person(s("Ash"))}));
    QVERIFY(writeFileBytes(file("dropped.vcf"), cards(2, "Dropped")));
    QMimeData mime;
    // One contact file is enough for the drop to be taken. notes.txt is only named here, never
    // written.
    mime.setUrls(
        {QUrl::fromLocalFile(file("dropped.vcf")), QUrl::fromLocalFile(file("notes.txt"))});
    // A line edit takes dropped text by itself, so offering the path as text makes a paste
    // possible for the later check to catch.
    mime.setText(file("dropped.vcf"));
    auto* slot = qobject_cast<QLineEdit*>(m_fixture.window->txtFields[3]);
    const QString text = slot->text();
    const QPoint at = slot->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The event goes to the field, not the window, since that is where the pointer would be.
    // sendEvent() returns after delivery, so the result can be read at once.
    QCoreApplication::sendEvent(slot, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slot, &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(slot->text(), text); // not pasted as a file name
    QVERIFY2(m_fixture.messages.texts().value(0).startsWith(s("Import Contacts: 2 added")),
             qPrintable(m_fixture.shownTexts()));
    QCOMPARE(storedCount(m_fixture.databasePath()), 3);

    // Files that are no contact files are not taken.
    QMimeData other;
    other.setUrls({QUrl::fromLocalFile(file("notes.txt"))});
    QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as not accepted, so only a handler that takes it can make the check fail.
    refused.ignore();
    QCoreApplication::sendEvent(m_fixture.window, &refused);
    QVERIFY(!refused.isAccepted());
}

void TestContactTransfer::unsavedEditsComeFirst()
{
    ContactTransfer* t = open({person(s("Ash"))});
    QVERIFY(t);
    m_fixture.typeIntoSlot(3, s("1 New Street"));
    // The card is valid and new to the book, so the count staying at 1 comes from the unsaved edit
    // and not from the file.
    QVERIFY(writeFileBytes(file("in.vcf"), cards(1)));
    t->importFiles({file("in.vcf")});
    QCOMPARE(m_fixture.messages.texts(),
             QStringList{s("The contact on the screen has changes that are not saved.\r\nClick "
                           "Update to save them or Refresh to drop them, then import again.")});
    QCOMPARE(storedCount(m_fixture.databasePath()), 1);
    QCOMPARE(m_fixture.window->slotText(3), s("1 New Street"));
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestContactTransfer)
#include "tst_contacttransfer.moc"
