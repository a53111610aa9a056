// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Synchronize Contacts window against Radicale: the address and user name kept in the
// settings, the password only in the secret store, the result shown and kept. It runs on a
// real X server with a window manager, as a user opens it: framed, centred, beside the
// contact window.
#include "contacts/DataControl.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/Centring.h"
#include "support/ContactWindowFixture.h"
#include "support/DesktopSession.h"
#include "support/MenuItems.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/VisibleWindows.h"
#include "sync/SyncTestSupport.h"
#include "syncwindow/SecretStore.h"
#include "syncwindow/frmSync.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace kinfile;
using namespace kinfile::test;

namespace {

DesktopSession* desktop = nullptr;

// Another client's card of Zoe Zeller, who sorts after every contact of the tests.
const QByteArray zoeZeller = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:zeller-1\r\nFN:Zoe Zeller\r\n"
                             "N:Zeller;Zoe;;;\r\nEND:VCARD\r\n";

void clickArrow(frmKinfile* window, const char* name)
{
    auto* button = window->Data1->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A click of the X server's own pointer, which goes through the window manager and Qt's
// handling of modal windows as a user's does (QTest's clicks go to the widget directly).
bool clickOnScreen(QWidget* widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                              QString::number(global.x()), QString::number(global.y()),
                              QStringLiteral("click"), QStringLiteral("1")}) == 0;
}

// Waits until the window manager has framed the window and the window has the focus.
bool framedAndActive(QWidget* window)
{
    if (!QTest::qWaitForWindowExposed(window))
        return false;
    window->activateWindow();
    return QTest::qWaitFor(
        [window] {
            return window->frameGeometry().height() > window->geometry().height() &&
                   QApplication::activeWindow() == window;
        },
        10000);
}

// A secret store in memory; `working` false plays a desktop where none runs.
class MemorySecrets final : public SecretStore
{
public:
    bool working = true;
    QHash<QString, QString> kept;

    void read(const QString& key, std::function<void(Result<QString>)> done) override
    {
        if (working && kept.contains(key))
            done(kept.value(key));
        else
            done(failure(QStringLiteral("nothing kept")));
    }
    void write(const QString& key, const QString& password,
               std::function<void(Result<void>)> done) override
    {
        if (!working) {
            done(failure(QStringLiteral("no secret store is running")));
            return;
        }
        kept.insert(key, password);
        done(Result<void>());
    }
    void remove(const QString& key) override { kept.remove(key); }
};

} // namespace

class TestFrmSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<DavServer> m_radicale;
    QTemporaryDir m_dir;
    ScriptedMessages m_messages;
    std::unique_ptr<QSettings> m_settings;
    Environment m_env;
    AppState m_state;

    QByteArray settingsFile() const
    {
        m_settings->sync();
        QFile f(m_settings->fileName());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private slots:
    void initTestCase()
    {
        if (!desktop || !desktop->isRunning())
            QSKIP(qPrintable(QStringLiteral("no X server with a window manager: ") +
                             (desktop ? desktop->error() : QString())));
        // No desktop session: the secret store finds none, whatever runs on this machine.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kinfile-test-bus");
        m_radicale = DavServer::start(DavServer::Kind::Radicale);
        QVERIFY(m_radicale);
        m_settings = std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("Kinfile.conf")),
                                                 QSettings::IniFormat);
        m_env.programDir = m_dir.path();
        m_env.messages = &m_messages;
        m_env.settings = m_settings.get();
        m_state.DatabasePath = newBook(m_dir, QStringLiteral("kinfile"));
        addContacts(m_state.DatabasePath,
                    {contact(QStringLiteral("Gil"), QStringLiteral("Grant"))});
    }

    void synchronizesAndKeepsNoPasswordOnDisk()
    {
        const QUrl url = m_radicale->newAddressBook();
        MemorySecrets secrets;
        {
            frmSync window(m_env, m_state, &secrets);
            window.show();
            QCOMPARE(window.windowTitle(), QStringLiteral("Kinfile: Synchronize Contacts"));
            QSignalSpy synchronized(&window, &frmSync::synchronized);
            window.txtServer->setText(url.toString());
            window.txtUser->setText(m_radicale->user());
            window.txtPassword->setText(m_radicale->password());
            window.chkRemember->setChecked(true);
            QTest::mouseClick(window.cmdSync, Qt::LeftButton);
            QVERIFY(window.isRunning() || synchronized.size() == 1);
            QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
            QVERIFY(!window.isRunning());
            const QString result = window.txtResult->toPlainText();
            QVERIFY2(
                result.contains(QLatin1String("On the server: 1 added, 0 changed, 0 deleted.")),
                qPrintable(result));
            QVERIFY(result.startsWith(QLatin1String("Synchronized ")));
        }
        QCOMPARE(m_radicale->cards(url).size(), 1);
        const QByteArray conf = settingsFile();
        QVERIFY(conf.contains("[Sync]"));
        QVERIFY(!conf.contains(m_radicale->password().toUtf8()));
        QCOMPARE(secrets.kept.size(), 1);
        QCOMPARE(secrets.kept.cbegin().value(), m_radicale->password());
        QVERIFY(!fileBytes(m_state.DatabasePath).contains(m_radicale->password().toUtf8()));

        // Opened again: the address, the user, the password from the secret store, the result.
        frmSync again(m_env, m_state, &secrets);
        QCOMPARE(again.txtServer->text(), url.toString());
        QCOMPARE(again.txtUser->text(), m_radicale->user());
        QCOMPARE(again.txtPassword->text(), m_radicale->password());
        QVERIFY(again.chkRemember->isChecked());
        QVERIFY(again.txtResult->toPlainText().contains(QLatin1String("1 added")));
    }

    void withoutASecretStoreThePasswordIsAskedEachTime()
    {
        const QUrl url = m_radicale->newAddressBook();
        MemorySecrets secrets;
        secrets.working = false;
        frmSync window(m_env, m_state, &secrets);
        QSignalSpy synchronized(&window, &frmSync::synchronized);
        window.txtServer->setText(url.toString());
        window.txtUser->setText(m_radicale->user());
        window.txtPassword->setText(QStringLiteral("not the password"));
        window.chkRemember->setChecked(true);
        QTest::mouseClick(window.cmdSync, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
        QVERIFY(window.txtResult->toPlainText().contains(
            QLatin1String("refused the user name or password")));
        // The store's refusal is still told once the sync's own texts have gone by.
        QVERIFY2(window.lblStatus->text().endsWith(QLatin1String(
                     "\nThe password could not be kept in the secret store (no secret "
                     "store is running); it will be asked for next time.")),
                 qPrintable(window.lblStatus->text()));
        QVERIFY(secrets.kept.isEmpty());
        QVERIFY(!settingsFile().contains("not the password"));
        frmSync again(m_env, m_state, &secrets);
        QVERIFY(again.txtPassword->text().isEmpty());
    }

    void anAddressWithAPasswordInItIsRefused()
    {
        MemorySecrets secrets;
        frmSync window(m_env, m_state, &secrets);
        window.txtServer->setText(QStringLiteral("https://alice:hunter2@127.0.0.1:1/"));
        window.txtUser->setText(QStringLiteral("alice"));
        window.txtPassword->setText(QStringLiteral("hunter2"));
        m_messages.clear();
        QTest::mouseClick(window.cmdSync, Qt::LeftButton);
        QVERIFY(!window.isRunning());
        QCOMPARE(m_messages.shown().size(), 1);
        QVERIFY(m_messages.shown().first().text.contains(
            QLatin1String("Leave the user name and password out")));
    }

    // Before any sync there is no idle bar at 0% and no empty box: the window says the book
    // has not been synchronized yet. The bar shows, busy, only while a sync runs.
    // A book that synced with one address book syncs with another only when the user says
    // so, asked with both named.
    void anotherAddressBookOnlyWhenTheUserSaysSo()
    {
        const QString kept = m_state.DatabasePath;
        const auto restore = qScopeGuard([&] { m_state.DatabasePath = kept; });
        m_state.DatabasePath = newBook(m_dir, QStringLiteral("switching"));
        addContacts(m_state.DatabasePath, {contact(QStringLiteral("Hal"), QStringLiteral("Hope"))});
        const QUrl first = m_radicale->newAddressBook();
        const QUrl second = m_radicale->newAddressBook();
        frmSync window(m_env, m_state, nullptr);
        window.show();
        QSignalSpy synchronized(&window, &frmSync::synchronized);
        window.txtUser->setText(m_radicale->user());
        const auto syncWith = [&](const QUrl& url) {
            window.txtServer->setText(url.toString());
            window.txtPassword->setText(m_radicale->password());
            const qsizetype before = synchronized.size();
            QTest::mouseClick(window.cmdSync, Qt::LeftButton);
            return QTest::qWaitFor([&] { return synchronized.size() > before; }, 60000);
        };
        QVERIFY(syncWith(first));
        QVERIFY2(window.txtResult->toPlainText().contains(QLatin1String("Address book: ") +
                                                          HttpClient::shown(first)),
                 qPrintable(window.txtResult->toPlainText()));
        m_messages.clear();
        QVERIFY(syncWith(second)); // answered No
        QCOMPARE(m_messages.shown().size(), 1);
        const QString asked = m_messages.shown().first().text;
        QVERIFY2(asked.contains(HttpClient::shown(first)) &&
                     asked.contains(HttpClient::shown(second)),
                 qPrintable(asked));
        QVERIFY2(window.txtResult->toPlainText().contains(QLatin1String("Not synchronized")),
                 qPrintable(window.txtResult->toPlainText()));
        QVERIFY(m_radicale->cards(second).isEmpty());

        m_messages.queueAnswer(int(MessageAnswer::Yes));
        QVERIFY(syncWith(second));
        QVERIFY2(window.txtResult->toPlainText().startsWith(QLatin1String("Synchronized ")),
                 qPrintable(window.txtResult->toPlainText()));
        QCOMPARE(m_radicale->cards(second).size(), 1);
    }

    // A file that is no book is named in plain words, what the engine said on a line of its
    // own, and nothing is asked of the server.
    void aFileThatIsNoBookIsNamedWithTheDetailsApart()
    {
        const QString kept = m_state.DatabasePath;
        const auto restore = qScopeGuard([&] { m_state.DatabasePath = kept; });
        m_state.DatabasePath = m_dir.filePath(QStringLiteral("notabook.mdb"));
        QVERIFY(writeFileBytes(m_state.DatabasePath, QByteArray(4096, 'x')));
        const QUrl url = m_radicale->newAddressBook();
        frmSync window(m_env, m_state, nullptr);
        QSignalSpy synchronized(&window, &frmSync::synchronized);
        window.txtServer->setText(url.toString());
        window.txtUser->setText(m_radicale->user());
        window.txtPassword->setText(m_radicale->password());
        QTest::mouseClick(window.cmdSync, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
        const QStringList lines = window.txtResult->toPlainText().split(QLatin1Char('\n'));
        QVERIFY2(
            lines.contains(plainErrorText(StoreErrorNumber::NotADatabase, m_state.DatabasePath)),
            qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.last().startsWith(QLatin1String("Details: ")) && lines.last().size() > 9,
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(window.lblStatus->text(),
                 plainErrorText(StoreErrorNumber::NotADatabase, m_state.DatabasePath));
    }

    // Changes the server would not take: the window does not say the sync is done.
    void refusedChangesAreNotDone()
    {
        const QString kept = m_state.DatabasePath;
        const auto restore = qScopeGuard([&] { m_state.DatabasePath = kept; });
        m_state.DatabasePath = newBook(m_dir, QStringLiteral("refused"));
        addContacts(m_state.DatabasePath, {contact(QStringLiteral("Cy"), QStringLiteral("Cole")),
                                           contact(QStringLiteral("Di"), QStringLiteral("Dunn"))});
        DavServer::Options options;
        options.fakeMode = QStringLiteral("refuse412");
        auto fake = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(fake);
        frmSync window(m_env, m_state, nullptr);
        QSignalSpy synchronized(&window, &frmSync::synchronized);
        window.txtServer->setText(fake->newAddressBook().toString());
        window.txtUser->setText(QStringLiteral("alice"));
        window.txtPassword->setText(QStringLiteral("secret"));
        QTest::mouseClick(window.cmdSync, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
        QCOMPARE(window.lblStatus->text(),
                 QStringLiteral("Done, but the server refused 2 change(s): they are tried again "
                                "at the next sync."));
        QVERIFY2(window.txtResult->toPlainText().contains(QLatin1String("Cy Cole")),
                 qPrintable(window.txtResult->toPlainText()));
    }

    void progressShowsOnlyWhileASyncRuns()
    {
        // A book of its own: the fixture's has synced with the other tests' address books.
        const QString kept = m_state.DatabasePath;
        const auto restore = qScopeGuard([&] { m_state.DatabasePath = kept; });
        m_state.DatabasePath = newBook(m_dir, QStringLiteral("progress"));
        m_settings->remove(QStringLiteral("Sync/LastResult"));
        const QUrl url = m_radicale->newAddressBook();
        frmSync window(m_env, m_state, nullptr);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(!window.prgSync->isVisible());
        QVERIFY(window.lblNever->isVisible());
        QCOMPARE(window.lblNever->text(),
                 QStringLiteral("This book has not been synchronized yet."));
        QVERIFY(!window.txtResult->isVisible());

        QSignalSpy synchronized(&window, &frmSync::synchronized);
        window.txtServer->setText(url.toString());
        window.txtUser->setText(m_radicale->user());
        window.txtPassword->setText(m_radicale->password());
        QTest::mouseClick(window.cmdSync, Qt::LeftButton);
        QVERIFY(window.isRunning());
        QVERIFY(window.prgSync->isVisible());
        QCOMPARE(window.prgSync->maximum(), 0); // busy: the amount is not known yet
        QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
        QVERIFY(!window.prgSync->isVisible());
        QVERIFY(window.txtResult->isVisible());
        QVERIFY(window.txtResult->toPlainText().startsWith(QLatin1String("Synchronized ")));

        // A later opening shows the result kept, not the words of the first use.
        frmSync again(m_env, m_state, nullptr);
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QVERIFY(again.txtResult->isVisible());
        QVERIFY(!again.lblNever->isVisible());
        QVERIFY(!again.prgSync->isVisible());
    }

    // Esc is the Close button: it closes the window, and during a sync it stops the sync
    // first, as Close (then reading Stop) does.
    void escapeClosesTheWindow()
    {
        const QUrl url = m_radicale->newAddressBook();
        QPointer<frmSync> window = new frmSync(m_env, m_state, nullptr);
        window->show();
        QVERIFY(framedAndActive(window));
        window->txtServer->setFocus();
        QSignalSpy synchronized(window.data(), &frmSync::synchronized);
        window->txtServer->setText(url.toString());
        window->txtUser->setText(m_radicale->user());
        window->txtPassword->setText(m_radicale->password());
        QTest::mouseClick(window->cmdSync, Qt::LeftButton);
        QVERIFY(window->isRunning());
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
        QVERIFY(window->isVisible());

        QTest::keyClick(window->txtServer, Qt::Key_Escape);
        QTRY_VERIFY(window.isNull());
    }

    // Opened from the Tools menu under a window manager, the window's frame is in the middle
    // of the screen and wholly on it, as the other windows of the program are. Left open
    // with the focus, it keeps nothing of the contact window from working: its menu opens on
    // a click, the arrows move, Find finds, Update saves, and the contacts a sync brings show
    // as soon as it ends.
    void openedFromTheMenuItIsCentredAndTheContactWindowStaysUsable()
    {
        TempProgramDir dir;
        orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
        addContacts(dir.databasePath(), {contact(QStringLiteral("Ann"), QStringLiteral("Ash")),
                                         contact(QStringLiteral("Bo"), QStringLiteral("Bell")),
                                         contact(QStringLiteral("Cy"), QStringLiteral("Cole"))});
        const QUrl url = m_radicale->newAddressBook();
        ScriptedMessages messages;
        TestEnvironment env(dir.path(), messages);
        Shell shell(env);
        QVERIFY(shell.Main());
        QPointer<frmKinfile> contacts = shell.contactWindow();
        QVERIFY(contacts);
        QVERIFY(framedAndActive(contacts));

        menuItem(contacts, "mnuToolsSync")->trigger();
        QCOMPARE(visibleWindows<frmSync>().size(), 1);
        QPointer<frmSync> window = visibleWindows<frmSync>().first();
        QVERIFY(framedAndActive(window));
        QTRY_VERIFY2_WITH_TIMEOUT(centringFault(*window).isEmpty(),
                                  qPrintable(centringFault(*window)), 10000);
        QVERIFY(window->screen()->geometry().contains(window->frameGeometry()));
        window->txtServer->setFocus();

        // The contact window's menu opens on a click while the sync window has the focus,
        // once a click on the contact window's title bar, in sight above the sync window,
        // has brought it forward.
        QVERIFY(contacts->frameGeometry().top() < window->frameGeometry().top());
        const QPoint title(contacts->frameGeometry().center().x(),
                           (contacts->frameGeometry().top() + contacts->geometry().top()) / 2);
        QVERIFY(clickOnScreen(contacts, contacts->mapFromGlobal(title)));
        QTRY_VERIFY(contacts->isActiveWindow());
        QMenuBar* bar = contacts->menuBar();
        QMenu* tools = menuNamed(contacts, "mnuToolS");
        QVERIFY(tools);
        QVERIFY(clickOnScreen(bar, bar->actionGeometry(tools->menuAction()).center()));
        QTRY_VERIFY(tools->isVisible());
        tools->close();
        QTRY_VERIFY(!tools->isVisible());

        auto* next = contacts->Data1->findChild<QToolButton*>(QStringLiteral("next"));
        QVERIFY(next);
        QVERIFY(clickOnScreen(next, next->rect().center()));
        QTRY_COMPARE(contacts->slotText(2), QStringLiteral("Bell"));

        bool found = false;
        QTimer::singleShot(0, this, [&] {
            auto* find = contacts->findChild<frmFind*>();
            if (!find || !QTest::qWaitForWindowExposed(find))
                return;
            find->txtFind->setText(QStringLiteral("Co"));
            find->lstFind->setCurrentRow(2); // Last Name
            found = true;
            find->cmdOK->click();
        });
        QTest::mouseClick(contacts->cmdFind, Qt::LeftButton);
        QVERIFY(found);
        QCOMPARE(contacts->slotText(2), QStringLiteral("Cole"));

        contacts->setSlotText(11, QStringLiteral("saved beside the sync window"));
        QTest::mouseClick(contacts->cmdUpdate, Qt::LeftButton);
        QVERIFY(!contacts->Data1->dataChanged());
        QVERIFY2(contents(dir.databasePath())
                     .join(u'\n')
                     .contains(QLatin1String("saved beside the sync window")),
                 qPrintable(contents(dir.databasePath()).join(u'\n')));

        QCOMPARE(
            m_radicale->request("PUT", url.resolved(QUrl(QStringLiteral("zeller.vcf"))), zoeZeller)
                .status,
            201);
        QSignalSpy synchronized(window.data(), &frmSync::synchronized);
        window->txtServer->setText(url.toString());
        window->txtUser->setText(m_radicale->user());
        window->txtPassword->setText(m_radicale->password());
        QTest::mouseClick(window->cmdSync, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(synchronized.size(), 1, 60000);
        // Nothing more is needed for the contact window to have the new contact.
        clickArrow(contacts, "last");
        QCOMPARE(contacts->slotText(2), QStringLiteral("Zeller"));

        window->close();
        QTRY_VERIFY(window.isNull());
        contacts->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theMenuItemComesLastInTools()
    {
        ContactWindowFixture fixture;
        fixture.init();
        frmKinfile* w = fixture.openWindow({person(QStringLiteral("Hill"))}, false);
        QVERIFY(w);
        QMenu* tools = w->findChild<QMenu*>(QStringLiteral("mnuToolS"));
        QVERIFY(tools);
        const auto actions = tools->actions();
        QCOMPARE(actions.last()->objectName(), QStringLiteral("mnuToolsSync"));
        QCOMPARE(actions.last()->text(), QStringLiteral("Synchronize Contacts..."));
        QSignalSpy requested(w, &frmKinfile::syncRequested);
        actions.last()->trigger();
        QCOMPARE(requested.size(), 1);
        fixture.cleanup();
    }
};

int main(int argc, char** argv)
{
    DesktopSession session;
    desktop = &session;
    QApplication app(argc, argv);
    TestFrmSync test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_frmsync.moc"
