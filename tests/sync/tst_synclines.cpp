// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What other clients of the address book see after a local edit: the labelled lines of
// Comments go back to their own properties, and the book's city suffix stays in the book.
// Against Radicale and Xandikos, started here.
#include "SyncTestSupport.h"

#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

class TestSyncLines : public QObject
{
    Q_OBJECT

private:
    RealServers m_servers;
    QTemporaryDir m_dir;
    int m_books = 0;

    DavServer& server() { return m_servers.current(); }
    QString book() { return newBook(m_dir, QStringLiteral("b%1").arg(++m_books)); }

    // The server's card, unfolded with bare line feeds.
    static QByteArray unfolded(QByteArray card)
    {
        return card.replace("\r\n", "\n").replace("\n ", "");
    }

private slots:
    void initTestCase() { QVERIFY(m_servers.start()); }

    void initTestCase_data() { RealServers::addRows(); }

    void editedLinesReachTheirProperties()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QUrl cardUrl = url.resolved(QUrl(QStringLiteral("ng.vcf")));
        QCOMPARE(s.request("PUT", cardUrl,
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:lines-1\r\nN:Ng;Al;;;\r\n"
                           "FN:Al Ng\r\nEMAIL;TYPE=work:al@work.example\r\n"
                           "EMAIL;TYPE=home:al@home.example\r\nBDAY:1980-04-05\r\n"
                           "TITLE:Engineer\r\nEND:VCARD\r\n")
                     .status,
                 201);
        const QString b = book();
        QVERIFY(syncBook(b, url, s).complete());
        {
            SyncStore store = orThrow(SyncStore::open(b));
            const PersonRow row = orThrow(store.persons()).first();
            QCOMPARE(row.fields.text(Field::Comments),
                     QStringLiteral("E-mail (home): al@home.example\n"
                                    "Birthday: 1980-04-05\nTitle: Engineer"));
            ContactFields f = row.fields;
            // The birthday changed, the home address deleted, a note written above.
            f[Field::Comments] =
                QStringLiteral("Call after six.\nTitle: Engineer\nBirthday: 1981-05-06");
            orThrow(store.updatePerson(row.rowid, f));
        }
        const SyncReport r = syncBook(b, url, s);
        QVERIFY(r.complete());
        QCOMPARE(r.changedThere, 1);
        const QByteArray now = unfolded(s.request("GET", cardUrl).body);
        QVERIFY2(now.contains("\nBDAY:1981-05-06\n"), now.constData());
        QVERIFY2(!now.contains("1980-04-05"), now.constData());
        QVERIFY2(!now.contains("al@home.example"), now.constData());
        QVERIFY2(now.contains("al@work.example"), now.constData());
        QVERIFY2(now.contains("\nTITLE:Engineer\n"), now.constData());
        QVERIFY2(now.contains("\nNOTE:Call after six.\n"), now.constData());
    }

    void theCitySuffixStaysHome()
    {
        DavServer& s = server();
        const QUrl url = s.newAddressBook();
        const QUrl cardUrl = url.resolved(QUrl(QStringLiteral("lee.vcf")));
        QCOMPARE(s.request("PUT", cardUrl,
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:lines-2\r\nN:Lee;Bo;;;\r\n"
                           "FN:Bo Lee\r\nADR:;;238 Main St;Boston;MA;02118;\r\n"
                           "TEL;TYPE=VOICE:(617) 555-0101\r\nEND:VCARD\r\n")
                     .status,
                 201);
        // Another Bo Lee of Boston is in the book already: the server's one comes in as
        // "Boston 2".
        const QString b = book();
        addContacts(b, {contact(QStringLiteral("Bo"), QStringLiteral("Lee"), QStringLiteral("617"),
                                QStringLiteral("Boston"), QStringLiteral("555-0199"))});
        QVERIFY(syncBook(b, url, s).complete());
        {
            SyncStore store = orThrow(SyncStore::open(b));
            bool edited = false;
            for (const PersonRow& row : orThrow(store.persons())) {
                if (row.fields.text(Field::City) != QStringLiteral("Boston 2"))
                    continue;
                ContactFields f = row.fields;
                f[Field::Email] = QStringLiteral("bo@example.com");
                orThrow(store.updatePerson(row.rowid, f));
                edited = true;
            }
            QVERIFY(edited);
        }
        QVERIFY(syncBook(b, url, s).complete());
        const QByteArray now = unfolded(s.request("GET", cardUrl).body);
        QVERIFY2(now.contains("bo@example.com"), now.constData());
        QVERIFY2(now.contains("ADR:;;238 Main St;Boston;MA;02118;"), now.constData());
        QVERIFY2(!now.contains("Boston 2"), now.constData());
    }
};

QTEST_GUILESS_MAIN(TestSyncLines)
#include "tst_synclines.moc"
