// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The sync window as the program reaches it: start-up opens the contact window, Tools,
// Synchronize Contacts... opens one sync window on the program's book, and after a sync
// against Radicale the contact window shows the book as the sync left it.
#include "contacts/DataControl.h"
#include "contacts/frmKinfile.h"
#include "shell/Shell.h"
#include "support/MenuItems.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "support/VisibleWindows.h"
#include "sync/SyncTestSupport.h"
#include "syncwindow/frmSync.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace kinfile;
using namespace kinfile::test;

namespace {

QList<frmSync*> syncWindows()
{
    return visibleWindows<frmSync>();
}

void clickArrow(frmKinfile* window, const char* name)
{
    auto* button = window->Data1->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TestShellSync final : public QObject
{
    Q_OBJECT

    std::unique_ptr<DavServer> m_radicale;
    ScriptedMessages m_messages;

    // Another client puts a card of Ann Hill into the address book; the answer's status.
    int putAnnHill(const QUrl& url)
    {
        return m_radicale
            ->request("PUT", url.resolved(QUrl(QStringLiteral("hill.vcf"))),
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:hill-1\r\nFN:Ann Hill\r\n"
                      "N:Hill;Ann;;;\r\nEND:VCARD\r\n")
            .status;
    }

    // Fills in the sync window for `url` and clicks Synchronize; true once the sync has ended.
    bool synchronizeIn(frmSync* window, const QUrl& url)
    {
        QSignalSpy synchronized(window, &frmSync::synchronized);
        window->txtServer->setText(url.toString());
        window->txtUser->setText(m_radicale->user());
        window->txtPassword->setText(m_radicale->password());
        QTest::mouseClick(window->cmdSync, Qt::LeftButton);
        return QTest::qWaitFor([&] { return synchronized.size() == 1; }, 60000);
    }

private slots:
    void initTestCase()
    {
        // No desktop session: the secret store finds none, whatever runs on this machine.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kinfile-test-bus");
        m_radicale = DavServer::start(DavServer::Kind::Radicale);
        QVERIFY(m_radicale);
    }

    void cleanup()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY2(!w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" left open")));
    }

    void toolsMenuSyncsTheProgramsBookAndTheContactWindowShowsIt()
    {
        TempProgramDir dir;
        orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
        addContacts(dir.databasePath(), {contact(QStringLiteral("Gil"), QStringLiteral("Grant"))});
        const QUrl url = m_radicale->newAddressBook();
        QVERIFY(syncBook(dir.databasePath(), url, *m_radicale).complete());
        // Another client changes the contact the window will show and adds one: only a
        // sync brings them into the book.
        const auto cards = m_radicale->cards(url);
        QCOMPARE(cards.size(), 1);
        QByteArray grant = cards.first().second;
        grant.replace("END:VCARD", "EMAIL:gil@example.org\r\nEND:VCARD");
        QCOMPARE(m_radicale->request("PUT", url.resolved(QUrl(cards.first().first)), grant).status,
                 201);
        QCOMPARE(putAnnHill(url), 201);

        TestEnvironment env(dir.path(), m_messages);
        Shell shell(env);
        QVERIFY(shell.Main());
        QPointer<frmKinfile> contacts = shell.contactWindow();
        QVERIFY(contacts);
        QCOMPARE(contacts->slotText(2), QStringLiteral("Grant"));
        QCOMPARE(contacts->slotText(7), QString());

        QAction* item = menuItem(contacts, "mnuToolsSync");
        QVERIFY(item);
        item->trigger();
        QCOMPARE(syncWindows().size(), 1);
        item->trigger(); // chosen again: the same window comes forward
        QCOMPARE(syncWindows().size(), 1);
        QPointer<frmSync> window = syncWindows().first();

        QVERIFY(synchronizeIn(window, url));
        QVERIFY2(window->txtResult->toPlainText().contains(
                     QLatin1String("In the book: 1 added, 1 changed, 0 deleted.")),
                 qPrintable(window->txtResult->toPlainText()));
        QCOMPARE(m_radicale->cards(url).size(), 2);

        // The contact window read the book again: the contact it shows as the server has it,
        // and both contacts in key order.
        QVERIFY(contacts);
        QCOMPARE(contacts->slotText(2), QStringLiteral("Grant"));
        QCOMPARE(contacts->slotText(7), QStringLiteral("gil@example.org"));
        clickArrow(contacts, "first");
        QCOMPARE(contacts->slotText(2), QStringLiteral("Grant"));
        clickArrow(contacts, "next");
        QCOMPARE(contacts->slotText(2), QStringLiteral("Hill"));
        QCOMPARE(contacts->slotText(0), QStringLiteral("Ann"));

        window->close();
        QTRY_VERIFY(window.isNull());
        contacts->close();
    }

    // A sync never drops what is typed on the screen and not yet saved: the window keeps
    // it and says how to go on.
    void editsOnTheScreenOutliveASync()
    {
        TempProgramDir dir;
        orThrow(createContactBook(dir.file(QStringLiteral("kinfile"))));
        addContacts(dir.databasePath(), {contact(QStringLiteral("Gil"), QStringLiteral("Grant"))});
        const QUrl url = m_radicale->newAddressBook();
        QCOMPARE(putAnnHill(url), 201);

        TestEnvironment env(dir.path(), m_messages);
        Shell shell(env);
        QVERIFY(shell.Main());
        QPointer<frmKinfile> contacts = shell.contactWindow();
        QVERIFY(contacts);
        QTest::keyClicks(contacts->txtFields[11], QStringLiteral("typed, not saved"));
        QVERIFY(contacts->Data1->dataChanged());
        m_messages.clear();

        QAction* item = menuItem(contacts, "mnuToolsSync");
        QVERIFY(item);
        item->trigger();
        QCOMPARE(syncWindows().size(), 1);
        QPointer<frmSync> window = syncWindows().first();
        QVERIFY(synchronizeIn(window, url));

        QVERIFY(contacts);
        QCOMPARE(contacts->slotText(11), QStringLiteral("typed, not saved"));
        QVERIFY(contacts->Data1->dataChanged());
        const QStringList told = m_messages.texts();
        QVERIFY2(told.contains(QStringLiteral(
                     "The contact book has changed, and the contact on the screen has changes "
                     "that are not saved.\r\nClick Update to save them or Refresh to drop them "
                     "and see the book as it is now.")),
                 qPrintable(told.join(u'|')));

        window->close();
        QTRY_VERIFY(window.isNull());
        // The edit is the user's to keep: Update stores it, and the book has both contacts.
        QTest::mouseClick(contacts->cmdUpdate, Qt::LeftButton);
        QVERIFY(!contacts->Data1->dataChanged());
        contacts->close();
    }
};

QTEST_MAIN(TestShellSync)
#include "tst_shellsync.moc"
