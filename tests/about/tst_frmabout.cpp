// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box as a user meets it: what it shows, how it closes, and that there is one.

#include "about/frmAbout.h"
#include "base/Platform.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "windowkit/Environment.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

// Opens the About box in two ways. Most tests make it directly through openBox(), with a fixed
// memory figure, and then check its texts, its geometry and drawn lines, or one way of closing it.
// The last test starts a whole Shell and goes through the Help menu, to see that a second request
// reuses the open box and that a closed one is made anew. The box deletes itself on close through
// a deferred event, so tests that close it deliver that event by hand before looking at their
// QPointer. cleanup() then fails a test that leaves a window visible.
class TestFrmAbout final : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void showsProgramAndMemory();
    void layout();
    void closes_data();
    void closes();
    void atMostOnceFromTheHelpMenu();

private:
    frmAbout* openBox();
    // Becomes null by itself when the box is deleted, which is how closes() sees that the box has
    // gone and why cleanup() can delete without asking.
    QPointer<frmAbout> m_box;
    // A machine of 3 GiB and 5 KiB: a figure no test machine is likely to have.
    static constexpr quint64 Memory = (3ull << 30) + 5 * 1024;
    ScriptedMessages m_messages;
    QTemporaryDir m_dir;
    // Built from m_dir and m_messages, so it must stay declared after both: members are
    // initialised in the order of their declaration.
    TestEnvironment m_env{m_dir.path(), m_messages};
};

// Qt Test runs this after each test function and after each data row, also when the test has
// failed halfway. Whatever box is left is deleted first, so that the check below finds windows the
// test itself forgot.
void TestFrmAbout::cleanup()
{
    delete m_box.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" left open")));
}

frmAbout* TestFrmAbout::openBox()
{
    // Set before the box is made, because the box takes the figure from the environment when it
    // loads.
    m_env.physicalMemory = [] { return Memory; };
    m_box = new frmAbout(m_env);
    // Without this attribute close() would merely hide the box, and closes() would find it still
    // there.
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->show();
    m_box->activateWindow();
    // A warning rather than a failure: a desktop may refuse to activate a window, and the tests
    // can go on without it.
    if (!QTest::qWaitForWindowActive(m_box))
        qWarning("the About box did not become active");
    return m_box;
}

void TestFrmAbout::showsProgramAndMemory()
{
    frmAbout* box = openBox();
    QCOMPARE(box->windowTitle(), QStringLiteral("About Kinfile"));
    QCOMPARE(box->size(), QSize(306, 255)); // 4590 x 3825 twips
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

    // The figure is the machine's memory as the environment reports it when the box loads:
    // 3,145,733 KiB, grouped as the locale groups digits.
    QCOMPARE(box->lblMemAvailDisp->text(),
             QStringLiteral("3,145,733K").replace(u',', QLocale().groupSeparator()));
    // The box was given a made-up figure, so the real query of the machine is tried separately.
    QVERIFY(totalPhysicalMemory() > 0);
    // A label narrower than its size hint would cut the figure off.
    QVERIFY(box->lblMemAvailDisp->width() >= box->lblMemAvailDisp->sizeHint().width());
    QVERIFY(box->cmdOK->isDefault());
}

// Places and sizes in pixels at 96 dpi: the box's figures in twips divided by 15.
void TestFrmAbout::layout()
{
    frmAbout* box = openBox();
    QVERIFY(!box->picIcon->pixmap().isNull());
    struct Place
    {
        QWidget* widget;
        QRect rect;
    };
    const Place places[] = {
        {box->picIcon, {16, 16, 32, 32}},        // 240, 240; 480 x 480, its picture's size
        {box->lblProgName, {56, 16, 209, 25}},   // 840, 240; 3135 x 375
        {box->lblCredits, {56, 48, 201, 41}},    // 840, 720; 3015 x 615
        {box->lblOther, {16, 112, 177, 33}},     // 240, 1680; 2655 x 495
        {box->lblMemAvail1, {16, 184, 153, 17}}, // 240, 2760; 2295 x 255
        {box->cmdOK, {256, 216, 41, 25}},        // 3840, 3240; 615 x 375
    };
    for (const Place& place : places)
        QVERIFY2(place.widget->geometry() == place.rect, qPrintable(place.widget->objectName()));
    // The place alone is checked here, as the width has to follow the length of the figure.
    QCOMPARE(box->lblMemAvailDisp->pos(), QPoint(176, 184)); // 2640, 2760

    // The two lines as drawn: from x 16 to 288 (240 to 4320), two rows thick about rows 96
    // and 160 (1440 and 2400), on the grey of the box.
    const QImage drawn = box->grab().toImage();
    // On a high-density screen the grabbed image has more pixels than the box has units: 612
    // across for a width of 306 gives a scale of 2, and x 16 is then read at pixel 32.
    const qreal scale = drawn.width() / qreal(box->width());
    // Takes box coordinates. The grey of the box is 192 and so does not count as dark.
    auto dark = [&](int x, int y) {
        return qGray(drawn.pixel(qRound(x * scale), qRound(y * scale))) < 64;
    };
    for (const int row : {96, 160}) {
        const QString at = QStringLiteral("the line at row %1").arg(row);
        // 16 and 287 are the first and last columns of the line. Either neighbouring row may be
        // the second dark one, so the line may sit one row higher or lower.
        for (const int x : {16, 100, 200, 287})
            QVERIFY2(dark(x, row) && (dark(x, row - 1) || dark(x, row + 1)), qPrintable(at));
        // The columns just outside both ends must be light, which pins the length to 272 pixels.
        QVERIFY2(!dark(15, row) && !dark(288, row), qPrintable(at));
        // Three rows away it must be light again, so that a thick bar does not pass for a line.
        QVERIFY2(!dark(100, row - 3) && !dark(100, row + 3), qPrintable(at));
    }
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
    // The keys go to the box itself, not to the button. A new row in closes_data() needs a branch
    // of its own here, since an unlisted word ends in close().
    if (how == u"click")
        QTest::mouseClick(box->cmdOK, Qt::LeftButton);
    else if (how == u"enter")
        QTest::keyClick(box, Qt::Key_Return);
    else if (how == u"escape")
        QTest::keyClick(box, Qt::Key_Escape);
    else
        box->close();
    // No event loop runs between the close and the check, so the deferred deletion is delivered
    // here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(m_box.isNull(), "the About box is still there");
}

void TestFrmAbout::atMostOnceFromTheHelpMenu()
{
    TempProgramDir dir;
    QVERIFY(dir.isValid());
    ScriptedMessages messages;
    // Declared before the shell, like the directory and the messages, so that all three outlive it
    // even when a check returns early.
    TestEnvironment env(dir.path(), messages);
    env.physicalMemory = [] { return Memory; };
    auto shell = std::make_unique<Shell>(env);
    QVERIFY(shell->Main());
    QAction* about = menuItem(shell->contactWindow(), "mnuHelpAbout");
    QVERIFY(about->isEnabled());

    about->trigger();
    QPointer<QWidget> first = shell->windows().find(QStringLiteral("frmAbout"));
    QVERIFY(first && first->isVisible());
    about->trigger();
    QCOMPARE(shell->windows().find(QStringLiteral("frmAbout")), first.data());
    int shown = 0;
    // Each match adds 1. Counting the visible windows also catches a second box that the shell's
    // own lookup would not return.
    for (QWidget* w : QApplication::topLevelWidgets())
        shown += w->isVisible() && w->objectName() == u"frmAbout";
    QCOMPARE(shown, 1);

    // Closed, it is made anew on the next opening.
    first->close();
    // The pointer turns null once the old box is really destroyed, so the next one found must be
    // new.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    about->trigger();
    QWidget* second = shell->windows().find(QStringLiteral("frmAbout"));
    QVERIFY(second && second->isVisible());
    // Both windows are closed before the shell goes, as cleanup() fails the test for one left
    // visible.
    second->close();
    shell->contactWindow()->close();
    shell.reset();
}

QTEST_MAIN(TestFrmAbout)
#include "tst_frmabout.moc"
