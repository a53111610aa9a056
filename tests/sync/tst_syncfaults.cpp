// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Sync against a fake server that plays the faults real servers do not make, and against
// Radicale for a wrong password and a self-signed certificate.
#include "SyncTestSupport.h"
#include "base/Translations.h"
#include "store/StoreError.h"
#include "support/UnwritableFiles.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>
#include <QTranslator>

#include <sqlite3.h>

using namespace kinfile;
using namespace kinfile::test;

class TestSyncFaults : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Each call of book() takes the next number, f1, f2 and so on, so every sync test starts with
    // a book of its own.
    int m_books = 0;
    QString book() { return newBook(m_dir, QStringLiteral("f%1").arg(++m_books)); }

    // The fake server has its address book at this fixed path. The trailing slash is needed for
    // names such as ann.vcf to resolve inside it.
    static QUrl bookOf(const DavServer& s)
    {
        return s.root().resolved(QUrl(QStringLiteral("/book/")));
    }

private slots:
    // A book that refuses the sync's writes: the report tells it as the windows tell a store
    // failure, the store's plain text in the message and what the engine said in the details.
    void aBookThatRefusesWritesIsToldPlainly()
    {
        DavServer::Options options;
        // In this mode the server also offers two cards the book can take, as
        // cardsTheBookCannotTake() shows, so the sync really has something to write.
        options.fakeMode = QStringLiteral("bad-vcard");
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        {
            SyncStore made = orThrow(SyncStore::open(b));
        } // the sync's tables, made while the book may still be written
        // The store above is closed by now, so the sync has to open the book afresh in a folder it
        // cannot write to. SQLite also needs that folder for the journal it creates beside the
        // database.
        UnwritableFiles unwritable;
        unwritable.addFolder(QFileInfo(b).absolutePath());
        const SyncReport r = syncBook(b, bookOf(*server), *server);
        QVERIFY(!r.complete());
        // The number field carries store errors here and HttpFailure values in the other tests, so
        // it has to be read together with the kind of failure expected.
        QCOMPARE(r.failure.number, int(StoreErrorNumber::ReadOnly));
        QCOMPARE(r.failure.text, QStringLiteral("The book could not be changed: ") +
                                     standardErrorText(StoreErrorNumber::ReadOnly));
        QVERIFY2(!r.failure.details.isEmpty(), qPrintable(r.failure.text));
        QVERIFY(r.summary().contains(QStringLiteral("Details: ") + r.failure.details));
    }

    void badServersChangeNothing_data()
    {
        // The modes go to the fake server as they are. The message is only a fragment that the
        // failure text must contain.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("message");
        QTest::newRow("broken XML")
            << "broken-xml" << int(HttpFailure::Server) << "could not be read";
        // Shares its failure number with the broken XML above, so only the message tells the two
        // apart.
        QTest::newRow("500") << "error500" << int(HttpFailure::Server) << "answered 500";
        QTest::newRow("redirect loop")
            << "redirect-loop" << int(HttpFailure::Redirects) << "too many redirects";
        QTest::newRow("2 GB answer") << "huge" << int(HttpFailure::TooLarge) << "larger than";
        // Depends on the short stall timeout that the test sets below.
        QTest::newRow("slow answer")
            << "slow" << int(HttpFailure::Timeout) << "did not answer in time";
    }
    void badServersChangeNothing()
    {
        QFETCH(QString, mode);
        QFETCH(int, failure);
        QFETCH(QString, message);
        DavServer::Options options;
        options.fakeMode = mode;
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        // Gives the sync something to send, so that the checks at the end can show that a failed
        // run neither changed this contact nor noted it as sent.
        addContacts(b, {contact(QStringLiteral("Cy"), QStringLiteral("Cole"))});
        const QStringList before = contents(b);
        HttpOptions http;
        // The slow row has to run into this limit, and the short value keeps the test from waiting
        // for the default one.
        http.stallTimeoutMs = 1500;
        // The password is passed explicitly because the failure text is searched for it below.
        const SyncReport r = syncBook(b, bookOf(*server), *server, http, QStringLiteral("secret"));
        QVERIFY(!r.complete());
        QCOMPARE(r.failure.number, failure);
        QVERIFY2(r.failure.text.contains(message), qPrintable(r.failure.text));
        QVERIFY(!r.failure.text.contains(QLatin1String("secret")));
        QCOMPARE(contents(b), before);
        // Nothing is left noted as sent: a good sync later starts from the beginning.
        SyncStore store = orThrow(SyncStore::open(b));
        // The sync state is filed under the address in the form HttpClient::shown() gives, so the
        // lookup must use the same form to find the right collection.
        QVERIFY(orThrow(store.cards(orThrow(store.collection(HttpClient::shown(bookOf(*server))))))
                    .isEmpty());
    }

    void cardsTheBookCannotTake_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("why");
        // The skipped entry must give both the card's name and the reason; the row below asks for
        // the name only.
        QTest::newRow("50 MB card") << "big-card"
                                    << "big.vcf (the card is larger than 8 MB)";
        QTest::newRow("not a vCard") << "bad-vcard"
                                     << "bad.vcf";
    }
    void cardsTheBookCannotTake()
    {
        QFETCH(QString, mode);
        QFETCH(QString, why);
        DavServer::Options options;
        options.fakeMode = mode;
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        const SyncReport r = syncBook(b, bookOf(*server), *server);
        // One bad card does not stop the sync: it completes, takes the other two and names the
        // third.
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        QCOMPARE(r.addedHere, 2);
        QCOMPARE(r.skipped.size(), 1);
        QVERIFY2(r.skipped.first().contains(why), qPrintable(r.skipped.first()));
        // Two cards taken and one skipped make three, all still on the server. A skipped card has
        // no contact here, and that must not be mistaken for a contact deleted here.
        QCOMPARE(server->cards(bookOf(*server)).size(), 3);
    }

    // A listing that names cards elsewhere on the server (another folder, dot segments,
    // encoded ones, a deeper folder, another origin) is taken at its own cards only: the rest
    // is named, and no request ever goes to them, with contacts or deletions.
    void onlyTheAddressBooksOwnCards_data()
    {
        // Both ways of learning what the server holds are tried, since each brings in addresses
        // that have to be checked.
        QTest::addColumn<QString>("mode");
        QTest::newRow("PROPFIND") << "foreign-hrefs";
        QTest::newRow("sync-collection") << "foreign-sync";
    }
    void onlyTheAddressBooksOwnCards()
    {
        QFETCH(QString, mode);
        DavServer::Options options;
        options.fakeMode = mode;
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        SyncReport r = syncBook(b, bookOf(*server), *server);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        // Only the two cards directly inside the address book become contacts; the seven others,
        // listed below, must turn up among the skipped ones exactly as the server wrote them.
        QCOMPARE(r.addedHere, 2);
        QCOMPARE(contents(b).size(), 2);
        for (const char* href : {"/other/secret.vcf", "/book/../etc/x.vcf", "/book/sub/deep.vcf",
                                 "/book/%2e%2E/etc/y.vcf", "/book/a%2Fb.vcf",
                                 "http://127.0.0.1:1/book/z.vcf", "/book/./../other/w.vcf"})
            QVERIFY2(r.skipped.join(QLatin1Char('\n')).contains(QLatin1String(href)), href);
        // Every contact deleted here, and one new: only the address book's own cards change.
        {
            // The block closes the store before the next sync opens the book. Deleting both
            // contacts is the sharpest test, as it makes the sync send DELETE requests, which must
            // reach ann.vcf and its neighbour and no foreign address.
            SyncStore store = orThrow(SyncStore::open(b));
            for (const PersonRow& row : orThrow(store.persons()))
                orThrow(store.deletePerson(row.rowid));
            orThrow(store.insertPerson(contact(QStringLiteral("Nia"), QStringLiteral("New"))));
        }
        r = syncBook(b, bookOf(*server), *server);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        QCOMPARE(r.deletedThere, 2);
        QCOMPARE(r.addedThere, 1);
        // The fake server hands out its record of what it was asked, one entry per line, so the
        // check rests on what arrived rather than on what the report claims.
        const QByteArray log =
            server->request("GET", server->root().resolved(QUrl(QStringLiteral("/_log")))).body;
        // A method or the word href, then a name directly inside the address book. "DELETE
        // /book/ann.vcf" matches; "GET /book/sub/deep.vcf" fails at the second slash and an
        // encoded dot segment fails at the percent sign. An empty line does not match either, so
        // the log must not end in a line break.
        static const QRegularExpression ours(QStringLiteral("^(\\w+ |href )/book/[^/%]*$"));
        for (const QByteArray& line : log.split('\n')) {
            const QString seen = QString::fromUtf8(line);
            if (seen.startsWith(QLatin1String("PROPFIND /book/")) ||
                seen == QLatin1String("REPORT /book/"))
                continue;
            QVERIFY2(ours.match(seen).hasMatch(), qPrintable(seen));
        }
        // Without this the loop above could pass on a log that shows no deletion at all.
        QVERIFY(log.contains("DELETE /book/ann.vcf"));
    }

    // Stopped while the book is busy (another program reading it, a disk that fails): the
    // result says the sync was stopped, not that the book is at fault.
    void aStopSaysSoWhateverTheBookSaid()
    {
        DavServer::Options options;
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        QList<ContactFields> many;
        // These twelve and the server's own two cards make the fourteen expected on both sides at
        // the end.
        for (int i = 0; i < 12; ++i)
            many.append(contact(QStringLiteral("S%1").arg(i), QStringLiteral("Stop")));
        addContacts(b, many);
        // The client gets a pointer to this flag, so it is declared outside the block in which the
        // client lives.
        std::atomic<bool> stop{false};
        sqlite3* reader = nullptr;
        QCOMPARE(sqlite3_open(b.toUtf8().constData(), &reader), SQLITE_OK);
        // Closes the second connection on every way out, including the early return of a failed
        // check.
        const auto closeReader = qScopeGuard([&] { sqlite3_close(reader); });
        SyncReport r;
        {
            SyncStore store = orThrow(SyncStore::open(b));
            HttpClient http(HttpOptions{}, server->user(), server->password());
            http.setCancelFlag(&stop);
            r = SyncEngine(store, http)
                    .run(bookOf(*server), [&](const QString& what, int done, int) {
                        // The fifth progress call while sending raises the flag, when some cards
                        // are already on the server and others are not. Testing the flag as well
                        // lets this run once only, as a second BEGIN inside the open transaction
                        // would fail.
                        if (what.startsWith(QLatin1String("Sending")) && done == 5 && !stop) {
                            // BEGIN alone takes no lock in SQLite; the SELECT does, and the
                            // transaction holds it until the COMMIT further down. So the stop and
                            // the busy book meet in the same run, and the report has to choose the
                            // stop.
                            stop = true;
                            // A read transaction of another program: the sync's commit must wait.
                            QCOMPARE(sqlite3_exec(reader,
                                                  "BEGIN; SELECT count(*) FROM sqlite_master;",
                                                  nullptr, nullptr, nullptr),
                                     SQLITE_OK);
                        }
                    });
        }
        QVERIFY(stop);
        QCOMPARE(r.failure.number, int(HttpFailure::Cancelled));
        QCOMPARE(r.failure.text, QStringLiteral("The synchronization was stopped."));
        // Ends the read transaction, so that the next sync can commit.
        sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr);
        // The two contacts from the server are in the book although the sync was stopped.
        QCOMPARE(contents(b).size(), 14);
        const SyncReport again = syncBook(b, bookOf(*server), *server);
        QVERIFY2(again.complete(), qPrintable(again.failure.text));
        // Cards sent before the stop must be recognised by the second run. Sent again under other
        // names, they would push the total above fourteen.
        QCOMPARE(server->cards(bookOf(*server)).size(), 14);
    }

    // In German the sync's summary, its stop and a book that refuses its writes are told in
    // German: each text is made when it is told, none fixed in English before the user's
    // language is known.
    void theUsersLanguageIsSpoken()
    {
        QTranslator german;
        QVERIFY(german.load(QLocale(QLocale::German), QStringLiteral("kinfile"),
                            QStringLiteral("_"),
                            translationsFolder(QCoreApplication::applicationDirPath() +
                                               QStringLiteral("/../bin"))));
        QCoreApplication::installTranslator(&german);
        // Declared after the translator, so it runs first and removes the translator while it
        // still exists. It also runs after a failed check, which matters because other tests
        // compare English texts.
        const auto english = qScopeGuard([&] { QCoreApplication::removeTranslator(&german); });
        DavServer::Options options;
        options.fakeMode = QStringLiteral("bad-vcard");
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);

        SyncReport r = syncBook(book(), bookOf(*server), *server);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        const QStringList summary = r.summary();
        // value() gives an empty string if the line is missing, so a short summary fails the
        // comparison instead of breaking off the program.
        QCOMPARE(summary.value(0),
                 QStringLiteral("Im Kontaktbuch: 2 hinzugefügt, 0 geändert, 0 gelöscht."));
        QVERIFY2(summary.value(2).startsWith(QStringLiteral("Nicht ins Kontaktbuch übernommen: ")),
                 qPrintable(summary.join(QLatin1Char('\n'))));

        // Set before the run starts, so the sync is stopped from the outset and no timing is
        // involved.
        std::atomic<bool> stop{true};
        {
            SyncStore store = orThrow(SyncStore::open(book()));
            HttpClient http(HttpOptions{}, server->user(), server->password());
            http.setCancelFlag(&stop);
            r = SyncEngine(store, http).run(bookOf(*server));
        }
        QCOMPARE(r.failure.text, QStringLiteral("Die Synchronisierung wurde abgebrochen."));

        const QString b = book();
        orThrow(SyncStore::open(b)); // the sync's tables, made while the book may be written
        UnwritableFiles unwritable;
        unwritable.addFolder(QFileInfo(b).absolutePath());
        r = syncBook(b, bookOf(*server), *server);
        // Two texts are joined here, the sync's sentence and the store's reason after the colon,
        // and both have to be in German.
        QCOMPARE(r.failure.text,
                 QStringLiteral("Das Kontaktbuch konnte nicht geändert werden: In "
                                "die Datenbankdatei kann nicht geschrieben werden."));
    }

    void digestAuthentication()
    {
        DavServer::Options options;
        options.fakeMode = QStringLiteral("digest");
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        // The client is built by hand rather than through syncBook(), so that the same server and
        // book can be tried with two passwords in turn.
        HttpClient wrong(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("not it"));
        {
            SyncStore store = orThrow(SyncStore::open(b));
            const SyncReport r = SyncEngine(store, wrong).run(bookOf(*server));
            QCOMPARE(r.failure.number, int(HttpFailure::Auth));
        }
        // The refused run must not have brought any contact in, so the two additions below belong
        // to the run with the right password.
        QVERIFY(contents(b).isEmpty());
        HttpClient right(HttpOptions{}, QStringLiteral("alice"), QStringLiteral("secret"));
        SyncStore store = orThrow(SyncStore::open(b));
        const SyncReport r = SyncEngine(store, right).run(bookOf(*server));
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        QCOMPARE(r.addedHere, 2);
    }

    void aCardChangedUnderAWriteIsMerged()
    {
        DavServer::Options options;
        options.fakeMode = QStringLiteral("race412");
        auto server = DavServer::start(DavServer::Kind::Fake, options);
        QVERIFY(server);
        const QString b = book();
        // Links both sides first, so that the next run sends an update of a known card instead of
        // a new one.
        QVERIFY(syncBook(b, bookOf(*server), *server).complete());
        {
            SyncStore store = orThrow(SyncStore::open(b));
            for (const PersonRow& row : orThrow(store.persons())) {
                // Only Ann is edited, which makes hers the card that the sync has to write.
                if (row.fields.text(Field::FName) == QLatin1String("Ann")) {
                    ContactFields f = row.fields;
                    f[Field::Comments] = QStringLiteral("written here");
                    orThrow(store.updatePerson(row.rowid, f));
                }
            }
        }
        const SyncReport r = syncBook(b, bookOf(*server), *server);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        // The server's change is to the e-mail and the one here to the comments, so they can be
        // merged without a conflict.
        QVERIFY(r.conflicts.isEmpty());
        const QString all = contents(b).join(QLatin1Char('\n'));
        // Nothing in this test writes that address: the fake server puts it into the card on its
        // own, between the sync's reading and writing.
        QVERIFY(all.contains(QLatin1String("raced@example.org")));
        QVERIFY(all.contains(QLatin1String("written here")));
        // The card is fetched again because the merged contact has to reach the server too, not
        // just the book.
        const QByteArray card =
            server->request("GET", bookOf(*server).resolved(QUrl(QStringLiteral("ann.vcf")))).body;
        QVERIFY(card.contains("raced@example.org"));
        QVERIFY(card.contains("written here"));
    }

    void wrongPasswordIsRefused()
    {
        auto radicale = DavServer::start(DavServer::Kind::Radicale);
        QVERIFY(radicale);
        const QUrl url = radicale->newAddressBook();
        const QString b = book();
        // Without a contact to send, the empty address book at the end would prove nothing.
        addContacts(b, {contact(QStringLiteral("Di"), QStringLiteral("Dean"))});
        const QStringList before = contents(b);
        const SyncReport r =
            syncBook(b, url, *radicale, HttpOptions{}, QStringLiteral("wrong-horse-battery"));
        QCOMPARE(r.failure.number, int(HttpFailure::Auth));
        QVERIFY2(r.failure.text.contains(QLatin1String("refused the user name or password")),
                 qPrintable(r.failure.text));
        // The text is shown to the user, so the password must not be repeated in it.
        QVERIFY(!r.failure.text.contains(QLatin1String("wrong-horse-battery")));
        QCOMPARE(contents(b), before);
        QVERIFY(radicale->cards(url).isEmpty());
    }

    void selfSignedCertificateOnlyWhenAllowed()
    {
        DavServer::Options options;
        options.tls = true;
        auto radicale = DavServer::start(DavServer::Kind::Radicale, options);
        QVERIFY(radicale);
        const QUrl url = radicale->newAddressBook();
        // Makes sure the connection really uses TLS; over plain HTTP the refusals below could not
        // happen.
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        const QString b = book();
        addContacts(b, {contact(QStringLiteral("Ed"), QStringLiteral("Eads"))});
        SyncReport r = syncBook(b, url, *radicale);
        QCOMPARE(r.failure.number, int(HttpFailure::Tls));
        // The fingerprint as `openssl x509 -fingerprint` prints it, and every reason a sentence.
        const QString shown = HttpClient::shownFingerprint(radicale->certificateFingerprint());
        // 32 bytes of two hex digits each and 31 separators between them: 64 + 31 = 95 characters.
        QCOMPARE(shown.size(), 32 * 3 - 1);
        QCOMPARE(shown, shown.toUpper());
        QVERIFY2(r.failure.text.contains(shown), qPrintable(r.failure.text));
        QVERIFY2(r.failure.text.contains(QLatin1String(". The certificate's")),
                 qPrintable(r.failure.text));
        // Pasted back in either form, it trusts the certificate.
        HttpOptions pasted;
        pasted.trustedFingerprint = shown.toLatin1();
        // Uses a new, empty book on purpose. Syncing b here would already send Ed, and both the
        // empty server checked below and the one addition after that would be wrong.
        QVERIFY2(syncBook(book(), url, *radicale, pasted).complete(), qPrintable(shown));
        // r is still the report of the refused sync: the fingerprint is given along with the
        // failure, so that it can be shown and accepted.
        QCOMPARE(r.certificateFingerprint, radicale->certificateFingerprint());
        QVERIFY(radicale->cards(url).isEmpty());

        HttpOptions pinned;
        // The plain form, without the upper case and separators of the shown one, and this time
        // with the book that has a contact to send.
        pinned.trustedFingerprint = radicale->certificateFingerprint();
        r = syncBook(b, url, *radicale, pinned);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        QCOMPARE(r.addedThere, 1);

        HttpOptions trusted;
        trusted.trustedCertificates = QSslCertificate::fromPath(radicale->certificateFile());
        // fromPath() returns an empty list when it finds no certificate, and the sync would then
        // fail for a reason that has nothing to do with trust.
        QVERIFY(!trusted.trustedCertificates.isEmpty());
        r = syncBook(b, url, *radicale, trusted);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        // Another certificate's fingerprint is not this one's.
        HttpOptions other;
        // Has the length of a real fingerprint in hex, 64 digits for 32 bytes, so it is refused
        // for its value and not for its form. That the same book has synced with this server
        // before makes no difference.
        other.trustedFingerprint = QByteArray(64, 'a');
        QCOMPARE(syncBook(b, url, *radicale, other).failure.number, int(HttpFailure::Tls));
    }
};

QTEST_GUILESS_MAIN(TestSyncFaults)
#include "tst_syncfaults.moc"
