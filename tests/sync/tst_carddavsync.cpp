// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two-way sync against real address-book servers, Radicale and Xandikos, started here.
#include "SyncTestSupport.h"
#include "store/Maintenance.h"
#include "sync/CardDavClient.h"

#include <QFile>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

class TestCardDavSync : public QObject
{
    Q_OBJECT

private:
    RealServers m_servers;
    QTemporaryDir m_dir;
    int m_books = 0;

    DavServer& server() { return m_servers.current(); }
    QString book() { return newBook(m_dir, QStringLiteral("b%1").arg(++m_books)); }

    static void expectComplete(const SyncReport& r)
    {
        if (!r.complete())
            QVERIFY(r.complete());
    }

private slots:
    void initTestCase() { QVERIFY(m_servers.start()); }

    void initTestCase_data() { RealServers::addRows(); }

    void twoBooksConverge()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QString a = book(), b = book();
        addContacts(a, {contact(QStringLiteral("Ann"), QStringLiteral("Archer"),
                                QStringLiteral("905"), QStringLiteral("Toronto"),
                                QStringLiteral("555-1234"), QStringLiteral("ann@example.org")),
                        contact(QStringLiteral("Bob"), QStringLiteral("Brown")),
                        contact(QStringLiteral("Zoë"), QStringLiteral("Çelik"), QStringLiteral(" "),
                                QStringLiteral("İzmir"))});
        SyncReport r = syncBook(a, url, s);
        expectComplete(r);
        QCOMPARE(r.addedThere, 3);
        QCOMPARE(s.cards(url).size(), 3);

        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.addedHere, 3);
        QCOMPARE(contents(b), contents(a));

        // Changes on both books, to different contacts.
        {
            SyncStore sa = orThrow(SyncStore::open(a));
            for (const PersonRow& row : orThrow(sa.persons())) {
                if (row.fields.text(Field::FName) == QLatin1String("Ann")) {
                    ContactFields f = row.fields;
                    f[Field::VPhone] = QStringLiteral("555-9999");
                    orThrow(sa.updatePerson(row.rowid, f));
                } else if (row.fields.text(Field::FName) == QLatin1String("Bob")) {
                    orThrow(sa.deletePerson(row.rowid));
                }
            }
            SyncStore sb = orThrow(SyncStore::open(b));
            for (const PersonRow& row : orThrow(sb.persons())) {
                if (row.fields.text(Field::LName) == QStringLiteral("Çelik")) {
                    ContactFields f = row.fields;
                    f[Field::Comments] =
                        QStringLiteral("line one\nline two; with, punctuation \\ and more");
                    orThrow(sb.updatePerson(row.rowid, f));
                }
            }
            orThrow(sb.insertPerson(
                contact(QStringLiteral("Dee"), QStringLiteral("Dunn"), QStringLiteral("416"))));
        }
        r = syncBook(a, url, s);
        expectComplete(r);
        QCOMPARE(r.changedThere, 1);
        QCOMPARE(r.deletedThere, 1);
        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.changedHere, 1);
        QCOMPARE(r.deletedHere, 1);
        QCOMPARE(r.changedThere, 1);
        QCOMPARE(r.addedThere, 1);
        r = syncBook(a, url, s);
        expectComplete(r);
        QCOMPARE(contents(a), contents(b));
        QCOMPARE(contents(a).size(), 3);
        QVERIFY(r.conflicts.isEmpty());

        // Nothing changed: nothing is sent and nothing fetched.
        r = syncBook(a, url, s);
        expectComplete(r);
        QCOMPARE(r.cardsSent, 0);
        QCOMPARE(r.cardsFetched, 0);
        QCOMPARE(r.addedHere + r.changedHere + r.deletedHere + r.addedThere + r.changedThere +
                     r.deletedThere,
                 0);
    }

    void foreignPropertiesSurviveALocalEdit()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QByteArray card =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:foreign-1\r\nFN:Carl Cole\r\nN:Cole;Carl;;Dr.;\r\n"
            "BDAY:1970-01-02\r\nCATEGORIES:friends,work\r\nitem1.TEL;TYPE=CELL:+49 30 1234567\r\n"
            "item1.X-ABLABEL:mobile\r\nTEL;TYPE=WORK,VOICE:(905) 555-1234\r\n"
            "EMAIL;TYPE=INTERNET:carl@example.org\r\nEMAIL;TYPE=HOME:carl@home.example\r\n"
            "X-OTHER-APP;X-PARAM=\"a:b\":some value\r\n"
            "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAgGBgcGBQgHBwcJCQgK\r\n"
            " DAoLDhQNCwsOGRITDxQdGh8eHRocHCAkLicgIiwjHBwoNyksMDE0NDQfJzk9ODI8LjM0Mv/A\r\n"
            "END:VCARD\r\n";
        QUrl cardUrl = url.resolved(QUrl(QStringLiteral("foreign-1.vcf")));
        QCOMPARE(s.request("PUT", cardUrl, card).status, 201);

        const QString b = book();
        SyncReport r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.addedHere, 1);
        {
            SyncStore store = orThrow(SyncStore::open(b));
            const auto rows = orThrow(store.persons());
            QCOMPARE(rows.size(), 1);
            ContactFields f = rows.first().fields;
            QCOMPARE(f.text(Field::LName), QStringLiteral("Cole"));
            QCOMPARE(f.text(Field::Email), QStringLiteral("carl@example.org"));
            QCOMPARE(f.text(Field::AC), QStringLiteral("905"));
            QCOMPARE(f.text(Field::VPhone), QStringLiteral("555-1234"));
            f[Field::Email] = QStringLiteral("carl@new.example");
            orThrow(store.updatePerson(rows.first().rowid, f));
        }
        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.changedThere, 1);
        const QByteArray now = s.request("GET", cardUrl).body;
        QVERIFY(now.contains("carl@new.example"));
        QVERIFY(!now.contains("carl@example.org"));
        // Every other property is there as it was (servers may reorder lines or refold).
        for (const QByteArray& kept :
             {QByteArray("BDAY:1970-01-02"), QByteArray("CATEGORIES:friends,work"),
              QByteArray("item1.X-ABLABEL:mobile"), QByteArray("carl@home.example"),
              QByteArray("X-OTHER-APP;X-PARAM=\"a:b\":some value"), QByteArray("N:Cole;Carl;;Dr.;"),
              QByteArray("+49 30 1234567")})
            QVERIFY2(now.contains(kept), kept.constData());
        QByteArray unfolded = now;
        unfolded.replace("\r\n", "\n").replace("\n ", "");
        QVERIFY(unfolded.contains("/9j/4AAQSkZJRgABAQAAAQABAAD/"
                                  "2wBDAAgGBgcGBQgHBwcJCQgKDAoLDhQNCwsOGRITDxQdGh8eHRocHCAkLicgIiwj"
                                  "HBwoNyksMDE0NDQfJzk9ODI8LjM0Mv/A"));
    }

    void changedOnBothSides()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QString a = book(), b = book();
        addContacts(a,
                    {contact(QStringLiteral("Eve"), QStringLiteral("Evans"), QStringLiteral("613"),
                             QStringLiteral("Ottawa"), QStringLiteral("555-0000"))});
        expectComplete(syncBook(a, url, s));
        expectComplete(syncBook(b, url, s));
        const auto edit = [](const QString& path, Field field, const QString& value) {
            SyncStore store = orThrow(SyncStore::open(path));
            const PersonRow row = orThrow(store.persons()).first();
            ContactFields f = row.fields;
            f[field] = value;
            orThrow(store.updatePerson(row.rowid, f));
        };
        // Different fields on each side: both changes are kept, no conflict.
        edit(a, Field::Email, QStringLiteral("eve@a.example"));
        edit(b, Field::Comments, QStringLiteral("met at the fair"));
        expectComplete(syncBook(a, url, s));
        SyncReport r = syncBook(b, url, s);
        expectComplete(r);
        QVERIFY(r.conflicts.isEmpty());
        expectComplete(syncBook(a, url, s));
        QCOMPARE(contents(a), contents(b));
        QVERIFY(contents(a).first().contains(QLatin1String("eve@a.example")));
        QVERIFY(contents(a).first().contains(QLatin1String("met at the fair")));

        // The same field on both sides: the server's wins, ours is kept as a second contact.
        edit(a, Field::VPhone, QStringLiteral("555-1111"));
        edit(b, Field::VPhone, QStringLiteral("555-2222"));
        expectComplete(syncBook(a, url, s));
        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.conflicts.size(), 1);
        QVERIFY(r.conflicts.first().contains(QLatin1String("Eve Evans")));
        const QStringList rows = contents(b);
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows.join(QLatin1Char('\n')).contains(QLatin1String("Ottawa|") + QString()));
        QVERIFY(rows.join(QLatin1Char('\n')).contains(QLatin1String("555-1111")));
        QVERIFY(rows.join(QLatin1Char('\n')).contains(QLatin1String("Ottawa 2")));
        QVERIFY(rows.join(QLatin1Char('\n')).contains(QLatin1String("555-2222")));
        expectComplete(syncBook(a, url, s));
        QCOMPARE(contents(a), contents(b));
        QCOMPARE(s.cards(url).size(), 2);
    }

    void aSecondClientChangesCards()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QString b = book();
        addContacts(b, {contact(QStringLiteral("Fay"), QStringLiteral("Fox")),
                        contact(QStringLiteral("Gus"), QStringLiteral("Gray"))});
        expectComplete(syncBook(b, url, s));
        const auto cards = s.cards(url);
        QCOMPARE(cards.size(), 2);
        for (const auto& [path, body] : cards) {
            QUrl u = url;
            u.setPath(path);
            if (body.contains("Fox")) {
                QByteArray changed = body;
                changed.replace("END:VCARD", "EMAIL:fay@fox.example\r\nEND:VCARD");
                QVERIFY(s.request("PUT", u, changed).status / 100 == 2);
            } else {
                QVERIFY(s.request("DELETE", u).status / 100 == 2);
            }
        }
        QCOMPARE(s.request("PUT", url.resolved(QUrl(QStringLiteral("new.vcf"))),
                           "BEGIN:VCARD\nVERSION:4.0\nUID:n1\nFN:Hal Hunt\nN:Hunt;Hal;;;\n"
                           "TEL;VALUE=uri;TYPE=voice:tel:+1-416-555-0199\nEND:VCARD\n")
                     .status,
                 201);
        const SyncReport r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.addedHere, 1);
        QCOMPARE(r.changedHere, 1);
        QCOMPARE(r.deletedHere, 1);
        const QString all = contents(b).join(QLatin1Char('\n'));
        QVERIFY(all.contains(QLatin1String("fay@fox.example")));
        QVERIFY(!all.contains(QLatin1String("Gray")));
        QVERIFY(all.contains(QLatin1String("Hunt|")));
        QVERIFY(all.contains(QLatin1String("416|")));
        QVERIFY(all.contains(QLatin1String("555-0199")));
    }

    void compactionAndRepairBetweenSyncs()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QString b = book();
        addContacts(b, {contact(QStringLiteral("Ida"), QStringLiteral("Irwin")),
                        contact(QStringLiteral("Jon"), QStringLiteral("Jones")),
                        contact(QStringLiteral("Kim"), QStringLiteral("King"))});
        expectComplete(syncBook(b, url, s));
        // Rows renumbered, as compaction may do: the same contacts under new rowids.
        {
            SyncStore store = orThrow(SyncStore::open(b));
            orThrow(store.begin());
            const auto rows = orThrow(store.persons());
            for (const PersonRow& row : rows)
                orThrow(store.deletePerson(row.rowid));
            for (auto it = rows.crbegin(); it != rows.crend(); ++it)
                orThrow(store.insertPerson(it->fields));
            orThrow(store.commit());
        }
        const QString backup = b + QStringLiteral(".bak");
        QVERIFY(QFile::rename(b, backup));
        QVERIFY(CompactDatabase(backup, b).ok());
        QVERIFY(RepairDatabase(b).ok());
        {
            SyncStore store = orThrow(SyncStore::open(b));
            for (const PersonRow& row : orThrow(store.persons())) {
                if (row.fields.text(Field::FName) == QLatin1String("Jon")) {
                    ContactFields f = row.fields;
                    f[Field::Email] = QStringLiteral("jon@jones.example");
                    orThrow(store.updatePerson(row.rowid, f));
                }
            }
        }
        const SyncReport r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.changedThere, 1);
        QCOMPARE(r.addedThere + r.addedHere + r.deletedThere + r.deletedHere, 0);
        QCOMPARE(s.cards(url).size(), 3);
        QCOMPARE(contents(b).size(), 3);
    }

    void sameKeyAndNamelessCards()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QByteArray twin = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:%1\r\nFN:Lou "
                                "Lane\r\nN:Lane;Lou;;;\r\nNOTE:%1\r\nEND:VCARD\r\n";
        QCOMPARE(s.request("PUT", url.resolved(QUrl(QStringLiteral("t1.vcf"))),
                           QByteArray(twin).replace("%1", "t1"))
                     .status,
                 201);
        QCOMPARE(s.request("PUT", url.resolved(QUrl(QStringLiteral("t2.vcf"))),
                           QByteArray(twin).replace("%1", "t2"))
                     .status,
                 201);
        // An e-mail address, a number or an organisation would stand for the name.
        const QByteArray nameless =
            "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:nn\r\nFN:\r\nNOTE:who at acme."
            "example\r\nEND:VCARD\r\n";
        QCOMPARE(s.request("PUT", url.resolved(QUrl(QStringLiteral("nn.vcf"))), nameless).status,
                 201);

        const QString b = book();
        SyncReport r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.addedHere, 2);
        QCOMPARE(r.duplicates.size(), 1);
        QCOMPARE(r.skipped.size(), 1);
        QVERIFY(r.skipped.first().contains(QLatin1String("nn.vcf")));
        // Both kept, and neither goes back to the server changed.
        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.cardsSent, 0);
        QCOMPARE(r.cardsFetched, 0);
        QCOMPARE(s.cards(url).size(), 3);
        QCOMPARE(s.request("GET", url.resolved(QUrl(QStringLiteral("nn.vcf"))))
                     .body.contains("NOTE:who at acme.example"),
                 true);
    }

    // The sync stores an empty text as Null, in the book and in its state, yet it does not
    // rewrite a contact it did not change, nor lose an empty value of a card it patches.
    void emptyTextsKeepTheirPlace()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QString b = book();
        {
            // An import keeps a card's empty e-mail address as an empty text, not Null.
            auto db = orThrow(Database::open(b));
            db->execute(QStringLiteral("INSERT INTO Person (FName, LName, AC, City, Email) "
                                       "VALUES ('Eve', 'Empty', ' ', ' ', '')"));
        }
        const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:e1\r\nFN:Ed Blank\r\n"
                                "N:Blank;Ed;;;\r\nEMAIL:\r\nTEL;TYPE=VOICE:\r\nEND:VCARD\r\n";
        const QUrl edUrl = url.resolved(QUrl(QStringLiteral("e1.vcf")));
        QCOMPARE(s.request("PUT", edUrl, card).status, 201);
        // Each contact's e-mail address in the book and in the sync state, as SQL quotes it.
        const auto emails = [&b](const char* table) {
            auto db = orThrow(Database::open(b));
            Statement st(db->handle(), QStringLiteral("SELECT LName || '=' || quote(Email) FROM "
                                                      "%1 ORDER BY LName")
                                           .arg(QLatin1String(table)));
            QStringList out;
            while (st.step())
                out.append(st.text(0));
            return out;
        };
        const auto eveCard = [&] {
            for (const auto& [path, body] : s.cards(url))
                if (body.contains("Eve"))
                    return body;
            return QByteArray();
        };

        SyncReport r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.addedHere, 1);
        QCOMPARE(r.addedThere, 1);
        QCOMPARE(emails("Person"),
                 QStringList({QStringLiteral("Blank=NULL"), QStringLiteral("Empty=''")}));
        QCOMPARE(emails("SyncCard"),
                 QStringList({QStringLiteral("Blank=NULL"), QStringLiteral("Empty=NULL")}));
        // The empty text, unlike Null, goes out.
        QVERIFY2(eveCard().contains("X-KINFILE-EMAIL:"), eveCard().constData());

        // The empty text and the state's Null are the same contact: nothing to send.
        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.cardsSent, 0);
        QCOMPARE(r.changedHere + r.changedThere, 0);

        // Edited through the sync's store, which writes an empty text as Null.
        {
            SyncStore store = orThrow(SyncStore::open(b));
            for (const PersonRow& row : orThrow(store.persons())) {
                ContactFields f = row.fields;
                f[Field::Zip] = QStringLiteral("12345");
                orThrow(store.updatePerson(row.rowid, f));
            }
        }
        r = syncBook(b, url, s);
        expectComplete(r);
        QCOMPARE(r.changedThere, 2);
        QCOMPARE(emails("Person"),
                 QStringList({QStringLiteral("Blank=NULL"), QStringLiteral("Empty=NULL")}));
        const QByteArray ed = s.request("GET", edUrl).body;
        QVERIFY2(ed.contains("12345") && ed.contains("\r\nEMAIL:\r\n") &&
                     ed.contains("\r\nTEL;TYPE=VOICE:\r\n"),
                 ed.constData());
        QVERIFY2(!eveCard().contains("X-KINFILE-EMAIL"), eveCard().constData());
    }

    void aSyncCutOffIsCompletedByTheNext()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QString a = book(), b = book();
        QList<ContactFields> many;
        for (int i = 0; i < 40; ++i)
            many.append(contact(QStringLiteral("P%1").arg(i), QStringLiteral("Person")));
        addContacts(a, many);
        // The network goes away after a few cards have gone.
        std::atomic<bool> stop{false};
        SyncLimits limits;
        limits.commitEvery = 7;
        {
            SyncStore store = orThrow(SyncStore::open(a));
            HttpOptions options;
            HttpClient http(options, s.user(), s.password());
            http.setCancelFlag(&stop);
            SyncEngine engine(store, http, limits);
            const SyncReport r = engine.run(url, [&](const QString&, int done, int) {
                if (done >= 13)
                    stop = true;
            });
            QVERIFY(!r.complete());
            QVERIFY(failedWith(r.failure, HttpFailure::Cancelled));
        }
        QCOMPARE(contents(a).size(), 40);
        expectComplete(syncBook(a, url, s));
        QCOMPARE(s.cards(url).size(), 40);
        // And the other way: cut off while the cards come into a book.
        stop = false;
        limits.multigetBatch = 10;
        {
            SyncStore store = orThrow(SyncStore::open(b));
            HttpClient http(HttpOptions{}, s.user(), s.password());
            http.setCancelFlag(&stop);
            SyncEngine engine(store, http, limits);
            const SyncReport r = engine.run(url, [&](const QString& what, int done, int) {
                if (what.startsWith(QLatin1String("Fetching")) && done >= 20)
                    stop = true;
            });
            QVERIFY(!r.complete());
        }
        expectComplete(syncBook(b, url, s));
        QCOMPARE(contents(b), contents(a));
        QCOMPARE(s.cards(url).size(), 40);
    }

    void discoveryFromTheServersRoot()
    {
        DavServer& s = server();
        HttpClient http(HttpOptions{}, s.user(), s.password());
        const Result<QUrl> found = CardDavClient::discover(http, s.root());
        QVERIFY2(found, qPrintable(found.errorText()));
        const Result<QUrl> again = CardDavClient::discover(http, *found);
        QVERIFY2(again, qPrintable(again.errorText()));
        QCOMPARE(again->path(), found->path());
    }
};

QTEST_GUILESS_MAIN(TestCardDavSync)
#include "tst_carddavsync.moc"
