// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program on a Wayland compositor (ctest runs this under weston's headless backend, with
// Qt's wayland platform): every window opens, draws, takes typing and clicks and does its
// work. Where the windows stand is the compositor's choice there, so nothing here looks at it.
#include "contacts/DataControl.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "support/ContactWindowFixture.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "syncwindow/frmSync.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

// One Shell, started once in initTestCase() on a book with Ash, Bell and Cole, serves all the
// tests. They therefore run in order on shared state: the first one expects the window to stand on
// Ash, and each test closes what it opened so that the next finds just the contact window.
class TestWayland final : public QObject
{
    Q_OBJECT

    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<TestEnvironment> m_env;
    // Built on *m_env, which in turn was given m_messages. m_messages is declared last and so
    // would be destroyed first, which is why cleanupTestCase() resets the shell explicitly.
    std::unique_ptr<Shell> m_shell;
    ScriptedMessages m_messages;

    // Needs m_shell to be set, so cleanupTestCase() tests the pointer before calling this.
    frmKinfile* contacts() const { return m_shell->contactWindow(); }

    // Drawn as the compositor would show it: a picture of the window's size, not blank.
    static bool drawn(QWidget* window)
    {
        const QImage picture = window->grab().toImage();
        // grab() returns device pixels while size() is in logical ones: a 300 x 200 window at a
        // ratio of 2 must give a 600 x 400 picture.
        if (picture.isNull() || picture.size() != window->size() * window->devicePixelRatio())
            return false;
        // Blank means one colour throughout. Every fourth pixel in both directions is compared
        // with the corner, and a single difference is enough.
        const QRgb first = picture.pixel(0, 0);
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4)
                if (picture.pixel(x, y) != first)
                    return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        // Skipping here skips the whole class, so a plain run on another platform does not fail.
        // m_shell then stays null.
        if (QGuiApplication::platformName() != QLatin1String("wayland"))
            QSKIP("runs on Qt's wayland platform, as ctest's wayland_tst_wayland does");
        m_dir = std::make_unique<TempProgramDir>();
        QVERIFY(m_dir->isValid());
        // The temporary directory takes the place of the program's folder, so the built help and
        // report files are copied there before start-up.
        const QString built = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/");
        for (const char* file : {"kinfile.hlp", "mailaddr.rpt", "phnemail.rpt"})
            QFile::copy(built + QLatin1String(file), m_dir->file(QString::fromLatin1(file)));
        orThrow(createContactBook(m_dir->file(QStringLiteral("kinfile"))));
        insertContacts(m_dir->databasePath(),
                       {person(QStringLiteral("Ash")), person(QStringLiteral("Bell")),
                        person(QStringLiteral("Cole"))});
        m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
        m_shell = std::make_unique<Shell>(*m_env);
        QVERIFY(m_shell->Main());
        QVERIFY(QTest::qWaitForWindowExposed(contacts()));
    }

    void cleanupTestCase()
    {
        if (m_shell && contacts())
            contacts()->close();
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
        // Closed windows wait for a posted deletion; it is carried out while the shell still
        // exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_shell.reset();
    }

    // Typing, the buttons, the arrows and Find, as on any other desktop.
    void theContactWindowWorks()
    {
        QVERIFY(drawn(contacts()));
        QTest::mouseClick(contacts()->Data1->findChild<QToolButton*>(QStringLiteral("next")),
                          Qt::LeftButton);
        QCOMPARE(contacts()->slotText(2), QStringLiteral("Bell"));
        QWidget* comments = contacts()->txtFields[11];
        QTest::mouseClick(comments, Qt::LeftButton);
        QTest::keyClicks(comments, QStringLiteral("typed on Wayland"));
        QTest::mouseClick(contacts()->cmdUpdate, Qt::LeftButton);
        // Reads the stored value from the database file, so it shows that Update wrote the text
        // and not merely that the screen holds it.
        QCOMPARE(storedField(m_dir->databasePath(), QStringLiteral("Bell"), "Comments").toString(),
                 QStringLiteral("typed on Wayland"));

        // The click on Find returns only when that window has closed, so the steps inside it are
        // queued first and run from its own event loop. answered tells whether they got as far as
        // OK.
        bool answered = false;
        QTimer::singleShot(0, this, [&] {
            auto* find = contacts()->findChild<frmFind*>();
            if (!find || !QTest::qWaitForWindowExposed(find) || !drawn(find))
                return;
            QTest::keyClicks(find->txtFind, QStringLiteral("co"));
            // Rows count from 0, so this is the third entry; with "co" typed, OK moves the contact
            // window to Cole.
            find->lstFind->setCurrentRow(2);
            answered = true;
            QTest::mouseClick(find->cmdOK, Qt::LeftButton);
        });
        QTest::mouseClick(contacts()->cmdFind, Qt::LeftButton);
        QVERIFY(answered);
        QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.texts().join(u'|')));
        QCOMPARE(contacts()->slotText(2), QStringLiteral("Cole"));
    }

    void everyMenuWindowOpens_data() { addMenuWindowRows(); }

    void everyMenuWindowOpens()
    {
        QFETCH(QString, item);
        QFETCH(QString, window);
        menuItem(contacts(), item.toLatin1().constData())->trigger();
        // Looked up by name in the shell's own list, which also shows that the menu item
        // registered its window there.
        QWidget* shown = m_shell->windows().find(window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        QVERIFY(drawn(shown));
        shown->close();
        QTRY_VERIFY(!shown->isVisible());
        // Carries out the posted deletion now, so the next row starts without this window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The sync window takes typing, and its checks answer in a message box over it.
    void theSyncWindowTakesInput()
    {
        menuItem(contacts(), "mnuToolsSync")->trigger();
        auto* sync = qobject_cast<frmSync*>(m_shell->windows().find(QStringLiteral("frmSync")));
        QVERIFY(sync);
        QVERIFY(QTest::qWaitForWindowExposed(sync));
        // Empties the field first, since typed keys are added to whatever it already holds.
        sync->txtServer->clear();
        QTest::keyClicks(sync->txtServer, QStringLiteral("not an address"));
        QCOMPARE(sync->txtServer->text(), QStringLiteral("not an address"));
        m_messages.clear();
        QTest::mouseClick(sync->cmdSync, Qt::LeftButton);
        // The text is no address, so the click must end in exactly one message.
        QCOMPARE(m_messages.shown().size(), 1);
        sync->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A message box of the desktop's own kind opens and is answered.
    void aMessageBoxOpensAndIsAnswered()
    {
        bool seen = false;
        // showOver() blocks until the box is answered, so the answer is queued beforehand and
        // waits up to 10 seconds for a modal widget to appear.
        QTimer::singleShot(0, this, [&] {
            QWidget* box = nullptr;
            if (!QTest::qWaitFor(
                    [&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 10000))
                return;
            seen = QTest::qWaitForWindowExposed(box) && drawn(box);
            // Clicked whatever seen came out as: a box that was not drawn properly must still be
            // closed, or showOver() would not return.
            if (auto* ok = box->findChild<QPushButton*>())
                QTest::mouseClick(ok, Qt::LeftButton);
        });
        // The real service is used here in place of ScriptedMessages, which answers without
        // showing a box.
        DialogMessageService messages;
        QCOMPARE(messages.showOver(contacts(), QStringLiteral("Shown on Wayland."),
                                   MessageStyle::Information),
                 MessageAnswer::Ok);
        QVERIFY(seen);
    }
};

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
