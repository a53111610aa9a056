// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The Synchronize Contacts window against Radicale: the address and user name kept in the
// settings, the password only in the secret store, the result shown and kept.
#include "SyncTestSupport.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "syncwindow/SecretStore.h"
#include "syncwindow/frmSync.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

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

QTEST_MAIN(TestFrmSync)
#include "tst_frmsync.moc"
