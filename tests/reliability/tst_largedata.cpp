// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Large and strange data through the contact window and the store: a Comments text of a
// megabyte, names in Greek, Arabic and emoji (saved, found without regard to case, sorted),
// text that looks like markup, and every field at its size limit and one character over.

#include "contacts/DataControl.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "reports/ReportEngine.h"
#include "reports/ReportTestSupport.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Types text one character (code point) at a time, as a keyboard sends characters that have
// no key of their own.
void typeText(QWidget* box, const QString& text)
{
    // Splitting by code point keeps a surrogate pair together, so an emoji arrives as one key
    // event. Walking the QString by QChar would send two halves, neither of which is a character.
    const QList<uint> points = text.toUcs4();
    for (const uint point : points) {
        const char32_t c = point;
        const QString one = QString::fromUcs4(&c, 1);
        // A line break must be tested first, because it lies below 0x20 and would otherwise go out
        // as an unknown key carrying text. Printable ASCII has real key codes; everything else
        // travels only as the event's text.
        if (point == '\n')
            QTest::keyClick(box, Qt::Key_Return);
        else if (point < 0x80 && point >= 0x20)
            QTest::keyClick(box, char(point));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, one, {});
    }
}

QString repeated(const char* utf8, int times)
{
    // The count applies to the whole decoded string, not to single characters: "😀" twenty times is
    // 20 code points in 40 UTF-16 units, and an "e" with a combining accent twenty times is 40
    // code points.
    return s(utf8).repeated(times);
}

QString megabyteNote()
{
    QString text;
    text.reserve(1 << 20);
    for (int line = 1; text.size() < (1 << 20) - 64; ++line)
        text += QStringLiteral("Line %1: Ünïcödé, "
                               "\xce\xb5\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac, "
                               "<b>not bold</b> & more text to fill the note.\n")
                    .arg(line, 6, 10, QLatin1Char('0'));
    return text + s("The very end.");
}

} // namespace

class TestLargeData final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() and cleanup() around every test function and every data row, so each
    // case starts with a fixture of its own and no messages or records carry over.
    void init() { m_fx.init(); }
    void cleanup() { m_fx.cleanup(); }

    void megabyteComments();
    void namesInOtherScripts();
    void markupShownAsTyped();
    void messageBoxShowsMarkupAsText();
    void typingStopsAtTheSlotLimit_data();
    void typingStopsAtTheSlotLimit();
    void storedTextLongerThanTypingLimitIsKept();
    void fieldAtItsSizeLimit_data();
    void fieldAtItsSizeLimit();

private:
    void addContact(const QStringList& slotTexts);
    QStringList recordOrder();

    ContactWindowFixture m_fx;
};

// Add, the slots typed (an empty text leaves a slot alone), then Update.
void TestLargeData::addContact(const QStringList& slotTexts)
{
    // The position in the list is the slot number, and a list may stop early: nine entries leave
    // slots 9 to 11 untouched. The outcome of the save is not checked here, so callers look at the
    // messages themselves.
    QTest::mouseClick(m_fx.window->cmdAdd, Qt::LeftButton);
    for (int i = 0; i < slotTexts.size(); ++i) {
        if (slotTexts.at(i).isEmpty())
            continue;
        // The slot has to be focused first, since the next line types into whatever widget holds
        // the focus.
        m_fx.focusSlot(i);
        typeText(QApplication::focusWidget(), slotTexts.at(i));
    }
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
}

// The last names, walking the arrows from the first record to the last.
QStringList TestLargeData::recordOrder()
{
    QStringList names;
    m_fx.clickArrow("first");
    QString caption;
    // The walk ends when an arrow click no longer changes the caption. With three records the
    // captions run 1, 2, 3, then "next" leaves 3 in place and the loop stops with three names. The
    // window is left on the last record.
    while (m_fx.caption() != caption) {
        caption = m_fx.caption();
        names << m_fx.window->slotText(2);
        m_fx.clickArrow("next");
    }
    return names;
}

void TestLargeData::megabyteComments()
{
    QVERIFY(m_fx.openWindow({person(s("Adams")), person(s("Young"))}));
    const QString note = megabyteNote();
    QTest::mouseClick(m_fx.window->cmdAdd, Qt::LeftButton);
    m_fx.typeIntoSlot(0, s("Mega"));
    m_fx.typeIntoSlot(2, s("Byte"));
    m_fx.typeIntoSlot(4, s("Rome"));
    m_fx.typeIntoSlot(8, s("555"));
    m_fx.focusSlot(11);
    // A megabyte cannot be typed here key by key; it comes in as one paste.
    QPlainTextEdit* memo = qobject_cast<QPlainTextEdit*>(m_fx.window->txtFields[11]);
    // Selecting everything first makes the insertion replace whatever the memo holds, so the
    // stored text can be compared with the note exactly.
    memo->selectAll();
    memo->insertPlainText(note);
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    // The lengths are compared first because a mismatch then reports two numbers. The full
    // comparison below uses QVERIFY, which does not print the texts when it fails.
    QCOMPARE(storedField(m_fx.databasePath(), s("Byte"), "Comments").toString().size(),
             note.size());
    QVERIFY(storedField(m_fx.databasePath(), s("Byte"), "Comments").toString() == note);

    // Read back whole after moving away and back, and after the book is opened again.
    m_fx.clickArrow("first");
    QCOMPARE(m_fx.window->slotText(2), s("Adams"));
    // Refreshing reads the records anew, which puts the added contact at its sorted place between
    // Adams and Young rather than where it was entered.
    QTest::mouseClick(m_fx.window->cmdRefresh, Qt::LeftButton);
    QCOMPARE(recordOrder(), (QStringList{s("Adams"), s("Byte"), s("Young")}));
    // "Byte" is the second of the three records, so first and then one step forward lands on it.
    m_fx.clickArrow("first");
    m_fx.clickArrow("next");
    QVERIFY(m_fx.window->slotText(11) == note);
    // Saving it again unchanged changes nothing.
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));

    // And through a report to a PDF, from its first line to its last.
    QFile rpt(m_fx.dir->file(s("notes.rpt")));
    QVERIFY(rpt.open(QIODevice::WriteOnly));
    // A small report definition with one column for the last name and a wider one for the
    // comments. The sort on LName matters: the position checks at the end expect Adams, then the
    // note, then Young.
    rpt.write("Kinfile report 1\ntitle = Notes\nfooter = | Page {page} of {pages} |\nsort = LName\n"
              "column = Who | 1 | {LName}\ncolumn = Notes | 4 | {Comments}\n");
    // Closing flushes the definition to disk before the engine opens it by name.
    rpt.close();
    RecordingPrinter printer(m_fx.dir->path());
    const QString pdf = m_fx.dir->file(s("notes.pdf"));
    // The answer given to the printer is the same path that pdfText() reads after the run.
    printer.saveAnswers = {pdf};
    // The environment shares the fixture's message list, so anything the engine reports shows up
    // in the check after printing.
    TestEnvironment env(m_fx.dir->path(), m_fx.messages);
    // Only the address is handed over. The printer is declared before the environment and the
    // engine, so it is destroyed after both.
    env.moduleServices.set<PrinterService>(&printer);
    ReportEngine engine(env);
    engine.setDataFiles(0, m_fx.databasePath());
    engine.setReportFileName(rpt.fileName());
    engine.setDestination(ReportEngine::ToFile);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(engine.printReport());
    const qint64 renderMs = timer.elapsed();
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    const QString text = pdfText(pdf);
    QVERIFY(text.contains(s("Line 000001: Ünïcödé")));
    QVERIFY(text.contains(s("The very end.")));
    QVERIFY(text.contains(s("<b>not bold</b> & more")));
    // Together the two position checks show that the long note sits between its neighbours, with
    // neither its beginning nor its end moved past another record.
    QVERIFY(text.indexOf(s("Adams")) < text.indexOf(s("Line 000001")));
    QVERIFY(text.indexOf(s("The very end.")) < text.lastIndexOf(s("Young")));
    // The time is logged for information only; no limit is set on it.
    qInfo("a megabyte of comments printed in %lld ms", renderMs);
}

void TestLargeData::namesInOtherScripts()
{
    QVERIFY(m_fx.openWindow({person(s("Adams"))}));
    // Slots 0, 2, 4 and 8 are filled: first name, last name, city and area code. The contacts are
    // not listed in key order, so the order check further down cannot pass just because records
    // kept their order of entry.
    const QList<QStringList> contacts = {
        {s("Σοφία"), QString(), s("ΣΟΦΟΚΛΗΣ"), QString(), s("Αθήνα"), QString(), QString(),
         QString(), s("210")},
        {s("محمد"), QString(), s("عبد الله"), QString(), s("القاهرة"), QString(), QString(),
         QString(), s("202")},
        {s("🎉"), QString(), s("😀 Smiley"), QString(), s("🏙️"), QString(), QString(), QString(),
         s("999")},
        {s("Νίκος"), QString(), s("Παπαδόπουλος"), QString(), s("Πάτρα"), QString(), QString(),
         QString(), s("261")},
    };
    for (const QStringList& contact : contacts) {
        addContact(contact);
        QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
        QCOMPARE(m_fx.window->slotText(2), contact.at(2));
        QCOMPARE(storedField(m_fx.databasePath(), contact.at(2), "FName"), QVariant(contact.at(0)));
        QCOMPARE(storedField(m_fx.databasePath(), contact.at(2), "City"), QVariant(contact.at(4)));
    }

    // Opened again, the records come in key order: Latin, Greek (pi before sigma), Arabic, emoji.
    QTest::mouseClick(m_fx.window->cmdRefresh, Qt::LeftButton);
    QCOMPARE(recordOrder(), (QStringList{s("Adams"), s("Παπαδόπουλος"), s("ΣΟΦΟΚΛΗΣ"),
                                         s("عبد الله"), s("😀 Smiley")}));

    // The entry is the row picked in the find window's list. The rows used here match the slot
    // numbers: 0 searches the first name, 2 the last name and 4 the city.
    struct Search
    {
        QString text;
        int entry;
        QString found;
    };
    // Each text is only the beginning of a stored value. "ΣΟΦΊ" meets the first name "Σοφία"
    // across letter case with the accent kept, and the last search leaves out the variation
    // selector that follows the building in the stored city.
    const QList<Search> searches = {
        {s("σοφοκλης"), 2, s("ΣΟΦΟΚΛΗΣ")}, // final sigma and capitals
        {s("παπαΔΌ"), 2, s("Παπαδόπουλος")}, {s("ΣΟΦΊ"), 0, s("ΣΟΦΟΚΛΗΣ")},
        {s("عبد"), 2, s("عبد الله")},        {s("القا"), 4, s("عبد الله")},
        {s("😀"), 2, s("😀 Smiley")},          {s("🏙"), 4, s("😀 Smiley")},
    };
    for (const Search& search : searches) {
        // The previous round ended with "No more Matches!", which would fail the check for an
        // empty list below. Going back to the first record gives each search the same starting
        // point, on Adams, which matches none of the texts.
        m_fx.messages.clear();
        m_fx.clickArrow("first");
        QVERIFY(m_fx.clickFind([&](frmFind& dialog) {
            dialog.txtFind->setFocus(Qt::MouseFocusReason);
            typeText(dialog.txtFind, search.text);
            // Confirms that the box took every character, so a later mismatch points at the search
            // and not at the typing.
            QCOMPARE(dialog.txtFind->text(), search.text);
            dialog.lstFind->setCurrentRow(search.entry);
            QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
        }));
        QVERIFY2(m_fx.messages.shown().isEmpty(),
                 qPrintable(search.text + u' ' + m_fx.shownTexts()));
        QCOMPARE(m_fx.window->slotText(2), search.found);
        // Find Next finds no other: at rest again.
        QVERIFY(!m_fx.clickFind([](frmFind&) {}));
        QCOMPARE(m_fx.messages.texts(), QStringList{s("No more Matches!")});
    }
}

void TestLargeData::markupShownAsTyped()
{
    QVERIFY(m_fx.openWindow({person(s("Adams"))}));
    // The texts are chosen to fit their slots, since typing stops at the limit: "<1>" fills the
    // three characters of the area code. The line break in the last text is typed as Return, which
    // the multi-line Comments box accepts.
    const QStringList contact = {s("&amp; <i>x</i>"),
                                 QString(),
                                 s("<b>Bold</b>"),
                                 s("<a href=\"x\">link</a>"),
                                 s("<br>"),
                                 QString(),
                                 QString(),
                                 s("<img src=x>"),
                                 s("<1>"),
                                 QString(),
                                 QString(),
                                 s("<script>alert(1)</script>\n<h1>Title</h1> &nbsp;")};
    addContact(contact);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    // "<" sorts before the letters: the first record.
    QTest::mouseClick(m_fx.window->cmdRefresh, Qt::LeftButton);
    const QStringList shown = m_fx.slotTexts();
    for (int i = 0; i < contact.size(); ++i) {
        // Slots with an empty text were never typed into, so there is nothing to compare for them.
        if (!contact.at(i).isEmpty())
            QCOMPARE(shown.at(i), contact.at(i));
    }
    QCOMPARE(storedField(m_fx.databasePath(), s("<b>Bold</b>"), "Comments"),
             QVariant(contact.at(11)));
}

void TestLargeData::messageBoxShowsMarkupAsText()
{
    const QString text = s("<b>Bold</b> &amp; <a href=\"x\">link</a>");
    QString shownText;
    // Starts as the format the test must not see, so the check fails if the timer never reaches
    // the box.
    Qt::TextFormat format = Qt::RichText;
    // show() blocks until the box is answered, so the inspection is queued beforehand and runs
    // inside the box's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Text and format are copied out before the click, because the click ends the dialog and
        // lets show() return.
        shownText = box->text();
        format = box->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    DialogMessageService service;
    // If the first timer finds no message box, nothing would answer the dialog. After five seconds
    // this closes whatever modal window is open, so the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, this, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    guard.start(5000);
    QCOMPARE(service.show(text, MessageStyle::Critical), MessageAnswer::Ok);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shownText, text);
}

void TestLargeData::typingStopsAtTheSlotLimit_data()
{
    // Each row gives a text that exactly fills the slot and one further character that must be
    // turned away.
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("atLimit");
    QTest::addColumn<QString>("oneMore");

    QTest::newRow("First Name") << 0 << repeated("F", 20) << s("x");
    // The typing limit can be tighter than the stored field's size: M.I takes 2 typed characters
    // though the field holds 20, State takes 2 against 3, and the phone slots 8 against 11.
    QTest::newRow("M.I") << 1 << s("QZ") << s("x");
    QTest::newRow("Last Name") << 2 << repeated("L", 20) << s("x");
    QTest::newRow("Address") << 3 << repeated("A", 40) << s("x");
    QTest::newRow("City") << 4 << repeated("C", 20) << s("x");
    QTest::newRow("State") << 5 << s("NY") << s("x");
    QTest::newRow("Zip") << 6 << s("12345-67890") << s("1");
    // 31 letters and the 9 characters of "@example." make exactly 40.
    QTest::newRow("E-mail") << 7 << repeated("e", 31) + s("@example.") << s("x");
    QTest::newRow("Area Code") << 8 << s("512") << s("1");
    QTest::newRow("Voice Phone") << 9 << s("555-1234") << s("5");
    QTest::newRow("Data Phone") << 10 << s("555-6789") << s("5");
    QTest::newRow("Greek last name") << 2 << repeated("Ω", 20) << s("ω");
    // Twenty characters that each take two UTF-16 units: the field holds twenty.
    QTest::newRow("emoji last name") << 2 << repeated("😀", 20) << s("😀");
}

// Each slot takes as many characters as its limit and not one more; what was typed is saved.
void TestLargeData::typingStopsAtTheSlotLimit()
{
    QFETCH(int, slot);
    QFETCH(QString, atLimit);
    QFETCH(QString, oneMore);

    QVERIFY(m_fx.openWindow({person(s("Adams"))}));
    // Typing an empty text serves to focus the slot and clear it, so the limit is counted from
    // zero and the focus widget on the next line is the slot's box.
    m_fx.typeIntoSlot(slot, QString());
    QWidget* box = QApplication::focusWidget();
    typeText(box, atLimit);
    QCOMPARE(m_fx.window->slotText(slot), atLimit);
    typeText(box, oneMore);
    QCOMPARE(m_fx.window->slotText(slot), atLimit);

    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    // Indexed by slot number, 0 to 10. Comments, slot 11, has no row in this test and so no name
    // here.
    static const char* const fields[] = {"FName", "MI",    "LName", "Address", "City",  "State",
                                         "Zip",   "Email", "AC",    "VPhone",  "DPhone"};
    // The stored row is looked up by last name, so when slot 2 itself was changed the new name is
    // the one to look for.
    const QString last = slot == 2 ? atLimit : s("Adams");
    QCOMPARE(storedField(m_fx.databasePath(), last, fields[slot]), QVariant(atLimit));
}

// A stored text longer than what may be typed shows whole and is saved again uncut; it can
// be shortened but not lengthened.
void TestLargeData::storedTextLongerThanTypingLimitIsKept()
{
    QStringList row = person(s("Adams"));
    // All three values exceed what may be typed but fit the stored field: 20 against 2, 3 against
    // 2, and 11 against 8.
    row[MI] = repeated("M", 20);
    row[State] = s("NSW");
    row[VPhone] = s("555-123-456");
    QVERIFY(m_fx.openWindow({row}));
    QCOMPARE(m_fx.window->slotText(1), row[MI]);
    QCOMPARE(m_fx.window->slotText(5), row[State]);
    QCOMPARE(m_fx.window->slotText(9), row[VPhone]);
    // An edit in an unrelated slot gives Update something to save, and the long values have to
    // survive that save.
    m_fx.typeIntoSlot(3, s("1 Long Road"));
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(m_fx.databasePath(), s("Adams"), "MI"), QVariant(row[MI]));
    QCOMPARE(storedField(m_fx.databasePath(), s("Adams"), "State"), QVariant(row[State]));
    QCOMPARE(storedField(m_fx.databasePath(), s("Adams"), "VPhone"), QVariant(row[VPhone]));

    m_fx.focusSlot(1);
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // Moves the cursor to the end without selecting. With a selection, the typed X would replace
    // text instead of trying to lengthen it.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_X);
    QCOMPARE(edit->text(), row[MI]);
    // Deleting still works while the text is over the limit: 20 characters become 19, far above
    // the 2 that may be typed.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QCOMPARE(edit->text(), row[MI].chopped(1));
}

void TestLargeData::fieldAtItsSizeLimit_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("atLimit");
    QTest::addColumn<bool>("adding");

    // The sizes of the stored fields, which can be larger than the typing limits of the slots.
    // Every field is tried both on a new record and on an existing one.
    const struct
    {
        const char* field;
        int size;
    } fields[] = {{"FName", 20}, {"MI", 20},     {"LName", 20}, {"Address", 40},
                  {"City", 20},  {"State", 3},   {"Zip", 11},   {"Email", 40},
                  {"AC", 3},     {"DPhone", 11}, {"VPhone", 11}};
    for (const auto& f : fields) {
        for (const bool adding : {true, false}) {
            const char* how = adding ? "new" : "edited";
            QTest::addRow("%s %s", f.field, how) << s(f.field) << repeated("k", f.size) << adding;
        }
    }
    QTest::newRow("LName Greek") << s("LName") << repeated("λ", 20) << true;
    // Size is counted in code points: these 20 emoji take 40 UTF-16 units and must still fit a
    // field of 20.
    QTest::newRow("LName emoji") << s("LName") << repeated("😀", 20) << true;
    QTest::newRow("City Arabic") << s("City") << repeated("ع", 20) << false;
    // Each accented letter here is two code points, so twenty of them fill the 40 of Address
    // exactly.
    QTest::newRow("Address combining marks") << s("Address") << repeated("e\xcc\x81", 20) << false;
}

// Through the store: a text of the field's size is saved; one character more is refused with
// 3163, and nothing at all is written.
void TestLargeData::fieldAtItsSizeLimit()
try {
    QFETCH(QString, field);
    QFETCH(QString, atLimit);
    QFETCH(bool, adding);

    orThrow(createContactBook(m_fx.dir->file(s("kinfile"))));
    insertContacts(m_fx.databasePath(), {person(s("Adams")), person(s("Baker"))});
    const QMap<qint64, QString> before = bookRows(m_fx.databasePath());

    auto db = orThrow(Database::open(m_fx.databasePath()));
    const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, s("Person")));
    RecordSet& rs = *rsOpened;
    const int index = rs.fieldIndex(field);
    QVERIFY(index >= 0);
    // A new record also gets a name, area code and city. The tested field is appended last, so
    // when it is one of those four it appears twice, and the later value is the one expected in
    // the book.
    auto values = [&](const QString& text) {
        QList<QPair<int, QVariant>> v;
        if (adding) {
            v = {{rs.fieldIndex(s("LName")), s("Zed")},
                 {rs.fieldIndex(s("FName")), s("Zoe")},
                 {rs.fieldIndex(s("AC")), s("999")},
                 {rs.fieldIndex(s("City")), s("Oslo")}};
        }
        v.append({index, text});
        return v;
    };

    // One over: the first of the last character's code points once more.
    const QString over = atLimit + atLimit.right(atLimit.back().isLowSurrogate() ? 2 : 1);
    // Without addNew() the save applies to the current record, which after opening is Adams, the
    // first in order.
    if (adding)
        orThrow(rs.addNew());
    QCOMPARE(errorOf([&] { orThrow(rs.save(values(over))); }), int(StoreErrorNumber::TextTooLong));
    // A refused save must leave the record set in the mode it was in. The second save below
    // depends on this: it completes the same new record without another addNew().
    QCOMPARE(rs.isAdding(), adding);
    QVERIFY(bookRows(m_fx.databasePath()) == before);

    orThrow(rs.save(values(atLimit)));
    QCOMPARE(rs.values().at(index), QVariant(atLimit));
    db->close();
    const QMap<qint64, QString> after = bookRows(m_fx.databasePath());
    QCOMPARE(after.size(), before.size() + (adding ? 1 : 0));
    // Three cases for finding the row again: under the tested text if that is the last name, under
    // Zed for a new record, and otherwise under Adams.
    const QString last = field == s("LName") ? atLimit : (adding ? s("Zed") : s("Adams"));
    QCOMPARE(storedField(m_fx.databasePath(), last, qPrintable(field)), QVariant(atLimit));
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
} catch (const StoreError& e) {
    // orThrow() turns a failed store call into a StoreError, and this handler around the whole
    // function body reports it as a test failure.
    failOn(e);
}

QTEST_MAIN(TestLargeData)
#include "tst_largedata.moc"
