// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool sync given a wrong address, a server's root, another address book than the
// book's, and a server that trickles: against Radicale, Xandikos and the fake server.
#include "SyncTestSupport.h"
#include "support/ExchangeTools.h"

#include <QElapsedTimer>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

// Each test runs the command line tool on a new local book and judges it from outside: by its exit
// code, by what it writes to the error output, and by what the server and the book hold
// afterwards. The servers are started once and shared by all tests and rows, so address books made
// earlier are still there, and a test must not assume that its own is the only one.
class TestSyncAddress : public QObject
{
    Q_OBJECT

    RealServers m_servers;
    QTemporaryDir m_dir;
    // Gives every call of book() a new name, "a1", "a2" and so on. A new book has not been synced
    // with any address, so one run cannot influence the next unless a test keeps the path on
    // purpose.
    int m_books = 0;
    QString book() { return newBook(m_dir, QStringLiteral("a%1").arg(++m_books)); }

    static ToolRun sync(const QString& path, const QUrl& url, const DavServer& server,
                        const QStringList& more = {})
    {
        // The order matters to the command line: --book stands before the command, while --url and
        // whatever is in `more` follow it.
        QStringList args{QStringLiteral("--book"), path, QStringLiteral("sync"),
                         QStringLiteral("--url"), url.toString()};
        if (!server.user().isEmpty())
            args << QStringLiteral("--user") << server.user() << QStringLiteral("--password-stdin");
        // The password goes through standard input, which keeps it out of the process list.
        // Without a user the option is left out, and the line is written all the same.
        return runKinfileTool(args + more, server.password().toUtf8() + '\n');
    }

    // The number of cards in every address book a test made on the server.
    static int cardsOn(DavServer& server, const QList<QUrl>& books)
    {
        int n = 0;
        for (const QUrl& b : books)
            n += int(server.cards(b).size());
        return n;
    }

private slots:
    void initTestCase() { QVERIFY(m_servers.start()); }

    // An address that is not an address book uploads nothing, whichever address book the
    // server has beside it, and says what the address is.
    void aWrongAddressUploadsNothing_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("makeAs"); // MKCOL body, or empty
        QTest::addColumn<QString>("message");
        // An extended MKCOL states the resource type of the new collection. The two bodies differ
        // just in the calendar element, which is what the two messages depend on.
        const QByteArray calendar =
            "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\" "
            "xmlns:C=\"urn:ietf:params:xml:ns:caldav\">"
            "<set><prop><resourcetype><collection/><C:calendar/></resourcetype></prop></set>"
            "</mkcol>";
        const QByteArray plain = "<?xml version=\"1.0\"?><mkcol xmlns=\"DAV:\"><set><prop>"
                                 "<resourcetype><collection/></resourcetype></prop></set></mkcol>";
        QTest::newRow("xandikos, missing")
            << "xandikos"
            << "/user/contacts/nope/" << QByteArray() << "There is no address book at";
        QTest::newRow("xandikos, the home of address books")
            << "xandikos"
            << "/user/contacts/" << QByteArray() << "is not an address book";
        QTest::newRow("xandikos, a calendar")
            << "xandikos"
            << "/user/calendars/calendar/" << QByteArray() << "is a calendar, not an address book";
        QTest::newRow("radicale, missing")
            << "radicale"
            << "/alice/nope/" << QByteArray() << "There is no address book at";
        QTest::newRow("radicale, a calendar")
            << "radicale"
            << "/alice/cal/" << calendar << "is a calendar, not an address book";
        QTest::newRow("xandikos, a plain collection")
            << "xandikos"
            << "/user/contacts/plain/" << plain << "is not an address book";
        // The placeholder becomes the name of the new, empty address book. The path therefore lies
        // inside a real address book but names a card that does not exist.
        QTest::newRow("radicale, a card")
            << "radicale"
            << "/alice/%1/x.vcf" << QByteArray() << "There is no address book at";
    }
    void aWrongAddressUploadsNothing()
    {
        QFETCH(QString, server);
        QFETCH(QString, path);
        QFETCH(QByteArray, makeAs);
        QFETCH(QString, message);
        DavServer& s = m_servers.named(server);
        const QUrl real = s.newAddressBook(); // an address book that discovery would find
        QUrl url = s.root();
        // Splitting "/alice/name/" at the slashes gives an empty field 0, "alice" as field 1 and
        // "name" as field 2, which is the one wanted. Paths without a placeholder are not changed.
        url.setPath(QString(path).replace(QLatin1String("%1"),
                                          real.path().section(QLatin1Char('/'), 2, 2)));
        // The 201 is to be had only once for a path, because MKCOL is refused where something
        // exists already. As the servers outlive the row, each row that makes a collection needs a
        // path of its own.
        if (!makeAs.isEmpty())
            QCOMPARE(s.request("MKCOL", url, makeAs, "application/xml").status, 201);
        const QString b = book();
        addContacts(b, {contact(QStringLiteral("Wu"), QStringLiteral("Wrong"))});
        const ToolRun run = sync(b, url, s);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        QVERIFY2(run.err.contains(HttpClient::shown(url)), qPrintable(run.err));
        // That sentence would promise that trying again helps, which it does not while the address
        // is wrong.
        QVERIFY2(!run.err.contains(QLatin1String("the next sync completes it")),
                 qPrintable(run.err));
        // The tool could have found this address book by discovery. It must not put the contact
        // there in place of the address given, and the local book must still have the contact
        // afterwards.
        QCOMPARE(cardsOn(s, {real}), 0);
        QCOMPARE(contents(b).size(), 1);
    }

    void aPlainWebServerIsNoCardDavServer()
    {
        DavServer::Options options;
        options.fakeMode = QStringLiteral("plain-web");
        auto web = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(web);
        // The root is tried as well as a path that looks like an address book, because the root is
        // where discovery would normally begin.
        for (const QString& path : {QStringLiteral("/book/"), QStringLiteral("/")}) {
            const ToolRun run = sync(book(), web->root().resolved(QUrl(path)), *web);
            QCOMPARE(run.exitCode, 2);
            QVERIFY2(run.err.contains(QLatin1String("is not the address of a CardDAV server")),
                     qPrintable(run.err));
            QVERIFY2(!run.err.contains(QLatin1String("the next sync completes it")),
                     qPrintable(run.err));
        }
        const QByteArray log =
            web->request("GET", web->root().resolved(QUrl(QStringLiteral("/_log")))).body;
        QVERIFY2(!log.contains("PUT"), log.constData());
    }

    // From a server's root or a principal the address book found is named.
    void discoveryNamesTheAddressBook_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("from");
        QTest::newRow("radicale, root") << "radicale"
                                        << "/";
        QTest::newRow("radicale, principal") << "radicale"
                                             << "/alice/";
        QTest::newRow("xandikos, root") << "xandikos"
                                        << "/";
        QTest::newRow("xandikos, principal") << "xandikos"
                                             << "/user/";
    }
    void discoveryNamesTheAddressBook()
    {
        QFETCH(QString, server);
        QFETCH(QString, from);
        DavServer& s = m_servers.named(server);
        // Makes sure there is at least one address book to be found. Earlier tests may have left
        // others, so the checks below look at the form of the address and not for this particular
        // one.
        s.newAddressBook();
        const ToolRun run = sync(book(), s.root().resolved(QUrl(from)), s);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.err.contains(QLatin1String("Address book: ") + s.root().toString()),
                 qPrintable(run.err));
        // Cuts out what stands between the label and the end of its line. The address must end in
        // a slash and be more than three characters longer than the root, so naming the root
        // itself does not pass.
        const QString named =
            run.err.section(QLatin1String("Address book: "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(named.endsWith(QLatin1Char('/')) && named.size() > s.root().toString().size() + 3,
                 qPrintable(named));
    }

    void anotherAddressBookOnlyWhenAsked()
    {
        const QUrl first = m_servers.radicale->newAddressBook();
        const QUrl second = m_servers.radicale->newAddressBook();
        // The same local book is used to the end, and the steps build on each other: every sync is
        // judged against the address the last successful one left in the book.
        const QString b = book();
        addContacts(b, {contact(QStringLiteral("Uma"), QStringLiteral("Usher")),
                        contact(QStringLiteral("Vic"), QStringLiteral("Vance"))});
        ToolRun run = sync(b, first, *m_servers.radicale);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(m_servers.radicale->cards(first).size(), 2);

        run = sync(b, second, *m_servers.radicale);
        QCOMPARE(run.exitCode, 2);
        // The message has to show both addresses and the option, so that the user can tell a
        // mistyped address from a wanted change.
        QVERIFY2(run.err.contains(HttpClient::shown(first)) &&
                     run.err.contains(HttpClient::shown(second)) &&
                     run.err.contains(QLatin1String("--switch-address-book")),
                 qPrintable(run.err));
        QVERIFY(m_servers.radicale->cards(second).isEmpty());
        // The same server under another name is another address as far as the book knows.
        QUrl byName = first;
        byName.setHost(QStringLiteral("localhost"));
        QCOMPARE(sync(b, byName, *m_servers.radicale).exitCode, 2);

        run = sync(b, second, *m_servers.radicale, {QStringLiteral("--switch-address-book")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Both contacts are uploaded to the new, empty address book and stay in the local one. Had
        // the tool compared it with what it knew of the first address book, the missing cards
        // could have passed for deletions.
        QCOMPARE(m_servers.radicale->cards(second).size(), 2);
        QCOMPARE(contents(b).size(), 2);
        // Works without the option, which shows that the switch was stored in the book and did not
        // hold for one run only.
        run = sync(b, second, *m_servers.radicale);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // And back only when asked again.
        QCOMPARE(sync(b, first, *m_servers.radicale).exitCode, 2);
    }

    // --timeout bounds a request's silence, and five times it the whole request, however
    // slowly its bytes come.
    void aTricklingServerIsGivenUp()
    {
        DavServer::Options options;
        options.fakeMode = QStringLiteral("drip");
        auto drip = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(drip);
        QElapsedTimer clock;
        clock.start();
        // With --timeout 2 the whole request may last 5 times 2, that is 10 seconds. The bound of
        // 30 seconds below leaves room for starting the tool and for a slow machine.
        const ToolRun run = sync(book(), drip->root().resolved(QUrl(QStringLiteral("/book/"))),
                                 *drip, {QStringLiteral("--timeout"), QStringLiteral("2")});
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QLatin1String("did not answer in time")), qPrintable(run.err));
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
    }
};

QTEST_GUILESS_MAIN(TestSyncAddress)
#include "tst_syncaddress.moc"
