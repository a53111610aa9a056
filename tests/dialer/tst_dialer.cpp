// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialer window on a real serial line: a pseudo-terminal with a fake Hayes modem on the
// far end. The tests check the exact bytes that reach the modem, the line the port set up,
// what the modem's answer makes of Modem Messages, and the numbers offered and dialed.

#include "contacts/DataControl.h"
#include "dialer/ModemAnswer.h"
#include "dialer/SerialPort.h"
#include "dialer/ThreeStateCheckBox.h"
#include "dialer/frmDialSet.h"
#include "dialer/frmDialer.h"
#include "shell/Shell.h"
#include "support/ContactWindowFixture.h"
#include "support/FakeModem.h"
#include "support/MenuItems.h"
#include "support/PersonFields.h"
#include "support/ScriptedMessages.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"

#include <QAction>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <memory>

using namespace kinfile;
using namespace kinfile::test;

// Opens the real dialer window against a fake modem and checks both ends: what the window shows
// and which bytes arrive. init() builds a new directory, modem, environment and record for each
// test, and cleanup() takes them down in reverse with the window first. Opening the dialer sends a
// hang-up, so most tests call open(), then waitForLoad(), and only then click. The modem's
// received bytes add up over a test, which is why later comparisons still begin with "ATH\r". Two
// tests start the whole shell instead and reach the dialer through the contact window's menu.
class TestDialer final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layoutAtLoad();
    void loadHangsUpOnStoredLine_data();
    void loadHangsUpOnStoredLine();
    void modemMessages_data();
    void modemMessages();
    void workedExampleDials();
    void dialedNumberFollowsTheChosenOption();
    void composesFromTheRecordsOwnNumbers();
    void dialRefused_data();
    void dialRefused();
    void portFailures_data();
    void portFailures();
    void portInUse();
    void menuOpensEachWindowOnce();
    void followsTheContactWindowsRecord();
    void readsSettingsChangedMeanwhile();

private:
    frmDialer* open();
    // Clicks near the left edge, where a check box or option button has its indicator. Such a
    // button reacts only over its indicator and text, so the centre of a wide one can miss.
    void click(QAbstractButton* b)
    {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    QString caption(int i) const
    {
        return m_window->optDialNum[static_cast<std::size_t>(i)]->text();
    }
    void store(const char* key, const QString& value);
    void waitForLoad();

    // Owned here and rebuilt by init(). The environment is given the directory's path and the
    // modem's device path, so it is created after both and released before them.
    std::unique_ptr<TempProgramDir> m_dir;
    std::unique_ptr<FakeModem> m_modem;
    // Lives as long as the test object, not as long as one test, so init() has to clear it.
    // Otherwise a count of shown messages would include those of earlier tests.
    ScriptedMessages m_messages;
    std::unique_ptr<TestEnvironment> m_env;
    // The dialer is handed this object and works on it directly: tests change the record here and
    // read DialNumber back from it.
    AppState m_state;
    // Becomes null by itself when the window is deleted, so a test can wait for a close with
    // QTRY_VERIFY(!m_window).
    QPointer<frmDialer> m_window;
};

void TestDialer::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_modem = std::make_unique<FakeModem>();
    QVERIFY(m_modem->isValid());
    m_messages.clear();
    m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
    // Port 1 leads to the fake modem's end of the pseudo-terminal, so a dialer set to Com1 talks
    // to it.
    m_env->ownSerialPorts.setDeviceName(1, m_modem->devicePath());
    m_state = AppState{};
    // With these values the full voice number is "1-512-555-1234" and the data number
    // "1-512-555-6789". Tests that need another record overwrite the fields before open() or
    // between clicks.
    m_state.AreaCode = QStringLiteral("512");
    m_state.VoicePhone = QStringLiteral("555-1234");
    m_state.DataPhone = QStringLiteral("555-6789");
}

void TestDialer::cleanup()
{
    // The window goes first because it was built on m_env and m_state. If it has already closed
    // and deleted itself, the pointer is null and the delete does nothing.
    delete m_window.data();
    // Windows closed with deletion on close are only queued for it. Delivering those events now
    // lets the next check see what is really left over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A test that leaves a window behind fails here, before the window can disturb the next test.
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    m_env.reset();
    m_modem.reset();
    m_dir.reset();
}

frmDialer* TestDialer::open()
{
    m_window = new frmDialer(*m_env, m_state);
    // Makes closing the window delete it. The tests rely on that to see Cancel and close() take
    // effect, and to open a second dialer from scratch.
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->show();
    return m_window;
}

// Has to run before open(), because the dialer takes its port and speed when it loads.
void TestDialer::store(const char* key, const QString& value)
{
    m_env->ownSettings.setValue(QStringLiteral("Dialer/") + QString::fromLatin1(key), value);
    m_env->ownSettings.sync();
}

// Until the answer to the hang-up has been taken and the port closed again.
void TestDialer::waitForLoad()
{
    // Loading ends in one of two ways: text in Modem Messages, or a message box when the port
    // could not be used. A message left from before would end the wait at once, so call this
    // before the test provokes any of its own.
    QTRY_VERIFY(!m_window->lblMsg->text().isEmpty() || !m_messages.shown().isEmpty());
    // Checked without retrying: by the time the outcome shows, the wait must be over and the port
    // closed. A failure here returns only from this helper, and the calling test runs on.
    QVERIFY(!m_window->awaitingAnswer());
    QVERIFY(!m_window->MSComm1()->portOpen());
}

void TestDialer::layoutAtLoad()
{
    frmDialer* w = open();
    // The numbers are in place before the window is first drawn.
    QCOMPARE(caption(0), QStringLiteral("555-1234"));
    QCOMPARE(caption(1), QStringLiteral("555-6789"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Kinfile: Dialer"));
    QCOMPARE(w->size(), QSize(226, 300));
    QCOMPARE(w->pos(), QPoint(76, 99));
    QVERIFY(!(w->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(w->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(w->chkUse1->text(), QStringLiteral("Long Distance (prefix with a 1)"));
    QCOMPARE(w->chkUse1->checkState(), Qt::Unchecked);
    // The area code box opens in its third state, grayed, yet it can be clicked. The first click
    // turns it to Checked, as composesFromTheRecordsOwnNumbers() shows.
    QCOMPARE(w->chkAC->value(), ThreeStateCheckBox::Grayed);
    QVERIFY(w->chkAC->isEnabled());
    QCOMPARE(w->fraNumber->title(), QStringLiteral("Number to Dial"));
    // Neither number is preselected, so pressing Dial straight away asks for a choice;
    // dialRefused() covers that.
    QVERIFY(!w->optDialNum[0]->isChecked() && !w->optDialNum[1]->isChecked());
    QCOMPARE(w->lblModem->text(), QStringLiteral("Modem Messages"));
    // Whatever the modem sends is shown literally. With automatic format detection, a label could
    // render tags in the answer as markup.
    QCOMPARE(w->lblMsg->textFormat(), Qt::PlainText);
    QCOMPARE(w->focusWidget(), w->cmdDial);
    QVERIFY(!w->cmdDial->autoDefault() && !w->cmdCancel->autoDefault());
    waitForLoad();

    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    // Deletion after a close is deferred, so the pointer becomes null only once events have run.
    QTRY_VERIFY(!m_window);
}

void TestDialer::loadHangsUpOnStoredLine_data()
{
    QTest::addColumn<QString>("storedSpeed"); // empty: none stored
    QTest::addColumn<int>("lineSpeed");
    // With no stored values the dialer falls back to port 1 at 300, and it writes that port to the
    // shared state.
    QTest::newRow("nothing stored") << QString() << 300;
    QTest::newRow("9600") << QStringLiteral("9600") << 9600;
    QTest::newRow("110") << QStringLiteral("110") << 110;
}

void TestDialer::loadHangsUpOnStoredLine()
{
    QFETCH(QString, storedSpeed);
    QFETCH(int, lineSpeed);
    if (!storedSpeed.isEmpty()) {
        // The port is stored along with the speed, so these rows read both values from the
        // settings and not from the fallback.
        store("Port", QStringLiteral("1"));
        store("BPS", storedSpeed);
    }
    open();
    waitForLoad();
    QCOMPARE(m_state.DialerPort, QStringLiteral("1"));
    QCOMPARE(m_window->MSComm1()->settings(), QStringLiteral("%1,N,8,1").arg(lineSpeed));
    QCOMPARE(m_modem->received(), QByteArray("ATH\r"));
    // Read at the modem's end, so it shows the speed the port was really set to, not just the text
    // kept in settings().
    QCOMPARE(m_modem->lastCommandSpeed(), lineSpeed);
    const termios line = m_modem->lastCommandLine();
    // The three masks spell out "8,N,1" on the line itself: eight data bits, the parity bit off,
    // and no second stop bit.
    QCOMPARE(line.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(line.c_cflag & PARENB, tcflag_t(0));
    QCOMPARE(line.c_cflag & CSTOPB, tcflag_t(0));
    QVERIFY(m_messages.shown().isEmpty());
}

// The delay is counted in milliseconds and set against frmDialer::AnswerWaitMs: 300 falls inside
// the wait and 1600 beyond it.
void TestDialer::modemMessages_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QString>("shown");

    QTest::newRow("echo and OK") << true << QByteArray("\r\nOK\r\n") << 0 << "ATH OK";
    QTest::newRow("OK a little later") << false << QByteArray("\r\nOK\r\n") << 300 << "OK";
    QTest::newRow("error") << false << QByteArray("\r\nERROR\r\n") << 0 << "ERROR";
    // The tags must come out as typed, which also shows that the label does not treat the answer
    // as rich text.
    QTest::newRow("markup stays text")
        << false << QByteArray("<b>HI</b>\r\nOK\r\n") << 0 << "<b>HI</b> OK";
    QTest::newRow("silent") << false << QByteArray() << 0 << "No answer from the modem.";
    // The OK arrives after the dialer has given up, so the result is the same as from a silent
    // modem.
    QTest::newRow("too late") << false << QByteArray("\r\nOK\r\n") << 1600
                              << "No answer from the modem.";
    // When the time runs out, whatever has arrived is shown. The notice about no answer is kept
    // for when nothing came at all.
    QTest::newRow("echo, no result") << true << QByteArray() << 0 << "ATH";
}

void TestDialer::modemMessages()
{
    QFETCH(bool, echo);
    QFETCH(QByteArray, answer);
    QFETCH(int, delayMs);
    QFETCH(QString, shown);
    // The modem is prepared before open(), since loading the window sends the command that it
    // answers.
    m_modem->setEcho(echo);
    m_modem->setAnswer(answer);
    m_modem->setAnswerDelay(delayMs);

    QElapsedTimer clock;
    clock.start();
    frmDialer* w = open();
    // The window is up and takes events while the modem is still to answer.
    QTRY_COMPARE(m_modem->received(), QByteArray("ATH\r"));
    // Only rows whose answer is still outstanding are checked here. With an immediate complete
    // answer the dialer may already have finished and closed the port.
    if (delayMs > 0 || !modemAnswerComplete(answer)) {
        QVERIFY(w->awaitingAnswer());
        QVERIFY(w->MSComm1()->portOpen());
        QTest::mouseClick(w->chkUse1, Qt::LeftButton, {}, QPoint(6, w->chkUse1->height() / 2));
        QCOMPARE(caption(0), QStringLiteral("1-555-1234"));
    }
    // The limit leaves room for the dialer's own full wait, which the silent rows use up.
    QTRY_VERIFY_WITH_TIMEOUT(!w->awaitingAnswer(), 3000);
    QCOMPARE(w->lblMsg->text(), shown);
    QVERIFY(!w->MSComm1()->portOpen());
    // The duration tells the two ways out apart. Without a result in time the dialer must sit out
    // the whole wait, and with one it must stop early. The 50 ms of slack allows for a timer that
    // fires slightly early.
    if (!modemAnswerComplete(answer) || delayMs > frmDialer::AnswerWaitMs)
        QVERIFY(clock.elapsed() >= frmDialer::AnswerWaitMs - 50);
    else
        QVERIFY(clock.elapsed() < frmDialer::AnswerWaitMs);
}

void TestDialer::workedExampleDials()
{
    frmDialer* w = open();
    waitForLoad();
    struct Step
    {
        QAbstractButton* box;
        Qt::CheckState longDistance;
        int useAreaCode;
        const char* voice;
        const char* data;
    };
    // Turning Long Distance off grays the area code box, and turning it on again sets that box to
    // Unchecked, not back to Checked. The fourth row pins this: the earlier area code choice is
    // forgotten, and it takes another click to get "1-512-555-1234".
    const Step steps[] = {
        {w->chkUse1, Qt::Checked, ThreeStateCheckBox::Unchecked, "1-555-1234", "1-555-6789"},
        {w->chkAC, Qt::Checked, ThreeStateCheckBox::Checked, "1-512-555-1234", "1-512-555-6789"},
        {w->chkUse1, Qt::Unchecked, ThreeStateCheckBox::Grayed, "555-1234", "555-6789"},
        {w->chkUse1, Qt::Checked, ThreeStateCheckBox::Unchecked, "1-555-1234", "1-555-6789"},
        {w->chkAC, Qt::Checked, ThreeStateCheckBox::Checked, "1-512-555-1234", "1-512-555-6789"},
    };
    for (const Step& s : steps) {
        click(s.box);
        QCOMPARE(w->chkUse1->checkState(), s.longDistance);
        QCOMPARE(w->chkAC->value(), s.useAreaCode);
        QCOMPARE(caption(0), QString::fromLatin1(s.voice));
        QCOMPARE(caption(1), QString::fromLatin1(s.data));
    }

    click(w->optDialNum[0]);
    // Choosing an option copies its number into the shared state, where the shell and the other
    // tests read it.
    QCOMPARE(m_state.DialNumber, QStringLiteral("1-512-555-1234"));
    bool openWhileShown = false;
    QByteArray arrivedWhileShown;
    // Runs while the message is up, which is the only moment to see that the number went out first
    // and the line is still held. It refers to locals of this test while m_messages outlives them,
    // so it is removed again below.
    m_messages.onShow = [&](const QString&) {
        openWhileShown = w->MSComm1()->portOpen();
        // Takes in the bytes waiting at the modem's end, since no event loop is running inside the
        // hook to deliver them.
        m_modem->readPending();
        arrivedWhileShown = m_modem->received();
    };
    click(w->cmdDial);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown()[0].text, QStringLiteral("Pick up the Phone!"));
    QCOMPARE(m_messages.shown()[0].style, 0);
    QVERIFY(openWhileShown);
    // Both commands are there before the message is answered: the hang-up from loading and then
    // the dial command, ended by a carriage return.
    QCOMPARE(arrivedWhileShown, QByteArray("ATH\rATDT1-512-555-1234\r"));
    QCOMPARE(m_modem->lastCommandSpeed(), 300);
    // The port is held only until the message is answered, so another program can use it between
    // calls.
    QVERIFY(!w->MSComm1()->portOpen());

    // Dialing again opens the port again.
    m_messages.onShow = nullptr;
    click(w->optDialNum[1]);
    click(w->cmdDial);
    m_modem->readPending();
    // The record of bytes covers all three openings of the port in this test, so the second
    // dialing adds to the end.
    QCOMPARE(m_modem->received(), QByteArray("ATH\rATDT1-512-555-1234\rATDT1-512-555-6789\r"));
}

// The option shows the number that Dial sends, also when a box changes it after the choice.
void TestDialer::dialedNumberFollowsTheChosenOption()
{
    frmDialer* w = open();
    waitForLoad();
    click(w->optDialNum[0]);
    QCOMPARE(m_state.DialNumber, QStringLiteral("555-1234"));
    // The option stays chosen while its number is recomposed, so the state has to change with the
    // caption. If it did not, Dial would send "555-1234" while the window showed "1-555-1234".
    click(w->chkUse1);
    QCOMPARE(m_state.DialNumber, QStringLiteral("1-555-1234"));
    click(w->cmdDial);
    m_modem->readPending();
    QCOMPARE(m_modem->received(), QByteArray("ATH\rATDT1-555-1234\r"));
}

void TestDialer::composesFromTheRecordsOwnNumbers()
{
    frmDialer* w = open();
    waitForLoad();

    // Use Area Code while Long Distance is off: the area code in front, nothing else.
    click(w->chkAC);
    QCOMPARE(w->chkAC->value(), ThreeStateCheckBox::Checked);
    QCOMPARE(caption(0), QStringLiteral("512-555-1234"));
    click(w->chkAC);
    QCOMPARE(caption(0), QStringLiteral("555-1234"));

    // A record move with Long Distance on: the next click works on the new record's numbers.
    click(w->chkUse1);
    // Writes the new record straight into the state without telling the window. The captions stay
    // as they were until a click makes the dialer compose again.
    m_state.AreaCode = QStringLiteral("303");
    m_state.VoicePhone = QStringLiteral("555-9999");
    m_state.DataPhone = QStringLiteral("555-12");
    QCOMPARE(caption(0), QStringLiteral("1-555-1234"));
    click(w->chkAC);
    QCOMPARE(caption(0), QStringLiteral("1-303-555-9999"));
    // Both boxes are on, but "555-12" is too short for an area code and takes only the prefix,
    // while the voice number gets both parts.
    QCOMPARE(caption(1), QStringLiteral("1-555-12"));
    click(w->chkAC);
    QCOMPARE(caption(0), QStringLiteral("1-555-9999"));
    click(w->chkUse1);
    QCOMPARE(caption(0), QStringLiteral("555-9999"));
    // The short number comes back whole because it is composed anew from the record. Cutting
    // "1-555-12" to its last eight characters would keep the "1-".
    QCOMPARE(caption(1), QStringLiteral("555-12"));

    // The record's own numbers are kept for the next opening.
    QCOMPARE(m_state.VoicePhone, QStringLiteral("555-9999"));
    // Long Distance is left on before closing. The next window still shows the bare "555-9999", so
    // neither the box nor the composed number carries over.
    click(w->chkUse1);
    w->close();
    // Wait for the old window to be gone before opening another, because open() overwrites
    // m_window.
    QTRY_VERIFY(!m_window);
    open();
    QCOMPARE(caption(0), QStringLiteral("555-9999"));
    waitForLoad();
}

void TestDialer::dialRefused_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("message");

    // The state still holds "555-0000" from before, so this row also shows that Dial goes by the
    // option chosen now and not by an old number.
    QTest::newRow("nothing chosen") << QStringLiteral("555-1234") << false
                                    << QStringLiteral("Choose the number to dial first.");
    QTest::newRow("empty number") << QString() << true
                                  << QStringLiteral(
                                         "The chosen number is empty. Choose a number to dial.");
    // Sent as it is, the carriage return would end the dial command after "5", and the modem would
    // take "ATZ" as a second command.
    QTest::newRow("command in the number")
        << QStringLiteral("5\rATZ") << true
        << QStringLiteral("The number \"5\rATZ\" cannot be dialed: a number to dial may hold only "
                          "digits, spaces and the signs - ( ) . , * #.");
}

void TestDialer::dialRefused()
{
    QFETCH(QString, voice);
    QFETCH(bool, choose);
    QFETCH(QString, message);
    m_state.VoicePhone = voice;
    m_state.DialNumber = QStringLiteral("555-0000"); // left from an earlier opening
    frmDialer* w = open();
    waitForLoad();
    if (choose)
        click(w->optDialNum[0]);
    click(w->cmdDial);
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown()[0].text, message);
    // Gives wrongly sent bytes time to arrive. Without the pause, the comparison below could pass
    // merely by looking too soon.
    QTest::qWait(50);
    m_modem->readPending();
    // Nothing but the hang-up from loading, so the refusal came before any byte of a dial command.
    QCOMPARE(m_modem->received(), QByteArray("ATH\r"));
    QVERIFY(!w->MSComm1()->portOpen());
}

void TestDialer::portFailures_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("device");  // where port 1 points; empty: the fake modem
    QTest::addColumn<QString>("message"); // %1: the device of port 2, a plain file

    // The %1 is filled in by the rows below, so the finished message already quotes the stored
    // value.
    const QString badPort = QStringLiteral(
        "The stored dialer port \"%1\" is not valid: it must be 1 to 4. Choose the port in "
        "Tools, Dialer Setup.");
    const QString badSpeed = QStringLiteral("The stored port speed \"%1\" is not valid. Choose "
                                            "the speed in Tools, Dialer Setup.");
    QTest::newRow("no such device")
        << QStringLiteral("1") << QStringLiteral("300") << QStringLiteral("/nonexistent/ttyS9")
        << QStringLiteral("Com1 (/nonexistent/ttyS9) could not be used: there is no such port.");
    // The path of the plain file is not known yet, so "%1" is put back in its own place for
    // portFailures() to fill. Both arguments go to one arg() call, which does not replace markers
    // inside inserted text. The error text comes from the system, because its wording can vary.
    QTest::newRow("not a serial device")
        << QStringLiteral("2") << QStringLiteral("300") << QString()
        << QStringLiteral("Com2 (%1) could not be used: the port did not open (%2).")
               .arg(QStringLiteral("%1"), qt_error_string(ENOTTY));
    QTest::newRow("stored port not 1 to 4") << QStringLiteral("7") << QStringLiteral("300")
                                            << QString() << badPort.arg(QStringLiteral("7"));
    QTest::newRow("speed not a number") << QStringLiteral("1") << QStringLiteral("fast")
                                        << QString() << badSpeed.arg(QStringLiteral("fast"));
    // An overlong stored value is cut and ends in an ellipsis, so a damaged settings file cannot
    // blow up the message box.
    QTest::newRow("speed of a million digits")
        << QStringLiteral("1") << QString(1000000, u'9') << QString()
        << badSpeed.arg(QStringLiteral("99999999999999999999999999999999\u2026"));
    QTest::newRow("port of a million digits")
        << QString(1000000, u'1') << QStringLiteral("300") << QString()
        << badPort.arg(QStringLiteral("11111111111111111111111111111111\u2026"));
}

void TestDialer::portFailures()
{
    QFETCH(QString, port);
    QFETCH(QString, speed);
    QFETCH(QString, device);
    QFETCH(QString, message);
    store("Port", port);
    store("BPS", speed);
    if (!device.isEmpty())
        m_env->ownSerialPorts.setDeviceName(1, device);
    // An ordinary file exists and can be opened but refuses terminal calls, which is how the
    // ENOTTY case comes about.
    QFile plain(m_dir->file(QStringLiteral("ttyS1")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    m_env->ownSerialPorts.setDeviceName(2, plain.fileName());

    frmDialer* w = open();
    // Loading itself reports the failure, before anything is clicked.
    QTRY_COMPARE(m_messages.shown().size(), 1);
    const QString text = m_messages.shown()[0].text;
    // Only the row for the plain file still has a marker to fill; the other texts are compared as
    // they stand.
    QCOMPARE(text, message.contains(u"%1") ? message.arg(plain.fileName()) : message);
    QCOMPARE(m_messages.shown()[0].style, 16);
    // Over the dialer, which may not be the active window yet.
    QCOMPARE(m_messages.shown()[0].owner, w);
    QVERIFY(!w->MSComm1()->portOpen());
    QVERIFY(!w->awaitingAnswer());
    // The fake modem stays silent in these rows, including those where port 1 does lead to it: a
    // bad stored value stops the dialer before it sends anything.
    QCOMPARE(m_modem->received(), QByteArray());

    // Still usable: the boxes work, and Dial tells the same failure instead of dialing.
    click(w->chkUse1);
    QCOMPARE(caption(0), QStringLiteral("1-555-1234"));
    click(w->optDialNum[0]);
    click(w->cmdDial);
    QCOMPARE(m_messages.shown().size(), 2);
    // Dial tries the port again and meets the same problem, so it repeats the message and does not
    // go on to "Pick up the Phone!".
    QCOMPARE(m_messages.shown()[1].text, text);
    QVERIFY(!w->MSComm1()->portOpen());
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
}

void TestDialer::portInUse()
{
    // QSerialPort locks the device it opens, so this second user makes the dialer's own attempt
    // fail. It has to be open before the dialer loads.
    QSerialPort other;
    other.setPortName(m_modem->devicePath());
    QVERIFY(other.open(QIODevice::ReadWrite));
    open();
    QTRY_COMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown()[0].text,
             QStringLiteral(
                 "Com1 (%1) could not be used: the port is in use by another program, "
                 "or you are not allowed to use it (Permission error while locking the device).")
                 .arg(m_window->MSComm1()->deviceName()));
    QVERIFY(!m_window->MSComm1()->portOpen());
    other.close();
}

void TestDialer::menuOpensEachWindowOnce()
{
    orThrow(createContactBook(m_dir->file(QStringLiteral("kinfile"))));
    // Built on the test's own environment, so the dialer opened from the menu reaches the same
    // fake modem on port 1.
    Shell shell(*m_env);
    QVERIFY(shell.Main());
    frmKinfile* contacts = shell.contactWindow();
    QVERIFY(menuItem(contacts, "mnuToolDial")->isEnabled());
    QVERIFY(menuItem(contacts, "mnuToolDialSetup")->isEnabled());

    menuItem(contacts, "mnuToolDial")->trigger();
    auto* dialer = qobject_cast<frmDialer*>(shell.windows().find(QStringLiteral("frmDialer")));
    QVERIFY(dialer);
    QTRY_COMPARE(m_modem->received(), QByteArray("ATH\r"));
    // Triggered while the first window exists: the same window must be found afterwards, with no
    // second hang-up. Another "ATH" could cut off a call in progress.
    menuItem(contacts, "mnuToolDial")->trigger();
    QCOMPARE(shell.windows().find(QStringLiteral("frmDialer")), dialer);
    QTRY_VERIFY(!dialer->awaitingAnswer());
    QCOMPARE(m_modem->received(), QByteArray("ATH\r"));

    menuItem(contacts, "mnuToolDialSetup")->trigger();
    auto* setup = qobject_cast<frmDialSet*>(shell.windows().find(QStringLiteral("frmDialSet")));
    QVERIFY(setup && setup->isVisible());
    menuItem(contacts, "mnuToolDialSetup")->trigger();
    QCOMPARE(shell.windows().find(QStringLiteral("frmDialSet")), setup);
    setup->close();

    // Opened anew after closing: Load runs again and hangs up again.
    QPointer<frmDialer> gone = dialer;
    dialer->close();
    QTRY_VERIFY(!gone);
    menuItem(contacts, "mnuToolDial")->trigger();
    QTRY_COMPARE(m_modem->received(), QByteArray("ATH\rATH\r"));
    QTRY_VERIFY(!qobject_cast<frmDialer*>(shell.windows().find(QStringLiteral("frmDialer")))
                     ->awaitingAnswer());
    // The dialer is still open at this point. As m_window is null, cleanup() cannot delete it and
    // its check for leftover windows relies on the shell's side to clear it.
    contacts->close();
}

// With the dialer open, a move to another contact shows that contact's numbers, and Dial
// dials the one shown.
void TestDialer::followsTheContactWindowsRecord()
{
    orThrow(createContactBook(m_dir->file(QStringLiteral("kinfile"))));
    QStringList ash = person(QStringLiteral("Ash"), QStringLiteral("Ann"), QStringLiteral("512"));
    ash[VPhone] = QStringLiteral("555-1234");
    ash[DPhone] = QStringLiteral("555-6789");
    // Birch differs from Ash in area code and voice number and has no data number, so each caption
    // shows whether it followed the move.
    QStringList birch =
        person(QStringLiteral("Birch"), QStringLiteral("Bo"), QStringLiteral("303"));
    birch[VPhone] = QStringLiteral("987-6543");
    insertContacts(m_dir->databasePath(), {ash, birch});
    Shell shell(*m_env);
    QVERIFY(shell.Main());
    frmKinfile* contacts = shell.contactWindow();
    menuItem(contacts, "mnuToolDial")->trigger();
    // Points the helpers at the dialer that the shell opened, so caption(), click() and
    // waitForLoad() work on it.
    m_window = qobject_cast<frmDialer*>(shell.windows().find(QStringLiteral("frmDialer")));
    QVERIFY(m_window);
    waitForLoad();
    QCOMPARE(caption(0), QStringLiteral("555-1234"));
    click(m_window->chkUse1);
    click(m_window->optDialNum[0]);
    QCOMPARE(caption(0), QStringLiteral("1-555-1234"));

    auto* next = contacts->Data1->findChild<QToolButton*>(QStringLiteral("next"));
    QVERIFY(next);
    // Nothing in the dialer is clicked after this. Unlike the direct change in
    // composesFromTheRecordsOwnNumbers(), a move in the contact window must refresh the numbers by
    // itself.
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(contacts->slotText(2), QStringLiteral("Birch"));
    // Long Distance stays on, for the new numbers.
    QCOMPARE(caption(0), QStringLiteral("1-987-6543"));
    // An empty data number stays empty with Long Distance on, as the rule for composing says, and
    // does not turn into "1-".
    QCOMPARE(caption(1), QString());
    QCOMPARE(m_state.DialNumber, QString()); // the state of the test's own is not the shell's
    // The option chosen for Ash stays chosen, and the number to dial is now Birch's.
    QCOMPARE(shell.state().DialNumber, QStringLiteral("1-987-6543"));
    click(m_window->cmdDial);
    m_modem->readPending();
    QCOMPARE(m_modem->received(), QByteArray("ATH\rATDT1-987-6543\r"));
    m_window->close();
    contacts->close();
}

// Another program rewrites the settings file between two openings of the dialer.
void TestDialer::readsSettingsChangedMeanwhile()
{
    store("BPS", QStringLiteral("300"));
    open();
    waitForLoad();
    QCOMPARE(m_window->MSComm1()->settings(), QStringLiteral("300,N,8,1"));
    m_window->close();
    QTRY_VERIFY(!m_window);

    // Writes the file directly, past the settings object that has already read it. The second
    // opening passes only if the dialer reads the stored values anew.
    QFile file(m_dir->file(QStringLiteral("kinfile.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Dialer]\nPort=1\nBPS=230400\n");
    file.close();

    open();
    waitForLoad();
    QCOMPARE(m_state.DialerSpeed, QStringLiteral("230400"));
    // 230400 is not in the list of offered speeds, yet it is used as stored and set on the port
    // without a message.
    QCOMPARE(m_window->MSComm1()->settings(), QStringLiteral("230400,N,8,1"));
    QVERIFY(m_messages.shown().isEmpty());
}

// Unlike the tests of the pure rules, these need an application object and its event loop for
// widgets, timers and the serial port.
QTEST_MAIN(TestDialer)
#include "tst_dialer.moc"
