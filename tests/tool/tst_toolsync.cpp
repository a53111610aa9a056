// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool sync against Radicale: both ways, a wrong password, and a kill in the middle.
#include "support/ExchangeTools.h"
#include "sync/SyncTestSupport.h"

#include <QProcess>
#include <QTest>

#include <csignal>

using namespace kinfile;
using namespace kinfile::test;

// Runs kinfile-tool sync as a process against a server and compares three things afterwards: its
// exit code and messages, the contacts in the book, and the cards on the server. Plain syncs use
// one Radicale, started once and shared; failures use a fake server of the test's own, whose
// fakeMode picks what goes wrong. A test takes a new address book and new book files, so the tests
// do not see each other's data. Throughout, exit code 0 means a complete sync, 1 one that left a
// card behind, and 2 one that was refused as a whole.
class TestToolSync : public QObject
{
    Q_OBJECT

    std::unique_ptr<DavServer> m_radicale;
    // One folder for the whole run, unlike the books in it, so their names must differ.
    QTemporaryDir m_dir;
    int m_books = 0;
    // Counts up before use, so the books are t1, t2 and so on; a name used twice would hand a test
    // the contacts of an earlier one.
    QString book() { return newBook(m_dir, QStringLiteral("t%1").arg(++m_books)); }

    // The user name comes from Radicale even when the url is a fake server's, so m_radicale must
    // be running for those tests too. The password is not among the arguments: --password-stdin
    // makes the tool read it from its input, and the caller has to supply it there.
    QStringList syncArgs(const QString& path, const QUrl& url) const
    {
        return {QStringLiteral("--book"), path,
                QStringLiteral("sync"),   QStringLiteral("--url"),
                url.toString(),           QStringLiteral("--user"),
                m_radicale->user(),       QStringLiteral("--password-stdin")};
    }
    // Asks the server itself, so it can watch an upload while the tool is still running.
    int cardCount(const QUrl& url)
    {
        const auto a = m_radicale->request(
            "PROPFIND", url, "<propfind xmlns=\"DAV:\"><prop><getetag/></prop></propfind>",
            "application/xml");
        // An opening and a closing tag both end in "getetag>", whatever their namespace prefix, so
        // an ETag counts twice. With 3 cards there are 8 hits, halved to 4, less the address
        // book's own: 3. An empty answer gives -1, not 0.
        return int(a.body.count("getetag>")) / 2 - 1; // the address book has an ETag of its own
    }

private slots:
    // Called once before the tests; if the server does not start, Qt Test runs none of them, so
    // they can use m_radicale without asking.
    void initTestCase()
    {
        m_radicale = DavServer::start(DavServer::Kind::Radicale);
        QVERIFY(m_radicale);
    }

    void syncsAndRefusesAWrongPassword()
    {
        const QUrl url = m_radicale->newAddressBook();
        // The first book is the sender and the second, empty one the receiver; equal contents at
        // the end show that the contacts survived the way there and back.
        const QString a = book(), b = book();
        addContacts(a, {contact(QStringLiteral("Ike"), QStringLiteral("Ives")),
                        contact(QStringLiteral("Jo"), QStringLiteral("Judd"))});
        // The line break ends the password, as it would when typed or piped in by echo.
        ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("On the server: 2 added, 0 changed, 0 deleted.")),
                 qPrintable(run.err));
        run = runKinfileTool(syncArgs(b, url), "secret\n");
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(contents(b), contents(a));

        // Comes after a good sync, so the unchanged contents checked below are real ones: a
        // refused login must not be taken for an empty address book and clear the book.
        run = runKinfileTool(syncArgs(b, url), "guessed-wrong\n");
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QLatin1String("refused the user name or password")),
                 qPrintable(run.err));
        // Messages end up in logs and terminals, so what was given as the password must not be
        // repeated there, not even a wrong one.
        QVERIFY(!run.err.contains(QLatin1String("guessed-wrong")));
        QCOMPARE(contents(b), contents(a));

        // A password in the address is refused before anything is sent.
        QUrl withPassword = url;
        // toString below keeps the password in the address, where toDisplayString would drop it,
        // so the tool does get to see it. There is no --user or --password-stdin in this call, and
        // nothing is written to its input.
        withPassword.setUserInfo(QStringLiteral("alice:secret"));
        run = runKinfileTool({QStringLiteral("--book"), b, QStringLiteral("sync"),
                              QStringLiteral("--url"), withPassword.toString()});
        QCOMPARE(run.exitCode, 2);
        // The refusal has to name the problem without quoting the address in full.
        QVERIFY(!run.err.contains(QLatin1String("secret")));
    }

    // A server that takes no card: nothing is counted as sent, each contact is named,
    // and the next sync tries again.
    void refusedUploadsAreNotSuccess()
    {
        DavServer::Options options;
        // The fake answers uploads with 412, Precondition Failed, the status for a card that is
        // not in the state the client expected.
        options.fakeMode = QStringLiteral("refuse412");
        auto fake = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(fake);
        const QUrl url = fake->newAddressBook();
        const QString a = book();
        addContacts(a, {contact(QStringLiteral("Cy"), QStringLiteral("Cole"))});
        ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
        // Not 0, as a contact was left behind, and not 2, as the download still worked.
        QVERIFY2(run.exitCode == 1, qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("On the server: 0 added, 0 changed, 0 deleted.")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("Refused by the server, tried again at the next "
                                                "sync: Cy Cole (the server answered 412")),
                 qPrintable(run.err));
        // Cy and the server's two cards make 3 in the book, while the server still has its 2: the
        // refusal of one direction does not stop the other.
        QCOMPARE(contents(a).size(), 3);
        QCOMPARE(fake->cards(url).size(), 2);

        // A card the server has: fetched again after each 412, and in the end named.
        {
            // The block closes the store before the tool opens the same book in its own process.
            SyncStore store = orThrow(SyncStore::open(a));
            for (const PersonRow& row : orThrow(store.persons())) {
                if (row.fields.text(Field::FName) == QLatin1String("Ann")) {
                    // A copy with one field replaced, so that the rest of the contact stays as it
                    // was and the address is the one difference to send.
                    ContactFields f = row.fields;
                    f[Field::Email] = QStringLiteral("ann@refused.example");
                    orThrow(store.updatePerson(row.rowid, f));
                }
            }
        }
        run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 1, qPrintable(run.err));
        // The changed card must not be counted as sent either, though its contact was on the
        // server before.
        QVERIFY2(run.err.contains(QLatin1String("On the server: 0 added, 0 changed, 0 deleted.")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("Ann Archer (the card changed on the server")),
                 qPrintable(run.err));
        // Cy is named a second time, which shows that the refused card was not forgotten after the
        // first sync.
        QVERIFY2(run.err.contains(QLatin1String("Cy Cole")), qPrintable(run.err));
        // Both sides are checked: the address never reached the server, and the book below still
        // has it, so the user's edit was not overwritten by the card fetched again.
        for (const auto& card : fake->cards(url))
            QVERIFY(!card.second.contains("ann@refused.example"));
        QVERIFY(contents(a).join(QLatin1Char('\n')).contains(QLatin1String("ann@refused.example")));
    }

    // A new card's name taken on the server by the same contact: one contact, one card,
    // and what the other card adds comes into the book.
    void aNewCardsNameTakenOnTheServerIsMatched()
    {
        DavServer::Options options;
        // Here the 412 has a real cause: when the tool uploads Cy's card, one of that name is
        // already there.
        options.fakeMode = QStringLiteral("taken412");
        auto fake = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(fake);
        const QUrl url = fake->newAddressBook();
        const QString a = book();
        addContacts(a, {contact(QStringLiteral("Cy"), QStringLiteral("Cole"))});
        const ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Cy has one card beside the two others; a second upload under a new name would make it 4,
        // and so would a second contact in the book.
        QCOMPARE(fake->cards(url).size(), 3);
        const QStringList here = contents(a);
        QCOMPARE(here.size(), 3);
        // This text comes from the card on the server, as the contact was added with a name alone;
        // it shows that the two were merged and not just linked.
        QVERIFY2(here.join(QLatin1Char('\n')).contains(QLatin1String("written elsewhere first")),
                 qPrintable(here.join(QLatin1Char('\n'))));
    }

    // A card the server lists and never gives: the sync does not say it is done.
    void aCardTheServerWithholdsIsNamed()
    {
        DavServer::Options options;
        options.fakeMode = QStringLiteral("withheld");
        auto fake = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(fake);
        const QUrl url = fake->newAddressBook();
        const QString a = book();
        // The second round is the point: had the first one noted the address book as fully read,
        // the missing card would not be asked for again and this run would end with 0.
        for (int round = 0; round < 2; ++round) {
            const ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
            QVERIFY2(run.exitCode == 1, qPrintable(run.err));
            QVERIFY2(run.err.contains(QLatin1String(
                         "Not taken into the book: /book/bob.vcf (listed by the server")),
                     qPrintable(run.err));
        }
        // The card that could be fetched is in the book, once, even after two rounds.
        QCOMPARE(contents(a).size(), 1);
    }

    // One card the server will not delete: everything else moves both ways, the card is
    // named, and the next sync deletes it.
    void oneRefusedCardHoldsUpNothing()
    {
        DavServer::Options options;
        options.fakeMode = QStringLiteral("delete500");
        auto fake = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(fake);
        const QUrl url = fake->newAddressBook();
        const QString a = book();
        // A clean first sync brings Ann and Bob into the empty book and links them to their cards;
        // without that link, deleting Bob below would leave nothing to delete on the server.
        ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        {
            // Three kinds of change wait in the book for the next sync: Bob deleted, Ann changed,
            // Cy new. The store is closed at the end of the block, before the tool runs.
            SyncStore store = orThrow(SyncStore::open(a));
            for (const PersonRow& row : orThrow(store.persons())) {
                if (row.fields.text(Field::FName) == QLatin1String("Bob")) {
                    orThrow(store.deletePerson(row.rowid));
                } else {
                    ContactFields f = row.fields;
                    f[Field::Email] = QStringLiteral("ann@archer.example");
                    orThrow(store.updatePerson(row.rowid, f));
                }
            }
            orThrow(store.insertPerson(contact(QStringLiteral("Cy"), QStringLiteral("Cole"))));
        }
        // The fourth change is made on the server, past the tool. 201 says that the card was
        // created, so the name was free. resolved puts dee.vcf inside the address book as long as
        // the url ends in a slash; otherwise it would replace the last part.
        QCOMPARE(fake->request("PUT", url.resolved(QUrl(QStringLiteral("dee.vcf"))),
                               "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:dee\r\nFN:Dee Dunn\r\n"
                               "N:Dunn;Dee;;;\r\nEND:VCARD\r\n")
                     .status,
                 201);
        // Dee comes in, Cy and Ann go out, and Bob's deletion is refused: 1 added in the book, 1
        // added and 1 changed on the server, and 0 deleted, since a refused deletion must not
        // count.
        run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 1, qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("In the book: 1 added, 0 changed, 0 deleted.")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("On the server: 1 added, 1 changed, 0 deleted.")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("tried again at the next sync: Bob Brown (")) &&
                     run.err.contains(QLatin1String("500")),
                 qPrintable(run.err));
        // The bodies are joined because the names the tool gives its cards are not known here; the
        // texts in them are enough to tell them apart.
        QString onServer;
        for (const auto& card : fake->cards(url))
            onServer += QString::fromUtf8(card.second);
        QVERIFY(onServer.contains(QLatin1String("ann@archer.example")));
        QVERIFY(onServer.contains(QLatin1String("Cole")));
        QVERIFY(onServer.contains(QLatin1String("Brown")));
        const QString here = contents(a).join(QLatin1Char('\n'));
        QVERIFY(here.contains(QLatin1String("Dunn")));
        // Bob's card is still on the server, but it must not bring him back into the book as if it
        // were new.
        QVERIFY(!here.contains(QLatin1String("Brown")));

        run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Nothing but the deletion is left over, so the counts also show that Ann and Cy are not
        // sent twice.
        QVERIFY2(run.err.contains(QLatin1String("On the server: 0 added, 0 changed, 1 deleted.")),
                 qPrintable(run.err));
        // Ann, Cy and Dee.
        QCOMPARE(fake->cards(url).size(), 3);
    }

    // The same address book under another name, switched to as the tool asks: the first
    // sync there matches the cards to the contacts they were, so a card changed on the
    // server since is a change, not a second contact.
    void switchingToTheSameAddressBookDoublesNothing()
    {
        const QUrl url = m_radicale->newAddressBook();
        const QString a = book();
        addContacts(a,
                    {contact(QStringLiteral("Ann"), QStringLiteral("Archer"), QStringLiteral("905"),
                             QStringLiteral("Toronto"), QStringLiteral("555-1234")),
                     contact(QStringLiteral("Bob"), QStringLiteral("Brown"))});
        // Stores the links between contacts and cards under the first address; they are what the
        // switch below has to work from.
        ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        for (const auto& [path, body] : m_radicale->cards(url)) {
            // One card is changed and Bob's is left alone, so the test covers both a changed and
            // an unchanged match.
            if (!body.contains("Archer"))
                continue;
            QUrl card = url;
            // The keys of cards are paths, so the path is put into the address book's url, which
            // keeps host and port.
            card.setPath(path);
            QByteArray changed = body;
            changed.replace("555-1234", "555-9999");
            // Dividing by 100 accepts any success: 201 and 204 both give 2.
            QCOMPARE(m_radicale->request("PUT", card, changed).status / 100, 2);
        }
        QUrl byName = url;
        // The same server and path by another host name: to the tool this is a different address
        // book, while the cards are the very same.
        byName.setHost(QStringLiteral("localhost"));
        // The option is added to this one call, as it is the consent to leave the former address
        // book.
        run = runKinfileTool(syncArgs(a, byName) << QStringLiteral("--switch-address-book"),
                             "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // One changed and none added is the heart of it: without the match, both cards would come
        // in as new contacts, and both contacts would go out as new cards.
        QVERIFY2(
            run.err.contains(QLatin1String("In the book: 0 added, 1 changed, 0 deleted.")) &&
                run.err.contains(QLatin1String("On the server: 0 added, 0 changed, 0 deleted.")),
            qPrintable(run.err));
        QCOMPARE(m_radicale->cards(url).size(), 2);
        const QStringList here = contents(a);
        QCOMPARE(here.size(), 2);
        QVERIFY(here.join(QLatin1Char('\n')).contains(QLatin1String("555-9999")));
        // The former address book's cards have served: nothing of them is left.
        SyncStore store = orThrow(SyncStore::open(a));
        // The collection is looked up by the address in the form HttpClient::shown gives it, here
        // the new one; what is asked for are the cards remembered under other addresses.
        QVERIFY(orThrow(store.cardsElsewhere(orThrow(store.collection(HttpClient::shown(byName)))))
                    .isEmpty());
    }

    void aKillDuringASyncLosesNothing()
    {
        const QUrl url = m_radicale->newAddressBook();
        const QString a = book(), b = book();
        QList<ContactFields> many;
        // K0 to K79, enough uploads for the kill to fall between the first and the last.
        for (int i = 0; i < 80; ++i)
            many.append(contact(QStringLiteral("K%1").arg(i), QStringLiteral("Kill"),
                                QStringLiteral("416")));
        addContacts(a, many);
        QProcess tool;
        // Started by hand and not by runKinfileTool, since the process has to be reached while it
        // is still running.
        tool.start(kinfileToolPath(), syncArgs(a, url));
        QVERIFY(tool.waitForStarted());
        tool.write("secret\n");
        tool.closeWriteChannel();
        // At 8 of 80 cards the upload is surely under way and far from done; a fixed delay would
        // depend on the speed of the machine.
        QTRY_VERIFY_WITH_TIMEOUT(cardCount(url) >= 8 || tool.state() == QProcess::NotRunning,
                                 120000);
        ::kill(pid_t(tool.processId()), SIGKILL);
        // Waits until the process is really gone, so that it no longer holds the book when the
        // next one opens it.
        tool.waitForFinished(10000);
        // Shows that the sync was cut short; with 80 cards there, the rest of the test would prove
        // nothing.
        QVERIFY(cardCount(url) < 80);
        // Read straight after the kill: a half-finished sync must leave the book readable and
        // whole.
        QCOMPARE(contents(a).size(), 80);

        ToolRun run = runKinfileTool(syncArgs(a, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Exactly 80: fewer would be cards never sent, more would be cards sent again because the
        // kill came before the book had noted them.
        QCOMPARE(cardCount(url), 80);
        QCOMPARE(contents(a).size(), 80);
        // A new, empty book fetches everything, so equal contents show that the cards on the
        // server are complete and not just the right number.
        run = runKinfileTool(syncArgs(b, url), "secret\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(contents(b), contents(a));
    }
};

// No display is needed, but the QCoreApplication it sets up is, as QProcess and the waiting with a
// timeout depend on it.
QTEST_GUILESS_MAIN(TestToolSync)
#include "tst_toolsync.moc"
