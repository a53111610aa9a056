// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vdirsyncer as the second client of a Radicale address book: what it changes in its folder
// of vCard files reaches the book, and what the book changes reaches its files with the
// properties it wrote kept. Skipped where vdirsyncer is not installed.
#include "SyncTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

class TestVdirsyncer final : public QObject
{
    Q_OBJECT

    std::unique_ptr<DavServer> m_radicale;
    QTemporaryDir m_dir;
    QString m_config;

    QString vdir() const { return m_dir.filePath(QStringLiteral("vdir")); }

    // One run of vdirsyncer; its output on failure.
    void vdirsyncer(const QStringList& args)
    {
        QProcess p;
        // Error output is merged in so that readAll() below has the whole story when the run
        // fails.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("vdirsyncer"), QStringList{QStringLiteral("-c"), m_config} + args);
        QVERIFY(p.waitForStarted(10000));
        // With its input closed, a question from vdirsyncer meets the end of input and does not
        // hold the test until the timeout.
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(120000));
        // The exit code means something only after a normal exit, so a crash is checked for as
        // well.
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                 p.readAll().constData());
    }

    // The path of the file in the folder whose card holds `text`; empty when none does.
    QString fileWith(const QByteArray& text) const
    {
        // The file names are not chosen by the book, so files are found by content. The first
        // match wins, so the text looked for should occur in one card only.
        for (const QString& name : QDir(vdir()).entryList({QStringLiteral("*.vcf")})) {
            QFile f(QDir(vdir()).filePath(name));
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                return f.fileName();
        }
        return {};
    }

    static QByteArray read(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened reads as empty, so a later check for text in it fails.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // A short write counts as a failure too, not just a file that cannot be opened.
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips the test functions as well, so none of them runs without
        // m_radicale.
        if (QStandardPaths::findExecutable(QStringLiteral("vdirsyncer")).isEmpty())
            QSKIP("vdirsyncer is not installed");
        m_radicale = DavServer::start(DavServer::Kind::Radicale);
        QVERIFY(m_radicale);
    }

    void changesOfEachClientReachTheOther()
    {
        const QUrl url = m_radicale->newAddressBook();
        const QString book = newBook(m_dir, QStringLiteral("book"));
        addContacts(book,
                    {contact(QStringLiteral("Gil"), QStringLiteral("Grant"), QStringLiteral("416"),
                             QStringLiteral("Toronto"), QStringLiteral("555-1234")),
                     contact(QStringLiteral("Ann"), QStringLiteral("Hill"))});
        QVERIFY(syncBook(book, url, *m_radicale).complete());

        QVERIFY(QDir().mkpath(vdir()));
        m_config = m_dir.filePath(QStringLiteral("vdirsyncer.conf"));
        QVERIFY(write(m_config, QStringLiteral("[general]\n"
                                               "status_path = \"%1\"\n"
                                               "[pair book]\n"
                                               "a = \"folder\"\n"
                                               "b = \"server\"\n"
                                               "collections = null\n"
                                               "[storage folder]\n"
                                               "type = \"filesystem\"\n"
                                               "path = \"%2\"\n"
                                               "fileext = \".vcf\"\n"
                                               "[storage server]\n"
                                               "type = \"carddav\"\n"
                                               "url = \"%3\"\n"
                                               "username = \"%4\"\n"
                                               "password = \"%5\"\n")
                                    .arg(m_dir.filePath(QStringLiteral("status")), vdir(),
                                         url.toString(), m_radicale->user(), m_radicale->password())
                                    .toUtf8()));
        vdirsyncer({QStringLiteral("discover")});
        vdirsyncer({QStringLiteral("sync")});
        const QString grant = fileWith("Grant");
        const QString hill = fileWith("Hill");
        QVERIFY(!grant.isEmpty() && !hill.isEmpty());

        // In vdirsyncer's folder: an e-mail and a property of its own for Grant, Hill gone,
        // Nash new.
        QByteArray card = read(grant);
        card.replace("END:VCARD", "EMAIL:gil@example.org\r\nX-VDIR-TAG:kept\r\nEND:VCARD");
        QVERIFY(write(grant, card));
        QVERIFY(QFile::remove(hill));
        QVERIFY(write(QDir(vdir()).filePath(QStringLiteral("nash-1.vcf")),
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:nash-1\r\nFN:Nia Nash\r\n"
                      "N:Nash;Nia;;;\r\nTEL;TYPE=VOICE:555-7777\r\nEND:VCARD\r\n"));
        vdirsyncer({QStringLiteral("sync")});

        SyncReport r = syncBook(book, url, *m_radicale);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        QCOMPARE(r.addedHere, 1);
        QCOMPARE(r.changedHere, 1);
        QCOMPARE(r.deletedHere, 1);
        const QStringList now = contents(book);
        // Grant as vdirsyncer left it; its property of its own shows in Comments, as any
        // property the book has no field for does.
        QCOMPARE(now.size(), 2);
        ContactFields grantNow =
            contact(QStringLiteral("Gil"), QStringLiteral("Grant"), QStringLiteral("416"),
                    QStringLiteral("Toronto"), QStringLiteral("555-1234"),
                    QStringLiteral("gil@example.org"));
        grantNow[Field::Comments] = QStringLiteral("X-VDIR-TAG: kept");
        QVERIFY2(now.contains(joinedTexts(grantNow)), qPrintable(now.join(u'\n')));
        QVERIFY2(now.filter(QStringLiteral("Nia|")).size() == 1 &&
                     now.filter(QStringLiteral("555-7777")).size() == 1,
                 qPrintable(now.join(u'\n')));

        // The book changes Grant's phone: vdirsyncer's file has it, and its own property.
        {
            SyncStore store = orThrow(SyncStore::open(book));
            for (const PersonRow& row : orThrow(store.persons()))
                if (row.fields.text(Field::LName) == QLatin1String("Grant")) {
                    ContactFields f = row.fields;
                    f[Field::VPhone] = QStringLiteral("555-4321");
                    orThrow(store.updatePerson(row.rowid, f));
                }
        }
        r = syncBook(book, url, *m_radicale);
        QVERIFY2(r.complete(), qPrintable(r.failure.text));
        QCOMPARE(r.changedThere, 1);
        vdirsyncer({QStringLiteral("sync")});
        card = read(fileWith("Grant"));
        QVERIFY2(card.contains("555-4321"), card.constData());
        QVERIFY2(!card.contains("555-1234"), card.constData());
        QVERIFY2(card.contains("X-VDIR-TAG:kept"), card.constData());
        QVERIFY2(card.contains("gil@example.org"), card.constData());
        QVERIFY2(!card.contains("NOTE"), card.constData());
    }
};

QTEST_GUILESS_MAIN(TestVdirsyncer)
#include "tst_vdirsyncer.moc"
