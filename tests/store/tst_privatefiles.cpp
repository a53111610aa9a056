// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Files that hold contacts are the owner's alone under the usual umask, and a book rebuilt by
// Compact or Repair is open to the same people, and owned by the same user, as before.

#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/Maintenance.h"
#include "store/PrivateFiles.h"
#include "support/BookFiles.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Runs the real store operations and the command line tool on files in temporary folders, then
// reads mode and owner back with stat. The umask is set to 022 first, under which an ordinary new
// file would come out as 644, so a mode of 600 shows that the code asked for it. The tests in this
// process share one temporary directory and stay apart by using their own subfolders. The last
// test starts the tool as a second user and therefore needs root.
const uid_t Nobody = 65534;

// A failed stat ends the whole test program through qFatal, because QVERIFY cannot be used in a
// function that returns a value. Callers can thus rely on the file being there.
struct stat statOf(const QString& path)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        qFatal("cannot stat %s", qPrintable(path));
    return st;
}

unsigned modeOf(const QString& path)
{
    return statOf(path).st_mode & 0777;
}

// Gives the digits without a leading zero, so 0600 becomes "600", and a failed comparison shows
// modes in the form chmod takes.
QString octal(unsigned mode)
{
    return QString::number(mode, 8);
}

// The usual umask for the test's length, whatever the test runner set.
struct Umask
{
    // The umask belongs to the whole process. The destructor puts it back even when a failed check
    // returns early from the test, but the guard must be a named variable, or it would end at
    // once.
    mode_t old;
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
};

} // namespace

class TestPrivateFiles : public QObject
{
    Q_OBJECT

private slots:
    void newBookAndItsJournalAreTheOwners();
    void rebuildsKeepModeAndOwner_data();
    void rebuildsKeepModeAndOwner();
    void exportsAndSettingsAreTheOwners();
    void aUsersBookAndExportAreTheirs();

private:
    // Lives as long as the test object, so files from one test or data row are still there in the
    // next.
    QTemporaryDir m_dir;
};

void TestPrivateFiles::newBookAndItsJournalAreTheOwners()
{
    const Umask mask(022);
    const QString book = m_dir.filePath(QStringLiteral("new/kinfile.mdb"));
    QDir().mkpath(QFileInfo(book).absolutePath());
    // The path is given without its extension; the book appears as kinfile.mdb.
    orThrow(createContactBook(m_dir.filePath(QStringLiteral("new/kinfile"))));
    QCOMPARE(octal(modeOf(book)), QStringLiteral("600"));

    // A save's journal lives while the transaction does.
    sqlite3* db = nullptr;
    QCOMPARE(
        sqlite3_open_v2(QFile::encodeName(book).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // SQLite functions belong to a connection, not to the file, so this one needs them before the
    // INSERT.
    Database::registerFunctions(db);
    // In DELETE mode SQLite keeps a rollback journal beside the book and removes it at commit.
    // BEGIN alone creates none, so the INSERT has to come before the checks and COMMIT after them.
    QCOMPARE(sqlite3_exec(db,
                          "PRAGMA journal_mode=DELETE; BEGIN; INSERT INTO Person "
                          "(FName, LName, AC, City) VALUES ('Ann', 'Lee', '555', 'Rome');",
                          nullptr, nullptr, nullptr),
             SQLITE_OK);
    QVERIFY(QFileInfo::exists(book + QStringLiteral("-journal")));
    QCOMPARE(octal(modeOf(book + QStringLiteral("-journal"))), QStringLiteral("600"));
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

void TestPrivateFiles::rebuildsKeepModeAndOwner_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<unsigned>("mode");
    // The u suffix matters: Qt Test checks that the type of each value is that of its column, here
    // unsigned.
    QTest::newRow("compact, a private book") << QStringLiteral("compact") << 0600u;
    QTest::newRow("compact, a book shared with the group") << QStringLiteral("compact") << 0640u;
    QTest::newRow("repair of a damaged book") << QStringLiteral("repair") << 0600u;
    QTest::newRow("repair, a book shared with the group") << QStringLiteral("repair") << 0640u;
}

void TestPrivateFiles::rebuildsKeepModeAndOwner()
{
    QFETCH(QString, how);
    QFETCH(unsigned, mode);
    const Umask mask(022);
    const QString folder = m_dir.filePath(QString::fromUtf8(QTest::currentDataTag()));
    QDir().mkpath(folder);
    const QString book = folder + QStringLiteral("/kinfile.mdb");
    makeBook(book, 300);
    ::chmod(QFile::encodeName(book).constData(), mode);
    // Root compacting a user's book leaves it that user's.
    const bool root = ::geteuid() == 0;
    // Only root can give a file away. For other users the owner checks below still run, with their
    // own ids.
    if (root)
        QCOMPARE(::chown(QFile::encodeName(book).constData(), Nobody, Nobody), 0);
    // Taken after the mode and owner are set, since these are the values the rebuilt book must
    // show.
    const struct stat before = statOf(book);

    if (how == u"compact") {
        const QString backup = backupPathOf(book);
        // With the book moved aside, nothing is left at its path to take a mode from, so Compact
        // has to carry it over from the backup.
        QVERIFY(QFile::rename(book, backup));
        QVERIFY(CompactDatabase(backup, book).ok());
        QCOMPARE(octal(modeOf(backup)), octal(mode));
    } else {
        zeroPageOfRow(book, 150);
        const Result<RepairResult> result = RepairDatabase(book);
        QVERIFY2(result.ok(), qPrintable(result.errorText()));
        QVERIFY(!result->damagedCopy.isEmpty());
        // The damaged copy holds contacts too, so it must not be open to more people than the book
        // was.
        QCOMPARE(octal(modeOf(result->damagedCopy)), octal(mode));
    }
    const struct stat after = statOf(book);
    // A new inode shows that the book really was replaced; a file rewritten in place would keep
    // its mode and owner anyway.
    QVERIFY(after.st_ino != before.st_ino);
    QCOMPARE(octal(after.st_mode & 0777), octal(mode));
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void TestPrivateFiles::exportsAndSettingsAreTheOwners()
{
    const Umask mask(022);
    const QString book = m_dir.filePath(QStringLiteral("tool/kinfile.mdb"));
    QDir().mkpath(QFileInfo(book).absolutePath());
    for (const char* format : {"vcard", "csv"}) {
        const QString out = m_dir.filePath(QStringLiteral("tool/export.") + QLatin1String(format));
        const ToolRun run = runKinfileTool(
            {QStringLiteral("--book"), book, QStringLiteral("export"), QStringLiteral("--format"),
             QLatin1String(format), QStringLiteral("--output"), out});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(octal(modeOf(out)), QStringLiteral("600"));
    }
    // The tool made the book as well.
    QCOMPARE(octal(modeOf(book)), QStringLiteral("600"));

    // An export that replaces a file the user has opened to others keeps it so.
    QSaveFile shared(m_dir.filePath(QStringLiteral("tool/export.vcf")));
    // QSaveFile writes to a temporary file and renames it on commit, so the mode of that file
    // becomes the mode of the target.
    QVERIFY(openPrivateForWriting(shared));
    shared.write("BEGIN:VCARD\r\n");
    QVERIFY(shared.commit());
    ::chmod(QFile::encodeName(shared.fileName()).constData(), 0644);
    // The target now exists with 644, and that must win over the private default. Nothing is
    // written this time, as only the mode is of interest.
    QVERIFY(openPrivateForWriting(shared));
    QVERIFY(shared.commit());
    QCOMPARE(octal(modeOf(shared.fileName())), QStringLiteral("644"));

    // The settings file and the folders made for it.
    const QString conf = m_dir.filePath(QStringLiteral("config/Kinfile/Kinfile.conf"));
    // Has to run before QSettings writes, which would otherwise create the file and folders under
    // the umask.
    prepareSettingsFile(conf);
    {
        QSettings settings(conf, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Dialer/Port"), QStringLiteral("2"));
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    QCOMPARE(octal(modeOf(conf)), QStringLiteral("600"));
    QCOMPARE(octal(modeOf(QFileInfo(conf).absolutePath())), QStringLiteral("700"));
    QCOMPARE(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("Dialer/Port")).toString(),
             QStringLiteral("2"));
}

void TestPrivateFiles::aUsersBookAndExportAreTheirs()
{
    if (::geteuid() != 0)
        QSKIP("a second user is only to be had as root; as a user the tests above are that user");
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        QSKIP("setpriv is not installed");
    // The user's own folder, beside a temporary folder that only root may enter.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/kinfile-user-XXXXXX"));
    QVERIFY(home.isValid());
    const QByteArray h = QFile::encodeName(home.path());
    // QTemporaryDir made the folder for root alone, so the other user could not create files in it
    // without this.
    QCOMPARE(::chown(h.constData(), Nobody, Nobody), 0);
    const QString book = home.filePath(QStringLiteral("kinfile.mdb"));
    const QString out = home.filePath(QStringLiteral("all.vcf"));

    QProcess tool;
    tool.setProgram(QStringLiteral("setpriv"));
    // The ids repeat the value of Nobody and must change with it. The shell sets the umask in the
    // child, then exec replaces it with the tool: $0 is the tool's path and $@ the arguments after
    // it, so the exit code is the tool's own.
    tool.setArguments({QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                       QStringLiteral("--clear-groups"), QStringLiteral("sh"), QStringLiteral("-c"),
                       QStringLiteral("umask 022 && exec \"$0\" \"$@\""), kinfileToolPath(),
                       QStringLiteral("--book"), book, QStringLiteral("export"),
                       QStringLiteral("--format"), QStringLiteral("vcard"),
                       QStringLiteral("--output"), out});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // setpriv changes the ids but not the environment, so HOME would still name root's folder.
    env.insert(QStringLiteral("HOME"), home.path());
    tool.setProcessEnvironment(env);
    tool.start();
    // Also false when setpriv could not be started, so the exit code below is read only after a
    // real run.
    QVERIFY(tool.waitForFinished(30000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    for (const QString& file : {book, out}) {
        QCOMPARE(statOf(file).st_uid, Nobody);
        QCOMPARE(octal(modeOf(file)), QStringLiteral("600"));
    }
}

QTEST_GUILESS_MAIN(TestPrivateFiles)
#include "tst_privatefiles.moc"
