// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The multistatus reader fed as an answer arrives: any split gives what the whole gives, a
// text past its limit is cut and marked, and a body that is no whole multistatus is refused.
#include "sync/DavXml.h"

#include <QTest>

using namespace kinfile;

namespace {

const QByteArray listing =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<d:multistatus xmlns:d=\"DAV:\" "
    "xmlns:c=\"urn:ietf:params:xml:ns:carddav\"><d:response><d:href>/ab/</d:href><d:propstat>"
    "<d:prop><d:resourcetype><d:collection/><c:addressbook/></d:resourcetype></d:prop>"
    "<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response><d:response>"
    "<d:href> /ab/J%C3%B6rg.vcf </d:href><d:propstat><d:prop><d:getetag>\"e&amp;1\"</d:getetag>"
    "<c:address-data>BEGIN:VCARD\r\nFN:Jörg\r\nEND:VCARD\r\n</c:address-data></d:prop>"
    "<d:status>HTTP/1.1 200 OK</d:status></d:propstat><d:propstat><d:prop><d:displayname/>"
    "</d:prop><d:status>HTTP/1.1 404 Not Found</d:status></d:propstat></d:response>"
    "<d:response><d:href>/ab/gone.vcf</d:href><d:status>HTTP/1.1 404 Not Found</d:status>"
    "</d:response><d:sync-token>http://x/sync/7</d:sync-token></d:multistatus>";

// The responses as one line each, to compare two readings.
QStringList lines(const QList<DavResponse>& responses)
{
    QStringList out;
    for (const DavResponse& r : responses) {
        QString line =
            r.hrefs.join(QLatin1Char(',')) + QLatin1Char('|') + QString::number(r.status);
        for (const DavProperty& p : r.properties)
            line += QStringLiteral("|%1 %2 %3 [%4] (%5)")
                        .arg(p.name, QString::number(p.status), p.text,
                             p.descendants.join(QLatin1Char(',')), p.hrefs.join(QLatin1Char(',')));
        out.append(line);
    }
    return out;
}

} // namespace

class TestDavXml : public QObject
{
    Q_OBJECT

private slots:
    void anySplitReadsAsTheWhole()
    {
        const Result<Multistatus> whole = parseMultistatus(listing);
        QVERIFY2(whole, qPrintable(whole.errorText()));
        QCOMPARE(whole->responses.size(), 3);
        QCOMPARE(whole->syncToken, QStringLiteral("http://x/sync/7"));
        QCOMPARE(whole->responses[1].hrefs.first(), QStringLiteral("/ab/J%C3%B6rg.vcf"));
        QCOMPARE(whole->responses[1].property(DavNamespace, "getetag")->text,
                 QStringLiteral("\"e&1\""));
        QVERIFY(!whole->responses[1].property(DavNamespace, "displayname"));
        QCOMPARE(whole->responses[2].status, 404);
        for (const int piece : {1, 2, 3, 7, 64, 1000}) {
            QList<DavResponse> got;
            MultistatusReader reader([&](DavResponse&& r) { got.append(std::move(r)); });
            for (qsizetype at = 0; at < listing.size(); at += piece)
                QVERIFY(reader.feed(listing.mid(at, piece)));
            const Result<QString> token = reader.finish();
            QVERIFY2(token, qPrintable(token.errorText()));
            QCOMPARE(*token, QStringLiteral("http://x/sync/7"));
            QCOMPARE(lines(got), lines(whole->responses));
        }
    }

    void aTextPastItsLimitIsCut()
    {
        QList<DavResponse> got;
        MultistatusReader reader([&](DavResponse&& r) { got.append(std::move(r)); }, 20);
        QVERIFY(reader.feed(listing));
        QVERIFY(reader.finish());
        const DavProperty* card = got[1].property(CardDavNamespace, "address-data");
        QVERIFY(card->truncated);
        QCOMPARE(card->text.size(), 20);
        QVERIFY(!got[1].property(DavNamespace, "getetag")->truncated);
    }

    void whatIsNoWholeMultistatusIsRefused_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("cut short") << listing.left(listing.size() / 2);
        QTest::newRow("not XML") << QByteArray("<html><body>Not here</body>");
        QTest::newRow("another root") << QByteArray("<d:error xmlns:d=\"DAV:\"/>");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("broken in the middle")
            << QByteArray(listing).replace("</d:href><d:propstat>", "</d:hraf><d:propstat>");
    }
    void whatIsNoWholeMultistatusIsRefused()
    {
        QFETCH(QByteArray, body);
        MultistatusReader reader([](DavResponse&&) {});
        reader.feed(body);
        QVERIFY(!reader.finish());
    }
};

QTEST_GUILESS_MAIN(TestDavXml)
#include "tst_davxml.moc"
