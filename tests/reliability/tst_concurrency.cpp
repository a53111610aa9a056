// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two copies of the program on one contact book, as two processes: this test runs itself
// again as the other copy. While one is saving, the other's save waits a little and then
// fails with a clear "locked" error, keeping what was typed; once the first is done, the
// second save goes through. No save of either is lost and the file stays sound.

#include "contacts/frmKinfile.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// startChild sets these three for the new process and runChild reads them. The mere presence of
// the first makes main() act as the other copy.
const char* const ChildMode = "KINFILE_RELIABILITY_CHILD";
const char* const ChildBook = "KINFILE_RELIABILITY_BOOK";
const char* const ChildCount = "KINFILE_RELIABILITY_COUNT";

// Output to a pipe is buffered in blocks. Without the flush the parent would not see "holding"
// until the child ended, when the lock is already gone.
void say(const char* line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QList<QPair<int, QVariant>> contactValues(const RecordSet& rs, const QString& last,
                                          const QString& first)
{
    return {{rs.fieldIndex(s("LName")), last},
            {rs.fieldIndex(s("FName")), first},
            {rs.fieldIndex(s("AC")), s("555")},
            {rs.fieldIndex(s("City")), s("Rome")}};
}

// The other copy. "hold": one save kept in its transaction for `count` ms. "loop": `count`
// saves, each its own transaction held for a few ms, retried while the book is locked.
int runChild()
{
    const QString mode = qEnvironmentVariable(ChildMode);
    const QString book = qEnvironmentVariable(ChildBook);
    const int count = qEnvironmentVariableIntValue(ChildCount);
    try {
        // The child waits up to 5000 ms for a lock while the parent's connections wait 200, so in
        // a clash it is normally the parent that gives up.
        auto db = orThrow(Database::open(book, OpenOptions{5000}));
        const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, s("Person")));
        RecordSet& rs = *rsOpened;
        if (mode == s("hold")) {
            // BEGIN IMMEDIATE takes the write lock at once instead of at the first write.
            // "holding" is said only after the save, so the parent then knows that the book is
            // locked.
            db->execute(s("BEGIN IMMEDIATE"));
            orThrow(rs.addNew());
            orThrow(rs.save(contactValues(rs, s("Held"), s("Child"))));
            say("holding");
            QThread::msleep(static_cast<unsigned long>(count));
            db->execute(s("COMMIT"));
            say("done");
            return 0;
        }
        int locked = 0;
        for (int i = 0; i < count; ++i) {
            for (;;) {
                try {
                    db->execute(s("BEGIN IMMEDIATE"));
                    orThrow(rs.addNew());
                    orThrow(rs.save(contactValues(
                        rs, QStringLiteral("Child%1").arg(i, 3, 10, QLatin1Char('0')), s("Loop"))));
                    // The pause before the commit keeps the lock long enough for the two copies to
                    // get in each other's way.
                    QThread::msleep(15);
                    db->execute(s("COMMIT"));
                    break;
                } catch (const StoreError& e) {
                    // Only a locked book is worth another try. Any other error goes to the outer
                    // catch and ends the child with exit code 2.
                    if (e.number() != StoreErrorNumber::Locked)
                        throw;
                    ++locked;
                    // Autocommit is 0 while a transaction is open, and it must be rolled back or
                    // the next BEGIN would fail. If BEGIN itself was refused there is nothing to
                    // roll back.
                    if (sqlite3_get_autocommit(db->handle()) == 0)
                        db->execute(s("ROLLBACK"));
                }
            }
            // Said after the first commit, so the parent starts its own saves when the child is
            // known to be writing.
            if (i == 0)
                say("started");
        }
        std::printf("locked %d\n", locked);
        say("done");
        return 0;
    } catch (const StoreError& e) {
        std::fprintf(stderr, "child failed: %s\n", e.what());
        return 2;
    }
}

} // namespace

class TestConcurrency final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveWhileOtherSavesIsLockedThenGoesThrough_data();
    void saveWhileOtherSavesIsLockedThenGoesThrough();
    void windowKeepsTypedContactWhileLocked();
    void bothSavingInLoopsLoseNothing();

private:
    // Starts the other copy and waits until it says `ready`.
    bool startChild(const char* mode, int count, const char* ready);
    bool finishChild();

    ContactWindowFixture m_fx;
    std::unique_ptr<QProcess> m_child;
    QByteArray m_childOutput;
};

void TestConcurrency::init()
{
    m_fx.init();
    // A short wait makes the window's save give up well before the child lets go of the book after
    // 1500 ms.
    m_fx.env->busyTimeoutMs = 200;
}

void TestConcurrency::cleanup()
{
    // A test that failed midway leaves the child running. It has to be gone before the fixture
    // clears up the book it has open.
    if (m_child) {
        m_child->kill();
        m_child->waitForFinished(5000);
        m_child.reset();
    }
    m_fx.cleanup();
}

bool TestConcurrency::startChild(const char* mode, int count, const char* ready)
{
    m_child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildMode), QString::fromLatin1(mode));
    env.insert(QString::fromLatin1(ChildBook), m_fx.databasePath());
    env.insert(QString::fromLatin1(ChildCount), QString::number(count));
    m_child->setProcessEnvironment(env);
    // The child's error text goes straight to this test's own error output, so it does not mix
    // with the lines looked for below.
    m_child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_child->start(QCoreApplication::applicationFilePath(), {});
    if (!m_child->waitForStarted(5000))
        return false;
    m_childOutput.clear();
    QElapsedTimer timer;
    timer.start();
    // The output is gathered and searched as a whole, so a line that arrives in two pieces is
    // still found. The loop ends after about ten seconds, or sooner if the child stops.
    while (!m_childOutput.contains(QByteArray(ready) + '\n') && timer.elapsed() < 10000) {
        m_child->waitForReadyRead(100);
        m_childOutput += m_child->readAllStandardOutput();
        if (m_child->state() == QProcess::NotRunning)
            break;
    }
    return m_childOutput.contains(QByteArray(ready) + '\n');
}

bool TestConcurrency::finishChild()
{
    const bool finished = m_child->waitForFinished(20000);
    // The rest of the output is read after the child's end, because the count of locked tries is
    // among its last lines.
    m_childOutput += m_child->readAllStandardOutput();
    return finished && m_child->exitStatus() == QProcess::NormalExit && m_child->exitCode() == 0;
}

void TestConcurrency::saveWhileOtherSavesIsLockedThenGoesThrough_data()
{
    QTest::addColumn<bool>("adding");
    QTest::newRow("new contact") << true;
    QTest::newRow("edited contact") << false;
}

void TestConcurrency::saveWhileOtherSavesIsLockedThenGoesThrough()
try {
    QFETCH(bool, adding);
    makeBook(m_fx.databasePath(), 50);
    const QMap<qint64, QString> before = bookRows(m_fx.databasePath());

    // The parent opens the book before the child locks it, so the lock is met by the save and not
    // by the opening.
    auto db = orThrow(Database::open(m_fx.databasePath(), OpenOptions{200}));
    const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, s("Person")));
    RecordSet& rs = *rsOpened;
    QVERIFY(startChild("hold", 1500, "holding"));

    QList<QPair<int, QVariant>> values;
    if (adding) {
        orThrow(rs.addNew());
        values = contactValues(rs, s("Second"), s("Copy"));
    } else {
        values = {{rs.fieldIndex(s("Comments")), s("edited by the second copy")}};
    }
    QElapsedTimer waited;
    waited.start();
    try {
        orThrow(rs.save(values));
        QFAIL("the save went through while the other copy held the book");
    } catch (const StoreError& e) {
        QCOMPARE(e.number(), int(StoreErrorNumber::Locked));
        QCOMPARE(e.standardText(), s("The database file is locked by another program."));
    }
    // The lower limit leaves some slack below the 200 ms wait. The upper one shows that the save
    // gave up before the child's 1500 ms were over.
    QVERIFY2(waited.elapsed() >= 150 && waited.elapsed() < 1400,
             qPrintable(QString::number(waited.elapsed())));
    // A failed save must leave the record set in the mode it was in, since the same values are
    // saved again below without another addNew.
    QCOMPARE(rs.isAdding(), adding);

    QVERIFY(finishChild());
    orThrow(rs.save(values));
    db->close();

    const QMap<qint64, QString> after = bookRows(m_fx.databasePath());
    // From 50 contacts, adding gives 52, the child's "Held" and the parent's "Second". Editing
    // gives 51, as only the child added one.
    QCOMPARE(after.size(), before.size() + (adding ? 2 : 1));
    QCOMPARE(storedField(m_fx.databasePath(), s("Held"), "FName"), QVariant(s("Child")));
    if (adding)
        QCOMPARE(storedField(m_fx.databasePath(), s("Second"), "FName"), QVariant(s("Copy")));
    else
        QCOMPARE(QStringList(after.values()).filter(s("edited by the second copy")).size(), 1);
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestConcurrency::windowKeepsTypedContactWhileLocked()
{
    QVERIFY(m_fx.openWindow({person(s("Adams"))}));
    QTest::mouseClick(m_fx.window->cmdAdd, Qt::LeftButton);
    m_fx.typeIntoSlot(0, s("Zoe"));
    m_fx.typeIntoSlot(2, s("Young"));
    m_fx.typeIntoSlot(4, s("Oslo"));
    m_fx.typeIntoSlot(8, s("047"));
    m_fx.typeIntoSlot(11, s("typed while locked"));
    // The slots are noted before the clash and compared after the failed save and again after the
    // good one.
    const QStringList typed = m_fx.slotTexts();

    QVERIFY(startChild("hold", 1500, "holding"));
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QCOMPARE(m_fx.messages.shown().size(), 1);
    const QString message = m_fx.messages.shown().at(0).text;
    QCOMPARE(message, s("The contact \"Young, Zoe\" (area code 047, Oslo) was not saved.\n\n") +
                          plainErrorText(StoreErrorNumber::Locked, m_fx.databasePath()));
    QCOMPARE(m_fx.messages.shown().at(0).style, 16);
    QCOMPARE(m_fx.slotTexts(), typed);
    QCOMPARE(storedField(m_fx.databasePath(), s("Young"), "FName"),
             QVariant(s("<no such record>")));

    // Update again once the other copy is done.
    QVERIFY(finishChild());
    m_fx.messages.clear();
    // Nothing is typed again before this click, so the save can succeed only with what the window
    // kept.
    QTest::mouseClick(m_fx.window->cmdUpdate, Qt::LeftButton);
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(m_fx.slotTexts(), typed);
    QCOMPARE(storedField(m_fx.databasePath(), s("Young"), "Comments"),
             QVariant(s("typed while locked")));
    QCOMPARE(storedField(m_fx.databasePath(), s("Held"), "FName"), QVariant(s("Child")));
    // The three are Adams from the start, Held from the child and Young from the window.
    QCOMPARE(storedCount(m_fx.databasePath()), qint64(3));
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
}

// Both copies save over and over at once; the second also moves and searches between its
// saves, so that a read it left open would stop the first from committing.
void TestConcurrency::bothSavingInLoopsLoseNothing()
try {
    makeBook(m_fx.databasePath(), 200);
    constexpr int Saves = 60;
    auto db = orThrow(Database::open(m_fx.databasePath(), OpenOptions{200}));
    const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, s("Person")));
    RecordSet& rs = *rsOpened;
    QVERIFY(startChild("loop", Saves, "started"));

    int locked = 0;
    for (int i = 0; i < Saves; ++i) {
        const QString last = QStringLiteral("Parent%1").arg(i, 3, 10, QLatin1Char('0'));
        for (int attempt = 0;; ++attempt) {
            // Each try waits up to 200 ms, so a book that never comes free fails the test after
            // about 20 seconds instead of hanging it.
            QVERIFY2(attempt < 100, "the book stayed locked");
            try {
                // Each new try calls addNew again after the failed one. The count at the end shows
                // whether that left a contact too many.
                orThrow(rs.addNew());
                orThrow(rs.save(contactValues(rs, last, s("Loop"))));
                break;
            } catch (const StoreError& e) {
                QCOMPARE(e.number(), int(StoreErrorNumber::Locked));
                ++locked;
            }
        }
        orThrow(rs.moveFirst());
        orThrow(rs.moveNext());
        orThrow(rs.findFirst(s("LName Like 'Child*'")));
        orThrow(rs.findNext(s("LName Like 'Child*'")));
        orThrow(rs.moveLast());
        // The short gap without a transaction gives the other copy a chance to take the lock.
        QThread::msleep(5);
    }
    QVERIFY2(finishChild(), m_childOutput.constData());
    db->close();

    QStringList missing;
    // Every name from Parent000 to Parent059 and Child000 to Child059 is looked up, so a lost save
    // is reported by name. The count after it, 200 + 120 = 320, also catches a save stored twice.
    for (int i = 0; i < Saves; ++i) {
        for (const char* who : {"Parent", "Child"}) {
            const QString last =
                QStringLiteral("%1%2").arg(QLatin1String(who)).arg(i, 3, 10, QLatin1Char('0'));
            if (storedField(m_fx.databasePath(), last, "FName") != QVariant(s("Loop")))
                missing << last;
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u' ')));
    QCOMPARE(storedCount(m_fx.databasePath()), qint64(200 + 2 * Saves));
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
    // "locked " has seven characters, so the text after it up to the line end is the child's
    // count: "locked 12" gives 12.
    qInfo("locked while the other copy saved: this copy %d, the other %s", locked,
          m_childOutput.mid(m_childOutput.indexOf("locked ") + 7).split('\n').value(0).constData());
} catch (const StoreError& e) {
    failOn(e);
}

int main(int argc, char** argv)
{
    // The child branches off before QApplication is made, so it needs no display and runs no
    // tests. This choice is why main() is written out here instead of using QTEST_MAIN.
    if (qEnvironmentVariableIsSet(ChildMode))
        return runChild();
    QApplication app(argc, argv);
    TestConcurrency test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_concurrency.moc"
