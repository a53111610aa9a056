// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Finding records: the criterion the Find button builds, the find dialog, and Find / Find Next
// driven through the contact window as a user would, with what each click leaves current.

#include "contacts/DataControl.h"
#include "contacts/FindCriterion.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/Utf8.h"
#include "windowkit/ContactBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Six contacts in key order. Only Brown has an e-mail address; Adams and Baker have each
// other's numbers, so that the two phone entries tell which field they search.
QList<QStringList> book()
{
    QStringList adams = person(s("Adams"), s("Ann"));
    adams[VPhone] = s("555-1111");
    adams[DPhone] = s("555-2222");
    QStringList baker = person(s("Baker"), s("Bob"));
    baker[VPhone] = s("555-2222");
    baker[DPhone] = s("555-1111");
    QStringList brown = person(s("Brown"), s("Ben"));
    brown[Email] = s("ben@example.org");
    return {adams,
            baker,
            brown,
            person(s("Dubois"), s("Émile")),
            person(s("O'Brien"), s("Pat")),
            person(s("Young"), s("Zoe"))};
}

using DialogAnswer = std::function<void(frmFind&)>;

void pressCancel(frmFind& dialog)
{
    QTest::mouseClick(dialog.cmdCancel, Qt::LeftButton);
}

void pressCloseBox(frmFind& dialog)
{
    dialog.close();
}

void chooseEntry(frmFind& dialog, int entry)
{
    QListWidgetItem* item = dialog.lstFind->item(entry);
    QVERIFY(item);
    dialog.lstFind->scrollToItem(item);
    QTest::mouseClick(dialog.lstFind->viewport(), Qt::LeftButton, {},
                      dialog.lstFind->visualItemRect(item).center());
    QCOMPARE(dialog.lstFind->currentRow(), entry);
}

void typeText(frmFind& dialog, const QString& text)
{
    dialog.txtFind->setFocus(Qt::MouseFocusReason);
    dialog.txtFind->selectAll();
    QTest::keyClick(dialog.txtFind, Qt::Key_Backspace);
    for (const QChar c : text) {
        // QTest::keyClicks takes only ASCII; other characters arrive as the text of a key.
        if (c.unicode() < 0x80)
            QTest::keyClick(dialog.txtFind, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, dialog.txtFind, Qt::Key_unknown, QString(c), {});
    }
    QCOMPARE(dialog.txtFind->text(), text);
}

DialogAnswer findWith(const QString& text, int entry)
{
    return [text, entry](frmFind& dialog) {
        typeText(dialog, text);
        chooseEntry(dialog, entry);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    };
}

} // namespace

class TestFind final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx.init(); }
    void cleanup() { m_fx.cleanup(); }

    void criterion_data();
    void criterion();

    void dialogLayout();
    void firstFind_data();
    void firstFind();
    void findNextWalksMatches();
    void findNextFromRecordMovedTo();
    void noMatches();
    void emptyTable();
    void noCurrentRecordOnABookWithRecords();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void dialogAfterOkIsFresh();
    void failureWhileSearching();
    void pendingSaveRefusedElsewhere_data();
    void pendingSaveRefusedElsewhere();

private:
    // Clicks Find. While the click runs, `answer` gets the find dialog once it shows; a
    // dialog that a failed check left open is hidden, so that no click ever waits. Returns
    // the dialog that was shown, or null when none was.
    frmFind* clickFind(const DialogAnswer& answer = pressCancel);
    QString current() const { return m_fx.window->slotText(2); }

    ContactWindowFixture m_fx;
};

frmFind* TestFind::clickFind(const DialogAnswer& answer)
{
    return m_fx.clickFind(answer);
}

void TestFind::criterion_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << s("FName") << s("Ann") << s("FName Like 'Ann*'");
    QTest::newRow("empty text") << s("LName") << QString() << s("LName Like '*'");
    QTest::newRow("apostrophe") << s("LName") << s("O'Brien") << s("LName Like 'O''Brien*'");
    QTest::newRow("quotes only") << s("LName") << s("''") << s("LName Like '''''*'");
    QTest::newRow("quote at the end") << s("City") << s("x'") << s("City Like 'x''*'");
    QTest::newRow("pattern characters")
        << s("City") << s("*?#[a-c][!x]") << s("City Like '*?#[a-c][!x]*'");
    QTest::newRow("closing bracket") << s("Zip") << s("a]b") << s("Zip Like 'a]b*'");
    QTest::newRow("spaces kept") << s("Address") << s("  12  Elm ")
                                 << s("Address Like '  12  Elm *'");
    QTest::newRow("double quotes")
        << s("Comments") << s("say \"hi\"") << s("Comments Like 'say \"hi\"*'");
    QTest::newRow("non-ASCII") << s("FName") << s("Émile 東京 ß")
                               << s("FName Like 'Émile 東京 ß*'");
}

void TestFind::criterion()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, expected);

    const QString built = buildFindCriterion(field, text);
    QCOMPARE(built, expected);
    // The store reads it back to the same field and the text followed by one star.
    try {
        const Criterion parsed = parseCriterion(built);
        QCOMPARE(parsed.field, field);
        QCOMPARE(parsed.pattern, text + u'*');
    } catch (const StoreError& e) {
        failOn(e);
    }
}

void TestFind::dialogLayout()
{
    QVERIFY(m_fx.openWindow(book()));

    QStringList entries;
    frmFind* shown = clickFind([&](frmFind& dialog) {
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        QCOMPARE(dialog.windowTitle(), s("Kinfile: Find"));
        QCOMPARE(dialog.size(), QSize(310, 184)); // 4650 x 2760 twips
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() &
                  (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        for (int i = 0; i < dialog.lstFind->count(); ++i)
            entries << dialog.lstFind->item(i)->text();
        QCOMPARE(dialog.lstFind->currentRow(), 0);
        QCOMPARE(dialog.txtFind->text(), QString());
        // The offscreen platform does not activate a window on show.
        dialog.activateWindow();
        QTRY_VERIFY(dialog.isActiveWindow());
        QCOMPARE(QApplication::focusWidget(), dialog.txtFind);

        QList<QWidget*> walked;
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked << QApplication::focusWidget();
        }
        QCOMPARE(walked, (QList<QWidget*>{dialog.lstFind, dialog.cmdOK, dialog.cmdCancel}));

        // No default and no cancel button: Enter and Esc answer nothing.
        typeText(dialog, s("Ba"));
        QTest::keyClick(dialog.txtFind, Qt::Key_Return);
        QTest::keyClick(dialog.txtFind, Qt::Key_Enter);
        QTest::keyClick(dialog.txtFind, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_fx.state.FindText, QString());
        QCOMPARE(m_fx.state.FindField, qint16(0));
        pressCancel(dialog);
    });
    QVERIFY(shown);
    QCOMPARE(entries,
             (QStringList{s("First Name"), s("Middle Initial"), s("Last Name"), s("Address"),
                          s("City"), s("State"), s("Zip Code"), s("Email"), s("Area Code"),
                          s("Voice Phone"), s("Data/Fax Phone"), s("Comments")}));
}

void TestFind::firstFind_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("found");
    QTest::addColumn<int>("position");

    QTest::newRow("lower-case prefix") << 2 << s("ba") << s("Baker") << 2;
    QTest::newRow("apostrophe") << 2 << s("o'b") << s("O'Brien") << 5;
    QTest::newRow("non-ASCII in other case") << 0 << s("émile") << s("Dubois") << 4;
    QTest::newRow("pattern characters work") << 2 << s("b?o") << s("Brown") << 3;
    QTest::newRow("empty text skips Nulls") << 7 << QString() << s("Brown") << 3;
    QTest::newRow("voice phone") << 9 << s("555-2") << s("Baker") << 2;
    QTest::newRow("data phone") << 10 << s("555-2") << s("Adams") << 1;
}

void TestFind::firstFind()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(QString, found);
    QFETCH(int, position);

    QVERIFY(m_fx.openWindow(book()));
    m_fx.clickArrow("last"); // away from every match, so that a find has to move
    QCOMPARE(current(), s("Young"));

    QVERIFY(clickFind(findWith(text, entry)));
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(current(), found);
    QCOMPARE(m_fx.caption(), s("Record: %1").arg(position));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find Next"));
    QCOMPARE(m_fx.state.FindText, text);
    QCOMPARE(m_fx.state.FindField, qint16(entry));
}

void TestFind::findNextWalksMatches()
{
    QVERIFY(m_fx.openWindow(book()));

    QVERIFY(clickFind(findWith(s("b"), 2)));
    QCOMPARE(current(), s("Baker"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find Next"));

    QVERIFY(!clickFind()); // Find Next opens no dialog
    QCOMPARE(current(), s("Brown"));
    QCOMPARE(m_fx.caption(), s("Record: 3"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find Next"));
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));

    // Past the last match: back to the record of that click's start, and at rest again.
    QVERIFY(!clickFind());
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(m_fx.messages.shown().at(0).text, s("No more Matches!"));
    QCOMPARE(m_fx.messages.shown().at(0).style, 0);
    QCOMPARE(current(), s("Brown"));
    QCOMPARE(m_fx.caption(), s("Record: 3"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find"));

    QVERIFY(clickFind(pressCancel));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find"));
}

void TestFind::findNextFromRecordMovedTo()
{
    QVERIFY(m_fx.openWindow(book()));
    QVERIFY(clickFind(findWith(s("b"), 2)));
    QCOMPARE(current(), s("Baker"));

    // Find Next searches on from whatever record is current now.
    m_fx.clickArrow("first");
    QVERIFY(!clickFind());
    QCOMPARE(current(), s("Baker"));

    m_fx.clickArrow("last");
    QVERIFY(!clickFind());
    QCOMPARE(m_fx.messages.texts(), QStringList{s("No more Matches!")});
    QCOMPARE(current(), s("Young"));
    QCOMPARE(m_fx.caption(), s("Record: 6"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find"));
}

void TestFind::noMatches()
{
    QVERIFY(m_fx.openWindow(book()));
    m_fx.clickArrow("next");
    m_fx.clickArrow("next");
    QCOMPARE(current(), s("Brown"));

    QVERIFY(clickFind(findWith(s("zz"), 2)));
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(m_fx.messages.shown().at(0).text, s("NO Matches!"));
    QCOMPARE(m_fx.messages.shown().at(0).style, 0);
    QCOMPARE(current(), s("Brown"));
    QCOMPARE(m_fx.caption(), s("Record: 3"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find")); // the access key does not come back

    // Still at rest: the next click asks again.
    QVERIFY(clickFind(pressCancel));
    QCOMPARE(current(), s("Brown"));
}

void TestFind::emptyTable()
{
    QVERIFY(m_fx.openWindow({}));

    QVERIFY(!clickFind());
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(m_fx.messages.shown().at(0).text, s("There are NO records in the database."));
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    QCOMPARE(m_fx.window->cmdFind->text(), s("&Find"));
}

// With records in the book but none shown (just after Add, or after deleting the last one
// in order) the message says that, not that the book is empty.
void TestFind::noCurrentRecordOnABookWithRecords()
{
    QVERIFY(m_fx.openWindow(book()));
    QTest::mouseClick(m_fx.window->cmdAdd, Qt::LeftButton);
    QVERIFY(!clickFind());
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const QString text = m_fx.messages.shown().at(0).text;
    QCOMPARE(text, s("No contact is shown, so there is no place to search from. Move to a contact "
                     "with the arrows, then click Find again."));
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    QCOMPARE(m_fx.window->cmdFind->text(), s("&Find"));
}

void TestFind::cancelChangesNothing_data()
{
    QTest::addColumn<bool>("closeBox");

    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestFind::cancelChangesNothing()
{
    QFETCH(bool, closeBox);

    QVERIFY(m_fx.openWindow(book()));
    m_fx.clickArrow("next");
    m_fx.clickArrow("next");
    QCOMPARE(current(), s("Brown"));

    // "Bak" would find Baker, so a search started by mistake shows.
    frmFind* first = clickFind([&](frmFind& dialog) {
        typeText(dialog, s("Bak"));
        chooseEntry(dialog, 2);
        if (closeBox) {
            pressCloseBox(dialog);
        } else {
            // From the keyboard, which leaves the focus on Cancel.
            dialog.cmdCancel->setFocus(Qt::TabFocusReason);
            QTest::keyClick(dialog.cmdCancel, Qt::Key_Space);
        }
    });
    QVERIFY(first);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(current(), s("Brown"));
    QCOMPARE(m_fx.caption(), s("Record: 3"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("&Find"));
    QCOMPARE(m_fx.state.FindText, QString());
    QCOMPARE(m_fx.state.FindField, qint16(-2));

    // The same dialog comes back with what was left in it; OK then uses it.
    QString text;
    int row = -1;
    QString focused;
    frmFind* second = clickFind([&](frmFind& dialog) {
        text = dialog.txtFind->text();
        row = dialog.lstFind->currentRow();
        focused = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
        QCOMPARE(dialog.lstFind->count(), 12);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    });
    QCOMPARE(second, first);
    // The focus is back in the text, not on the Cancel that hid the dialog.
    QCOMPARE(focused, s("txtFind"));
    QCOMPARE(text, s("Bak"));
    QCOMPARE(row, 2);
    QCOMPARE(current(), s("Baker"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find Next"));
}

void TestFind::dialogAfterOkIsFresh()
{
    QVERIFY(m_fx.openWindow(book()));
    QVERIFY(clickFind(findWith(s("zz"), 4)));
    QCOMPARE(m_fx.messages.texts(), QStringList{s("NO Matches!")});

    QString text = s("<not read>");
    int row = -1;
    QVERIFY(clickFind([&](frmFind& dialog) {
        text = dialog.txtFind->text();
        row = dialog.lstFind->currentRow();
        pressCancel(dialog);
    }));
    QCOMPARE(text, QString());
    QCOMPARE(row, 0);
}

void TestFind::failureWhileSearching()
{
    QVERIFY(m_fx.openWindow(book()));
    QVERIFY(clickFind(findWith(s("b"), 2)));
    QCOMPARE(current(), s("Baker"));

    m_fx.window->Data1->closeDatabase();
    QVERIFY(!clickFind());
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const QString text = m_fx.messages.shown().at(0).text;
    QVERIFY2(QRegularExpression(s("^Untrapped error: [0-9]+$")).match(text).hasMatch(),
             qPrintable(text));
    QVERIFY(text != s("Untrapped error: 3021"));
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find Next"));

    // Still searching: once the file is open again, the next click is a Find Next.
    m_fx.messages.clear();
    QTest::mouseClick(m_fx.window->cmdRefresh, Qt::LeftButton);
    QCOMPARE(current(), s("Adams"));
    QVERIFY(!clickFind());
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(current(), s("Baker"));
    QCOMPARE(m_fx.window->cmdFind->text(), s("Find Next"));
}

// Find and Find Next first store what was typed into the contact shown. When another copy of
// the program changed or removed that contact since it was read, the save is refused as Update
// refuses it, naming the contact and what happened; what was typed stays, and no search is
// made from a contact that was not saved.
void TestFind::pendingSaveRefusedElsewhere_data()
{
    QTest::addColumn<bool>("findNext");
    QTest::addColumn<bool>("removed");

    QTest::newRow("Find, changed") << false << false;
    QTest::newRow("Find, removed") << false << true;
    QTest::newRow("Find Next, changed") << true << false;
    QTest::newRow("Find Next, removed") << true << true;
}

void TestFind::pendingSaveRefusedElsewhere()
{
    QFETCH(bool, findNext);
    QFETCH(bool, removed);

    QVERIFY(m_fx.openWindow(book()));
    if (findNext) {
        QVERIFY(clickFind(findWith(s("b"), 2)));
        m_fx.activate();
    }
    const QString shown = current();
    const QString button = m_fx.window->cmdFind->text();
    const QString contact = findNext ? s("\"Baker, Bob\"") : s("\"Adams, Ann\"");

    // The other copy: a connection of its own on the same file.
    try {
        auto other = orThrow(Database::open(m_fx.databasePath()));
        other->execute(
            removed ? s("DELETE FROM Person WHERE LName = '%1'").arg(shown)
                    : s("UPDATE Person SET Address = 'Theirs' WHERE LName = '%1'").arg(shown));
    } catch (const StoreError& e) {
        failOn(e);
    }
    m_fx.typeIntoSlot(boxOf(Field::Address), s("Mine"));
    const QStringList typed = m_fx.slotTexts();

    if (findNext)
        QVERIFY(!clickFind());
    else
        QVERIFY(clickFind(findWith(s("Y"), 2)));
    const QString refusal =
        removed ? s("another program has removed it from the book. What you typed is still on "
                    "the screen: click Add to store it as a new contact, then Update.")
                : s("another program changed its Address since it was shown. What you typed is "
                    "still on the screen: click Refresh to see the other version instead, or "
                    "save again to replace it with yours.");
    QCOMPARE(
        m_fx.messages.texts(),
        QStringList{
            s("The contact %1 (area code 555, Rome) was not saved: %2").arg(contact, refusal)});
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    QCOMPARE(m_fx.slotTexts(), typed);
    QCOMPARE(m_fx.window->cmdFind->text(), button);
    QCOMPARE(storedField(m_fx.databasePath(), shown, "Address"),
             removed ? QVariant(s("<no such record>")) : QVariant(s("Theirs")));
    if (removed)
        return;

    // Clicking again saves the typed text over the other version, and the search goes on.
    m_fx.messages.clear();
    if (findNext)
        QVERIFY(!clickFind());
    else
        QVERIFY(clickFind(findWith(s("Y"), 2)));
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(m_fx.databasePath(), shown, "Address"), QVariant(s("Mine")));
    QCOMPARE(current(), findNext ? s("Brown") : s("Young"));
}

QTEST_MAIN(TestFind)
#include "tst_find.moc"
