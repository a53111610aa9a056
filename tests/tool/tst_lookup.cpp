// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool's lookups as a user and a mail client run them: find, show and query on a small
// book whose names need the book's letter case rule, against the contact window's own Find.

#include "store/ContactFields.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;
using namespace Qt::StringLiterals;

namespace {

// FName, MI, LName, Address, City, State, Zip, Email, AC, DPhone, VPhone, Comments. The book
// orders them Ärger, Karlsson, O'Brien, Smith, Smithers, Star*.
QList<ContactFields> fixture()
{
    // The rows stand here in another order than the book's, so an expected list in book order also
    // proves the sorting. Smithers has neither an address nor a phone number, which the Null cases
    // of find and query use. Star* carries a literal asterisk, a tab inside the city and blanks
    // around the address.
    return {
        contact({"Ann", "B", "Smith", "1 Main St", "Rome", "NY", "13440", "ann@example.com", "315",
                 "555-9999", "555-1234", "line one\nline two"}),
        contact({"Annette", nullptr, "Smithers", nullptr, "Leeds", nullptr, nullptr, nullptr, "113",
                 nullptr, nullptr, nullptr}),
        contact({"Pat", nullptr, "O'Brien", nullptr, "Cork", nullptr, nullptr, "pat@ob.ie", "353",
                 nullptr, nullptr, nullptr}),
        contact({"Zoë", nullptr, "Star*", nullptr, "Wien\tAT", nullptr, nullptr, " zoe@star.at ",
                 "431", nullptr, nullptr, nullptr}),
        contact({"Öle", nullptr, "Ärger", nullptr, "Köln", nullptr, nullptr, "oele@example.org",
                 "221", nullptr, nullptr, nullptr}),
        // The Kelvin sign, which folds to an ASCII k.
        contact({"Karl", nullptr, "\u212Aarlsson", nullptr, "Lund", nullptr, nullptr,
                 "karl@example.se", "46", nullptr, nullptr, nullptr}),
    };
}

// The sign looks like a plain K on screen, but QString compares code units. An expected "Karlsson"
// typed with an ASCII K would not equal what the tool prints, so the expected lists take the name
// from here.
const QString Kelvin = QString::fromUtf8("\u212Aarlsson");

// Turns the tool's output into one entry a line. "a\nb\n" splits into "a", "b" and an empty last
// part, which is dropped; empty output splits into one empty part and so becomes an empty list. An
// empty line in the middle stays and makes a comparison fail.
QStringList outputLines(const QByteArray& out)
{
    QStringList lines = QString::fromUtf8(out).split(u'\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The slots share one book, filled once in initTestCase, and afterwards just read it. A test that
// needs a damaged or absent book uses a path of its own, so the order of the slots does not
// matter.
class TestLookup : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_book;

private slots:
    // Qt Test runs this slot before the others, so m_book is set and filled by the time a data row
    // uses it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_book = m_dir.filePath(QStringLiteral("book.mdb"));
        // The path is given without its ending here, while the book is then opened as book.mdb,
        // the name m_book holds.
        orThrow(createContactBook(m_dir.filePath(QStringLiteral("book"))));
        addContacts(m_book, fixture());
    }

    // Each row gives what follows "find --format={LName}" on the command line and the last names
    // expected, in book order. An empty list also means exit status 1.
    void find_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("lastNames");
        const QStringList none;
        QTest::newRow("any field, book order")
            << QStringList{QStringLiteral("smith")} << QStringList{u"Smith"_s, u"Smithers"_s};
        QTest::newRow("letter case beyond ASCII")
            << QStringList{QStringLiteral("ÄR")} << QStringList{u"Ärger"_s};
        // The text is matched from the start of a field. Ärger comes by the last name with its
        // accent ignored, Smith by Ann and Smithers by Annette. Pat and Karl hold an "a" as well,
        // but not at the start, so they are not expected.
        QTest::newRow("accents are ignored as in Find")
            << QStringList{QStringLiteral("a")}
            << QStringList{u"Ärger"_s, u"Smith"_s, u"Smithers"_s};
        QTest::newRow("apostrophe")
            << QStringList{QStringLiteral("o'b")} << QStringList{u"O'Brien"_s};
        // The star stands for "mit" here, and what follows the h is free: Smith and Smithers fit,
        // while Star* has no h after its S.
        QTest::newRow("the Find's patterns")
            << QStringList{QStringLiteral("S*h")} << QStringList{u"Smith"_s, u"Smithers"_s};
        QTest::newRow("a phone number")
            << QStringList{QStringLiteral("555-1")} << QStringList{u"Smith"_s};
        QTest::newRow("empty text: every contact")
            << QStringList{QString()}
            << QStringList{u"Ärger"_s, Kelvin, u"O'Brien"_s, u"Smith"_s, u"Smithers"_s, u"Star*"_s};
        // The field is written "city" though the book calls it City. Köln begins with k once case
        // is ignored; Cork merely ends with it, and Karlsson's own city is Lund.
        QTest::newRow("--field by the book's name")
            << QStringList{QStringLiteral("k"), QStringLiteral("--field"), QStringLiteral("city")}
            << QStringList{u"Ärger"_s};
        // Empty text fits any value but not a missing one: Smithers, whose Email is Null, drops
        // out of the six. The row also tries the option and its value joined by an equals sign.
        QTest::newRow("--field: a Null matches nothing")
            << QStringList{QString(), QStringLiteral("--field=Email")}
            << QStringList{u"Ärger"_s, Kelvin, u"O'Brien"_s, u"Smith"_s, u"Star*"_s};
        // Smith's 555-9999 is in DPhone and 555-1234 in VPhone. The same text under the two
        // captions must therefore find nothing here and Smith in the next row, which would turn
        // around if the captions were swapped.
        QTest::newRow("Voice Phone is the voice number")
            << QStringList{QStringLiteral("555-9"), QStringLiteral("--field"),
                           QStringLiteral("Voice Phone")}
            << none;
        QTest::newRow("Data/Fax Phone is the data number")
            << QStringList{QStringLiteral("555-9"), QStringLiteral("--field"),
                           QStringLiteral("Data/Fax Phone")}
            << QStringList{u"Smith"_s};
        QTest::newRow("nothing") << QStringList{QStringLiteral("zz")} << none;
    }
    void find()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, lastNames);
        // The row's arguments come last, so its text and its --field follow the fixed --format.
        // The format prints one last name a line, which outputLines turns into a list that can be
        // compared in order.
        const ToolRun r =
            runKinfileTool(QStringList{QStringLiteral("--book"), m_book, QStringLiteral("find"),
                                       QStringLiteral("--format={LName}")} +
                           arguments);
        QCOMPARE(outputLines(r.out), lastNames);
        // Finding nothing is status 1, apart from the 2 that failures() expects for a command that
        // could not be carried out.
        QCOMPARE(r.exitCode, lastNames.isEmpty() ? 1 : 0);
    }

    // With --field, find lists what the contact window's Find and Find Next step through.
    void findIsTheWindowsFind_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::newRow("key field") << u"LName"_s << u"sm"_s;
        QTest::newRow("key field, beyond ASCII") << u"LName"_s << u"ä"_s;
        QTest::newRow("first name") << u"FName"_s << u"ann"_s;
        // Empty text gives the criterion Email Like '*', which has to pass over the contact whose
        // Email is Null in both searches.
        QTest::newRow("outside the key") << u"Email"_s << u""_s;
        QTest::newRow("apostrophe") << u"LName"_s << u"O'"_s;
        // The question mark stands for one character, so "?o" fits Rome and Cork.
        QTest::newRow("pattern") << u"City"_s << u"?o"_s;
    }
    // Runs one search twice, first through a RecordSet stepped with findFirst and findNext and
    // then through the tool, and compares the last names in order. Agreement covers both which
    // contacts match and the order in which they come.
    void findIsTheWindowsFind()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QStringList window;
        {
            // The block closes the book before the tool opens it. The record set is declared after
            // the database it was opened on, so it is destroyed first.
            auto db = orThrow(Database::open(m_book));
            const std::unique_ptr<RecordSet> rsOpened =
                orThrow(RecordSet::open(*db, QStringLiteral("Person")));
            RecordSet& rs = *rsOpened;
            QString quoted = text;
            // Inside the criterion's quotes an apostrophe is written twice: O' becomes LName Like
            // 'O''*'. Left single, it would end the text early.
            quoted.replace(u'\'', QStringLiteral("''"));
            // Both values go into one arg call, which replaces the places in a single pass, so a
            // percent sign with a digit in the text would not be taken for a place.
            const QString criterion = QStringLiteral("%1 Like '%2*'").arg(field, quoted);
            orThrow(rs.findFirst(criterion));
            // findNext goes on from the row last found, and noMatch turns true once none is left,
            // which ends the loop.
            while (!rs.noMatch()) {
                window.append(rs.values().at(PersonColumn::LName).toString());
                orThrow(rs.findNext(criterion));
            }
        }
        // Two empty lists would agree without proving anything.
        QVERIFY(!window.isEmpty());
        const ToolRun r = runKinfileTool({QStringLiteral("--book"), m_book, QStringLiteral("find"),
                                          text, QStringLiteral("--field"), field,
                                          QStringLiteral("--format"), QStringLiteral("{LName}")});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(outputLines(r.out), window);
    }

    void findFormat()
    {
        // The doubled backslashes of the source reach the tool as single ones. It turns \t into a
        // tab, \{ and {{ into an open brace and }} into a closing one, so "\{x}} {{" prints "{x}
        // {". The name {email} is found in lower case too, and the blanks around the address are
        // kept.
        const ToolRun r = runKinfileTool({QStringLiteral("--book"), m_book, QStringLiteral("find"),
                                          QStringLiteral("zo"), QStringLiteral("--format"),
                                          QStringLiteral("{Name} <{email}>\\t{City} \\{x}} {{")});
        QCOMPARE(r.exitCode, 0);
        // The tab inside the city is a blank: one contact, one line, the columns as asked.
        QCOMPARE(QString::fromUtf8(r.out),
                 QStringLiteral("Zoë Star* < zoe@star.at >\tWien AT {x} {\n"));
        // The text is held against one field at a time, not against the joined name: "Ann" and "B"
        // stand in two fields, so "Ann B" finds nothing. query does match across the names, as its
        // row "b smi" shows.
        const ToolRun plain = runKinfileTool(
            {QStringLiteral("--book"), m_book, QStringLiteral("find"), QStringLiteral("Ann B")});
        QCOMPARE(QString::fromUtf8(plain.out), QString());
        // Without --format a line holds the name, address, area code, voice number and city with
        // tabs between them.
        const ToolRun byDefault = runKinfileTool(
            {QStringLiteral("--book"), m_book, QStringLiteral("find"), QStringLiteral("ann@")});
        QCOMPARE(QString::fromUtf8(byDefault.out),
                 QStringLiteral("Ann B Smith\tann@example.com\t315\t555-1234\tRome\n"));
    }

    // With two matches the first in book order is shown on standard output and the count goes to
    // standard error, so the output stays one contact. The values start at column 14, and a second
    // line of Comments is indented to the same place.
    void show()
    {
        const ToolRun r = runKinfileTool(
            {QStringLiteral("--book"), m_book, QStringLiteral("show"), QStringLiteral("smi")});
        QCOMPARE(r.exitCode, 0);
        // The slots' order and captions: the voice number before the data number.
        QCOMPARE(QString::fromUtf8(r.out), QStringLiteral("First Name   Ann\n"
                                                          "M.I          B\n"
                                                          "Last Name    Smith\n"
                                                          "Address      1 Main St\n"
                                                          "City         Rome\n"
                                                          "State        NY\n"
                                                          "Zip          13440\n"
                                                          "E-mail       ann@example.com\n"
                                                          "Area Code    315\n"
                                                          "Voice Phone  555-1234\n"
                                                          "Data Phone   555-9999\n"
                                                          "Comments     line one\n"
                                                          "             line two\n"));
        QVERIFY2(r.err.contains(QStringLiteral("2 contacts match")), qPrintable(r.err));

        // Without a text, show takes the first contact of the book and has no count to report. The
        // missing middle initial leaves its caption without trailing blanks.
        const ToolRun first =
            runKinfileTool({QStringLiteral("--book"), m_book, QStringLiteral("show")});
        QCOMPARE(first.exitCode, 0);
        QVERIFY(first.out.startsWith("First Name   Öle\nM.I\nLast Name    Ärger\n"));
        QVERIFY(first.err.isEmpty());
    }

    // The expected lines leave out the status line that comes first. Each one is address, name and
    // city with tabs between them.
    void query_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // query matches inside a name, where find starts at the beginning of a field. Smithers
        // holds "mit" too but has no address to offer.
        QTest::newRow("part of a last name")
            << u"mit"_s << QStringList{u"ann@example.com\tAnn B Smith\tRome"_s};
        QTest::newRow("part of the address, any letter case")
            << u"EXAMPLE.ORG"_s << QStringList{u"oele@example.org\tÖle Ärger\tKöln"_s};
        QTest::newRow("letter case beyond ASCII")
            << u"ÄRG"_s << QStringList{u"oele@example.org\tÖle Ärger\tKöln"_s};
        QTest::newRow("across first and last name")
            << u"b smi"_s << QStringList{u"ann@example.com\tAnn B Smith\tRome"_s};
        // The star is plain text for query. The row also shows the address trimmed of its blanks
        // and the city's tab turned into a blank, which keeps the line at three columns.
        QTest::newRow("a pattern character is itself")
            << u"r*"_s << QStringList{u"zoe@star.at\tZoë Star*\tWien AT"_s};
        QTest::newRow("apostrophe") << u"o'b"_s << QStringList{u"pat@ob.ie\tPat O'Brien\tCork"_s};
        QTest::newRow("every contact with an address")
            << u""_s
            << QStringList{u"oele@example.org\tÖle Ärger\tKöln"_s,
                           u"karl@example.se\tKarl "_s + Kelvin + u"\tLund"_s,
                           u"pat@ob.ie\tPat O'Brien\tCork"_s,
                           u"ann@example.com\tAnn B Smith\tRome"_s,
                           u"zoe@star.at\tZoë Star*\tWien AT"_s};
        // Neither "Karl " nor "karl@" holds "karls", so the match can come only from the last
        // name, whose first letter is the Kelvin sign.
        QTest::newRow("an ASCII text, a letter that folds to it")
            << u"KARLS"_s << QStringList{u"karl@example.se\tKarl "_s + Kelvin + u"\tLund"_s};
        // Smithers is in the book, but without an address the contact is no answer to a mail
        // client.
        QTest::newRow("nothing") << u"smithers"_s << QStringList{};
    }
    void query()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        const ToolRun r =
            runKinfileTool({QStringLiteral("--book"), m_book, QStringLiteral("query"), text});
        QStringList out = outputLines(r.out);
        // takeFirst needs an entry. The status line is printed even when nothing matches, so an
        // empty list here is a failure.
        QVERIFY(!out.isEmpty());
        const QString first = out.takeFirst();
        QCOMPARE(out, lines);
        if (lines.isEmpty()) {
            QCOMPARE(r.exitCode, 1);
            QCOMPARE(first, QStringLiteral("Kinfile: no contact matches \"%1\"").arg(text));
        } else {
            QCOMPARE(r.exitCode, 0);
            // "Kinfile: 1 contact" is also the start of "1 contacts", so this checks the number
            // and leaves the ending of the word free.
            QVERIFY2(first.startsWith(QStringLiteral("Kinfile: %1 contact").arg(lines.size())),
                     qPrintable(first));
        }
        // aerc reads addresses from the first line on.
        const ToolRun bare =
            runKinfileTool({QStringLiteral("--book"), m_book, QStringLiteral("query"),
                            QStringLiteral("--no-first-line"), text});
        // Without the status line the output is exactly the contacts, and nothing at all when none
        // match.
        QCOMPARE(outputLines(bare.out), lines);
    }

    // Each message is a part of what the tool writes to standard error, chosen so that it names
    // the word at fault.
    void failures_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such field")
            << QStringList{u"find"_s, u"x"_s, u"--field"_s, u"Phone"_s} << u"no field Phone"_s;
        QTest::newRow("a format's unknown name")
            << QStringList{u"find"_s, u"x"_s, u"--format"_s, u"{Nick}"_s} << u"{Nick}"_s;
        QTest::newRow("a format's open brace")
            << QStringList{u"find"_s, u"x"_s, u"--format"_s, u"{Name"_s} << u"without its }"_s;
        QTest::newRow("find without text") << QStringList{u"find"_s} << u"find needs one TEXT"_s;
        QTest::newRow("unknown option")
            << QStringList{u"query"_s, u"--all"_s, u"x"_s} << u"--all"_s;
        QTest::newRow("--field without its name")
            << QStringList{u"find"_s, u"x"_s, u"--field"_s} << u"--field needs a value"_s;
    }
    void failures()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const ToolRun r = runKinfileTool(QStringList{QStringLiteral("--book"), m_book} + arguments);
        QCOMPARE(r.exitCode, 2);
        // Standard output stays empty on an error, so a program reading it cannot take the message
        // for a contact.
        QVERIFY(r.out.isEmpty());
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
    }

    // A book without its table of contacts is named with the store's plain words, whichever
    // command reads it.
    void aBookWithoutContactsIsNamed()
    {
        const QString path = m_dir.filePath(QStringLiteral("nocontacts"));
        orThrow(createContactBook(path));
        // The database object is a temporary that closes at the end of this statement, before the
        // tool opens the same file.
        orThrow(Database::open(path + QStringLiteral(".mdb")))
            ->execute(QStringLiteral("DROP TABLE Person"));
        for (const char* command : {"find", "show", "query"}) {
            const ToolRun r = runKinfileTool({QStringLiteral("--book"), path + u".mdb"_s,
                                              QLatin1String(command), QStringLiteral("a")});
            // The message must name the book by its path with the platform's separators, as
            // toNativeSeparators writes it here.
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.contains(plainErrorText(StoreErrorNumber::TableNotFound,
                                                   QDir::toNativeSeparators(path + u".mdb"_s))),
                     qPrintable(r.err));
        }
    }

    void missingBookIsNotMade()
    {
        const QString missing = m_dir.filePath(QStringLiteral("missing.mdb"));
        for (const char* command : {"find", "show", "query"}) {
            const ToolRun r = runKinfileTool(
                {QStringLiteral("--book"), missing, QLatin1String(command), QStringLiteral("a")});
            QCOMPARE(r.exitCode, 2);
            QVERIFY2(r.err.contains(QStringLiteral("there is no contact book")), qPrintable(r.err));
        }
        // Checked after the three commands have run: import makes a book that is not there, but a
        // lookup must leave the path empty.
        QVERIFY(!QFile::exists(missing));
    }
};

QTEST_GUILESS_MAIN(TestLookup)
#include "tst_lookup.moc"
