// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Tools, Compact Database and Tools, Repair Database on the real contact window, what they
// leave in "kinfile.mdb" and "kinfile.bak", and what start-up finds after either command was
// cut off at any step (in a child process that is killed there).

#include "contacts/DataControl.h"
#include "contacts/DatabaseMaintenance.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "store/Database.h"
#include "store/Maintenance.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Hidden names are listed too, so a stray file whose name begins with a dot also fails a
// comparison. The sort by name lets the tests compare the result with a fixed list.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// In name order, as entries() returns them; the other way round the comparisons would fail.
const QStringList BothFiles = {s("kinfile.bak"), s("kinfile.mdb")};

// Zeroes a table leaf in the middle of a book, so that its pages no longer check out.
void damageBook(const QString& path)
{
    // The whole file is edited in memory and written back in one go, so the page size is read from
    // the book first, while it still opens.
    QByteArray bytes = fileBytes(path);
    const int pageSize = int(pragmaValue(path, "page_size"));
    const int pages = int(bytes.size() / pageSize);
    // Pages are numbered from 1, so page p starts at byte (p - 1) * pageSize: with pages of 4096
    // bytes, page 10 starts at 36864. The search starts halfway and stops at the first table leaf.
    for (int p = pages / 2; p <= pages; ++p) {
        if (pageType(bytes, pageSize, p) == 0x0D) {
            // The zeros take exactly the place of the old page. The file keeps its length and the
            // later pages keep their offsets, so the damage stays within this one page.
            bytes.replace(qsizetype(p - 1) * pageSize, pageSize, QByteArray(pageSize, '\0'));
            break;
        }
    }
    QVERIFY(writeFileBytes(path, bytes));
    // Also catches a search that found no leaf: the bytes would then go back unchanged and the
    // book would still be sound. A failed QVERIFY returns from this helper only, and the calling
    // test runs on.
    QVERIFY(!isSoundContactDatabase(path));
}

// ---- The child process ----------------------------------------------------------------------

// The test program run again to be cut off: KINFILE_CHILD_COMMAND (compact or repair) runs on
// the contact window over KINFILE_CHILD_DIR. KINFILE_CHILD_KILL "compact:5" kills the process
// before that step; "tell:compact:6" writes a line to stdout there and goes on, so that the
// parent can kill it while the step runs.
int runChild(const QByteArray& command)
{
    // The settings come through the environment, so the command line stays free for the arguments
    // of Qt Test.
    const QString dir = qEnvironmentVariable("KINFILE_CHILD_DIR");
    const QByteArray kill = qgetenv("KINFILE_CHILD_KILL");
    ScriptedMessages messages;
    AppState state;
    state.DatabasePath = dir + QStringLiteral("/kinfile.mdb");
    const TestEnvironment env(dir, messages);
    // Declared after the messages, the state and the environment it is built with, so it is
    // destroyed before them.
    frmKinfile window(env, state);
    window.openDatabase();
    // The hook runs before each step that the maintenance code announces. It holds kill by
    // reference, which is sound because both live until this function returns.
    window.maintenance().beforeStep = [&kill](const char* name, int step) {
        // Name and number are joined in the form the parent uses: "compact" and 5 give
        // "compact:5".
        const QByteArray here = QByteArray(name) + ':' + QByteArray::number(step);
        // SIGKILL cannot be caught, so no destructor, rollback or flush runs after it. The files
        // stay just as they were when the step was about to start.
        if (kill == here)
            ::raise(SIGKILL);
        // The same step with "tell:" in front only reports: "tell:compact:6" matches when here is
        // "compact:6", and the command then goes on into that step.
        if (kill == "tell:" + here) {
            std::fputs("go\n", stdout);
            // To a pipe, stdout is buffered in blocks. Without the flush the line could stay in
            // the buffer until exit, and the parent would wait for it in vain while the step ran.
            std::fflush(stdout);
        }
    };
    const bool done =
        command == "repair" ? window.maintenance().repair() : window.maintenance().compact();
    // The parent prints this stream when a step was not reached, so a command that gave up says
    // why in the test log.
    for (const QString& text : messages.texts())
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    // Either value is a normal exit, which the step tests take as a failure: they accept only a
    // child that was killed.
    return done ? 0 : 3;
}

} // namespace

// Runs both commands on a fixture window in a fresh folder per test, and in child processes that
// are killed. The tests that cut a command off prepare a book, note its contents, start this
// program again, wait for it to die and then start the application on the same folder. The bodies
// are function try blocks, so a StoreError thrown by orThrow ends in failOn as a test failure
// instead of leaving the slot.
class TestCompact final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, while init and cleanup surround each test
    // function and each of its data rows.
    void initTestCase();
    void init();
    void cleanup();

    void firstCompaction();
    void twoCompactionsInARow();
    void emptyBook();
    void bookAwayFromTheProgram();
    void backupThatCannotBeDeleted();
    void damagedBookKeepsItsBackup();
    void repairDamagedBook();
    // Qt Test pairs a slot with the one of the same name plus _data, runs that one first and then
    // calls the test once for each row it added.
    void startupWithOnlyABackup_data();
    void startupWithOnlyABackup();

    void cutOffAtStep_data();
    void cutOffAtStep();
    void cutOffDuringCompaction_data();
    void cutOffDuringCompaction();

    void compactAndRepairFollowALink();
    void damageFoundWhileMoving();
    void bookWithoutAField();
    void cutOffRepairOfOddBook_data();
    void cutOffRepairOfOddBook();
    void cutOffDuringRepair_data();
    void cutOffDuringRepair();

private:
    // Writes the book before the window opens, so that the window finds it there. The result is
    // null-checked by the callers.
    frmKinfile* openBook(int count, int longEvery = 0);
    void compactFromMenu();
    // After a run that was cut off: start-up on the folder finds `rows`, the book checks out,
    // and a compaction then goes through.
    void verifyStartupFinds(const QString& dir, const QStringList& rows);

    // Holds the books that are made once and then copied into the folder of each test. They are
    // only read after initTestCase, so the order of the tests does not matter.
    TempProgramDir m_books;
    QString m_smallBook;
    QString m_bigBook;
    // How long one compaction of the big book took on this machine. It bounds the random delay
    // before the kill in cutOffDuringCompaction.
    qint64 m_bigBookCompactMs = 0;
    ContactWindowFixture f;
};

void TestCompact::initTestCase()
try {
    QVERIFY(m_books.isValid());
    m_smallBook = m_books.file(s("small.mdb"));
    makeBook(m_smallBook, 300, 20);
    m_bigBook = m_books.file(s("big.mdb"));
    makeBook(m_bigBook, 20000, 10);
    QElapsedTimer timer;
    timer.start();
    // Compacts into a second file, so the big book itself stays as it was made and can be copied
    // by the tests.
    orThrow(CompactDatabase(m_bigBook, m_books.file(s("big-compacted.mdb"))));
    // Kept at 5 ms or more because the delay is a remainder by this value times 1000. A clock
    // reading of 0 would make that a division by zero; the floor gives 5000 instead.
    m_bigBookCompactMs = std::max<qint64>(timer.elapsed(), 5);
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::init()
{
    f.init();
}

void TestCompact::cleanup()
{
    f.cleanup();
}

frmKinfile* TestCompact::openBook(int count, int longEvery)
{
    makeBook(f.databasePath(), count, longEvery);
    return f.openWindowOnFile();
}

void TestCompact::compactFromMenu()
{
    // If this fails, only the helper returns. The test that called it goes on to its own checks
    // with the command not run.
    QVERIFY(menuItem(f.window, "mnuToolsCompact")->isEnabled());
    menuItem(f.window, "mnuToolsCompact")->trigger();
}

void TestCompact::firstCompaction()
try {
    QVERIFY(openBook(400, 10));
    {
        // The block closes this connection before the file is read below, so the bytes noted there
        // already include the deletion.
        auto db = orThrow(Database::open(f.databasePath()));
        // Taking out the contacts with an even rowid leaves free space inside the file. The later
        // check that the book got smaller depends on it.
        db->execute(s("DELETE FROM Person WHERE rowid % 2 = 0"));
    }
    // Taken after the deletion and just before the command, since the backup has to match this
    // state byte for byte.
    const QByteArray before = fileBytes(f.databasePath());
    const QStringList rows = bookRowTexts(f.databasePath());
    QVERIFY(!QFile::exists(f.dir->file(s("kinfile.bak"))));

    compactFromMenu();

    QVERIFY2(f.messages.shown().isEmpty(), qPrintable(f.shownTexts()));
    QCOMPARE(entries(f.dir->path()), BothFiles);
    // Equal bytes, not just equal rows: the backup must be the old file itself and not a rewritten
    // copy.
    QCOMPARE(fileBytes(f.dir->file(s("kinfile.bak"))), before);
    QCOMPARE(bookRowTexts(f.databasePath()), rows);
    QCOMPARE(integrityCheck(f.databasePath()), s("ok"));
    QVERIFY(QFileInfo(f.databasePath()).size() < before.size());
    // The window must have the book open again under its own name once the command is done,
    // standing on the first record.
    QVERIFY(f.window->Data1->isOpen());
    QCOMPARE(f.window->Data1->databaseName(), f.databasePath());
    QCOMPARE(f.caption(), s("Record: 1"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::twoCompactionsInARow()
try {
    QVERIFY(openBook(50));
    compactFromMenu();
    // The extra contact makes the second state differ from the first, 50 + 1 = 51 rows. Without it
    // a backup left over from the first compaction could pass for the second one.
    insertContacts(f.databasePath(), {person(s("Between"))});
    const QByteArray between = fileBytes(f.databasePath());
    const QStringList rows = bookRowTexts(f.databasePath());
    QCOMPARE(rows.size(), 51);

    compactFromMenu();

    QVERIFY2(f.messages.shown().isEmpty(), qPrintable(f.shownTexts()));
    QCOMPARE(entries(f.dir->path()), BothFiles);
    // The first backup has to give way to the book as it stood before the second run.
    QCOMPARE(fileBytes(f.dir->file(s("kinfile.bak"))), between);
    QCOMPARE(bookRowTexts(f.databasePath()), rows);
    QCOMPARE(integrityCheck(f.databasePath()), s("ok"));
    QCOMPARE(f.caption(), s("Record: 1"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::emptyBook()
try {
    // A book with its tables but no contacts: the command must neither refuse it nor leave
    // something that no longer counts as a contact book.
    QVERIFY(openBook(0));
    const QByteArray before = fileBytes(f.databasePath());

    compactFromMenu();

    QVERIFY2(f.messages.shown().isEmpty(), qPrintable(f.shownTexts()));
    QCOMPARE(entries(f.dir->path()), BothFiles);
    QCOMPARE(fileBytes(f.dir->file(s("kinfile.bak"))), before);
    QCOMPARE(integrityCheck(f.databasePath()), s("ok"));
    QCOMPARE(storedCount(f.databasePath()), 0);
    QVERIFY(isSoundContactDatabase(f.databasePath()));
    QVERIFY(f.window->Data1->isOpen());
    QCOMPARE(orThrow(f.window->Data1->recordset()->recordCount()), 0);
} catch (const StoreError& e) {
    failOn(e);
}

// Compact and Repair keep the backup beside the book, wherever the book lives.
void TestCompact::bookAwayFromTheProgram()
try {
    const QString program = f.dir->file(s("program"));
    QVERIFY(QDir().mkdir(program));
    // Both folders are set before the window opens, so the book is opened with the two already
    // apart.
    f.env->programDir = program;
    f.env->bookDir = f.dir->path();
    QVERIFY(openBook(30));
    const QStringList rows = bookRowTexts(f.databasePath());

    compactFromMenu();
    // This book is sound, so the repair succeeds without a message, unlike the repair of a damaged
    // one, which tells the user about the copy it kept.
    QVERIFY(f.window->maintenance().repair());

    QVERIFY2(f.messages.shown().isEmpty(), qPrintable(f.shownTexts()));
    // Nothing may be written beside the program. The backup shows up in the folder of the book,
    // next to the program folder itself.
    QCOMPARE(entries(program), QStringList());
    QCOMPARE(entries(f.dir->path()),
             (QStringList{s("kinfile.bak"), s("kinfile.mdb"), s("program")}));
    QCOMPARE(bookRowTexts(f.dir->file(s("kinfile.bak"))), rows);
    QCOMPARE(bookRowTexts(f.databasePath()), rows);
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::backupThatCannotBeDeleted()
try {
    // Not even root deletes a folder that holds a file.
    QVERIFY(openBook(20));
    const QString backup = f.dir->file(s("kinfile.bak"));
    // A folder now occupies the name the backup needs, and the file inside keeps it from being
    // deleted.
    QVERIFY(QDir().mkdir(backup));
    QVERIFY(writeFileBytes(backup + s("/inside"), "keep"));
    const QByteArray before = fileBytes(f.databasePath());

    compactFromMenu();

    // The exact list also proves that there is one message and no other.
    QCOMPARE(f.messages.texts(),
             QStringList{s("The contact book was not compacted: it could not be renamed to "
                           "%1.\n\nThe old backup could not be deleted.")
                             .arg(backup)});
    // The failure must cost nothing: the book has the same bytes, the file in the way is untouched
    // and the window has its 20 contacts open again.
    QCOMPARE(fileBytes(f.databasePath()), before);
    QCOMPARE(fileBytes(backup + s("/inside")), QByteArray("keep"));
    QVERIFY(f.window->Data1->isOpen());
    QCOMPARE(f.window->Data1->databaseName(), f.databasePath());
    QCOMPARE(orThrow(f.window->Data1->recordset()->recordCount()), 20);
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::damagedBookKeepsItsBackup()
try {
    makeBook(f.databasePath(), 300, 20);
    const QString backup = f.dir->file(s("kinfile.bak"));
    // Copied before the damage, so the backup is the good one of the two and losing it would lose
    // contacts.
    QVERIFY(QFile::copy(f.databasePath(), backup));
    damageBook(f.databasePath());
    const QByteArray book = fileBytes(f.databasePath());
    const QByteArray kept = fileBytes(backup);
    QVERIFY(f.openWindowOnFile());
    // Opening a damaged book may already have shown something. Clearing here means the count below
    // covers the command alone.
    f.messages.clear();

    compactFromMenu();

    // The damage in plain words; what the check found only in the details.
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().at(0).text,
             s("The contact book was not compacted.\n\nThe contact book %1 is damaged.\n\nThe "
               "backup %2 may be the only good copy of your contacts, so it has been kept. "
               "Tools, Repair Database mends a damaged book.")
                 .arg(f.databasePath(), backup));
    QVERIFY(!f.messages.shown().at(0).details.isEmpty());
    QCOMPARE(entries(f.dir->path()), BothFiles);
    // Both files keep their bytes. Had the command replaced the backup first and looked for damage
    // later, the good copy would be gone.
    QCOMPARE(fileBytes(backup), kept);
    QCOMPARE(fileBytes(f.databasePath()), book);
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::repairDamagedBook()
try {
    makeBook(f.databasePath(), 300, 20);
    // Read before the damage, as the measure of what the repair can bring back at best.
    const QStringList rows = bookRowTexts(f.databasePath());
    damageBook(f.databasePath());
    const QByteArray damaged = fileBytes(f.databasePath());
    QVERIFY(f.openWindowOnFile());
    f.messages.clear();

    QVERIFY(menuItem(f.window, "mnuToolsRepair")->isEnabled());
    menuItem(f.window, "mnuToolsRepair")->trigger();

    // The user is told where the file as it was is kept; it is there, whole.
    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().at(0).style, 64);
    QVERIFY2(f.messages.shown().at(0).text.contains(s("kinfile-damaged.mdb")),
             qPrintable(f.shownTexts()));
    // Three files now: the damaged one under a name of its own, the usual backup and the repaired
    // book.
    QCOMPARE(entries(f.dir->path()),
             (QStringList{s("kinfile-damaged.mdb"), s("kinfile.bak"), s("kinfile.mdb")}));
    QCOMPARE(fileBytes(f.dir->file(s("kinfile-damaged.mdb"))), damaged);
    QCOMPARE(integrityCheck(f.databasePath()), s("ok"));
    QVERIFY(isSoundContactDatabase(f.dir->file(s("kinfile.bak"))));
    // Of 300 contacts, 151 to 300 must come back. More than 300 would mean that the repair had
    // made some up or doubled them.
    const QStringList repaired = bookRowTexts(f.databasePath());
    // What could not be read whole comes back in part, and says so.
    QVERIFY(repaired.size() > rows.size() / 2 && repaired.size() <= rows.size());
    // Each row must equal an original one or carry the marker for parts that could not be read. A
    // row changed without that marker fails.
    for (const QString& r : repaired)
        QVERIFY2(rows.contains(r) || r.contains(s("Not read by Repair: ")), qPrintable(r.left(80)));
    // The backup holds the repaired rows, so the unrepaired state survives only in the file with
    // "-damaged" in its name.
    QCOMPARE(bookRowTexts(f.dir->file(s("kinfile.bak"))), repaired);
    QVERIFY(f.window->Data1->isOpen());
    QCOMPARE(f.window->Data1->databaseName(), f.databasePath());
    // Both sides are cast to one type because QCOMPARE does not accept two different integer
    // types.
    QCOMPARE(qint64(orThrow(f.window->Data1->recordset()->recordCount())), qint64(repaired.size()));
    QCOMPARE(f.caption(), s("Record: 1"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::startupWithOnlyABackup_data()
{
    QTest::addColumn<bool>("sound");
    QTest::newRow("sound backup") << true;
    QTest::newRow("damaged backup") << false;
}

void TestCompact::startupWithOnlyABackup()
try {
    QFETCH(bool, sound);
    // Only the backup is created; the folder has no book when the application starts.
    const QString backup = f.dir->file(s("kinfile.bak"));
    makeBook(backup, 300, 20);
    const QStringList rows = bookRowTexts(backup);
    if (!sound)
        damageBook(backup);
    const QByteArray kept = fileBytes(backup);
    struct stat backupFile
    {
    };
    // Notes the inode of the backup before start-up, for the comparison with the book afterwards.
    QCOMPARE(::stat(QFile::encodeName(backup).constData(), &backupFile), 0);

    {
        // The inner block ends the application before the bytes of the damaged backup are compared
        // below.
        Shell shell(*f.env);
        QVERIFY(shell.Main());
        QCOMPARE(f.messages.shown().size(), 1);
        if (sound) {
            // The backup takes the book's name back: no copy, so no room on the disk is needed.
            struct stat bookFile
            {
            };
            QCOMPARE(::stat(QFile::encodeName(f.databasePath()).constData(), &bookFile), 0);
            // A rename keeps the inode, while a copy would have been given another one as long as
            // the backup still existed.
            QCOMPARE(bookFile.st_ino, backupFile.st_ino);
            QVERIFY(!QFileInfo::exists(backup));
            QCOMPARE(f.messages.shown().at(0).style, 64);
            QCOMPARE(bookRowTexts(f.databasePath()), rows);
            QCOMPARE(orThrow(shell.contactWindow()->Data1->recordset()->recordCount()), 300);
        } else {
            // With no usable backup a new, empty book is made. The text is compared exactly,
            // spelling and line ends included.
            QCOMPARE(f.messages.shown().at(0).text,
                     s("The database file is not present.\r\nCreating new datbase."));
            QCOMPARE(storedCount(f.databasePath()), 0);
        }
        QVERIFY(shell.contactWindow()->Data1->isOpen());
        QCOMPARE(integrityCheck(f.databasePath()), s("ok"));
    }
    // A damaged backup may still hold contacts, so it must stay as it was even though a new book
    // now stands beside it.
    if (!sound)
        QCOMPARE(fileBytes(backup), kept);
} catch (const StoreError& e) {
    failOn(e);
}

// ---- Cut off ---------------------------------------------------------------------------------

void TestCompact::verifyStartupFinds(const QString& dir, const QStringList& rows)
{
    // A fresh environment on the same folder, apart from the fixture: what is found here can come
    // only from the files the killed process left.
    ScriptedMessages messages;
    TestEnvironment env(dir, messages);
    Shell shell(env);
    // A failed check leaves this helper only. Both callers make the call their last statement, so
    // nothing runs on after it.
    QVERIFY(shell.Main());
    QVERIFY2(shell.contactWindow()->Data1->isOpen(), qPrintable(messages.texts().join(u'\n')));
    const QString book = dir + s("/kinfile.mdb");
    QCOMPARE(integrityCheck(book), s("ok"));
    QCOMPARE(bookRowTexts(book), rows);

    // The user goes on: the next compaction leaves the book and its backup, nothing else.
    messages.clear();
    QVERIFY2(shell.contactWindow()->maintenance().compact(),
             qPrintable(messages.texts().join(u'\n')));
    // Whatever the cut-off run left under other names must be gone by now, after start-up and one
    // whole compaction.
    QCOMPARE(entries(dir), BothFiles);
    QCOMPARE(bookRowTexts(book), rows);
    QCOMPARE(integrityCheck(book), s("ok"));
}

void TestCompact::cutOffAtStep_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kill");
    QTest::addColumn<bool>("oldBackup");
    for (const bool old : {false, true}) {
        const char* with = old ? "old backup" : "no backup";
        // Every step listed must be one the child reaches, for a child that ends by itself fails
        // the test. A change to the numbering of the steps has to be followed here.
        for (int step : {1, 2, 4, 5, 6, 7, 8})
            QTest::addRow("compact %d, %s", step, with)
                << s("compact") << s("compact:%1").arg(step) << old;
        for (int step : {1, 2, 3, 4})
            QTest::addRow("repair %d, %s", step, with)
                << s("repair") << s("repair:%1").arg(step) << old;
        // A repair goes on into a compaction, whose steps announce themselves as "compact". So the
        // command is "repair" while the kill point reads, say, "compact:5".
        for (int step : {1, 2, 4, 5, 6, 7, 8})
            QTest::addRow("repair, compact %d, %s", step, with)
                << s("repair") << s("compact:%1").arg(step) << old;
    }
}

void TestCompact::cutOffAtStep()
try {
    QFETCH(QString, command);
    QFETCH(QString, kill);
    QFETCH(bool, oldBackup);
    const QString dir = f.dir->path();
    QVERIFY(QFile::copy(m_smallBook, f.databasePath()));
    // The old backup has 10 contacts and the book 300, so a start-up that wrongly took the old
    // backup for the book shows up in the rows.
    if (oldBackup)
        makeBook(dir + s("/kinfile.bak"), 10);
    const QStringList rows = bookRowTexts(f.databasePath());

    QProcess child;
    // Starts from the environment of the parent, so that settings such as the Qt platform plugin
    // reach the child as well.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("KINFILE_CHILD_COMMAND"), command);
    env.insert(s("KINFILE_CHILD_KILL"), kill);
    env.insert(s("KINFILE_CHILD_DIR"), dir);
    child.setProcessEnvironment(env);
    // Runs this same executable without arguments; main sees KINFILE_CHILD_COMMAND and takes the
    // child's path.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    // QProcess reports death by a signal as CrashExit. A child that ran to its end, with 0 or 3,
    // missed the kill point, and its messages are printed.
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             qPrintable(s("the step was not reached: ") +
                        QString::fromLocal8Bit(child.readAllStandardError())));

    verifyStartupFinds(dir, rows);
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::cutOffDuringCompaction_data()
{
    QTest::addColumn<int>("seed");
    for (int seed = 1; seed <= 6; ++seed)
        QTest::addRow("seed %d", seed) << seed;
}

void TestCompact::cutOffDuringCompaction()
try {
    QFETCH(int, seed);
    const QString dir = f.dir->path();
    QVERIFY(QFile::copy(m_bigBook, f.databasePath()));
    const QStringList rows = bookRowTexts(f.databasePath());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("KINFILE_CHILD_COMMAND"), s("compact"));
    // The child only reports step 6 and goes on, so the kill falls while work is under way and not
    // neatly between two steps.
    env.insert(s("KINFILE_CHILD_KILL"), s("tell:compact:6"));
    env.insert(s("KINFILE_CHILD_DIR"), dir);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // Waits for the child's line, so the delay is counted from the start of the step and not from
    // the start of the process.
    QVERIFY(child.waitForReadyRead(60000));
    std::mt19937 random{quint32(seed)};
    // The generator gives the same number for the same seed, but the delay also depends on the
    // measured time. If that was 200 ms, the remainder is by 200000 and the delay lies between 0
    // and 199999 microseconds.
    const auto delay = std::chrono::microseconds(random() % quint32(m_bigBookCompactMs * 1000));
    std::this_thread::sleep_for(delay);
    child.kill();
    // The child may have finished before the kill arrived, so its exit status is not checked. Both
    // outcomes must pass the checks below.
    QVERIFY(child.waitForFinished(60000));
    // The delay differs from run to run, so the log keeps it together with the files that were
    // left, to make a failure traceable.
    qInfo("killed after %lld us of a compaction of about %lld ms, leaving %s",
          static_cast<long long>(delay.count()), static_cast<long long>(m_bigBookCompactMs),
          qPrintable(entries(dir).join(u' ')));

    verifyStartupFinds(dir, rows);
} catch (const StoreError& e) {
    failOn(e);
}

// ---- Links and odd books ------------------------------------------------------------------

namespace {

QSet<QString> lastNames(const QString& path)
{
    // A set, so the order of the rows does not matter. Names that agree in their first 20
    // characters count once.
    QSet<QString> names;
    auto db = orThrow(Database::open(path));
    Statement st(db->handle(), QStringLiteral("SELECT LName FROM Person"));
    while (st.step())
        names.insert(st.text(0).left(20));
    return names;
}

// An odd book kind, or a book of that kind reached through a link from the program folder.
const int LinkedBook = 100;

} // namespace

void TestCompact::compactAndRepairFollowALink()
try {
    // The book is a link to a file in another folder: both commands work on that file, in its
    // folder, and the link stays a link to it.
    TempProgramDir elsewhere;
    const QString target = elsewhere.file(s("contacts.mdb"));
    makeOddBook(target, OddBook::ThirteenColumns, 30);
    // The first argument is the existing file and the second the name of the link, so the path the
    // window opens is the link.
    QVERIFY(QFile::link(target, f.databasePath()));
    QVERIFY(f.openWindowOnFile());
    f.messages.clear();

    menuItem(f.window, "mnuToolsRepair")->trigger();

    QCOMPARE(f.messages.shown().size(), 1);
    QCOMPARE(f.messages.shown().at(0).style, 64);
    QCOMPARE(QFileInfo(f.databasePath()).symLinkTarget(), target);
    QCOMPARE(entries(f.dir->path()), QStringList{s("kinfile.mdb")});
    // The damaged copy is named after the file the link points to, while the backup keeps its
    // fixed name. Both lie in that file's folder, and the folder of the link gains nothing.
    QCOMPARE(entries(elsewhere.path()),
             (QStringList{s("contacts-damaged.mdb"), s("contacts.mdb"), s("kinfile.bak")}));
    QCOMPARE(storedCount(target), 30);

    f.messages.clear();
    insertContacts(f.databasePath(), {person(s("Through the link"))});
    compactFromMenu();

    QVERIFY2(f.messages.shown().isEmpty(), qPrintable(f.shownTexts()));
    QCOMPARE(QFileInfo(f.databasePath()).symLinkTarget(), target);
    QCOMPARE(entries(f.dir->path()), QStringList{s("kinfile.mdb")});
    QCOMPARE(storedCount(target), 31);
    // The repair had left 30 contacts; one was added since, so 31 here shows that the compaction
    // renewed the backup.
    QCOMPARE(storedCount(elsewhere.file(s("kinfile.bak"))), 31);
    QCOMPARE(integrityCheck(target), s("ok"));
    QVERIFY(f.window->Data1->isOpen());
    // The window still knows the book by the path of the link, not by that of its target.
    QCOMPARE(f.window->Data1->databaseName(), f.databasePath());
    QCOMPARE(orThrow(f.window->Data1->recordset()->recordCount()), 31);
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::damageFoundWhileMoving()
try {
    // The key index names a contact that the table no longer holds: moving onto it says that
    // the book is damaged and what mends it, not that the record has been deleted.
    makeBook(f.databasePath(), 300);
    // Moves the row to another number behind the back of the index, so the damage shows only when
    // that contact is reached.
    QVERIFY(renumberRow(f.databasePath(), 200, 9000));
    QVERIFY(f.openWindowOnFile());
    f.messages.clear();
    auto* next = f.window->Data1->findChild<QToolButton*>(s("next"));
    QVERIFY(next);
    // Stops at the first message, and after 300 clicks at the latest, so a book whose damage is
    // not noticed fails the check below instead of looping.
    for (int i = 0; i < 300 && f.messages.shown().isEmpty(); ++i)
        QTest::mouseClick(next, Qt::LeftButton);

    QCOMPARE(
        f.messages.texts(),
        (QStringList{s("Data error event hit err:") + standardErrorText(StoreErrorNumber::Damaged),
                     plainErrorText(StoreErrorNumber::Damaged, f.databasePath()) +
                         s("\n\nTools, Repair Database mends a damaged book.")}));

    // And the repair finds every contact.
    f.messages.clear();
    menuItem(f.window, "mnuToolsRepair")->trigger();
    QCOMPARE(storedCount(f.databasePath()), 300);
    QVERIFY(isSoundContactDatabase(f.databasePath()));
} catch (const StoreError& e) {
    failOn(e);
}

// A slot whose field the book lacks cannot show the book: start-up says which field is
// missing and what mends it, and Repair then gives every contact every field.
void TestCompact::bookWithoutAField()
try {
    makeOddBook(f.databasePath(), OddBook::NoComments, 20);
    ScriptedMessages messages;
    TestEnvironment env(f.dir->path(), messages);
    Shell shell(env);
    QVERIFY(shell.Main());
    // Start-up itself succeeds: the window is there with no book open, and the repair can still be
    // run from it.
    QVERIFY(!shell.contactWindow()->Data1->isOpen());
    const QString shown = messages.texts().join(u'\n');
    QVERIFY2(shown.contains(s("no field Comments")) && shown.contains(s("Tools, Repair Database")),
             qPrintable(shown));

    messages.clear();
    QVERIFY2(shell.contactWindow()->maintenance().repair(),
             qPrintable(messages.texts().join(u'\n')));
    QVERIFY(shell.contactWindow()->Data1->isOpen());
    QCOMPARE(orThrow(shell.contactWindow()->Data1->recordset()->recordCount()), qint32(20));
    // 20 distinct names from 20 contacts: none was lost or doubled in the rebuild.
    QCOMPARE(lastNames(f.databasePath()).size(), 20);
    QCOMPARE(integrityCheck(f.databasePath()), s("ok"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::cutOffRepairOfOddBook_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("kill");
    const struct
    {
        const char* name;
        int kind;
    } kinds[] = {
        {"column added", int(OddBook::AddedColumn)},
        {"thirteen columns", int(OddBook::ThirteenColumns)},
        {"no Comments", int(OddBook::NoComments)},
        {"reversed columns", int(OddBook::ReorderedColumns)},
        {"long texts", int(OddBook::LongTexts)},
        {"damaged, with an archive", int(OddBook::WithArchive)},
        {"write-ahead log", int(OddBook::WriteAheadLog)},
        {"behind a link", LinkedBook},
    };
    // Eight kinds with eight kill points each, plus the point before the rename for seven of them,
    // make 71 rows.
    for (const auto& k : kinds) {
        for (int step : {1, 2, 3, 4})
            QTest::addRow("%s, repair %d", k.name, step) << k.kind << s("repair:%1").arg(step);
        // The file as it was has its second name; the rebuilt one has not yet taken the book's.
        // (A book in write-ahead log mode is sound once opened, so it is not rebuilt.)
        if (k.kind != int(OddBook::WriteAheadLog))
            QTest::addRow("%s, before the rename", k.name) << k.kind << s("repair-rename:2");
        for (int step : {2, 5, 6, 8})
            QTest::addRow("%s, compact %d", k.name, step) << k.kind << s("compact:%1").arg(step);
    }
}

void TestCompact::cutOffRepairOfOddBook()
try {
    QFETCH(int, kind);
    QFETCH(QString, kill);
    const QString dir = f.dir->path();
    TempProgramDir elsewhere;
    // LinkedBook shares the integer column with the OddBook values, so it must differ from each of
    // them. It is sorted out here, before the number is cast to OddBook.
    const bool linked = kind == LinkedBook;
    const OddBook odd = linked ? OddBook::ThirteenColumns : OddBook(kind);
    const QString book = linked ? elsewhere.file(s("contacts.mdb")) : f.databasePath();
    const bool damaged = odd == OddBook::WithArchive;
    // Enough contacts for the damaged book that its table has more than one leaf.
    const int count = damaged ? 300 : 60;
    makeOddBook(book, odd, count);
    if (damaged)
        zeroPageOfRow(book, 150);
    if (linked)
        QVERIFY(QFile::link(book, f.databasePath()));
    // Read after the damage was done, since a copy kept by the repair must match the book as the
    // repair found it.
    const QByteArray original = fileBytes(book);

    // What a repair that runs to its end makes of the book, on a copy.
    QSet<QString> expected;
    // Which contacts survive the zeroed page cannot be listed beforehand, so a whole repair of a
    // copy supplies the answer. The other kinds must keep each contact, and their names are built
    // directly.
    if (damaged) {
        TempProgramDir trial;
        QVERIFY(writeFileBytes(trial.databasePath(), original));
        orThrow(RepairDatabase(trial.databasePath()));
        expected = lastNames(trial.databasePath());
    } else {
        // In the book with long texts the first last name carries 152 hyphens at its end. The cut
        // to 20 characters matches the one in lastNames.
        for (int i = 0; i < count; ++i)
            expected.insert((i == 0 && odd == OddBook::LongTexts
                                 ? oddLastName(0) + s("-").repeated(152)
                                 : oddLastName(i))
                                .left(20));
    }

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("KINFILE_CHILD_COMMAND"), s("repair"));
    env.insert(s("KINFILE_CHILD_KILL"), kill);
    env.insert(s("KINFILE_CHILD_DIR"), dir);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(60000));
    QVERIFY2(child.exitStatus() == QProcess::CrashExit,
             qPrintable(s("the step was not reached: ") +
                        QString::fromLocal8Bit(child.readAllStandardError())));

    // Start-up finds every contact, in the book as it was or as repaired; a copy kept of the
    // file as it was holds it whole; a link stays a link.
    ScriptedMessages messages;
    TestEnvironment startEnv(dir, messages);
    Shell shell(startEnv);
    QVERIFY(shell.Main());
    // Tells the two allowed outcomes apart: the same bytes mean the book as it was, other bytes
    // must hold the repaired contacts.
    const bool untouched = fileBytes(book) == original;
    if (kill == s("repair-rename:2"))
        QVERIFY(untouched);
    // A book without Comments does not open until it is repaired.
    if (!(untouched && odd == OddBook::NoComments))
        QVERIFY2(shell.contactWindow()->Data1->isOpen(), qPrintable(messages.texts().join(u'\n')));
    if (linked)
        QCOMPARE(QFileInfo(f.databasePath()).symLinkTarget(), book);
    // A damaged book that is still as it was cannot give its full list of names. It is checked
    // only after the repair below.
    if (!(damaged && untouched))
        QCOMPARE(lastNames(book), expected);
    // The folder of the real file, which for a linked book is not the folder the application was
    // started on.
    const QString folder = QFileInfo(book).path();
    for (const QString& name : entries(folder)) {
        // The write-ahead log book is left out because SQLite can move the log into the main file
        // when the book is merely opened and closed, which changes its bytes.
        if (name.contains(s("-damaged")) && odd != OddBook::WriteAheadLog)
            QCOMPARE(fileBytes(folder + u'/' + name), original);
    }

    // The user goes on: a repair and a compaction go through, and no contact is lost.
    messages.clear();
    QVERIFY2(shell.contactWindow()->maintenance().repair(),
             qPrintable(messages.texts().join(u'\n')));
    // Holds for either outcome above: a repair begun anew and one run on an already repaired book
    // must end with the same names.
    QCOMPARE(lastNames(book), expected);
    QCOMPARE(integrityCheck(book), s("ok"));
    QVERIFY(isSoundContactDatabase(book));
} catch (const StoreError& e) {
    failOn(e);
}

void TestCompact::cutOffDuringRepair_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("seed");
    // Four seeds for each of two kinds make eight rows.
    for (int seed = 1; seed <= 4; ++seed) {
        QTest::addRow("thirteen columns, seed %d", seed) << int(OddBook::ThirteenColumns) << seed;
        QTest::addRow("damaged, with an archive, seed %d", seed)
            << int(OddBook::WithArchive) << seed;
    }
}

void TestCompact::cutOffDuringRepair()
try {
    // Killed at a random moment while the book is rebuilt: start-up finds the book as it was
    // or as repaired, never less.
    QFETCH(int, kind);
    QFETCH(int, seed);
    const OddBook odd = OddBook(kind);
    const bool damaged = odd == OddBook::WithArchive;
    const QString dir = f.dir->path();
    makeOddBook(f.databasePath(), odd, 3000);
    // Done before the original bytes are read, so they include the damage.
    if (damaged)
        zeroPageOfRow(f.databasePath(), 1500);
    const QByteArray original = fileBytes(f.databasePath());

    TempProgramDir trial;
    QVERIFY(writeFileBytes(trial.databasePath(), original));
    QElapsedTimer timer;
    timer.start();
    // The trial on a copy serves twice: its time bounds the delay before the kill, and its result
    // is what a finished repair must contain.
    orThrow(RepairDatabase(trial.databasePath()));
    const qint64 repairMs = std::max<qint64>(timer.elapsed(), 5);
    const QSet<QString> expected = lastNames(trial.databasePath());

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("KINFILE_CHILD_COMMAND"), s("repair"));
    env.insert(s("KINFILE_CHILD_KILL"), s("tell:repair:2"));
    env.insert(s("KINFILE_CHILD_DIR"), dir);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForReadyRead(60000));
    std::mt19937 random{quint32(seed)};
    // As with the compaction, a repair measured at 40 ms gives a delay of 0 to 39999 microseconds;
    // the floor of 5 ms keeps the divisor above zero.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % quint32(repairMs * 1000)));
    child.kill();
    QVERIFY(child.waitForFinished(60000));

    ScriptedMessages messages;
    TestEnvironment startEnv(dir, messages);
    Shell shell(startEnv);
    QVERIFY(shell.Main());
    const QString book = f.databasePath();
    // Changed bytes mean that the rebuilt book has taken the name, and it must then be complete.
    // Unchanged bytes need no further check here.
    if (fileBytes(book) != original)
        QCOMPARE(lastNames(book), expected);
    for (const QString& name : entries(dir)) {
        if (name.contains(s("-damaged")))
            QCOMPARE(fileBytes(dir + u'/' + name), original);
        // After start-up no unfinished book may remain: a name such as "x-tmp.mdb" fails, while
        // "x-tmp.mdb-journal" would pass, since it does not end in ".mdb".
        QVERIFY2(!name.contains(s("-tmp")) || !name.endsWith(s(".mdb")), qPrintable(name));
    }
    messages.clear();
    QVERIFY2(shell.contactWindow()->maintenance().repair(),
             qPrintable(messages.texts().join(u'\n')));
    // Whether the first attempt was cut off early or had just finished, one more repair must reach
    // the result of the trial.
    QCOMPARE(lastNames(book), expected);
    QVERIFY(isSoundContactDatabase(book));
} catch (const StoreError& e) {
    failOn(e);
}

int main(int argc, char** argv)
{
    // Created before the choice below, because the child opens a real window too.
    QApplication app(argc, argv);
    const QByteArray command = qgetenv("KINFILE_CHILD_COMMAND");
    // The variable alone decides. It must not be set for an ordinary test run, or the program
    // would run that command and no test.
    if (!command.isEmpty())
        return runChild(command);
    TestCompact test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_compact.moc"
