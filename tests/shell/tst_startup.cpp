// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up on a temporary program directory: a new book when there is none, a file that is
// there left as it is (even one that cannot be used), a failed creation, and the splash.

#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "shell/Splash.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/UnwritableFiles.h"
#include "support/Utf8.h"
#include "ui/Pictures.h"
#include "windowkit/Environment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>
#include <unistd.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Truncate drops any earlier content, and a short write counts as failure. An empty array gives 0
// == 0, so it succeeds and leaves an empty file, which the "empty" row below needs. The file is
// closed when f goes out of scope, before the caller goes on.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Compared whole with the message shown, letter for letter and with its CR LF, so a change made
// only here or only in the program breaks three tests.
const char* const NotPresent = "The database file is not present.\r\nCreating new datbase.";

// Searches the top-level widgets by object name, so it works only as long as Splash carries that
// name; splashScreen() checks it. A splash that is hidden but not yet deleted does not count as
// visible.
bool splashVisible()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("Splash") && w->isVisible())
            return true;
    }
    return false;
}

} // namespace

// Each test, and each row of a data-driven one, runs on a fresh directory and an empty message
// list from init(). The usual path is to lay out files, build a TestEnvironment on the directory
// and the messages, call Shell::Main(), and then compare the messages, the window and the files.
// cleanup() fails a test that leaves a window on the screen.
class TestStartup final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createsBookWhenThereIsNone();
    void existingBookIsLeftAsItIs();
    void danglingLinkIsNamed();
    void bookInItsOwnFolder();
    void unusableFileIsReportedAndKept_data();
    void unusableFileIsReportedAndKept();
    void failedCreation_data();
    void failedCreation();
    void runEndsWithLastWindow();
    void splashScreen();
    void startPicturesAreThoseOfResources_data();
    void startPicturesAreThoseOfResources();

private:
    std::unique_ptr<TempProgramDir> m_dir;
    // Lives as long as the test object and gathers messages across tests, which is why init()
    // clears it.
    ScriptedMessages m_messages;
};

void TestStartup::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
}

void TestStartup::cleanup()
{
    // Windows that delete themselves on close do so through a posted event, and no event loop runs
    // between tests. Sending those events here removes them before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" left open")));
    // The directory goes last, after the windows. If the check above fails it returns before this
    // line, and the next init() replaces the directory instead.
    m_dir.reset();
}

// The try covers the whole function, so by the time the handler runs, shell and env are already
// destroyed and only the error is left to report. The other tests written this way behave alike.
void TestStartup::createsBookWhenThereIsNone()
try {
    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    QVERIFY(shell.Main());

    // With no separate book folder set there is just this one message; bookInItsOwnFolder()
    // expects a second one that names the folder.
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().at(0).text, s(NotPresent));
    QCOMPARE(m_messages.shown().at(0).style, 0);
    QCOMPARE(shell.state().DatabasePath, m_dir->databasePath());

    QVERIFY(QFile::exists(m_dir->databasePath()));
    {
        // The book is opened a second time, beside the program's own connection, to look at what
        // is on disk: a Person table with 12 fields and no rows. The record set is declared after
        // db and so is destroyed before the database it was opened on.
        auto db = orThrow(Database::open(m_dir->databasePath()));
        const std::unique_ptr<RecordSet> personOpened = orThrow(RecordSet::open(*db, s("Person")));
        RecordSet& person = *personOpened;
        QCOMPARE(orThrow(person.recordCount()), 0);
        QCOMPARE(person.fields().size(), 12);
    }

    QVERIFY(shell.contactWindow());
    QVERIFY(shell.contactWindow()->isVisible());
    QVERIFY(shell.contactWindow()->Data1->isOpen());
    QVERIFY(!splashVisible());
} catch (const StoreError& e) {
    failOn(e);
}

// A link at the book's place whose target has gone: said at once, naming both.
void TestStartup::danglingLinkIsNamed()
{
    // The folder "elsewhere" is not made, so the link has no target from the start.
    const QString target = m_dir->file(s("elsewhere/kinfile.mdb"));
    QVERIFY(QFile::link(target, m_dir->databasePath()));
    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    // The result is left unchecked on purpose of scope: this test fixes the message and the state
    // of the files, not whether a window opens, and the end of the test copes with both.
    shell.Main();
    QVERIFY(!m_messages.shown().isEmpty());
    const QString text = m_messages.texts().at(0);
    QVERIFY2(text.contains(m_dir->databasePath()) && text.contains(target), qPrintable(text));
    QCOMPARE(m_messages.shown().at(0).style, 16);
    // Start-up must neither replace the link with a real book nor make a file where it points.
    QVERIFY(QFileInfo(m_dir->databasePath()).isSymLink());
    QVERIFY(!QFileInfo::exists(target));
    if (shell.contactWindow())
        shell.contactWindow()->close();
}

void TestStartup::existingBookIsLeftAsItIs()
try {
    orThrow(createContactBook(m_dir->file(s("kinfile"))));
    // Twelve null strings, one for each field of Person; the fields not set below stay null. Index
    // 2 is the one read back as slotText(2).
    QStringList row(12);
    row[0] = s("Ann");
    row[2] = s("Ash");
    row[4] = s("Rome");
    row[8] = s("555");
    insertContacts(m_dir->databasePath(), {row});
    // Taken after the row is inserted, so that a later difference can come only from the program.
    // It is compared once with the window open and once after closing, since either step could
    // write.
    const QByteArray before = fileBytes(m_dir->databasePath());

    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    QVERIFY(shell.Main());
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    QPointer<frmKinfile> window = shell.contactWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->Data1->caption(), s("Record: 1"));
    QCOMPARE(window->slotText(2), s("Ash"));
    QVERIFY(!splashVisible());
    QCOMPARE(fileBytes(m_dir->databasePath()), before);

    QTest::mouseClick(window->cmdClose, Qt::LeftButton);
    QTRY_VERIFY(window.isNull());
    QCOMPARE(fileBytes(m_dir->databasePath()), before);
    // SQLite keeps its rollback journal under this name; one left behind would mean a transaction
    // that was not finished.
    QVERIFY(!QFile::exists(m_dir->databasePath() + s("-journal")));
} catch (const StoreError& e) {
    failOn(e);
}

// A program folder the user cannot write: the book is made in the data folder, which is made
// for it, and found there at the next start. The program's folder is not touched.
void TestStartup::bookInItsOwnFolder()
try {
    const QString program = m_dir->file(s("program"));
    QVERIFY(QDir().mkdir(program));
    TestEnvironment env(program, m_messages);
    // None of the folders on this path exist, so start-up has to make the parents too. The folder
    // is set before a Shell is built on env.
    env.bookDir = m_dir->file(s("home/.local/share/Kinfile"));
    const QString book = env.bookDir + s("/kinfile.mdb");
    {
        // The inner block ends the first Shell before the second start, so the book must be found
        // on disk and not through anything the first one still holds.
        Shell shell(env);
        QVERIFY(shell.Main());
        // The first start names the folder the book is kept in.
        QCOMPARE(
            m_messages.texts(),
            (QStringList{s(NotPresent),
                         s("The new contact book is kept in the folder %1.").arg(env.bookDir)}));
        QCOMPARE(shell.state().DatabasePath, book);
        QVERIFY(shell.contactWindow()->Data1->isOpen());
    }
    QVERIFY(QFile::exists(book));
    QCOMPARE(QDir(program).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // Without this the two messages of the first start would still be in the list and the check
    // for silence would fail.
    m_messages.clear();
    Shell again(env);
    QVERIFY(again.Main());
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
    QCOMPARE(again.contactWindow()->Data1->databaseName(), book);
} catch (const StoreError& e) {
    failOn(e);
}

// An error of 0 marks a row whose exact message texts are not compared; the number of messages,
// their styles and the opening words are still checked.
void TestStartup::unusableFileIsReportedAndKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("error");

    QTest::newRow("garbage") << s("garbage") << int(StoreErrorNumber::NotADatabase);
    QTest::newRow("empty file") << s("empty") << 0;
    QTest::newRow("no Person table") << s("other table") << int(StoreErrorNumber::TableNotFound);
}

// A file that cannot be used does not stop the start: Main() returns true and the window opens
// with its data control closed. Two messages follow in a fixed order, the data control's with
// style 0 and then the explanation with style 16.
void TestStartup::unusableFileIsReportedAndKept()
try {
    QFETCH(QString, kind);
    QFETCH(int, error);

    const QString path = m_dir->databasePath();
    if (kind == s("garbage")) {
        // 2048 equal bytes and 14 characters of text make 2062 bytes, without the header an SQLite
        // file begins with.
        QVERIFY(writeFile(path, QByteArray(2048, '\x5A') + "not a database"));
    } else if (kind == s("empty")) {
        QVERIFY(writeFile(path, QByteArray()));
    } else {
        // Starts from a real book, so the file is a valid database that lacks only Person. db
        // belongs to this branch and is closed at its end, before the bytes are taken for the
        // comparison.
        orThrow(createContactBook(m_dir->file(s("kinfile"))));
        auto db = orThrow(Database::open(path));
        db->execute(s("CREATE TABLE Other (x TEXT)"));
        db->execute(s("DROP TABLE Person"));
    }
    const QByteArray before = fileBytes(path);

    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    QVERIFY(shell.Main());
    QVERIFY(shell.contactWindow() && shell.contactWindow()->isVisible());
    QVERIFY(!shell.contactWindow()->Data1->isOpen());

    const QList<ScriptedMessages::Shown> shown = m_messages.shown();
    QVERIFY2(shown.size() == 2, qPrintable(m_messages.texts().join(u'|')));
    QVERIFY(shown.at(0).text.startsWith(s("Data error event hit err:")));
    QCOMPARE(shown.at(0).style, 0);
    QCOMPARE(shown.at(1).style, 16);
    if (error != 0) {
        QCOMPARE(shown.at(0).text, s("Data error event hit err:") + standardErrorText(error));
        QCOMPARE(shown.at(1).text, plainErrorText(error, path));
    }

    // For the empty file this means that the size stays 0: it must not be filled in as a new book.
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(QFileInfo(path).size(), qint64(before.size()));
} catch (const StoreError& e) {
    failOn(e);
}

void TestStartup::failedCreation_data()
{
    QTest::addColumn<QString>("how");

    QTest::newRow("folder missing") << s("missing");
    QTest::newRow("folder is a file") << s("file");
    QTest::newRow("folder read-only") << s("read-only");
    QTest::newRow("data folder cannot be made") << s("data folder");
}

void TestStartup::failedCreation()
{
    QFETCH(QString, how);

    // The "folder missing" row has no branch of its own below; it uses this path, which is never
    // created.
    QString programDir = m_dir->file(s("missing"));
    QString bookDir;
    // Declared out here so that the refusal lasts until the test ends, and optional because one
    // row alone needs it.
    std::optional<UnwritableFiles> unwritable;
    if (how == s("data folder")) {
        programDir = m_dir->path();
        // A plain file named share stands where a folder is needed, so share/Kinfile cannot be
        // made under it.
        QVERIFY(writeFile(m_dir->file(s("share")), "x"));
        bookDir = m_dir->file(s("share/Kinfile"));
    } else if (how == s("file")) {
        programDir = m_dir->file(s("plain"));
        QVERIFY(writeFile(programDir, "x"));
    } else if (how == s("read-only")) {
        // The folder refuses a new file as it would to a user without write permission, for
        // root too.
        programDir = m_dir->file(s("locked"));
        QVERIFY(QDir().mkdir(programDir));
        unwritable.emplace();
        unwritable->addFolder(programDir);
    }

    TestEnvironment env(programDir, m_messages);
    env.bookDir = bookDir;
    const QString folder = env.bookFolder();
    // Begins as true, so the check after the block passes only if Main() reported the failure.
    bool started = true;
    {
        Shell shell(env);
        started = shell.Main();
        QVERIFY(!shell.contactWindow());
        QVERIFY(!splashVisible());
    }

    QVERIFY(!started);
    const QList<ScriptedMessages::Shown> shown = m_messages.shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.at(0).text, s(NotPresent));
    QVERIFY2(
        shown.at(1).text.startsWith(s("A new contact book could not be created in the folder ") +
                                    QDir::toNativeSeparators(folder) + s(".")),
        qPrintable(shown.at(1).text));
    if (!bookDir.isEmpty())
        QVERIFY2(shown.at(1).text.contains(s("The folder %1 could not be made").arg(bookDir)),
                 qPrintable(shown.at(1).text));
    QCOMPARE(shown.at(1).style, 16);
    // Checked after the Shell is gone, so neither a half-made book nor its journal may remain once
    // start-up has given up.
    QVERIFY(!QFile::exists(folder + s("/kinfile.mdb")));
    QVERIFY(!QFile::exists(folder + s("/kinfile.mdb-journal")));
}

void TestStartup::runEndsWithLastWindow()
try {
    orThrow(createContactBook(m_dir->file(s("kinfile"))));
    TestEnvironment env(m_dir->path(), m_messages);
    Shell shell(env);
    QVERIFY(shell.Main());
    // Two conditions together end the program: Qt quits when the last window closes, and the
    // contact window accepts the close and is deleted. The event loop itself is not run here.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QPointer<frmKinfile> window = shell.contactWindow();
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));

    QVERIFY(window->close());
    QTRY_VERIFY(window.isNull());
    QVERIFY(!splashVisible());
} catch (const StoreError& e) {
    failOn(e);
}

void TestStartup::splashScreen()
{
    Splash splash;
    // At 15 twips to the pixel, 4800 / 15 = 320 and 5370 / 15 = 358. Equal minimum and maximum
    // sizes below keep the window from being resized.
    QCOMPARE(splash.size(), QSize(320, 358)); // 4800 x 5370 twips
    QCOMPARE(splash.minimumSize(), splash.maximumSize());
    // Qt::SplashScreen is made of several bits, some shared with other window types, so a plain
    // nonzero test would pass for those as well.
    QVERIFY((splash.windowFlags() & Qt::SplashScreen) == Qt::SplashScreen);
    QVERIFY(splash.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(splash.objectName(), s("Splash"));
}

// The pictures compiled in as pixels are the pictures of resources/, pixel for pixel, those of
// a colour table as well as those with an alpha channel.
void TestStartup::startPicturesAreThoseOfResources_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name :
         {"splash.png", "kinfile-16.png", "kinfile-32.png", "button-cursor-32.png"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestStartup::startPicturesAreThoseOfResources()
{
    QFETCH(QString, name);
    // Both sides are brought to one format first, because the same pixels held with a colour table
    // and with an alpha channel would not compare equal as images.
    const QImage expected =
        QImage(s(":/kinfile/") + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY(!expected.isNull());
    const QImage built = builtInPicture(name.toLatin1().constData())
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(built.size(), expected.size());
    QVERIFY(built == expected);
    // A name that is not among the built-in pictures gives a null picture.
    QVERIFY(builtInPicture("kinfile.png").isNull());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
