// The About box as a user meets it: what it shows, how it closes, and that there is one.

#include "common/Environment.h"
#include "common/Platform.h"
#include "contacts/frmKinfile.h"
#include "help/AboutTexts.h"
#include "help/frmAbout.h"
#include "shell/Shell.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

// Opens the real About box against an environment with a made-up memory size, then checks its
// texts and layout, four ways of closing it, and the Help menu command that opens it. The first
// two tests go through openBox(), which leaves the box in m_box; cleanup() destroys whatever is
// still there. The menu test builds its own environment and shell and leaves m_box empty. Closing
// only schedules the deletion, so the tests deliver that event themselves before they look at
// whether the box is gone.
class TestFrmAbout final : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void showsProgramMemoryAndLayout();
    void closes_data();
    void closes();
    void atMostOnceFromTheHelpMenu();

private:
    frmAbout* openBox();
    // Turns null by itself when the box is destroyed, which is how closes() sees the deletion and
    // why cleanup() can delete it unconditionally.
    QPointer<frmAbout> m_box;
    // A machine of 3 GiB and 5 KiB: a figure no test machine is likely to have.
    static constexpr quint64 Memory = (3ull << 30) + 5 * 1024;
    ScriptedMessages m_messages;
    QTemporaryDir m_dir;
    // Must stay below m_dir and m_messages: members are initialised in the order of declaration,
    // and this one is built from both.
    TestEnvironment m_env{m_dir.path(), m_messages};
};

void TestFrmAbout::cleanup()
{
    delete m_box.data();
    // Delivers deletions still pending from a closed window, since no event loop runs between
    // tests to do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" left open")));
}

frmAbout* TestFrmAbout::openBox()
{
    // Set before the box is made, so that the box finds the fixed figure and not the real one.
    m_env.physicalMemory = [] { return Memory; };
    m_box = new frmAbout(m_env);
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->show();
    m_box->activateWindow();
    // Only a warning, because QVERIFY returns without a value and cannot be used in a function
    // that returns a pointer.
    if (!QTest::qWaitForWindowActive(m_box))
        qWarning("the About box did not become active");
    return m_box;
}

void TestFrmAbout::showsProgramMemoryAndLayout()
{
    frmAbout* box = openBox();
    QCOMPARE(box->windowTitle(), QStringLiteral("About Kinfile"));
    QCOMPARE(box->size(), QSize(twips(4590), twips(3825)));
    QCOMPARE(box->palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));
    QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);

    QCOMPARE(box->lblProgName->text(), QStringLiteral("Kinfile for Windows1.51\r\n32-bit version"));
    QCOMPARE(
        box->lblOther->text(),
        QStringLiteral("If you like this program, give a copy of the setup file to a friend!"));
    QVERIFY(box->lblOther->wordWrap());
    QCOMPARE(box->lblMemAvail1->text(), QStringLiteral("Physical Memory Available: "));
    QVERIFY(box->lblMemAvail1->alignment() & Qt::AlignRight);

    // The figure is the machine's memory as the environment reports it when the box loads.
    const QString memory = box->lblMemAvailDisp->text();
    QCOMPARE(memory, AboutMemoryText(Memory));
    // 3 GiB is 3145728 KB, and 5 more make 3145733. Looking for the groups 3, 145 and 733
    // separately leaves the digit separator open.
    QVERIFY2(memory.contains(u"3") && memory.contains(u"145") && memory.contains(u"733"),
             qPrintable(memory));
    // The real query is used just here; its value depends on the machine, so it need only be above
    // zero.
    QVERIFY(totalPhysicalMemory() > 0);
    // A label narrower than its size hint would cut the figure off.
    QVERIFY(box->lblMemAvailDisp->width() >= box->lblMemAvailDisp->sizeHint().width());

    QVERIFY(!box->picIcon->pixmap().isNull());
    QCOMPARE(box->picIcon->pos(), QPoint(twips(240), twips(240)));
    // Both ends are converted before subtracting, so any rounding is that of the end points.
    QCOMPARE(box->Line1->geometry().width(), twips(4320) - twips(240));
    QCOMPARE(box->Line2->height(), 2);
    QCOMPARE(box->cmdOK->geometry(), twipsRect(3840, 3240, 615, 375));
    QVERIFY(box->cmdOK->isDefault());
}

void TestFrmAbout::closes_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK clicked") << QStringLiteral("click");
    QTest::newRow("Enter") << QStringLiteral("enter");
    QTest::newRow("Esc") << QStringLiteral("escape");
    QTest::newRow("close box") << QStringLiteral("close");
}

void TestFrmAbout::closes()
{
    QFETCH(QString, how);
    frmAbout* box = openBox();
    if (how == u"click")
        QTest::mouseClick(box->cmdOK, Qt::LeftButton);
    else if (how == u"enter")
        QTest::keyClick(box, Qt::Key_Return);
    else if (how == u"escape")
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->close();
    // WA_DeleteOnClose posts the deletion; until it is delivered m_box would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(m_box.isNull(), "the About box is still there");
}

void TestFrmAbout::atMostOnceFromTheHelpMenu()
{
    TempProgramDir dir;
    QVERIFY(dir.isValid());
    ScriptedMessages messages;
    TestEnvironment env(dir.path(), messages);
    env.physicalMemory = [] { return Memory; };
    // Declared after the environment it uses, so it is also destroyed first if a check returns
    // early.
    auto shell = std::make_unique<Shell>(env);
    QVERIFY(shell->Main());
    QAction* about = menuItem(shell->contactWindow(), "mnuHelpAbout");
    QVERIFY(about->isEnabled());

    about->trigger();
    QPointer<QWidget> first = shell->windows().find(QStringLiteral("frmAbout"));
    QVERIFY(first && first->isVisible());
    about->trigger();
    QCOMPARE(shell->windows().find(QStringLiteral("frmAbout")), first.data());
    // Counts the windows on screen as well, since a second box could exist without the shell's
    // lookup returning it.
    int shown = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += w->isVisible() && w->objectName() == u"frmAbout";
    QCOMPARE(shown, 1);

    // Closed, it is made anew on the next opening.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    about->trigger();
    QWidget* second = shell->windows().find(QStringLiteral("frmAbout"));
    QVERIFY(second && second->isVisible());
    // Both windows are closed before the shell goes, because cleanup() fails on a window left
    // visible.
    second->close();
    shell->contactWindow()->close();
    shell.reset();
}

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
