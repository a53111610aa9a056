// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool add-address as a mail client pipes a message into it: the sender's name and
// address as other programs write From: lines, a sender already in the book, messages that
// name no sender or are too large, and a new book that only its owner can read.

#include "store/ContactFields.h"
#include "store/ContactTable.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace kinfile;
using namespace kinfile::test;
using namespace Qt::StringLiterals;

namespace {

// First name, middle initial, last name and address of each contact, "|" apart.
QStringList people(const QString& book)
{
    QStringList list;
    for (const ContactFields& c : contactsInBook(book))
        list.append(QStringList{c.text(Field::FName), c.text(Field::MI), c.text(Field::LName),
                                c.text(Field::City), c.text(Field::Email)}
                        .join(u'|'));
    return list;
}

} // namespace

// A message goes to the tool's standard input, and the test checks its exit code, what it says on
// standard error and what the book holds afterwards. Exit code 0 stands for a contact added, 1 for
// an address already there and 2 for a message refused.
class TestAddAddress : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts up over the whole run and is not reset, so each call of newBook() gets a file name of
    // its own and no data row sees the contacts of another.
    int m_books = 0;

    // createContactBook() takes the path without its extension, while the tool and people() want
    // the file itself; hence .mdb is added to the returned path alone. The first call gives
    // book1.mdb.
    QString newBook()
    {
        const QString stem = m_dir.filePath(QStringLiteral("book%1").arg(++m_books));
        orThrow(createContactBook(stem));
        return stem + QStringLiteral(".mdb");
    }

private slots:
    void sender_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("contact"); // FName|MI|LName|City|Email
        QTest::newRow("name and angle address")
            << "From: Ann Smith <ann@example.com>\nSubject: hi\n\nbody\n"_ba
            << u"Ann||Smith| |ann@example.com"_s;
        // The comma puts the last name first: "Smith" before it, "Ann B." after it. The initial is
        // stored without its full stop.
        QTest::newRow("last name first, in quotes, with an initial")
            << "From: \"Smith, Ann B.\" <ann@example.com>\n\n"_ba
            << u"Ann|B|Smith| |ann@example.com"_s;
        QTest::newRow("initial in the middle") << "From: John Q. Public <jqp@example.com>\n\n"_ba
                                               << u"John|Q|Public| |jqp@example.com"_s;
        // "Marie" is more than a letter, so it stays with the first name and the initial is empty,
        // unlike "Q." in the row above.
        QTest::newRow("two first names") << "From: Ann Marie Smith <am@example.com>\n\n"_ba
                                         << u"Ann Marie||Smith| |am@example.com"_s;
        // Blanks between neighbouring encoded words are dropped, which joins the first two into
        // "Jürgen". The blank before "Müller" must therefore come from inside the third word.
        QTest::newRow("encoded words, Q and B, joined")
            << "From: =?UTF-8?Q?J=C3=BC?=  =?utf-8?q?rgen?= =?utf-8?b?IE3DvGxsZXI=?= <j@example.de>\n\n"_ba
            << u"Jürgen||Müller| |j@example.de"_s;
        QTest::newRow("encoded word in another character set")
            << "From: =?ISO-8859-1?Q?Andr=E9?= Dupont <andre@example.fr>\n\n"_ba
            << u"André||Dupont| |andre@example.fr"_s;
        // In a Q-encoded word the underscore stands for a blank, and here it is what separates
        // first and last name.
        QTest::newRow("encoded word inside quotes, as some programs write it")
            << "From: \"=?utf-8?q?Ren=C3=A9e_Roy?=\" <renee@example.ca>\n\n"_ba
            << u"Renée||Roy| |renee@example.ca"_s;
        QTest::newRow("8-bit UTF-8")
            << "From: Zoë Ärger <zoe@example.at>\n\n"_ba << u"Zoë||Ärger| |zoe@example.at"_s;
        // The byte E9 followed by a blank is not valid UTF-8, so the text has to be read as
        // Latin-1. That blank also ends the \x escape, which would otherwise take in any hex
        // digits that follow.
        QTest::newRow("8-bit Latin-1") << "From: Andr\xE9 Dupont <andre@example.fr>\n\n"_ba
                                       << u"André||Dupont| |andre@example.fr"_s;
        QTest::newRow("old style: the name in a comment")
            << "From: ann@example.com (Ann Smith)\n\n"_ba << u"Ann||Smith| |ann@example.com"_s;
        // The first name is expected to be one blank here, not empty; the row with one word
        // expects the same.
        QTest::newRow("address alone: its local part is the last name")
            << "From: billing@example.com\n\n"_ba << u" ||billing| |billing@example.com"_s;
        QTest::newRow("one word") << "From: Amazon <shop@amazon.example>\n\n"_ba
                                  << u" ||Amazon| |shop@amazon.example"_s;
        // The field name is in capitals and its value starts on a continuation line. Sender and
        // Reply-To come earlier with other addresses, which must not be taken.
        QTest::newRow("folded, CRLF, a blank before the colon, after other fields")
            << "Sender: list@example.org\r\nReply-To: other@example.org\r\nFROM :\r\n \"Ann "
               "Smith\"\r\n\t<ann@example.com>\r\n\r\nbody\r\n"_ba
            << u"Ann||Smith| |ann@example.com"_s;
        QTest::newRow("an mbox envelope line first")
            << "From ann@example.com Mon Jan  4 10:00:00 2027\nFrom: Ann Smith "
               "<ann@example.com>\n\n"_ba
            << u"Ann||Smith| |ann@example.com"_s;
        // The quoted comma does not end the first address, but it still splits the name as in
        // "Smith, Ann": last name "Ann", first name "the first". Bob is not added.
        QTest::newRow("the first of several, a comma in a quoted name")
            << "From: \"Ann, the first\" <a@example.com>, Bob <b@example.com>\n\n"_ba
            << u"the first||Ann| |a@example.com"_s;
        QTest::newRow("a group") << "From: Team: Ann Smith <ann@team.example>;\n\n"_ba
                                 << u"Ann||Smith| |ann@team.example"_s;
        QTest::newRow("an obsolete route")
            << "From: Ann Smith <@relay.example:ann@example.com>\n\n"_ba
            << u"Ann||Smith| |ann@example.com"_s;
        // Both names are cut to 20 characters: "Maximiliana Bartholo" is 11 + 1 + 8, and
        // "Wolkenstein-Rodenegg" likewise.
        QTest::newRow("a name longer than its field is cut")
            << "From: Maximiliana Bartholomäa Wolkenstein-Rodeneggerin <m@example.com>\n\n"_ba
            << u"Maximiliana Bartholo||Wolkenstein-Rodenegg| |m@example.com"_s;
        QTest::newRow("header only, no body")
            << "From: Ann Smith <ann@example.com>"_ba << u"Ann||Smith| |ann@example.com"_s;
    }
    void sender()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, contact);
        const QString book = newBook();
        const ToolRun r = runKinfileTool(
            {QStringLiteral("--book"), book, QStringLiteral("add-address")}, message);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("added")), qPrintable(r.err));
        // Compares the whole book, so a second contact added by mistake fails as well.
        QCOMPARE(people(book), QStringList{contact});
    }

    void alreadyThere()
    {
        const QString book = newBook();
        const QByteArray first = "From: Jürgen Müller <juergen@example.de>\n\n";
        QCOMPARE(
            runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("add-address")}, first)
                .exitCode,
            0);
        // The address again, in other letters and under another name: nothing is added.
        const ToolRun again =
            runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("add-address")},
                           "From: J. Mueller <JUERGEN@Example.DE>\n\n");
        QCOMPARE(again.exitCode, 1);
        // The name in brackets is the one stored in the book, not the "J. Mueller" of this
        // message.
        QVERIFY2(again.err.contains(QStringLiteral("in the book already (Jürgen Müller)")),
                 qPrintable(again.err));
        QCOMPARE(people(book).size(), 1);

        // Another address under the same name: a second contact, the city numbered.
        QCOMPARE(runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("add-address")},
                                "From: Jürgen Müller <jm@example.org>\n\n")
                     .exitCode,
                 0);
        // The parentheses around the list are needed: the preprocessor does not see braces as
        // grouping and would split the macro's arguments at the comma.
        QCOMPARE(people(book), (QStringList{u"Jürgen||Müller| |juergen@example.de"_s,
                                            u"Jürgen||Müller|2|jm@example.org"_s}));
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QString>("why");
        QTest::newRow("nothing") << QByteArray() << u"no mail message"_s;
        // The From: here follows the blank line that ends the header, so it is body text and must
        // not count.
        QTest::newRow("no From") << "Subject: hi\n\nFrom: body@example.com\n"_ba
                                 << u"no From: line"_s;
        QTest::newRow("a name and no address") << "From: Ann Smith\n\n"_ba << u"not one"_s;
        QTest::newRow("an empty From") << "From: \n\n"_ba << u"names no address"_s;
        // The address has 48 characters. Unlike a long name it is refused, not cut: a shortened
        // address would be a different one.
        QTest::newRow("too long for the book")
            << "From: A <a-very-long-local-part-of-an-address@example.com>\n\n"_ba
            << u"longer than the 40 characters"_s;
        // The From: line is complete and comes first, yet the message is refused, since 300 KB of
        // junk takes the header over the limit.
        QTest::newRow("a header too large") << QByteArray("From: Ann <ann@example.com>\nX-Junk: ") +
                                                   QByteArray(300 * 1024, 'x') + "\n\n"_ba
                                            << u"larger than 256 KB"_s;
    }
    void refused()
    {
        QFETCH(QByteArray, message);
        QFETCH(QString, why);
        const QString book = newBook();
        const ToolRun r = runKinfileTool(
            {QStringLiteral("--book"), book, QStringLiteral("add-address")}, message);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(why), qPrintable(r.err));
        // A refusal must leave the book as it was, without a half-filled contact.
        QVERIFY(people(book).isEmpty());
    }

    void newBookIsPrivate()
    {
        // Not from newBook(): the file must not exist yet, so that the tool creates it.
        const QString book = m_dir.filePath(QStringLiteral("new.mdb"));
        // Under this mask a file created with the usual 0666 would end up as 0644, readable by
        // others, so 0600 below has to come from the tool. The mask belongs to the whole process
        // and is put back right after the run.
        const mode_t old = ::umask(022);
        const ToolRun r =
            runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("add-address")},
                           "From: Ann Smith <ann@example.com>\n\n");
        ::umask(old);
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.err.contains(QStringLiteral("created a new contact book")), qPrintable(r.err));
        struct stat st = {};
        QCOMPARE(::stat(QFile::encodeName(book).constData(), &st), 0);
        // st_mode also carries the file type, which the mask 0777 takes off.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));
        QCOMPARE(people(book), QStringList{u"Ann||Smith| |ann@example.com"_s});
    }
};

QTEST_GUILESS_MAIN(TestAddAddress)
#include "tst_addaddress.moc"
