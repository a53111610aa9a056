// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialer setup window driven as a user would, over a settings file of its own: what it
// shows from the stored entries, and what OK, Cancel and the close box leave in the store.

#include "dialer/frmDialSet.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTest>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// What the window says of a damaged stored entry, quoted as given.
QString badStoredPortText(const QString& quoted)
{
    // Tests compare the whole sentence with QCOMPARE, so a change to the window's wording has to
    // be repeated here.
    return QStringLiteral("The stored dialer port \"%1\" is not valid: it must be 1 to 4. Com1 is "
                          "selected instead.")
        .arg(quoted);
}

QString badStoredSpeedText(const QString& quoted)
{
    // The 300 named in this text is also what the tests then expect to find in the combo box.
    return QStringLiteral("The stored dialer speed \"%1\" is not valid: it must be a whole number "
                          "of bits per second. 300 is shown instead.")
        .arg(quoted);
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and once for each row of a
// data table, so no row sees the settings file or messages of another. A test stores entries,
// opens the window, works its controls and then compares the file, m_state and m_messages.
class TestDialSet final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void layout();
    void defaultsStoredByOk();
    void choiceStoredAndShownNextTime();
    void cancelAndCloseBoxStoreNothing();
    void keysPressNoButton();
    void unlistedSpeedKept_data();
    void unlistedSpeedKept();
    void longStoredEntries();
    void readsSettingsChangedMeanwhile();
    void faultsAreToldOverTheWindow();
    void badStoredPort_data();
    void badStoredPort();
    void typedSpeed_data();
    void typedSpeed();

private:
    frmDialSet* open();
    QString stored(const char* key) const;
    void store(const char* key, const QString& value);
    void chooseSpeed(frmDialSet* w, const QString& speed);

    // Declared before m_env, which is built over its path, so that the environment is also
    // destroyed first when the test object goes.
    std::unique_ptr<TempProgramDir> m_dir;
    // Handed to m_env in init(). The tests read back from here what the window told, in order,
    // with the owner of each message.
    ScriptedMessages m_messages;
    std::unique_ptr<TestEnvironment> m_env;
    AppState m_state;
    // A QPointer turns null when its window is destroyed. That is how the tests see that a button
    // or the close box really ended the window.
    QPointer<frmDialSet> m_window;
};

void TestDialSet::init()
{
    // The directory has to exist before the environment, which is given its path. The messages and
    // the state are emptied as well, so that a choice made in an earlier test cannot pass for one
    // read from the file.
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_messages.clear();
    m_env = std::make_unique<TestEnvironment>(m_dir->path(), m_messages);
    m_state = AppState{};
}

void TestDialSet::cleanup()
{
    // The window goes before the environment and the state it was built over. If it has already
    // closed and been deleted, the pointer is null and this does nothing.
    delete m_window.data();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    m_env.reset();
    m_dir.reset();
}

frmDialSet* TestDialSet::open()
{
    // Only one window is kept at a time; one that is still open is destroyed here before its
    // successor is built.
    delete m_window.data();
    m_window = new frmDialSet(*m_env, m_state);
    // With this attribute a closed window is deleted later, from the event loop, so the tests wait
    // with QTRY_VERIFY(!m_window) instead of checking at once.
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    m_window->show();
    // What Load found wrong is told once the window is on the screen.
    QTest::qWait(0);
    return m_window;
}

// Read back through a store of its own, as the next run would.
QString TestDialSet::stored(const char* key) const
{
    QSettings file(m_dir->file(QStringLiteral("kinfile.ini")), QSettings::IniFormat);
    return file
        .value(QStringLiteral("Dialer/") + QString::fromLatin1(key), QStringLiteral("<none>"))
        .toString();
}

void TestDialSet::store(const char* key, const QString& value)
{
    m_env->ownSettings.setValue(QStringLiteral("Dialer/") + QString::fromLatin1(key), value);
    // Writes the value out now rather than on a later pass of the event loop, so that the next
    // reader of the file finds it.
    m_env->ownSettings.sync();
}

void TestDialSet::chooseSpeed(frmDialSet* w, const QString& speed)
{
    // findText() gives -1 for a speed that is not in the list. A QVERIFY that fails in here
    // returns from this helper only, and the calling test carries on.
    const int index = w->cboBPS->findText(speed);
    QVERIFY(index >= 0);
    // The popup is opened and a row of it clicked, so the window gets the same signals as from a
    // user. Both waits matter: the row has no place to click until the view is visible, and the
    // next click must not meet a popup that is still open.
    w->cboBPS->showPopup();
    QAbstractItemView* view = w->cboBPS->view();
    QTRY_VERIFY(view->isVisible());
    const QRect item = view->visualRect(view->model()->index(index, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, item.center());
    QTRY_VERIFY(!view->isVisible());
}

void TestDialSet::layout()
{
    frmDialSet* w = open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Kinfile: Dialer Setup"));
    QCOMPARE(w->size(), QSize(239, 160));
    QCOMPARE(w->pos(), QPoint(76, 99));
    QVERIFY(w->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(w->fraPort->title(), QStringLiteral("Com Port"));
    for (int i = 0; i < 4; ++i) {
        QRadioButton* opt = w->optPort[static_cast<std::size_t>(i)];
        // Index and port differ by one throughout: optPort[2] reads "Com3" and is stored as "3".
        QCOMPARE(opt->text(), QStringLiteral("Com%1").arg(i + 1));
        // Radio buttons exclude one another by default only among children of the same parent, so
        // the shared frame is what keeps a single port selected.
        QCOMPARE(opt->parentWidget(), w->fraPort);
    }
    QCOMPARE(w->lblBaud->text(), QStringLiteral("Port Speed(BPS)"));
    QVERIFY(w->cboBPS->isEditable());
    QCOMPARE(w->focusWidget(), w->cboBPS);
    QList<QWidget*> expected(w->optPort.begin(), w->optPort.end());
    expected << w->cmdOK << w->cmdCancel;
    QList<QWidget*> order;
    QWidget* next = w->cboBPS;
    // The focus chain is a ring that also holds widgets not looked for here, such as the frame.
    // The walk therefore notes only the expected ones, each at its first appearance, and the limit
    // of 40 steps ends it if one is missing.
    for (int i = 0; i < 40 && order.size() < expected.size(); ++i) {
        next = next->nextInFocusChain();
        if (expected.contains(next) && !order.contains(next))
            order << next;
    }
    QCOMPARE(order, expected);
}

void TestDialSet::defaultsStoredByOk()
{
    frmDialSet* w = open();
    QVERIFY(w->optPort[0]->isChecked());
    QCOMPARE(w->cboBPS->currentText(), QStringLiteral("300"));
    // The defaults reach the state as soon as the window opens, while the file stays untouched
    // until OK.
    QCOMPARE(m_state.DialerPort, QStringLiteral("1"));
    QCOMPARE(m_state.DialerSpeed, QStringLiteral("300"));
    QCOMPARE(stored("Port"), QStringLiteral("<none>"));

    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("Port"), QStringLiteral("1"));
    QCOMPARE(stored("BPS"), QStringLiteral("300"));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestDialSet::choiceStoredAndShownNextTime()
{
    frmDialSet* w = open();
    QTest::mouseClick(w->optPort[2], Qt::LeftButton);
    // A click changes the state at once; the file follows only with OK.
    QCOMPARE(m_state.DialerPort, QStringLiteral("3"));
    chooseSpeed(w, QStringLiteral("9600"));
    QCOMPARE(m_state.DialerSpeed, QStringLiteral("9600"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("Port"), QStringLiteral("3"));
    QCOMPARE(stored("BPS"), QStringLiteral("9600"));

    // With the state emptied, the port and speed shown by the second window can only come from the
    // file.
    m_state = AppState{};
    w = open();
    QVERIFY(w->optPort[2]->isChecked());
    QVERIFY(!w->optPort[0]->isChecked());
    QCOMPARE(w->cboBPS->currentText(), QStringLiteral("9600"));
    QCOMPARE(w->cboBPS->count(), 8);
}

void TestDialSet::cancelAndCloseBoxStoreNothing()
{
    store("Port", QStringLiteral("2"));
    frmDialSet* w = open();
    QVERIFY(w->optPort[1]->isChecked());
    QTest::mouseClick(w->optPort[3], Qt::LeftButton);
    chooseSpeed(w, QStringLiteral("28800"));
    QTest::mouseClick(w->cmdCancel, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("Port"), QStringLiteral("2"));
    QCOMPARE(stored("BPS"), QStringLiteral("<none>"));

    w = open();
    // The state was not reset since the first window, so Com2 here also shows that the Com4
    // clicked before Cancel does not carry over.
    QVERIFY(w->optPort[1]->isChecked());
    QTest::mouseClick(w->optPort[3], Qt::LeftButton);
    QVERIFY(w->close());
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("Port"), QStringLiteral("2"));
}

void TestDialSet::keysPressNoButton()
{
    frmDialSet* w = open();
    // In a dialog, Return presses a default or auto-default button, so neither button may be one.
    QVERIFY(!w->cmdOK->isDefault() && !w->cmdOK->autoDefault());
    QVERIFY(!w->cmdCancel->isDefault() && !w->cmdCancel->autoDefault());
    w->cboBPS->setFocus();
    QTest::keyClick(w->cboBPS, Qt::Key_Return);
    QTest::keyClick(w->cboBPS, Qt::Key_Escape);
    // Escape is sent to the window as well, because the combo box may use up the key before the
    // window sees it.
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(m_window);
    QVERIFY(w->isVisible());
    QCOMPARE(stored("Port"), QStringLiteral("<none>"));
    // Return in an editable combo box can add its text to the list; the count shows that it did
    // not.
    QCOMPARE(w->cboBPS->count(), 8);
}

void TestDialSet::unlistedSpeedKept_data()
{
    QTest::addColumn<QString>("speed");
    QTest::newRow("57600") << QStringLiteral("57600");
    QTest::newRow("230400") << QStringLiteral("230400");
    QTest::newRow("460800") << QStringLiteral("460800");
    QTest::newRow("nine digits") << QStringLiteral("921600000");
}

void TestDialSet::unlistedSpeedKept()
{
    QFETCH(QString, speed);
    store("BPS", speed);
    frmDialSet* w = open();
    QVERIFY(m_messages.shown().isEmpty());
    QCOMPARE(w->cboBPS->currentText(), speed);
    QCOMPARE(m_state.DialerSpeed, speed);
    // The stored speed appears in the edit field without being added to the list, which still has
    // 8 entries and ends with 28800.
    QCOMPARE(w->cboBPS->count(), 8);
    QCOMPARE(w->cboBPS->itemText(7), QStringLiteral("28800"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("BPS"), speed);

    // Chosen from the list, the entry replaces it.
    w = open();
    chooseSpeed(w, QStringLiteral("2400"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("BPS"), QStringLiteral("2400"));
}

// Damaged entries of any length are refused at once, and quoted by their first characters.
void TestDialSet::longStoredEntries()
{
    store("Port", QString(1000000, u'2'));
    store("BPS", QString(1000000, u'9'));
    frmDialSet* w = open();
    // The port is reported before the speed. Comparing the whole list checks the order and that
    // there are just two messages.
    QCOMPARE(m_messages.texts(),
             (QStringList{
                 badStoredPortText(QStringLiteral("22222222222222222222222222222222\u2026")),
                 badStoredSpeedText(QStringLiteral("99999999999999999999999999999999\u2026"))}));
    QCOMPARE(m_messages.shown()[1].owner, w);
    QVERIFY(w->optPort[0]->isChecked());
    QCOMPARE(w->cboBPS->currentText(), QStringLiteral("300"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    // OK replaces both damaged entries with the fallback values that were shown.
    QCOMPARE(stored("Port"), QStringLiteral("1"));
    QCOMPARE(stored("BPS"), QStringLiteral("300"));
}

// Another program rewrites the settings file while the window is closed.
void TestDialSet::readsSettingsChangedMeanwhile()
{
    frmDialSet* w = open();
    // This first round makes the environment's own settings hold 1 and 300, so the second window
    // passes only if it reads the file again.
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("BPS"), QStringLiteral("300"));

    QFile file(m_dir->file(QStringLiteral("kinfile.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Dialer]\nPort=3\nBPS=19200\n");
    file.close();

    w = open();
    QVERIFY(w->optPort[2]->isChecked());
    QCOMPARE(w->cboBPS->currentText(), QStringLiteral("19200"));
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    // OK writes back what was loaded from the rewritten file, not the values of the first round.
    QCOMPARE(stored("Port"), QStringLiteral("3"));
    QCOMPARE(stored("BPS"), QStringLiteral("19200"));
}

// Faulty entries are told over the window they are about, after it has appeared, and not as
// boxes of their own before it.
void TestDialSet::faultsAreToldOverTheWindow()
{
    store("Port", QStringLiteral("9"));
    store("BPS", QStringLiteral("fast"));
    frmDialSet* w = open();
    QCOMPARE(m_messages.texts(), (QStringList{badStoredPortText(QStringLiteral("9")),
                                              badStoredSpeedText(QStringLiteral("fast"))}));
    // The comparison above has established that there are two messages, so this loop cannot pass
    // by being empty.
    for (const ScriptedMessages::Shown& shown : m_messages.shown()) {
        QCOMPARE(shown.owner, w);
        QVERIFY(shown.ownerShown);
    }
}

void TestDialSet::badStoredPort_data()
{
    QTest::addColumn<QString>("port");
    // 0 and 5 lie just outside the range of 1 to 4. "COM2" shows that a port name is not searched
    // for its digit.
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("five") << QStringLiteral("5");
    QTest::newRow("word") << QStringLiteral("COM2");
    QTest::newRow("empty") << QString();
}

void TestDialSet::badStoredPort()
{
    QFETCH(QString, port);
    store("Port", port);
    frmDialSet* w = open();
    QVERIFY(w->optPort[0]->isChecked());
    QCOMPARE(m_state.DialerPort, QStringLiteral("1"));
    // One message only: the speed entry is missing, and a missing entry is not reported.
    QCOMPARE(m_messages.texts(), QStringList{badStoredPortText(port)});
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    QTRY_VERIFY(!m_window);
    QCOMPARE(stored("Port"), QStringLiteral("1"));
}

void TestDialSet::typedSpeed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected"); // empty: refused

    QTest::newRow("unlisted speed") << QStringLiteral("38400") << QStringLiteral("38400");
    // What the window shows when it is stored, it takes when it is typed.
    QTest::newRow("230400, as stored ones are")
        << QStringLiteral("230400") << QStringLiteral("230400");
    QTest::newRow("nine digits") << QStringLiteral("921600000") << QStringLiteral("921600000");
    QTest::newRow("listed speed") << QStringLiteral("1200") << QStringLiteral("1200");
    // The number is stored, not the text as typed: "09600" becomes "9600".
    QTest::newRow("leading zero") << QStringLiteral("09600") << QStringLiteral("9600");
    QTest::newRow("zero") << QStringLiteral("0") << QString();
    // One more than 999999999, the highest speed accepted.
    QTest::newRow("ten digits") << QStringLiteral("1000000000") << QString();
    QTest::newRow("word") << QStringLiteral("fast") << QString();
    QTest::newRow("fraction") << QStringLiteral("12.5") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestDialSet::typedSpeed()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    frmDialSet* w = open();
    QLineEdit* edit = w->cboBPS->lineEdit();
    // The field already shows 300, so it is emptied first; otherwise the typed characters would
    // mix with it.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    if (expected.isEmpty()) {
        // A refused speed leaves the window open, brings one message quoting the typed text, and
        // stores nothing.
        QVERIFY(m_window);
        QCOMPARE(m_messages.texts(),
                 QStringList{QStringLiteral("\"%1\" is not a port speed. Type a whole number of "
                                            "bits per second from 1 to 999999999, or choose a "
                                            "speed "
                                            "from the list.")
                                 .arg(typed)});
        QCOMPARE(stored("BPS"), QStringLiteral("<none>"));
    } else {
        QTRY_VERIFY(!m_window);
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(stored("BPS"), expected);
    }
    // After an accepted speed the window is gone. After a refused one it is still there, and the
    // refused text must not have joined the list.
    if (m_window)
        QCOMPARE(m_window->cboBPS->count(), 8);
}

// Creates the QApplication that widgets need. The moc file is included below because the Q_OBJECT
// class is defined in a source file and not in a header.
QTEST_MAIN(TestDialSet)
#include "tst_dialset.moc"
