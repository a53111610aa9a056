// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The windows on a real X server with a window manager, which puts a frame around them only
// after they are shown: the windows that are centred have their frames in the middle of the
// screen, and every window has the program's icon.

#include "about/frmAbout.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "reports/frmReport.h"
#include "shell/Shell.h"
#include "support/DesktopSession.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

kinfile::test::DesktopSession* desktop = nullptr;

// How far a window's frame is from the middle of its screen, in pixels, once the window
// manager has framed it; a large number while it has not.
int offCentre(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    if (frame.height() <= window->geometry().height())
        return 100000;
    const QRect screen = window->screen()->geometry();
    const QPoint d = frame.center() - screen.center();
    return std::max(std::abs(d.x()), std::abs(d.y()));
}

} // namespace

class TestDesktop final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void centredWithTheirFrames();

private:
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<Shell> m_shell;
    ScriptedMessages m_messages;
};

void TestDesktop::initTestCase()
{
    if (!desktop || !desktop->isRunning())
        QSKIP(qPrintable(QStringLiteral("no X server with a window manager: ") +
                         (desktop ? desktop->error() : QString())));
}

void TestDesktop::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    orThrow(createContactBook(m_dir->file(QStringLiteral("kinfile"))));
    insertContacts(m_dir->databasePath(), {QStringList{QStringLiteral("Ann"),
                                                       {},
                                                       QStringLiteral("Ash"),
                                                       {},
                                                       QStringLiteral("Rome"),
                                                       {},
                                                       {},
                                                       {},
                                                       QStringLiteral("555"),
                                                       {},
                                                       {},
                                                       {}}});
    m_messages.clear();
}

void TestDesktop::cleanup()
{
    m_shell.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_dir.reset();
}

// A window manager of the desktop's kind reports a frame some time after the window shows,
// so a window placed by its inner size alone sits half a title bar too low.
void TestDesktop::centredWithTheirFrames()
{
    Environment env{m_dir->path(), &m_messages};
    env.physicalMemory = [] { return quint64(1) << 30; };
    env.modules = &linkedModules();
    m_shell = std::make_unique<Shell>(env);
    QVERIFY(m_shell->Main());
    frmKinfile* contacts = m_shell->contactWindow();
    QVERIFY(QTest::qWaitForWindowExposed(contacts));
    QTRY_VERIFY2_WITH_TIMEOUT(
        offCentre(contacts) <= 1,
        qPrintable(QStringLiteral("contact window %1 px off").arg(offCentre(contacts))), 10000);
    QVERIFY(!contacts->windowIcon().isNull());
    QVERIFY(contacts->windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(contacts->windowIcon().availableSizes().contains(QSize(32, 32)));

    // The find dialog, shown modally from the Find button.
    int findOff = -1;
    QTimer::singleShot(0, this, [&] {
        frmFind* find = contacts->findChild<frmFind*>();
        if (!find)
            return;
        if (!QTest::qWaitForWindowExposed(find))
            return;
        QDeadlineTimer deadline(10000);
        while (offCentre(find) > 1 && !deadline.hasExpired())
            QTest::qWait(20);
        findOff = offCentre(find);
        find->cmdCancel->click();
    });
    contacts->cmdFind->click();
    QVERIFY2(findOff >= 0 && findOff <= 1,
             qPrintable(QStringLiteral("find dialog %1 px off").arg(findOff)));

    menuItem(contacts, "mnuFileRpt")->trigger();
    auto* report = qobject_cast<frmReport*>(m_shell->windows().find(QStringLiteral("frmReport")));
    QVERIFY(report);
    QVERIFY(QTest::qWaitForWindowExposed(report));
    QTRY_VERIFY2_WITH_TIMEOUT(
        offCentre(report) <= 1,
        qPrintable(QStringLiteral("report dialog %1 px off").arg(offCentre(report))), 10000);
    report->close();

    menuItem(contacts, "mnuHelpAbout")->trigger();
    auto* about = qobject_cast<frmAbout*>(m_shell->windows().find(QStringLiteral("frmAbout")));
    QVERIFY(about);
    QVERIFY(QTest::qWaitForWindowExposed(about));
    QTRY_VERIFY2_WITH_TIMEOUT(
        offCentre(about) <= 1,
        qPrintable(QStringLiteral("About box %1 px off").arg(offCentre(about))), 10000);
    about->close();
}

int main(int argc, char** argv)
{
    kinfile::test::DesktopSession session;
    desktop = &session;
    QApplication app(argc, argv);
    TestDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktop.moc"
