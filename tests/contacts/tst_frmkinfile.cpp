// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact window driven as a user would: its layout, focus colours, keys, typing limits,
// the data control's arrows and what each move leaves in the file and the shared state.

#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/Centring.h"
#include "support/ContactWindowFixture.h"
#include "support/MenuItems.h"
#include "support/PersonFields.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"
#include "ui/MessageService.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Drives a real contact window with key presses, clicks and clipboard pastes, and checks the
// result in its widgets, in the shared state and in the book on disk. Most tests let the fixture
// open a window on a few made-up people, act on numbered slots, then read the file back to see
// what was stored. The fixture also collects the messages shown, so a test can demand silence or
// exact words. Colours are read from the widget palettes, not from painted pixels.
QColor boxColor(QWidget* box)
{
    return box->palette().color(QPalette::Base);
}

// WindowText is the palette role a QLabel draws its text with, so this is the caption's colour and
// not its background.
QColor labelColor(QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace

class TestFrmKinfile final : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around every test function, and around every row of a
    // data-driven one, so the fixture is set up anew for each row.
    void init() { m_fx.init(); }
    void cleanup() { m_fx.cleanup(); }

    void layout();
    void centredOnScreen();
    void boxGeometry_data();
    void boxGeometry();
    void menus();
    void captionBeforeAnyRecord();
    void tabOrder();
    void focusColours();
    void enterMovesOn_data();
    void enterMovesOn();
    void phoneFormattingOnLeaving_data();
    void phoneFormattingOnLeaving();
    void passingThroughEmptyPhonesIsNoEdit();
    void typingLimits_data();
    void typingLimits();
    void longStoredTextIsShownAndKept();
    void arrowsAndSharedState();
    void moveStoresEdit();
    void emptySlotIsNullSpaceStaysText();
    void fieldNamesAfterActivation();
    void hourglassDuringMove_data();
    void hourglassDuringMove();
    void fileThatIsNotADatabase();
    void missingFileShowsNoMessage();
    void textFromFileIsPlain();
    void closeClosesDatabase_data();
    void closeClosesDatabase();
    void menuKeysLeaveTheSlotAlone_data();
    void menuKeysLeaveTheSlotAlone();
    void altFOpensTheFileMenu();
    void closingStoresEdits_data();
    void closingStoresEdits();
    void closingKeepsRefusedEdits();
    void everyWayInIsLimited();
    void pastedBreaksBecomeSpaces_data();
    void pastedBreaksBecomeSpaces();
    void enterInCommentsLeavesNoCaret();

private:
    // The window on the book as it is, loaded but not yet opened.
    frmKinfile* makeWindow();
    // Null when no widget of the application has the focus. The tests hand the result straight to
    // keyClick, so the contact window has to be active before they call this.
    QWidget* focused() const { return QApplication::focusWidget(); }

    // One fixture object serves the whole class. It holds the window, the messages, the shared
    // state and the path of the book that the tests compare against.
    ContactWindowFixture m_fx;
};

// Serves the tests that prepare the file themselves: they create, spoil or remove it and then call
// openDatabase on their own. The window is kept in the fixture, so that the fixture's helpers act
// on it.
frmKinfile* TestFrmKinfile::makeWindow()
{
    m_fx.window = new frmKinfile(*m_fx.env, m_fx.state);
    return m_fx.window;
}

void TestFrmKinfile::layout()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);

    QCOMPARE(w->windowTitle(), s("Kinfile"));
    // At 15 twips to the pixel, 6855 / 15 = 457 and 5595 / 15 = 373.
    QCOMPARE(w->centralWidget()->size(), QSize(457, 373)); // 6855 x 5595 twips
    // Equal minimum and maximum sizes are what make the window impossible to resize; the maximize
    // button has to be absent as well.
    QCOMPARE(w->minimumSize(), w->maximumSize());
    QCOMPARE(w->size(), w->minimumSize());
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));

    // The captions stand in slot order, because the loop uses one index for both the list and
    // lblLabels. They are compared exactly, so the space at the end of "E-mail " counts.
    const QStringList captions = {s("First Name"),  s("M.I"),        s("Last Name"),
                                  s("Address"),     s("City"),       s("State"),
                                  s("Zip"),         s("E-mail "),    s("Area Code"),
                                  s("Voice Phone"), s("Data Phone"), s("Comments")};
    for (int i = 0; i < frmKinfile::SlotCount; ++i) {
        QLabel* label = w->lblLabels[static_cast<std::size_t>(i)];
        QCOMPARE(label->text(), captions.at(i));
        // A label shows its whole caption.
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(captions.at(i)));
    }
    // ... and covers no box and no other label.
    for (QLabel* label : w->lblLabels) {
        // Only direct children are compared: geometry() is relative to the parent, so rectangles
        // of widgets nested deeper, such as the inside of the comments box, would not be in the
        // same coordinates.
        for (QWidget* other :
             w->centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (other != label && other != w->Data1)
                QVERIFY2(
                    !label->geometry().intersects(other->geometry()),
                    qPrintable(label->text() + QStringLiteral(" covers ") + other->objectName()));
        }
    }

    const QList<QPushButton*> buttons = {w->cmdAdd,    w->cmdDelete, w->cmdRefresh,
                                         w->cmdUpdate, w->cmdClose,  w->cmdFind};
    const QStringList buttonCaptions = {s("&Add"),    s("&Delete"), s("&Refresh"),
                                        s("&Update"), s("&Close"),  s("&Find")};
    for (int i = 0; i < buttons.size(); ++i)
        QCOMPARE(buttons.at(i)->text(), buttonCaptions.at(i));

    // The data control fills the bottom edge of the window: it starts at 350, is 23 high, and 350
    // + 23 = 373, the height of the central widget.
    QCOMPARE(w->Data1->geometry(), QRect(0, 350, 457, 23));
    for (const char* name : {"first", "previous", "next", "last"})
        QVERIFY2(w->Data1->findChild<QToolButton*>(QString::fromLatin1(name)), name);
}

void TestFrmKinfile::centredOnScreen()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);

    // Loading centres the window, frame included, on its screen; only rounding may differ.
    const QString fault = centringFault(*w);
    // An empty text means the window is centred; otherwise the text says what is off and becomes
    // the failure message.
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void TestFrmKinfile::boxGeometry_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QRect>("geometry");

    QTest::newRow("first name") << 0 << QRect(16, 24, 153, 24);
    QTest::newRow("state") << 5 << QRect(176, 104, 105, 24);
    QTest::newRow("voice phone") << 9 << QRect(104, 192, 89, 24);
    QTest::newRow("comments") << 11 << QRect(8, 240, 425, 65);
}

void TestFrmKinfile::boxGeometry()
{
    QFETCH(int, slot);
    QFETCH(QRect, geometry);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"))}, false);
    QVERIFY(w);
    QWidget* box = w->txtFields[static_cast<std::size_t>(slot)];
    QCOMPARE(box->geometry(), geometry);
    // Slot 11 is the one box of several lines, so it is a different widget class from the other
    // eleven. Code that casts a slot to QLineEdit gets null for it.
    if (slot == 11) {
        auto* memo = qobject_cast<QPlainTextEdit*>(box);
        QVERIFY(memo);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    } else {
        QVERIFY(qobject_cast<QLineEdit*>(box));
    }
}

void TestFrmKinfile::menus()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))}, false);
    QVERIFY(w);

    // Separators are turned into "-", so that one list comparison checks the items, their order
    // and their grouping together.
    auto texts = [](const QList<QAction*>& actions) {
        QStringList out;
        for (const QAction* a : actions)
            out << (a->isSeparator() ? s("-") : a->text());
        return out;
    };
    // The extra parentheses around the list are needed: the preprocessor does not see braces as
    // grouping, so the commas inside would split the macro's arguments.
    QCOMPARE(texts(w->menuBar()->actions()), (QStringList{s("&File"), s("&Tools"), s("&Help")}));
    QCOMPARE(texts(menuNamed(w, "mnuFile")->actions()),
             (QStringList{s("Print Reports..."), s("-"), s("E&xit")}));
    QCOMPARE(texts(menuNamed(w, "mnuToolS")->actions()),
             (QStringList{s("Dialer Setup"), s("Dial Phone Number"), s("-"), s("Compact Database"),
                          s("Repair Database"), s("-"), s("Import Contacts..."),
                          s("Export Contacts..."), s("Synchronize Contacts...")}));
    QCOMPARE(texts(menuNamed(w, "mnuHelp")->actions()),
             (QStringList{s("&Contents"), s("&Search for Help On..."), s("Help On &Using Help"),
                          s("-"), s("&About")}));
    QCOMPARE(menuItem(w, "mnuHelpContents")->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(menuItem(w, "mnuHelpSearch")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F1));
}

void TestFrmKinfile::captionBeforeAnyRecord()
{
    const QString hint = s("Click the arrows to move through your records");

    orThrow(createContactBook(m_fx.dir->file(QStringLiteral("kinfile"))));
    makeWindow();
    // The hint has to be there before the database is opened, and the same text is checked again
    // after an empty book has been opened.
    QCOMPARE(m_fx.window->Data1->caption(), hint);

    // An empty book has no record to show, so the hint stays.
    m_fx.window->openDatabase();
    QVERIFY(m_fx.messages.shown().isEmpty());
    QCOMPARE(m_fx.window->Data1->caption(), hint);
}

void TestFrmKinfile::tabOrder()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    QCOMPARE(focused(), w->txtFields[0]);

    // The first box already has the focus, so the walk starts at slot 1: eleven boxes and then six
    // buttons make 17 presses of Tab.
    QList<QWidget*> expected(w->txtFields.begin() + 1, w->txtFields.end());
    expected << w->cmdAdd << w->cmdDelete << w->cmdRefresh << w->cmdUpdate << w->cmdClose
             << w->cmdFind;
    QList<QWidget*> walked;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The key goes to whatever has the focus at that moment, so the list records the chain as
        // a user would meet it. A widget that swallowed Tab would show up as a repeated entry.
        QTest::keyClick(focused(), Qt::Key_Tab);
        walked << focused();
    }
    QCOMPARE(walked, expected);
}

void TestFrmKinfile::focusColours()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    const QColor white(0xFF, 0xFF, 0xFF), grey(0xC0, 0xC0, 0xC0), green(0x00, 0xFF, 0x00),
        black(0x00, 0x00, 0x00);

    QCOMPARE(focused(), w->txtFields[0]);
    QCOMPARE(boxColor(w->txtFields[0]), white);
    QCOMPARE(labelColor(w->lblLabels[0]), green);
    // All eleven other slots are checked, not just the neighbour, so that no second box is
    // highlighted after opening.
    for (int i = 1; i < frmKinfile::SlotCount; ++i) {
        QCOMPARE(boxColor(w->txtFields[static_cast<std::size_t>(i)]), grey);
        QCOMPARE(labelColor(w->lblLabels[static_cast<std::size_t>(i)]), black);
    }

    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), w->txtFields[1]);
    // Leaving a slot must undo both of its colours and entering one must set both, otherwise two
    // slots would look current at once.
    QCOMPARE(boxColor(w->txtFields[0]), grey);
    QCOMPARE(labelColor(w->lblLabels[0]), black);
    QCOMPARE(boxColor(w->txtFields[1]), white);
    QCOMPARE(labelColor(w->lblLabels[1]), green);

    // Going to another window is no change of slot: colours and text stay as they are.
    m_fx.typeIntoSlot(9, s("5551"));
    // Without a parent this is a window of its own, so activating it takes the focus from the
    // contact window without moving to another slot there.
    QWidget other;
    other.setObjectName(s("other"));
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(boxColor(w->txtFields[9]), white);
    QCOMPARE(w->slotText(9), s("5551"));
}

void TestFrmKinfile::enterMovesOn_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // The text expected in the slot that was left, not in the one that was reached.
    QTest::addColumn<QString>("textAfter");

    QTest::newRow("first name") << 0 << 1 << s("abc");
    // Enter leaves the slot just as Tab does, so the seven characters get their hyphen on the way
    // out.
    QTest::newRow("data phone") << 10 << 11 << s("abc-defg");
    // The comments box takes the key as well: a line break, then the first slot.
    QTest::newRow("comments") << 11 << 0 << s("abcdefg\n");
}

void TestFrmKinfile::enterMovesOn()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, textAfter);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    // Slots 10 and 11 get the same seven characters, which shows that leaving formats the phone
    // and leaves the comments unformatted.
    m_fx.typeIntoSlot(from, from == 0 ? s("abc") : s("abcdefg"));
    QTest::keyClick(focused(), Qt::Key_Return);
    QCOMPARE(focused(), w->txtFields[static_cast<std::size_t>(to)]);
    QCOMPARE(w->slotText(from), textAfter);
}

void TestFrmKinfile::phoneFormattingOnLeaving_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("voice, seven digits") << 9 << s("5551234") << s("555-1234");
    QTest::newRow("data, seven digits") << 10 << s("5551234") << s("555-1234");
    QTest::newRow("voice, one digit short") << 9 << s("555123") << s("555123");
    QTest::newRow("data, an extension") << 10 << s("x42") << s("x42");
    QTest::newRow("data, formatted") << 10 << s("555-1234") << s("555-1234");
    // Seven digits here stay as they are, so it is the slot, and not only the length of the text,
    // that decides about formatting.
    QTest::newRow("area code is not a phone") << 8 << s("5551234") << s("5551234");
}

void TestFrmKinfile::phoneFormattingOnLeaving()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    if (slot == 8) {
        // More than the area code takes by typing; the text is set as a stored value would be.
        w->setSlotText(slot, text);
        // Setting the text does not stand for visiting the box. The focus must be in the slot, or
        // the Tab below would leave some other one.
        m_fx.focusSlot(slot);
    } else {
        m_fx.typeIntoSlot(slot, text);
    }
    // Nothing is formatted while the box is still in use; the hyphen may appear only after the Tab
    // that follows.
    QCOMPARE(w->slotText(slot), text);
    QTest::keyClick(focused(), Qt::Key_Tab);
    // The rows use slots 8 to 10, so slot + 1 is at most 11, the last valid index.
    QCOMPARE(focused(), w->txtFields[static_cast<std::size_t>(slot + 1)]);
    QCOMPARE(w->slotText(slot), expected);
}

void TestFrmKinfile::passingThroughEmptyPhonesIsNoEdit()
{
    // The focus passes through both empty phone boxes of a contact that is only looked at.
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    // From slot 8 three Tabs lead through 9 and 10 to 11, so both phone boxes are entered and left
    // once.
    m_fx.focusSlot(8);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), w->txtFields[11]);
    QCOMPARE(w->slotText(9), QString());
    QCOMPARE(w->slotText(10), QString());
    // Leaving a phone box must not mark the record as changed when its text stays the same, or
    // merely looking at a contact would cause a save on the next move.
    QVERIFY(!w->Data1->dataChanged());
}

void TestFrmKinfile::typingLimits_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("middle initial") << 1 << s("ABC") << s("AB");
    QTest::newRow("state") << 5 << s("NYC") << s("NY");
    QTest::newRow("area code") << 8 << s("55512") << s("555");
    // The hyphen counts as a character: "555-1234" fills the limit of eight, and the last 5 is
    // dropped.
    QTest::newRow("voice phone") << 9 << s("555-12345") << s("555-1234");
}

void TestFrmKinfile::typingLimits()
{
    QFETCH(int, slot);
    QFETCH(QString, typed);
    QFETCH(QString, expected);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    m_fx.typeIntoSlot(slot, typed);
    QCOMPARE(w->slotText(slot), expected);
}

void TestFrmKinfile::longStoredTextIsShownAndKept()
{
    const QString initials = s("ABCDEFGHIJKLMNOPQRST"); // the field's 20, beyond the 2 typed
    QStringList first = person(s("Ash"));
    first[MI] = initials;
    frmKinfile* w = m_fx.openWindow({first, person(s("Birch"))});
    QVERIFY(w);
    // The limit has to act on input only. QLineEdit's own maxLength would cut the text to 2
    // characters as it is set, and the save below would then lose the other 18.
    QCOMPARE(w->slotText(1), initials);

    // An edit elsewhere saves the record with the whole text.
    m_fx.typeIntoSlot(3, s("1 Elm St"));
    m_fx.clickArrow("next");
    QCOMPARE(w->Data1->caption(), s("Record: 2"));
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.messages.texts().join(u'|')));
    // Both fields are read from the file: the untouched one proves that saving an edit elsewhere
    // did not shorten it.
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "MI"), QVariant(initials));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("1 Elm St")));

    // Back on it, a text over the limit can still be shortened.
    m_fx.clickArrow("previous");
    QCOMPARE(w->slotText(1), initials);
    m_fx.focusSlot(1);
    QTest::keyClick(focused(), Qt::Key_End);
    QTest::keyClick(focused(), Qt::Key_Backspace);
    // From 20 characters to 19, which is still far over the limit of 2. Deleting must be allowed
    // although the result is too long.
    QCOMPARE(w->slotText(1), initials.chopped(1));

    // ... but typing cannot lengthen it.
    QTest::keyClicks(focused(), s("TU"));
    QCOMPARE(w->slotText(1), initials.chopped(1));
}

void TestFrmKinfile::arrowsAndSharedState()
{
    QList<QStringList> rows;
    for (int i = 1; i <= 5; ++i) {
        QStringList row = person(s("Last%1").arg(i));
        row[AC] = s("20%1").arg(i);
        row[VPhone] = s("555-000%1").arg(i);
        row[DPhone] = s("555-1234");
        rows << row;
    }
    frmKinfile* w = m_fx.openWindow(rows);
    QVERIFY(w);

    // A failing QCOMPARE returns from the lambda only, so the calls after it still run; the test
    // counts as failed all the same.
    auto check = [&](int record) {
        QCOMPARE(w->Data1->caption(), s("Record: %1").arg(record));
        QCOMPARE(w->slotText(2), s("Last%1").arg(record));
        QCOMPARE(w->slotText(8), s("20%1").arg(record));
        QCOMPARE(w->slotText(9), s("555-000%1").arg(record));
        QCOMPARE(w->slotText(10), s("555-1234"));
        // The shared state has to follow every move. It is compared with the slots just checked,
        // so a stale number from the previous record is noticed.
        QCOMPARE(m_fx.state.AreaCode, w->slotText(8));
        QCOMPARE(m_fx.state.VoicePhone, w->slotText(9));
        QCOMPARE(m_fx.state.DataPhone, w->slotText(10));
    };

    check(1);
    m_fx.clickArrow("last");
    check(5);
    m_fx.clickArrow("next"); // the arrows stop at the ends
    check(5);
    m_fx.clickArrow("previous");
    check(4);
    m_fx.clickArrow("first");
    check(1);
    // The other end: going back from record 1 stays on it, without a message and without wrapping
    // to 5.
    m_fx.clickArrow("previous");
    check(1);
    m_fx.clickArrow("next");
    check(2);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.messages.texts().join(u'|')));
}

void TestFrmKinfile::moveStoresEdit()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch"))});
    QVERIFY(w);
    m_fx.typeIntoSlot(3, s("12 Elm St"));
    m_fx.clickArrow("next");
    // The window has moved on to Birch by now, so only the file can tell whether Ash was saved.
    QCOMPARE(w->slotText(2), s("Birch"));
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.messages.texts().join(u'|')));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("12 Elm St")));

    m_fx.clickArrow("previous");
    QCOMPARE(w->slotText(3), s("12 Elm St"));
}

void TestFrmKinfile::emptySlotIsNullSpaceStaysText()
{
    QStringList first = person(s("Ash"));
    first[Email] = s("ash@example.org");
    first[Address] = s("Main St");
    frmKinfile* w = m_fx.openWindow({first, person(s("Birch"))});
    QVERIFY(w);

    // Slot 7 is the e-mail address: it had a value, so the NULL found below must come from
    // clearing the box.
    m_fx.typeIntoSlot(7, QString());
    m_fx.typeIntoSlot(3, s(" "));
    m_fx.clickArrow("next");
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.messages.texts().join(u'|')));

    const QVariant email = storedField(m_fx.databasePath(), s("Ash"), "Email");
    // An emptied box is stored as NULL, not as a text of length zero.
    QVERIFY2(email.isNull(), qPrintable(email.toString()));
    // A single space is real text: it is neither trimmed nor turned into NULL.
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s(" ")));
}

void TestFrmKinfile::fieldNamesAfterActivation()
{
    m_fx.openWindow({person(s("Ash"))});
    QVERIFY(m_fx.window);
    const QStringList expected = {s("FName"), s("MI"),     s("LName"),  s("Address"),
                                  s("City"),  s("State"),  s("Zip"),    s("Email"),
                                  s("AC"),    s("VPhone"), s("DPhone"), s("Comments")};
    // The names stand in slot order, so an index into FieldNames is the number of the slot that
    // shows the field. Reordering one without the other would break that match.
    QCOMPARE(QStringList(m_fx.state.FieldNames.begin(), m_fx.state.FieldNames.end()), expected);
}

void TestFrmKinfile::hourglassDuringMove_data()
{
    QTest::addColumn<bool>("emptyLastName");

    QTest::newRow("move") << false;
    QTest::newRow("move whose save fails") << true;
}

void TestFrmKinfile::hourglassDuringMove()
{
    QFETCH(bool, emptyLastName);

    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch"))});
    QVERIFY(w);
    // No override cursor may be left over from opening, or the checks during and after the move
    // would prove nothing.
    QVERIFY(!QApplication::overrideCursor());

    // The value stays -1 both when the signal never comes and when no override cursor is set, so
    // either case fails the comparison below.
    int during = -1;
    // The lambda runs directly inside the emitting call, in the middle of the move, which is the
    // one moment when the hourglass can be seen.
    connect(w->Data1, &DataControl::validate, this, [&] {
        const QCursor* c = QApplication::overrideCursor();
        during = c ? int(c->shape()) : -1;
    });

    // The last name is part of the contact's key, so emptying it makes the store refuse the save.
    if (emptyLastName)
        m_fx.typeIntoSlot(2, QString());
    m_fx.clickArrow("next");

    QCOMPARE(during, int(Qt::WaitCursor));
    // The cursor has to be restored on the failing path too. Override cursors are stacked for the
    // whole application, so one that is not removed would keep the hourglass everywhere.
    QVERIFY(!QApplication::overrideCursor());

    if (!emptyLastName) {
        QVERIFY(m_fx.messages.shown().isEmpty());
        QCOMPARE(w->Data1->caption(), s("Record: 2"));
        return;
    }
    // A refused move gives two messages in a fixed order: the data control's error text with style
    // 0, then the store's own explanation with style 16.
    QCOMPARE(m_fx.messages.shown().size(), 2);
    QCOMPARE(m_fx.messages.shown().at(0).text,
             s("Data error event hit err:") + standardErrorText(StoreErrorNumber::KeyFieldNull));
    QCOMPARE(m_fx.messages.shown().at(0).style, 0);
    // The store's own message names the contact by what is typed in its key.
    QCOMPARE(m_fx.messages.shown().at(1).text,
             s("The contact \"Ann\" (area code 555, Rome) was not saved: none of its last name, "
               "first name, area code and city may be empty."));
    QCOMPARE(m_fx.messages.shown().at(1).style, 16);
    // The move is abandoned: the window stays on record 1, and the file still has the contact
    // under its old last name.
    QCOMPARE(w->Data1->caption(), s("Record: 1"));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "FName"), QVariant(s("Ann")));
}

void TestFrmKinfile::fileThatIsNotADatabase()
{
    QByteArray garbage;
    // A fixed pattern, the same on each run: the bytes begin 11, 48, 85, and after 256 of them the
    // sequence repeats.
    for (int i = 0; i < 4096; ++i)
        garbage.append(char((i * 37 + 11) & 0xFF));
    QVERIFY(writeFileBytes(m_fx.databasePath(), garbage));

    makeWindow();
    m_fx.window->openDatabase();
    m_fx.activate();

    const QList<ScriptedMessages::Shown> shown = m_fx.messages.shown();
    // Opening and activating together give these two messages; activation must not report the same
    // failure a second time.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text,
             s("Data error event hit err:") + standardErrorText(StoreErrorNumber::NotADatabase));
    QCOMPARE(shown.at(0).style, 0);
    // The file in plain words; the engine's words only in the details.
    QCOMPARE(
        shown.at(1).text,
        s("The file %1 is not a contact book that Kinfile can read.").arg(m_fx.databasePath()));
    QVERIFY2(shown.at(1).details.contains(s("file is not a database")),
             qPrintable(shown.at(1).details));
    QCOMPARE(shown.at(1).style, 16);
    // The file must be the same byte for byte, so a failed opening neither repairs nor replaces
    // what it could not read.
    QCOMPARE(fileBytes(m_fx.databasePath()), garbage);

    // Nothing is open, and the window says so instead of failing.
    m_fx.messages.clear();
    // The messages were cleared first, so the count covers the arrows alone: four arrows with two
    // messages each give 8.
    for (const char* arrow : {"first", "previous", "next", "last"})
        m_fx.clickArrow(arrow);
    QCOMPARE(m_fx.messages.shown().size(), 8);
    // The messages come in pairs, hence the step of 2: the control's text at i and the store's at
    // i + 1.
    for (int i = 0; i < 8; i += 2) {
        QCOMPARE(m_fx.messages.shown().at(i).text,
                 s("Data error event hit err:") + standardErrorText(StoreErrorNumber::NotOpen));
        QCOMPARE(m_fx.messages.shown().at(i + 1).text,
                 s("The contact book %1 is not open, so no contact can be shown or changed. "
                   "Click Refresh to open it again.")
                     .arg(m_fx.databasePath()));
    }
    // Text typed while no book is open has nowhere to go. The attempt to move must leave it in the
    // box and the file untouched.
    m_fx.typeIntoSlot(0, s("Ann"));
    m_fx.clickArrow("next");
    QVERIFY(m_fx.window);
    QCOMPARE(m_fx.window->slotText(0), s("Ann"));
    QCOMPARE(fileBytes(m_fx.databasePath()), garbage);
}

void TestFrmKinfile::missingFileShowsNoMessage()
{
    orThrow(createContactBook(m_fx.dir->file(QStringLiteral("kinfile"))));
    makeWindow();
    // The file goes after the window is made but before it is opened, so it is openDatabase that
    // meets the missing file.
    QVERIFY(QFile::remove(m_fx.databasePath()));
    m_fx.window->openDatabase();
    m_fx.activate();
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.messages.texts().join(u'|')));
    // Opening must not create the file either; a new empty one here would hide that the book is
    // gone.
    QVERIFY(!QFile::exists(m_fx.databasePath()));
}

void TestFrmKinfile::textFromFileIsPlain()
{
    QStringList row = person(s("Ash"), s("<b>Ann</b>"));
    row[Comments] = s("<i>met</i> &amp; <br>");
    frmKinfile* w = m_fx.openWindow({row});
    QVERIFY(w);
    QCOMPARE(w->slotText(0), s("<b>Ann</b>"));
    // slotText gives what the box holds, displayText what it shows. Both must be the tags as typed
    // and not bold text.
    QCOMPARE(qobject_cast<QLineEdit*>(w->txtFields[0])->displayText(), s("<b>Ann</b>"));
    // No entity is decoded and no tag obeyed: "&amp;" keeps its five characters and "<br>" makes
    // no line break.
    QCOMPARE(w->slotText(11), s("<i>met</i> &amp; <br>"));
}

void TestFrmKinfile::closeClosesDatabase_data()
{
    QTest::addColumn<bool>("fromMenu");

    QTest::newRow("Close button") << false;
    QTest::newRow("File Exit") << true;
}

void TestFrmKinfile::closeClosesDatabase()
{
    QFETCH(bool, fromMenu);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    QVERIFY(w->Data1->isOpen());
    if (fromMenu)
        menuItem(w, "mnuFileExit")->trigger();
    else
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);

    QVERIFY(!w->isVisible());
    QVERIFY(!w->Data1->isOpen()); // the window itself goes with the next turn of the event loop
    // QTRY_VERIFY keeps the event loop turning until the deferred deletion has run. From here on w
    // points to a deleted window and must not be used.
    QTRY_VERIFY(m_fx.window.isNull());
    QVERIFY(m_fx.messages.shown().isEmpty());
}

void TestFrmKinfile::menuKeysLeaveTheSlotAlone_data()
{
    QTest::addColumn<int>("key"); // with Alt; 0: Alt alone
    QTest::newRow("Alt+T") << int(Qt::Key_T);
    QTest::newRow("Alt+H") << int(Qt::Key_H);
    QTest::newRow("Alt+F") << int(Qt::Key_F);
    QTest::newRow("Alt alone") << 0;
}

// Opening a menu from the keyboard and leaving it with Esc is no leaving of the slot: a
// short phone number is not formatted, and nothing counts as edited.
void TestFrmKinfile::menuKeysLeaveTheSlotAlone()
{
    QFETCH(int, key);
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    m_fx.typeIntoSlot(9, s("5551"));
    // The box is remembered because the focus may pass to the menu bar, while the checks below ask
    // for this very slot.
    QWidget* slot = w->txtFields[9];
    if (key) {
        QTest::keyClick(slot, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        // A second Esc is sent only while some popup is still open, so a style that closes
        // everything at once gets no stray key.
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    } else {
        // Press and release are sent separately, because it is the release of a lone Alt that can
        // move the focus to the menu bar.
        QTest::keyPress(slot, Qt::Key_Alt);
        QTest::keyRelease(slot, Qt::Key_Alt);
    }
    // The menu bar can keep the focus after its menu has closed; one more Esc gives it back to the
    // box.
    if (focused() != slot)
        QTest::keyClick(focused(), Qt::Key_Escape);
    QCOMPARE(w->slotText(9), s("5551"));
    // White is the colour of the current slot, so the box was never treated as left.
    QCOMPARE(boxColor(w->txtFields[9]), QColor(0xFF, 0xFF, 0xFF));
}

// Alt+F opens the File menu each time, never the Find button, which keeps its caption.
void TestFrmKinfile::altFOpensTheFileMenu()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    QMenu* file = menuNamed(w, "mnuFile");
    QVERIFY(file);
    // &File and &Find both claim Alt+F. Qt can cycle through ambiguous shortcuts on repeated
    // presses, so a single round could pass by luck.
    for (int round = 0; round < 3; ++round) {
        QTest::keyClick(focused(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY2(file->isVisible(), qPrintable(QStringLiteral("round %1").arg(round)));
        QTest::keyClick(file, Qt::Key_Escape);
        QTRY_VERIFY(!file->isVisible());
        // The focus may be nowhere for a moment, so null is ruled out before a key is sent to it.
        if (focused() && focused() != w->txtFields[0])
            QTest::keyClick(focused(), Qt::Key_Escape);
        QCOMPARE(focused(), w->txtFields[0]);
    }
    QCOMPARE(w->cmdFind->text(), s("&Find"));
    QVERIFY(m_fx.messages.shown().isEmpty());
}

void TestFrmKinfile::closingStoresEdits_data()
{
    QTest::addColumn<int>("how"); // 0 the close box, 1 Close, 2 File, Exit
    QTest::newRow("close box") << 0;
    QTest::newRow("Close button") << 1;
    QTest::newRow("File, Exit") << 2;
}

// Leaving by closing stores what was typed, as a move does.
void TestFrmKinfile::closingStoresEdits()
{
    QFETCH(int, how);
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    // The focus stays in the address box, so closing has to pick up a text that was never left
    // with Tab or Enter.
    m_fx.typeIntoSlot(3, s("12 Elm St"));
    if (how == 0)
        QVERIFY(w->close());
    else if (how == 1)
        QTest::mouseClick(w->cmdClose, Qt::LeftButton);
    else
        menuItem(w, "mnuFileExit")->trigger();
    // The file is read only after the window is gone, so the value found there was written by the
    // closing itself.
    QTRY_VERIFY(m_fx.window.isNull());
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.messages.texts().join(u'|')));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("12 Elm St")));
}

// Edits the store refuses keep the window open with the text as typed.
void TestFrmKinfile::closingKeepsRefusedEdits()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch"))});
    QVERIFY(w);
    m_fx.typeIntoSlot(2, s("Birch")); // Ash becomes a second Birch of the same key
    // close() returns false when the window refuses its close event, which is how the edits are
    // kept.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    // One message, unlike the two of a refused move: closing explains the failure and the ways out
    // in a single text.
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(m_fx.messages.shown().at(0).style, MessageStyle::Critical);
    QCOMPARE(m_fx.messages.texts().at(0),
             s("The changes to the contact \"Birch, Ann\" (area code 555, Rome) were not saved, so "
               "the window stays open with them. Correct them, or click Refresh to drop them.\n\n"
               "Another contact already has this last name, first name, area code and city."));
    QVERIFY2(m_fx.messages.shown().at(0).details.contains(s("UNIQUE constraint failed")),
             qPrintable(m_fx.messages.shown().at(0).details));
    QCOMPARE(w->slotText(2), s("Birch"));
    QVERIFY(w->Data1->isOpen());
    // The stored record still has its old last name, so the refused save changed nothing in the
    // file.
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "LName"), QVariant(s("Ash")));
    QVERIFY(!QApplication::overrideCursor());

    // A refusal must not stick: once the name is unique, the same window closes and saves. The
    // record is then looked up by its new name.
    m_fx.typeIntoSlot(2, s("Ashton"));
    QVERIFY(w->close());
    QTRY_VERIFY(m_fx.window.isNull());
    QCOMPARE(storedField(m_fx.databasePath(), s("Ashton"), "LName"), QVariant(s("Ashton")));
}

// The typing limits hold for pasting by menu and by key and for input methods; a paste too
// long is cut to what fits.
void TestFrmKinfile::everyWayInIsLimited()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    auto* initial = qobject_cast<QLineEdit*>(w->txtFields[1]); // M.I, 2 characters
    auto* area = qobject_cast<QLineEdit*>(w->txtFields[8]);    // Area Code, 3
    QVERIFY(initial && area);

    QGuiApplication::clipboard()->setText(s("XYZ"));
    m_fx.typeIntoSlot(1, QString());
    // paste() is called directly and sends no key event, so a limit that only watched key presses
    // would miss it.
    initial->paste(); // what the context menu's Paste does
    QCOMPARE(initial->text(), s("XY"));

    m_fx.typeIntoSlot(8, QString());
    QGuiApplication::clipboard()->setText(s("12345"));
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(area->text(), s("123"));
    // Into the middle: only what fits of the paste goes in, where the cursor is.
    area->setText(s("19"));
    // The cursor stands between 1 and 9. With two of three characters used, one more fits, so "2"
    // goes in to give "129" and the cursor ends at 2.
    area->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(s("2345"));
    QTest::keyClick(area, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(area->text(), s("129"));
    QCOMPARE(area->cursorPosition(), 2);

    // A composed character from an input method (a dead key) comes in as a commit.
    m_fx.typeIntoSlot(1, s("A"));
    QInputMethodEvent commit;
    // The commit brings two accented characters, but with "A" already in the box only the first
    // fits the limit of 2.
    commit.setCommitString(s("\xc3\xa9\xc3\xa8"));
    QCoreApplication::sendEvent(initial, &commit);
    QCOMPARE(initial->text(), s("A\xc3\xa9"));

    // Characters beyond the basic plane count once.
    m_fx.typeIntoSlot(1, QString());
    // Three characters that each take two UTF-16 units, six in QString's count. Counting units
    // would let in just one of them, where the limit of 2 allows two.
    QGuiApplication::clipboard()->setText(s("\xf0\x9f\x8e\x89\xf0\x9f\x8f\xa0\xf0\x9f\x8d\x95"));
    initial->paste();
    QCOMPARE(initial->text(), s("\xf0\x9f\x8e\x89\xf0\x9f\x8f\xa0"));

    // The middle button pastes the selection, where the system has one.
    if (QGuiApplication::clipboard()->supportsSelection()) {
        QGuiApplication::clipboard()->setText(s("PQR"), QClipboard::Selection);
        m_fx.typeIntoSlot(1, QString());
        QTest::mouseClick(initial, Qt::MiddleButton);
        QCOMPARE(initial->text(), s("PQ"));
    }
}

// A one-line box takes a paste of several lines or of table cells as one line, each run of
// breaks and tabs one space, so that it is stored and found as it is shown.
void TestFrmKinfile::pastedBreaksBecomeSpaces_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    QTest::newRow("tab and CR LF in a name")
        << 0 << QString() << s("Ann\tTab\r\nline2") << s("Ann Tab line2");
    QTest::newRow("a line feed in the address") << 3 << QString() << s("aaa\nbbb") << s("aaa bbb");
    // The paste joins the "12" already there. Each run gives one space, and the one at the end is
    // not trimmed: "12", " ", "34", " ".
    QTest::newRow("runs at both ends") << 3 << s("12") << s("\r\n\t34\n\n") << s("12 34 ");
    // The four break characters become one space, giving "A B"; the limit of 2 then keeps "A ".
    QTest::newRow("breaks before the limit counts") << 1 << QString() << s("A\r\n\r\nB") << s("A ");
}

void TestFrmKinfile::pastedBreaksBecomeSpaces()
{
    QFETCH(int, slot);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    auto* box = qobject_cast<QLineEdit*>(w->txtFields[static_cast<std::size_t>(slot)]);
    QVERIFY(box);
    // Typing leaves the cursor at the end of the text, which is where the paste then goes in.
    m_fx.typeIntoSlot(slot, before);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(box->text(), expected);
    QCOMPARE(box->cursorPosition(), int(expected.size()));

    // What is stored is what was shown.
    if (slot == 3) {
        // Tab leaves the box before Update saves. For the row with runs at both ends, the space at
        // the end must reach the file too.
        QTest::keyClick(box, Qt::Key_Tab);
        w->cmdUpdate->click();
        QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(expected));
    }
}

// After Enter in Comments the focus is in First Name and Comments draws no caret of its own.
void TestFrmKinfile::enterInCommentsLeavesNoCaret()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    auto* comments = qobject_cast<QPlainTextEdit*>(w->txtFields[11]);
    QVERIFY(comments);
    m_fx.typeIntoSlot(11, s("one"));
    // The one key does two things: it adds a line break to the text and sends the focus to the
    // first slot.
    QTest::keyClick(comments, Qt::Key_Return);
    QCOMPARE(focused(), w->txtFields[0]);
    QCOMPARE(w->slotText(11), s("one\n"));

    // A caret that blinks changes the picture of the box between two looks at it.
    const QImage first = comments->viewport()->grab().toImage();
    // cursorFlashTime is one full blink, on and off, and can be zero or less where blinking is
    // turned off; the 200 keeps the waits real.
    const int flash = std::max(200, QApplication::cursorFlashTime());
    // Five waits of a quarter blink cover one and a quarter periods. At 1000 ms that is a look
    // every 250 ms, so a blinking caret is caught in both phases.
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(flash / 4);
        QVERIFY2(comments->viewport()->grab().toImage() == first,
                 "Comments is still drawing a caret");
    }
}

// The macro creates the QApplication that widgets need. The class is declared in a source file, so
// the moc output has to be included after it.
QTEST_MAIN(TestFrmKinfile)
#include "tst_frmkinfile.moc"
