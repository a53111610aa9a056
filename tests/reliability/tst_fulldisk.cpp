// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A full disk while the contact window saves and while it compacts the book: the user is told
// that there is no room, what was typed stays in the slots, and the book keeps every row it
// had and checks out sound. The disk is SQLite's page limit on the window's own connection,
// and, where this process may mount one, a small tmpfs filled to the brim.

#include "contacts/DataControl.h"
#include "contacts/DatabaseMaintenance.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

QString note(qsizetype size)
{
    QString text;
    while (text.size() < size)
        text += QStringLiteral("Line %1 of a long note that will not fit.\n").arg(text.size());
    return text;
}

// A tmpfs of a few hundred kilobytes, mounted for the test and gone with it.
class SmallDisk final
{
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!m_dir.isValid())
            return;
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0700";
        if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0,
                    options.constData()) == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    bool isMounted() const { return m_mounted; }
    QString error() const { return m_error; }
    QString path() const { return m_dir.path(); }

    // Takes every byte that is left; the filler goes again with release().
    bool fill()
    {
        QFile filler(m_dir.filePath(QStringLiteral("filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return false;
        const QByteArray chunk(4096, 'f');
        while (filler.write(chunk) == chunk.size() && filler.flush()) {
        }
        return true;
    }
    void release() { QFile::remove(m_dir.filePath(QStringLiteral("filler"))); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_error;
};

} // namespace

class TestFullDisk final : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_fx.init(); }
    void cleanup();

    void pageLimitDuringSave_data();
    void pageLimitDuringSave();
    void fullFilesystemDuringSave_data();
    void fullFilesystemDuringSave();
    void fullFilesystemDuringCompact();
    void fullFilesystemAtStartUp();

private:
    // Types a contact: a new one (Add) or changes to the current one.
    QStringList typeContact(bool adding, const QString& comments);
    void checkRefusedForSpace(const QStringList& typed);
    // The window on a book of `rows` generated contacts in a program directory on the small disk.
    bool openOnSmallDisk(SmallDisk& disk, int rows);

    ContactWindowFixture m_fx;
};

void TestFullDisk::cleanup()
{
    m_fx.cleanup();
}

QStringList TestFullDisk::typeContact(bool adding, const QString& comments)
{
    if (adding) {
        QTest::mouseClick(m_fx.window->cmdAdd, Qt::LeftButton);
        m_fx.typeIntoSlot(0, s("Nina"));
        m_fx.typeIntoSlot(2, s("Newcomer"));
        m_fx.typeIntoSlot(4, s("Bergen"));
        m_fx.typeIntoSlot(8, s("047"));
    } else {
        m_fx.typeIntoSlot(3, s("1 Changed Road"));
    }
    // Too long to type key by key; it arrives as one paste would.
    m_fx.focusSlot(11);
    m_fx.window->setSlotText(11, comments);
    m_fx.focusSlot(3);
    return m_fx.slotTexts();
}

void TestFullDisk::checkRefusedForSpace(const QStringList& typed)
{
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const QString message = m_fx.messages.shown().at(0).text;
    QVERIFY2(
        message.startsWith(s("The contact \"")) &&
            message.endsWith(s(" was not saved.\n\n") +
                             plainErrorText(StoreErrorNumber::DiskFull, m_fx.state.DatabasePath)),
        qPrintable(message));
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    QCOMPARE(m_fx.slotTexts(), typed);
}

void TestFullDisk::pageLimitDuringSave_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("new contact") << true;
    QTest::newRow("changed contact") << false;
}

void TestFullDisk::pageLimitDuringSave()
{
    QFETCH(bool, adding);
    QVERIFY(m_fx.openWindow({person(s("Adams")), person(s("Baker"))}));
    const QMap<qint64, QString> before = bookRows(m_fx.databasePath());

    sqlite3* db = m_fx.window->Data1->database()->handle();
    QVERIFY(sqlite3_exec(db, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr) == SQLITE_OK);
    const QStringList typed = typeContact(adding, note(200 * 1024));
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    checkRefusedForSpace(typed);
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
    QVERIFY(bookRows(m_fx.databasePath()) == before);

    // With room again, the same click saves what is in the slots.
    QVERIFY(sqlite3_exec(db, "PRAGMA max_page_count = 1073741823", nullptr, nullptr, nullptr) ==
            SQLITE_OK);
    m_fx.messages.clear();
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(m_fx.slotTexts(), typed);
    QCOMPARE(storedField(m_fx.databasePath(), typed.at(2), "Comments"), QVariant(typed.at(11)));
    QCOMPARE(storedCount(m_fx.databasePath()), qint64(before.size() + (adding ? 1 : 0)));
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
}

bool TestFullDisk::openOnSmallDisk(SmallDisk& disk, int rows)
{
    const QString programDir = disk.path() + QStringLiteral("/program");
    if (!QDir().mkpath(programDir))
        return false;
    try {
        makeBook(programDir + QStringLiteral("/kinfile.mdb"), rows);
    } catch (const StoreError& e) {
        qWarning("%s", e.what());
        return false;
    }
    m_fx.env->programDir = programDir;
    m_fx.state.DatabasePath = programDir + QStringLiteral("/kinfile.mdb");
    return m_fx.openWindowOnFile() != nullptr;
}

void TestFullDisk::fullFilesystemDuringSave_data()
{
    pageLimitDuringSave_data();
}

void TestFullDisk::fullFilesystemDuringSave()
{
    QFETCH(bool, adding);
    SmallDisk disk(768);
    if (!disk.isMounted())
        QSKIP(qPrintable(s("no small filesystem could be mounted: ") + disk.error()));
    QVERIFY(openOnSmallDisk(disk, 40));
    const QString book = m_fx.state.DatabasePath;
    const QMap<qint64, QString> before = bookRows(book);

    QVERIFY(disk.fill());
    const QStringList typed = typeContact(adding, note(120 * 1024));
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    checkRefusedForSpace(typed);
    QCOMPARE(integrityCheck(book), s("ok"));
    QVERIFY(bookRows(book) == before);

    disk.release();
    m_fx.messages.clear();
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(storedField(book, typed.at(2), "Comments"), QVariant(typed.at(11)));
    QCOMPARE(storedCount(book), qint64(before.size() + (adding ? 1 : 0)));

    QTest::mouseClick(m_fx.window->cmdClose, Qt::LeftButton);
    QCOMPARE(integrityCheck(book), s("ok"));
    QVERIFY(!QFile::exists(book + s("-journal")));
}

void TestFullDisk::fullFilesystemDuringCompact()
{
    SmallDisk disk(1024);
    if (!disk.isMounted())
        QSKIP(qPrintable(s("no small filesystem could be mounted: ") + disk.error()));
    QVERIFY(openOnSmallDisk(disk, 300));
    const QString book = m_fx.state.DatabasePath;
    const QString backup = m_fx.window->maintenance().backupPath();
    const QStringList rowsBefore = bookRowTexts(book);
    m_fx.clickArrow("next");
    m_fx.clickArrow("next");
    const QStringList shownBefore = m_fx.slotTexts();
    const QString captionBefore = m_fx.caption();

    QVERIFY(disk.fill());
    QVERIFY(!m_fx.window->maintenance().compact());
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const QString message = m_fx.messages.shown().at(0).text;
    QVERIFY2(
        message.startsWith(s("The contact book could not be compacted.")) &&
            message.contains(plainErrorText(StoreErrorNumber::DiskFull, m_fx.state.DatabasePath)) &&
            message.contains(QDir::toNativeSeparators(backup)),
        qPrintable(message));
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);

    // Every contact is in the backup, which the window now shows; no half-written copy is left.
    QCOMPARE(integrityCheck(backup), s("ok"));
    QCOMPARE(bookRowTexts(backup), rowsBefore);
    QVERIFY(m_fx.window->Data1->isOpen());
    QCOMPARE(orThrow(m_fx.window->Data1->recordset()->recordCount()), qint32(rowsBefore.size()));
    QStringList left = QDir(m_fx.env->programDir).entryList(QDir::Files);
    left.removeAll(s("kinfile.bak"));
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    // Refreshed on the backup: the first record is current; the one that was is still there.
    QCOMPARE(m_fx.caption(), s("Record: 1"));
    m_fx.clickArrow("next");
    m_fx.clickArrow("next");
    QCOMPARE(m_fx.slotTexts(), shownBefore);
    QCOMPARE(m_fx.caption(), captionBefore);
    QTest::mouseClick(m_fx.window->cmdClose, Qt::LeftButton);

    // With room again, the next start puts the backup back as the book.
    disk.release();
    ScriptedMessages startMessages;
    {
        TestEnvironment env(m_fx.env->programDir, startMessages);
        Shell shell(env);
        QVERIFY(shell.Main());
        QVERIFY(shell.contactWindow()->Data1->isOpen());
        QCOMPARE(orThrow(shell.contactWindow()->Data1->recordset()->recordCount()),
                 qint32(rowsBefore.size()));
        shell.contactWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(bookRowTexts(book), rowsBefore);
    QCOMPARE(integrityCheck(book), s("ok"));
}

// No room for a new book: a clear message, nothing half-made left to trip the next start.
void TestFullDisk::fullFilesystemAtStartUp()
{
    SmallDisk disk(256);
    if (!disk.isMounted())
        QSKIP(qPrintable(s("no small filesystem could be mounted: ") + disk.error()));
    const QString programDir = disk.path() + QStringLiteral("/program");
    QVERIFY(QDir().mkpath(programDir));
    QVERIFY(disk.fill());

    ScriptedMessages messages;
    {
        TestEnvironment env(programDir, messages);
        Shell shell(env);
        QVERIFY(!shell.Main());
        QVERIFY(!shell.contactWindow());
    }
    QCOMPARE(messages.shown().size(), 2);
    QVERIFY2(messages.shown().at(1).text.contains(standardErrorText(StoreErrorNumber::DiskFull)),
             qPrintable(messages.shown().at(1).text));
    QCOMPARE(messages.shown().at(1).style, 16);
    QCOMPARE(QDir(programDir).entryList(QDir::Files), QStringList());

    disk.release();
    messages.clear();
    {
        TestEnvironment env(programDir, messages);
        Shell shell(env);
        QVERIFY(shell.Main());
        QVERIFY(shell.contactWindow()->Data1->isOpen());
        shell.contactWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(messages.shown().size(), 1); // only the notice of the new book
}

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
