// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Start-up after a compaction that was cut off on a full disk: the book is missing and its
// backup holds every contact. This program stands in for the C library's write calls, so that
// every write into the test's folder fails as on a full disk (whoever runs it, root or not),
// and for rename, which can be made to fail as it does across file systems. The book and its
// backup are never both lost, and no half-made file is left behind.

#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "store/Maintenance.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kinfile;
using namespace kinfile::test;

namespace {

std::atomic<bool> diskFull{false};
std::atomic<bool> renameCrossesDevices{false};
char fullFolder[4096];

// Whether the file open as `fd` lies in the full folder.
bool inFullFolder(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    const std::size_t prefix = std::strlen(fullFolder);
    return prefix > 0 && std::size_t(n) > prefix && std::memcmp(target, fullFolder, prefix) == 0 &&
           target[prefix] == '/';
}

bool refused(int fd)
{
    if (!diskFull.load() || !inFullFolder(fd))
        return false;
    errno = ENOSPC;
    return true;
}

template <typename F> F nextDefinition(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t n)
{
    static const auto next = nextDefinition<ssize_t (*)(int, const void*, size_t)>("write");
    return refused(fd) ? -1 : next(fd, buffer, n);
}

ssize_t pwrite(int fd, const void* buffer, size_t n, off_t at)
{
    static const auto next = nextDefinition<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    return refused(fd) ? -1 : next(fd, buffer, n, at);
}

ssize_t pwrite64(int fd, const void* buffer, size_t n, off64_t at)
{
    static const auto next =
        nextDefinition<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    return refused(fd) ? -1 : next(fd, buffer, n, at);
}

int rename(const char* from, const char* to) noexcept
{
    static const auto next = nextDefinition<int (*)(const char*, const char*)>("rename");
    if (renameCrossesDevices.load()) {
        errno = EXDEV;
        return -1;
    }
    return next(from, to);
}

} // extern "C"

class TestRestoreFullDisk final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fullDiskRefusesWrites();
    void startOnAFullDisk_data();
    void startOnAFullDisk();

private:
    // Start-up on the folder, with the disk as it is: whether the contact window opened, and
    // on how many contacts.
    bool start(QStringList& messages, qint32& contacts);

    std::unique_ptr<TempProgramDir> m_dir;
};

void TestRestoreFullDisk::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    const QByteArray folder = QFile::encodeName(QFileInfo(m_dir->path()).canonicalFilePath());
    QVERIFY(std::size_t(folder.size()) < sizeof fullFolder);
    std::memcpy(fullFolder, folder.constData(), std::size_t(folder.size()) + 1);
}

void TestRestoreFullDisk::cleanup()
{
    diskFull = false;
    renameCrossesDevices = false;
    fullFolder[0] = '\0';
    m_dir.reset();
}

bool TestRestoreFullDisk::start(QStringList& texts, qint32& contacts)
{
    ScriptedMessages messages;
    bool opened = false;
    {
        TestEnvironment env(m_dir->path(), messages);
        Shell shell(env);
        if (shell.Main() && shell.contactWindow()->Data1->isOpen()) {
            opened = true;
            contacts = orThrow(shell.contactWindow()->Data1->recordset()->recordCount());
        }
        if (shell.contactWindow())
            shell.contactWindow()->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    texts = messages.texts();
    return opened;
}

// The stand-in works: a write into the folder fails with "no space", one elsewhere goes through.
void TestRestoreFullDisk::fullDiskRefusesWrites()
{
    diskFull = true;
    QFile inside(m_dir->file(s("probe")));
    QVERIFY(inside.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(inside.write("x", 1), qint64(-1));
    TempProgramDir other;
    QFile outside(other.file(s("probe")));
    QVERIFY(outside.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QCOMPARE(outside.write("x", 1), qint64(1));
}

void TestRestoreFullDisk::startOnAFullDisk_data()
{
    QTest::addColumn<bool>("renameWorks");
    // The backup takes the book's name back: no byte needs writing.
    QTest::newRow("rename") << true;
    // Only a copy would do, and the disk has no room for it.
    QTest::newRow("copy") << false;
}

void TestRestoreFullDisk::startOnAFullDisk()
try {
    QFETCH(bool, renameWorks);
    const QString book = m_dir->databasePath();
    const QString backup = m_dir->file(s("kinfile.bak"));
    makeBook(backup, 300, 20);
    const QStringList rows = bookRowTexts(backup);
    const QByteArray kept = fileBytes(backup);
    struct stat before
    {
    };
    QCOMPARE(::stat(QFile::encodeName(backup).constData(), &before), 0);

    diskFull = true;
    renameCrossesDevices = !renameWorks;
    QStringList messages;
    qint32 contacts = -1;
    const bool opened = start(messages, contacts);
    const QString shown = messages.join(u'\n');
    if (renameWorks) {
        // The book is the backup's own file, and every contact shows, all on a full disk.
        QVERIFY2(opened, qPrintable(shown));
        QCOMPARE(contacts, qint32(rows.size()));
        struct stat after
        {
        };
        QCOMPARE(::stat(QFile::encodeName(book).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(!QFileInfo::exists(backup));
    } else {
        // Refused, and said why; the backup is as it was, and nothing half-copied is left.
        QVERIFY(!opened);
        QVERIFY2(shown.contains(s("could not be put back")), qPrintable(shown));
        QCOMPARE(fileBytes(backup), kept);
        const QStringList left = QDir(m_dir->path()).entryList({s("kinfile.mdb*")}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // With room again (and rename still not possible for the copy row), the next start opens
    // every contact, and the book checks out.
    diskFull = false;
    QVERIFY2(start(messages, contacts), qPrintable(messages.join(u'\n')));
    QCOMPARE(contacts, qint32(rows.size()));
    QCOMPARE(bookRowTexts(book), rows);
    QCOMPARE(integrityCheck(book), s("ok"));
} catch (const StoreError& e) {
    failOn(e);
}

QTEST_MAIN(TestRestoreFullDisk)
#include "tst_restorefulldisk.moc"
