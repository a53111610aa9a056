// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record commands behind the contact window's buttons, clicked as a user would: what each
// leaves in the slots, in the file and on the screen, including when the store refuses.

#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/ExchangeTools.h"
#include "support/MenuItems.h"
#include "support/PersonFields.h"
#include "support/StoreErrorCheck.h"
#include "support/UnwritableFiles.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

// Drives a contact window on a book prepared through the fixture and compares the slot texts, the
// recorded messages and the rows read back from the file by its path. A typical test opens the
// window with given contacts, moves or types, clicks a button, then looks at m_fx.messages before
// the file. That list keeps growing until messages.clear(), so tests with several steps empty it
// in between. An answer to a question must be queued before the click that raises it. Changes from
// outside arrive over a second connection or from a Python process while the window stays open.
class TestCommands final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs init() and cleanup() around every row of a data-driven test as well, so a row
    // can't lean on a book or on messages left by the row before it.
    void init() { m_fx.init(); }
    void cleanup() { m_fx.cleanup(); }

    void updateOnEmptyBookRunsAdd();
    void updateSavesFirstContact_data();
    void updateSavesFirstContact();
    void updateFormatsPhoneAndSaves();
    void updateWritesOnlyChangedFields();
    void repairFillsOnlyEmptySlots_data();
    void repairFillsOnlyEmptySlots();
    void repairThenDuplicateIsReported();
    void duplicateKeyRefusedNothingLost_data();
    void duplicateKeyRefusedNothingLost();
    void lockedFileRefusedThenSaved();

    void deleteOnEmptyBook();
    void deleteAnswered_data();
    void deleteAnswered();
    void deleteLastRecordLeavesNoRecord();

    void refreshShowsRecordAddedElsewhere();
    void contactDeletedElsewhere();
    void sameFieldChangedElsewhereIsRefused_data();
    void sameFieldChangedElsewhereIsRefused();
    void otherFieldsChangedElsewhereMerge();
    void readOnlyBook_data();
    void readOnlyBook();
    void failuresAreReported_data();
    void failuresAreReported();

private:
    void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Asked anew through the window on every call, so it needs an open window and follows the one
    // the fixture holds at that moment.
    RecordSet* rs() const { return m_fx.window->Data1->recordset(); }
    void typeKey(const QString& first, const QString& last, const QString& areaCode,
                 const QString& city);

    ContactWindowFixture m_fx;
};

// Fills the four slots whose combination must be unique in a book. The first name leads here,
// while person() takes the last name first; both are plain strings, so a swap compiles unnoticed.
// typeKey("Ann", "Ash", ...) describes the same contact as person("Ash", "Ann").
void TestCommands::typeKey(const QString& first, const QString& last, const QString& areaCode,
                           const QString& city)
{
    m_fx.typeIntoSlot(0, first);
    m_fx.typeIntoSlot(2, last);
    m_fx.typeIntoSlot(8, areaCode);
    m_fx.typeIntoSlot(4, city);
}

void TestCommands::updateOnEmptyBookRunsAdd()
{
    frmKinfile* w = m_fx.openWindow({});
    QVERIFY(w);
    // Starts the focus away from slot 0, so that finding it there after the click shows that
    // Update moved it.
    m_fx.focusSlot(5);

    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QVERIFY(rs()->isAdding());
    QCOMPARE(QApplication::focusWidget(), w->txtFields[0]);
    // QStringList(12) is twelve default-made strings, and a null QString compares equal to an
    // empty one, so this asks for all twelve slots to be blank. The count below it shows that
    // nothing was stored yet: the record is merely begun.
    QCOMPARE(m_fx.slotTexts(), QStringList(12));
    QCOMPARE(storedCount(m_fx.databasePath()), 0);
}

// Both rows expect the same outcome: on an empty book, text typed with no record begun has to be
// stored just as it is after Add.
void TestCommands::updateSavesFirstContact_data()
{
    QTest::addColumn<bool>("addFirst");

    QTest::newRow("after Add") << true;
    QTest::newRow("typed straight in") << false;
}

void TestCommands::updateSavesFirstContact()
{
    QFETCH(bool, addFirst);

    frmKinfile* w = m_fx.openWindow({});
    QVERIFY(w);
    if (addFirst) {
        click(w->cmdAdd);
        QCOMPARE(QApplication::focusWidget(), w->txtFields[0]);
    }
    typeKey(s("Ann"), s("Ash"), s("555"), s("Rome"));
    // Comments lies outside the unique key, so its check below covers a field that typeKey()
    // doesn't fill.
    m_fx.typeIntoSlot(11, s("met in May"));

    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedCount(m_fx.databasePath()), 1);
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "FName"), QVariant(s("Ann")));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Comments"), QVariant(s("met in May")));
    QCOMPARE(m_fx.caption(), s("Record: 1"));
    QVERIFY(rs()->hasCurrent());
    QCOMPARE(w->slotText(2), s("Ash"));
}

void TestCommands::updateFormatsPhoneAndSaves()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch"))});
    QVERIFY(w);
    m_fx.clickArrow("next");
    m_fx.typeIntoSlot(3, s("9 Elm St"));
    // Seven digits without a hyphen, 5551234, have to become 555-1234 both on the screen and in
    // the file. Were the save to run before the formatting, the slot would look right while the
    // file kept the bare digits.
    m_fx.typeIntoSlot(9, s("5551234"));

    // Leaving the slot for the button formats the number before the save.
    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(w->slotText(9), s("555-1234"));
    QCOMPARE(storedField(m_fx.databasePath(), s("Birch"), "VPhone"), QVariant(s("555-1234")));
    QCOMPARE(storedField(m_fx.databasePath(), s("Birch"), "Address"), QVariant(s("9 Elm St")));
    // Saving an edit must not move the window: it was on the second contact before the click and
    // stays there.
    QCOMPARE(m_fx.caption(), s("Record: 2"));
    QCOMPARE(w->slotText(2), s("Birch"));
}

// Values the slots cannot show exactly (a blob, bytes that are not UTF-8, CR LF line ends)
// stay as stored when the user edits another field and saves.
void TestCommands::updateWritesOnlyChangedFields()
{
    // This first window serves to create the book with one contact. It is closed before the raw
    // UPDATE, so that the window opened later reads the altered values from the file.
    m_fx.openWindow({person(s("Ash"))}, false);
    QVERIFY(m_fx.window);
    m_fx.window->close();
    {
        auto db = orThrow(Database::open(m_fx.databasePath()));
        // X'41C328' is the letter A, then C3, which in UTF-8 announces a second byte from 80 to
        // BF, then 28, which is not one. Read into a QString and written back, those bytes would
        // come out different. CAST keeps them typed as text, while Zip is left as a true blob.
        db->execute(s("UPDATE Person SET Zip = X'00FF10', MI = CAST(X'41C328' AS TEXT), "
                      "Comments = 'one' || char(13, 10) || 'two'"));
    }
    // Reads the row as hex, so the comparison is byte by byte and no text decoding can hide a
    // change; the line end in Comments shows up as 0D0A. typeof() is needed besides, since a blob
    // and a text of the same bytes have the same hex. st is declared after db and therefore
    // destroyed first, which finalizes the statement before its connection goes.
    auto raw = [&] {
        auto db = orThrow(Database::open(m_fx.databasePath()));
        Statement st(db->handle(),
                     s("SELECT typeof(Zip), hex(Zip), hex(MI), hex(Comments) FROM Person"));
        QStringList row;
        if (st.step()) {
            // The bound is the number of columns in the SELECT above; a column added there is
            // compared only if this grows too.
            for (int i = 0; i < 4; ++i)
                row.append(st.text(i));
        }
        return row;
    };
    const QStringList before = raw();
    // Proves that the UPDATE took effect. Without it, an UPDATE that changed no row would let the
    // final comparison pass with nothing tested.
    QCOMPARE(before.first(), s("blob"));

    frmKinfile* w = m_fx.openWindowOnFile();
    QVERIFY(w);
    m_fx.typeIntoSlot(3, s("9 Elm St"));
    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("9 Elm St")));
    QCOMPARE(raw(), before);
}

void TestCommands::repairFillsOnlyEmptySlots_data()
{
    QTest::addColumn<int>("records");

    QTest::newRow("empty book") << 0;
    // A record added since the open comes after the others.
    QTest::newRow("book with records") << 2;
}

void TestCommands::repairFillsOnlyEmptySlots()
{
    QFETCH(int, records);

    QList<QStringList> rows;
    for (int i = 0; i < records; ++i)
        rows << person(s("Last%1").arg(i));
    frmKinfile* w = m_fx.openWindow(rows);
    QVERIFY(w);

    click(w->cmdAdd);
    m_fx.typeIntoSlot(0, s("Cy"));
    m_fx.typeIntoSlot(8, s("555"));
    m_fx.typeIntoSlot(4, s("Oslo"));
    // Two spaces are typed content, not an empty slot. A repair that trimmed before testing for
    // emptiness would shorten them to one, which the expected slot texts and the stored Address
    // would both reveal.
    m_fx.typeIntoSlot(3, s("  "));
    m_fx.typeIntoSlot(5, s(" "));

    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    const QString sp = s(" ");
    QCOMPARE(m_fx.slotTexts(),
             (QStringList{s("Cy"), sp, sp, s("  "), s("Oslo"), sp, sp, sp, s("555"), sp, sp, sp}));

    const QString path = m_fx.databasePath();
    QCOMPARE(storedCount(path), records + 1);
    // The lookup goes by last name, and the repair has turned the untouched last name into a
    // single space, so that space is what finds the new contact. The other rows are named Last0
    // and Last1 and can't be mistaken for it.
    QCOMPARE(storedField(path, sp, "FName"), QVariant(s("Cy")));
    QCOMPARE(storedField(path, sp, "Address"), QVariant(s("  ")));
    QCOMPARE(storedField(path, sp, "State"), QVariant(sp));
    QCOMPARE(storedField(path, sp, "Comments"), QVariant(sp));
    QVERIFY(rs()->hasCurrent());
    // With 2 contacts in the book the new one is expected as record 3, with an empty book as
    // record 1.
    QCOMPARE(m_fx.caption(), s("Record: %1").arg(records + 1));
}

void TestCommands::repairThenDuplicateIsReported()
{
    // The spaces of the repair make the key of a contact already stored.
    QStringList stored = person(s(" "), s("Cy"), s("555"), s("Oslo"));
    frmKinfile* w = m_fx.openWindow({stored});
    QVERIFY(w);
    click(w->cmdAdd);
    m_fx.typeIntoSlot(0, s("Cy"));
    m_fx.typeIntoSlot(8, s("555"));
    m_fx.typeIntoSlot(4, s("Oslo"));

    click(w->cmdUpdate);
    QCOMPARE(m_fx.messages.shown().size(), 1); // no second repair
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    // The last name is a mere space by now, and the message leaves it out along with its comma:
    // "Cy", where a full name would read "Last, First".
    QCOMPARE(m_fx.messages.shown().at(0).text,
             s("The contact \"Cy\" (area code 555, Oslo) was not saved: another contact already "
               "has this last name, first name, area code and city. Change one of them and click "
               "Update again."));
    QCOMPARE(w->slotText(0), s("Cy"));
    // The space put in by the repair stays in the slot after the refusal, as does the typed first
    // name.
    QCOMPARE(w->slotText(2), s(" "));
    QCOMPARE(storedCount(m_fx.databasePath()), 1);
}

void TestCommands::duplicateKeyRefusedNothingLost_data()
{
    QTest::addColumn<bool>("newRecord");

    QTest::newRow("new record") << true;
    QTest::newRow("edited record") << false;
}

void TestCommands::duplicateKeyRefusedNothingLost()
{
    QFETCH(bool, newRecord);

    frmKinfile* w = m_fx.openWindow({person(s("Ash"), s("Ann")), person(s("Birch"), s("Bob"))});
    QVERIFY(w);
    const QString path = m_fx.databasePath();
    if (newRecord)
        click(w->cmdAdd);
    else
        m_fx.clickArrow("next");
    // The key of Ash in other letter case.
    typeKey(s("ann"), s("ASH"), s("555"), s("rome"));
    m_fx.typeIntoSlot(3, s("2 Oak Rd"));

    click(w->cmdUpdate);
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const ScriptedMessages::Shown shown = m_fx.messages.shown().at(0);
    QCOMPARE(shown.style, 16);
    // The contact as typed, in plain words; what the engine said only in the details.
    QCOMPARE(shown.text, s("The contact \"ASH, ann\" (area code 555, rome) was not saved: another "
                           "contact already has this last name, first name, area code and city. "
                           "Change one of them and click Update again."));
    // The details have to carry SQLite's own wording, which ties the refusal to the unique index
    // and not to some other failure of the save.
    QVERIFY2(shown.details.contains(s("UNIQUE constraint failed")), qPrintable(shown.details));
    QCOMPARE(w->slotText(0), s("ann"));
    QCOMPARE(w->slotText(2), s("ASH"));
    QCOMPARE(w->slotText(4), s("rome"));
    QCOMPARE(w->slotText(3), s("2 Oak Rd"));
    QCOMPARE(storedCount(path), 2);
    // Neither contact may be touched by the refused save. In the edited row, Birch still being Bob
    // shows that no part of the typed key got through.
    QCOMPARE(storedField(path, s("Ash"), "City"), QVariant(s("Rome")));
    QCOMPARE(storedField(path, s("Birch"), "FName"), QVariant(s("Bob")));

    // Corrected, the same record saves.
    m_fx.messages.clear();
    m_fx.typeIntoSlot(4, s("Paris"));
    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    // The new record makes 3 contacts of 2, while the edited one replaces Birch and leaves 2. The
    // caption follows the same numbers, since the new contact comes last and Birch was second.
    QCOMPARE(storedCount(path), newRecord ? 3 : 2);
    // Ash and ASH are both in the book now, their keys differing by city alone. The lookup has to
    // find ASH; a hit on Ash would give Rome.
    QCOMPARE(storedField(path, s("ASH"), "City"), QVariant(s("Paris")));
    QCOMPARE(storedField(path, s("ASH"), "Address"), QVariant(s("2 Oak Rd")));
    QCOMPARE(m_fx.caption(), s("Record: %1").arg(newRecord ? 3 : 2));
    QCOMPARE(w->slotText(2), s("ASH"));
}

void TestCommands::lockedFileRefusedThenSaved()
{
    // Keeps the wait for the lock short. The click runs on this thread and the ROLLBACK comes
    // after it, so the lock can't be released during the wait and a longer one would merely delay
    // the refusal.
    m_fx.env->busyTimeoutMs = 50;
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    const QString path = m_fx.databasePath();
    m_fx.typeIntoSlot(3, s("1 Elm St"));

    {
        auto other = orThrow(Database::open(path));
        // Held across the click, so the window's save meets a locked file. The ROLLBACK has to
        // come before the checks below, which read the same file themselves.
        other->execute(s("BEGIN EXCLUSIVE"));
        click(w->cmdUpdate);
        other->execute(s("ROLLBACK"));
    }
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const ScriptedMessages::Shown shown = m_fx.messages.shown().at(0);
    QCOMPARE(shown.style, 16);
    QCOMPARE(shown.text,
             s("The contact \"Ash, Ann\" (area code 555, Rome) was not saved.\n\nThe contact "
               "book %1 is in use by another program (or another copy of Kinfile). Try again "
               "when it has finished.")
                 .arg(path));
    QCOMPARE(shown.details, s("database is locked"));
    QCOMPARE(w->slotText(3), s("1 Elm St"));
    QVERIFY(storedField(path, s("Ash"), "Address").isNull());

    // The second click comes with nothing retyped: the refused edit must still be pending in the
    // window for this save to store it.
    m_fx.messages.clear();
    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(path, s("Ash"), "Address"), QVariant(s("1 Elm St")));
}

void TestCommands::deleteOnEmptyBook()
{
    frmKinfile* w = m_fx.openWindow({});
    QVERIFY(w);
    click(w->cmdDelete);
    // No answer is queued, because an empty book calls for a plain message and not for the
    // question whether to delete.
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(m_fx.messages.shown().at(0).text, s("There are no records to delete!"));
    QCOMPARE(m_fx.messages.shown().at(0).style, 0);
}

void TestCommands::deleteAnswered_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("left");
    QTest::addColumn<QString>("current");

    // 7 answers No and 6 answers Yes. After No, all 3 contacts remain and Birch stays on show;
    // after Yes, 2 remain and Cole, the next one, takes its place.
    QTest::newRow("No") << 7 << 3 << s("Birch");
    QTest::newRow("Yes") << 6 << 2 << s("Cole");
}

void TestCommands::deleteAnswered()
{
    QFETCH(int, answer);
    QFETCH(int, left);
    QFETCH(QString, current);

    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch")), person(s("Cole"))});
    QVERIFY(w);
    m_fx.clickArrow("next");
    QCOMPARE(w->slotText(2), s("Birch"));

    m_fx.messages.queueAnswer(answer);
    click(w->cmdDelete);
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(m_fx.messages.shown().at(0).text, s("Are you SURE you want to delete this record?"));
    QCOMPARE(m_fx.messages.shown().at(0).style, 276);
    QCOMPARE(storedCount(m_fx.databasePath()), left);
    QCOMPARE(w->slotText(2), current);
    // Holds for both answers: Birch is record 2, and once it is gone Cole moves up from 3 to 2.
    // The caption alone therefore can't tell whether the delete happened; the count and the last
    // name do.
    QCOMPARE(m_fx.caption(), s("Record: 2"));
    QVERIFY(rs()->hasCurrent());
}

void TestCommands::deleteLastRecordLeavesNoRecord()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch"))});
    QVERIFY(w);
    m_fx.clickArrow("last");
    QCOMPARE(w->slotText(2), s("Birch"));

    m_fx.messages.queueAnswer(6);
    click(w->cmdDelete);
    QCOMPARE(m_fx.messages.shown().size(), 1);
    QCOMPARE(storedCount(m_fx.databasePath()), 1);
    // storedField() answers a last name it can't find with this text, which sets a missing contact
    // apart from one whose field is empty.
    QCOMPARE(storedField(m_fx.databasePath(), s("Birch"), "FName"),
             QVariant(s("<no such record>")));
    // Not moved back to Ash, and nothing of Birch is left on show.
    QVERIFY(!rs()->hasCurrent());
    QCOMPARE(m_fx.slotTexts(), QStringList(12));

    // Typing now has no record to go into: a move says so and keeps the text, as does a
    // close, and Update stores it as a new contact.
    m_fx.messages.clear();
    m_fx.typeIntoSlot(3, s("9 Elm Row"));
    m_fx.clickArrow("first");
    // Begins in lower case because it is the tail of a longer message; endsWith() below leaves the
    // words before it open.
    const QString told = s("no contact is shown to hold what you typed. It is still on the "
                           "screen: click Update to store it as a new contact, or Refresh to "
                           "drop it.");
    QCOMPARE(m_fx.messages.texts().size(), 2);
    QVERIFY2(m_fx.messages.texts().at(1).endsWith(told), qPrintable(m_fx.shownTexts()));
    QCOMPARE(w->slotText(3), s("9 Elm Row"));
    m_fx.messages.clear();
    // close() returns false when the window refuses, so w stays valid and the test can go on using
    // it.
    QVERIFY(!w->close());
    QCOMPARE(m_fx.messages.texts().size(), 1);
    QVERIFY2(m_fx.messages.texts().at(0).contains(s("No contact is shown to hold what you typed")),
             qPrintable(m_fx.shownTexts()));
    QCOMPARE(w->slotText(3), s("9 Elm Row"));
    // Adds the key to the address typed earlier. The address isn't typed again, so finding it in
    // the file shows that it outlived both the refused move and the refused close.
    typeKey(s("Cy"), s("Cole"), s("555"), s("Rome"));
    click(w->cmdUpdate);
    QCOMPARE(storedField(m_fx.databasePath(), s("Cole"), "Address"), QVariant(s("9 Elm Row")));
}

namespace {

// Another program, in a process of its own, sets a field of the contact with this last name.
void changeElsewhere(const QString& book, const QString& lastName, const char* field,
                     const QString& value)
{
    QProcess other;
    other.start(systemPython(),
                {s("-c"),
                 s("import sqlite3, sys\n"
                   "c = sqlite3.connect(sys.argv[1])\n"
                   "c.create_collation('kf_nocase', lambda a, b: (a.casefold() > b.casefold()) - "
                   "(a.casefold() < b.casefold()))\n"
                   "c.execute('UPDATE Person SET %1 = ? WHERE LName = ?', (sys.argv[2], "
                   "sys.argv[3]))\n"
                   "c.commit()\n")
                     .arg(QLatin1String(field)),
                 book, value, lastName});
    // Waits up to 30 seconds. An exception in the script makes the exit code nonzero, and its
    // traceback on standard error becomes the failure text.
    QVERIFY(other.waitForFinished(30000));
    QVERIFY2(other.exitCode() == 0, other.readAllStandardError().constData());
}

} // namespace

// Copy A stores Address "A3"; this copy, still showing the old Address, stores "B3": A's edit
// is not lost unseen. The save is refused naming the contact and the field, the typed text
// stays, and saving again (by Update or by a move) replaces the other version.
void TestCommands::sameFieldChangedElsewhereIsRefused_data()
{
    QTest::addColumn<bool>("byMove");
    QTest::newRow("Update") << false;
    QTest::newRow("a move") << true;
}

void TestCommands::sameFieldChangedElsewhereIsRefused()
{
    QFETCH(bool, byMove);
    QStringList ash = person(s("Ash"));
    ash[Address] = s("1 Old Road");
    frmKinfile* w = m_fx.openWindow({ash, person(s("Birch"))});
    QVERIFY(w);
    // Has to come after the window has read Ash and before the save: the conflict consists of the
    // window's old "1 Old Road" no longer matching the file. Run before the window opens, it would
    // simply be the value on show.
    changeElsewhere(m_fx.databasePath(), s("Ash"), "Address", s("A3"));
    m_fx.typeIntoSlot(3, s("B3"));
    const auto save = [&] {
        if (byMove)
            m_fx.clickArrow("next");
        else
            click(w->cmdUpdate);
    };
    save();
    const QString refusal =
        s("The contact \"Ash, Ann\" (area code 555, Rome) was not saved: another program changed "
          "its "
          "Address since it was shown. What you typed is still on the screen: click Refresh to "
          "see the other version instead, or save again to replace it with yours.");
    // A move shows the error event's box first and the refusal after it, while Update needs no
    // such box, hence contains() and not a fixed position.
    QVERIFY2(m_fx.messages.texts().contains(refusal), qPrintable(m_fx.shownTexts()));
    if (byMove)
        QCOMPARE(m_fx.messages.texts().first(),
                 s("Data error event hit err:Another program changed the record since it was "
                   "read."));
    QCOMPARE(w->slotText(3), s("B3"));
    QCOMPARE(w->slotText(2), s("Ash"));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("A3")));

    // Saving again replaces the other version.
    m_fx.messages.clear();
    // Nothing is retyped or refreshed in between. After a move the window may show Birch, so the
    // outcome is judged from the file alone.
    save();
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("B3")));
}

// Refresh after a refusal shows the other version; edits of different fields merge.
void TestCommands::otherFieldsChangedElsewhereMerge()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    // The other program changes Email and this window Address. Both values must end up in the
    // file, which a save writing back all slots as first read would prevent.
    changeElsewhere(m_fx.databasePath(), s("Ash"), "Email", s("ash@example.org"));
    m_fx.typeIntoSlot(3, s("B3"));
    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("B3")));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Email"), QVariant(s("ash@example.org")));

    changeElsewhere(m_fx.databasePath(), s("Ash"), "Zip", s("11111"));
    // Now both sides change the same field, Zip: 11111 there, 22222 here. The save is refused, and
    // Refresh gives up the typed 22222.
    m_fx.typeIntoSlot(6, s("22222"));
    click(w->cmdUpdate);
    QCOMPARE(m_fx.messages.shown().size(), 1);
    click(w->cmdRefresh);
    QCOMPARE(w->slotText(6), s("11111"));
    QCOMPARE(w->slotText(7), s("ash@example.org"));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Zip"), QVariant(s("11111")));
}

// Another program deletes the contact on show while it is being edited: the save names the
// contact and says what happened, once, over the window, and Add keeps the typed text for a
// new contact.
void TestCommands::contactDeletedElsewhere()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash")), person(s("Birch"))});
    QVERIFY(w);
    {
        auto db = orThrow(Database::open(m_fx.databasePath()));
        // Ash was inserted first into an empty table, and SQLite starts rowids at 1.
        db->execute(s("DELETE FROM Person WHERE rowid = 1"));
    }
    m_fx.typeIntoSlot(3, s("B3"));
    m_fx.clickArrow("next");
    const QString told = s("The contact \"Ash, Ann\" (area code 555, Rome) was not saved: another "
                           "program has removed it from the book. What you typed is still on the "
                           "screen: click Add to store it as a new contact, then Update.");
    QCOMPARE(m_fx.messages.texts(),
             (QStringList{s("Data error event hit err:The record has been deleted."), told}));
    m_fx.messages.clear();
    click(w->cmdUpdate);
    QCOMPARE(m_fx.messages.texts(), QStringList{told});
    QCOMPARE(w->slotText(3), s("B3"));

    m_fx.messages.clear();
    // Add keeps the slots as they are here, although the record they came from is gone; the next
    // Update then stores them as a new contact.
    click(w->cmdAdd);
    QCOMPARE(w->slotText(2), s("Ash"));
    QCOMPARE(w->slotText(3), s("B3"));
    click(w->cmdUpdate);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(m_fx.databasePath(), s("Ash"), "Address"), QVariant(s("B3")));
    // Two contacts at the start, less the one removed, plus the one stored anew.
    QCOMPARE(storedCount(m_fx.databasePath()), 2);
}

void TestCommands::refreshShowsRecordAddedElsewhere()
{
    frmKinfile* w = m_fx.openWindow({person(s("Ash"))});
    QVERIFY(w);
    // Inserted behind the open window, so the record set learns of Birch through Refresh. The
    // contact on show and its number must stay the same meanwhile.
    insertContacts(m_fx.databasePath(), {person(s("Birch"))});

    click(w->cmdRefresh);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(orThrow(rs()->recordCount()), 2);
    QCOMPARE(w->slotText(2), s("Ash"));
    QCOMPARE(m_fx.caption(), s("Record: 1"));
    m_fx.clickArrow("last");
    QCOMPARE(w->slotText(2), s("Birch"));
    QCOMPARE(m_fx.caption(), s("Record: 2"));
}

void TestCommands::readOnlyBook_data()
{
    QTest::addColumn<bool>("folder"); // else the file itself
    QTest::newRow("file read-only") << false;
    QTest::newRow("folder read-only") << true;
}

// A book that cannot be written opens and moves as any other; each change is refused with
// one message that says so, and nothing typed is lost.
void TestCommands::readOnlyBook()
{
    QFETCH(bool, folder);
    const QString path = m_fx.databasePath();
    // The book has to be made and filled while it can still be written, and its bytes taken before
    // write access is withdrawn, so that the comparison at the end covers all that the window did.
    orThrow(createContactBook(m_fx.dir->file(s("kinfile"))));
    insertContacts(path, {person(s("Ash")), person(s("Birch"))});
    const QByteArray before = fileBytes(path);
    UnwritableFiles unwritable;
    if (folder)
        unwritable.addFolder(m_fx.dir->path());
    else
        unwritable.addFile(path);

    frmKinfile* w = m_fx.openWindowOnFile();
    QVERIFY(w);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(w->slotText(2), s("Ash"));
    m_fx.clickArrow("next");
    QCOMPARE(w->slotText(2), s("Birch"));
    QCOMPARE(m_fx.caption(), s("Record: 2"));
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));

    const QString readOnly = s("\n\nThe contact book %1 is read-only: its contacts can be viewed, "
                               "found and printed, but no change to it can be saved.")
                                 .arg(path);
    const QString birch = s("\"Birch, Ann\" (area code 555, Rome)");
    // Expects exactly one message and then clears the list, so consecutive calls each judge the
    // step just before them. The read-only part already has its path filled in and is appended as
    // it is.
    auto refused = [&](const QString& text) {
        QCOMPARE(m_fx.messages.shown().size(), 1);
        QCOMPARE(m_fx.messages.shown().at(0).text, text + readOnly);
        QCOMPARE(m_fx.messages.shown().at(0).style, 16);
        m_fx.messages.clear();
    };
    click(w->cmdAdd);
    refused(s("A new contact could not be begun."));
    QCOMPARE(w->slotText(2), s("Birch"));

    m_fx.typeIntoSlot(3, s("1 Elm St"));
    // A move after the edit: the error event's box, then the plain read-only message.
    m_fx.clickArrow("first");
    QCOMPARE(m_fx.messages.texts(),
             (QStringList{s("Data error event hit err:The database file cannot be written."),
                          readOnly.mid(2)}));
    m_fx.messages.clear();
    QCOMPARE(w->slotText(2), s("Birch"));
    QCOMPARE(w->slotText(3), s("1 Elm St"));
    click(w->cmdUpdate);
    refused(s("The contact %1 was not saved.").arg(birch));
    click(w->cmdDelete); // refused at once, not asked first
    refused(s("The contact %1 was not deleted.").arg(birch));
    menuItem(w, "mnuToolsCompact")->trigger();
    refused(s("The contact book was not compacted."));
    QVERIFY(!w->close());
    refused(s("The changes to the contact %1 were not saved, so the window stays open with "
              "them. Click Refresh to drop them, then close the window.")
                .arg(birch));
    QCOMPARE(w->slotText(3), s("1 Elm St"));

    // Refresh drops the edit that kept the window open, so the same close() now succeeds without a
    // message.
    click(w->cmdRefresh);
    QVERIFY(w->close());
    // The window object may go away only once events are processed, so this polls for it. w must
    // not be used from here on.
    QTRY_VERIFY(m_fx.window.isNull());
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(fileBytes(path), before);
    QVERIFY(!QFile::exists(path + s("-journal")));
}

void TestCommands::failuresAreReported_data()
{
    QTest::addColumn<bool>("garbage"); // else the file vanishes under an open window
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("expected"); // %1: the book's path

    // Keeps its %1 until the test fills in the path, so the rows can be written without knowing
    // the book's location.
    const QString notOpen = s("\n\nThe contact book %1 is not open, so no contact can be shown or "
                              "changed. Click Refresh to open it again.");
    QTest::newRow("not a database, Add")
        << true << s("Add") << s("A new contact could not be begun.") + notOpen;
    QTest::newRow("not a database, Update")
        << true << s("Update") << s("The contact \"Ash\" was not saved.") + notOpen;
    QTest::newRow("not a database, Delete")
        << true << s("Delete") << s("No contact was deleted.") + notOpen;
    QTest::newRow("not a database, Refresh")
        << true << s("Refresh")
        << s("The contact book could not be opened again.\n\nThe file %1 is not a contact book "
             "that Kinfile can read.");
    // What was typed with no book open is not dropped by closing: the window stays with it.
    QTest::newRow("not a database, Close")
        << true << s("Close")
        << s("The changes to the contact \"Ash\" were not saved, so the window stays open with "
             "them. Click Refresh to drop them, or try again later.") +
               notOpen;
    QTest::newRow("file vanished, Refresh")
        << false << s("Refresh")
        << s("The contact book could not be opened again.\n\nThe contact book %1 cannot be "
             "found.");
    // An empty expectation stands for a close that says nothing and lets the window go.
    QTest::newRow("file vanished, Close") << false << s("Close") << QString();
}

void TestCommands::failuresAreReported()
{
    QFETCH(bool, garbage);
    QFETCH(QString, command);
    QFETCH(QString, expected);

    const QString path = m_fx.databasePath();
    QByteArray before;
    if (garbage) {
        // A fixed pattern, the same on every run: 11, 48, 85 and so on, modulo 256. An SQLite file
        // begins with the letters "SQLite format 3", which this does not, so it can't be taken for
        // a database.
        for (int i = 0; i < 4096; ++i)
            before.append(char((i * 37 + 11) & 0xFF));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(before), before.size());
        f.close();
        QVERIFY(m_fx.openWindowOnFile());
    } else {
        QVERIFY(m_fx.openWindow({person(s("Ash"))}));
        QVERIFY(QFile::remove(path));
    }
    frmKinfile* w = m_fx.window;
    // Drops whatever opening the window reported, so that the count of one below belongs to the
    // click.
    m_fx.messages.clear();
    // Gives the rows with an unreadable book some text to lose; the last name alone is why their
    // messages say "Ash" without a first name. In the other rows slot 2 held the same name
    // already.
    m_fx.typeIntoSlot(2, s("Ash"));

    m_fx.messages.queueAnswer(6); // should Delete ask, Yes
    // A command not named here falls through to Close, so a new row needs its own branch or it
    // clicks the wrong button.
    QPushButton* button = command == s("Add")       ? w->cmdAdd
                          : command == s("Update")  ? w->cmdUpdate
                          : command == s("Delete")  ? w->cmdDelete
                          : command == s("Refresh") ? w->cmdRefresh
                                                    : w->cmdClose;
    click(button);

    if (command == s("Close") && expected.isEmpty()) {
        QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
        QTRY_VERIFY(m_fx.window.isNull());
    } else {
        QCOMPARE(m_fx.messages.shown().size(), 1);
        QCOMPARE(m_fx.messages.shown().at(0).style, 16);
        QCOMPARE(m_fx.messages.shown().at(0).text, expected.arg(path));
        QVERIFY(m_fx.window);
        // Refresh is left out because dropping typed text is part of what it does.
        if (command != s("Refresh"))
            QCOMPARE(w->slotText(2), s("Ash")); // what was typed is kept
    }
    // Nothing was written, and a vanished book is not made anew behind the user's back.
    if (garbage)
        QCOMPARE(fileBytes(path), before);
    else
        QVERIFY(!QFile::exists(path));
}

// Sets up a QApplication, which the buttons and QApplication::focusWidget() need. The include
// below it brings in the moc output for a Q_OBJECT class declared in a source file.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
