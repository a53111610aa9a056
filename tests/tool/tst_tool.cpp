// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool as a user runs it: imports from files other programs wrote, exports that
// other programs read, exit statuses and messages, and a book left as it was by a failed or
// interrupted import.

#include "exchange/ContactExchange.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardWriter.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "support/BookFiles.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/Utf8.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTest>
#include <QThread>

#include <sqlite3.h>

#include <csignal>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Makes contacts comparable as text, a row each, so that a failed comparison prints both sides.
// Texts are quoted and Null is bare: the row "Ann"|Null|"" keeps a missing value, an empty one and
// a blank apart.
QString describe(const QList<ContactFields>& list)
{
    QStringList rows;
    for (const ContactFields& c : list) {
        QStringList parts;
        for (const FieldValue& v : c.values)
            parts.append(v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("Null"));
        rows.append(parts.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char('\n'));
}

// QFINDTESTDATA looks for the file from the test's source folder, so the result does not depend on
// the folder the test is started in.
QString corpus(const char* name)
{
    return QFINDTESTDATA(QStringLiteral("../exchange/corpus/") + QLatin1StringView(name));
}

// A file that cannot be written fails the test here, with its cause, and not just later in a
// message from the tool.
void write(const QString& path, const QByteArray& bytes)
{
    QVERIFY(writeFileBytes(path, bytes));
}

// Contacts whose texts test every rule of both formats.
QList<ContactFields> hardContacts()
{
    // 30,000 times ü is 60,000 bytes in UTF-8, a value far longer than a line of either format,
    // with a line break and a character outside the basic plane after it.
    ContactFields longOne = contact({"Long", nullptr, "Comments", nullptr, "C", nullptr, nullptr,
                                     nullptr, " ", nullptr, nullptr, nullptr});
    longOne[Field::Comments] = QString(30000, QChar(u'ü')) + QStringLiteral("\n🙂 end");
    // U+FEFF at the start of a field is text like any other, in both formats.
    ContactFields marked = contact({"Ann", nullptr, "Lee", "1 Rd", "X", nullptr, nullptr, nullptr,
                                    " ", nullptr, nullptr, "note"});
    // The four fields are given a text just above, which the dereference needs: a Null has no
    // value to put the mark before.
    for (const Field f : {Field::FName, Field::LName, Field::Address, Field::Comments})
        marked[f] = QChar(0xFEFF) + *marked[f];
    // Eight contacts, the number roundTrip expects in the export's message. One row is blanks and
    // one is empty texts beside Nulls elsewhere, so a format that mixes up the three is found out.
    // The row with 5551234 and 555 1234 asks that phone numbers come back as they were typed.
    return {
        contact({"John", "Q", "Public", "12 Main St", "Toronto", "ON", "M5V 2T6",
                 "john@example.com", "905", "555-9876", "555-1234", "Likes tea."}),
        contact({"Jo, \"Jr\"", "R", "O'Neil; Smith", "1\\2 Rd: back", "St. John's", "NL", "A1B 2C3",
                 "a,b;c@x.y", "709", nullptr, "555-0000",
                 "Quotes \" commas , semicolons ; colons : backslashes \\ tabs \t and\nline\n"
                 "breaks\r\nand a carriage return"}),
        contact({"太郎", "ж", "山田", "東京都千代田区", "東京", nullptr, nullptr, "taro@例え.jp",
                 " ", nullptr, nullptr, "😀 emoji 👍🏽 Ελληνικά العربية"}),
        contact({" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "}),
        contact({"", "", "Empty", "", "", "", "", "", "", "", "", ""}),
        contact({"A", nullptr, "B", nullptr, "C", nullptr, nullptr, nullptr, "905", "5551234",
                 "555 1234", nullptr}),
        longOne,
        marked,
    };
}

} // namespace

// Each test makes its own temporary folder and book, so the tests share no state and can run alone
// or in any order. Most of them start the tool as a process and then read the book directly,
// checking what was stored as well as what was said.
class TestTool final : public QObject
{
    Q_OBJECT

private slots:
    void importsWhatOtherProgramsWrite();
    void foreignCsvColumns();
    void realFilesOfOtherPrograms();
    void utf16Files_data();
    void utf16Files();
    void progressRunsThroughEveryFile();
    void exitStatus_data();
    void exitStatus();
    void usageErrorsAreOneLine();
    void twoPeopleOneKey();
    void updateReplacesTheSameKey();
    void aKnownUidFindsItsContact_data();
    void aKnownUidFindsItsContact();
    void anEscapedUidIsOneUid();
    void anExportFindsItsContact_data();
    void anExportFindsItsContact();
    void roundTrip_data();
    void roundTrip();
    void vobjectReadsOurCards();
    void vobjectCardsImport();
    void interruptedImportLeavesTheBook_data();
    void interruptedImportLeavesTheBook();
    void defaultBookBesideTheProgram();
};

void TestTool::importsWhatOtherProgramsWrite()
{
    TempProgramDir dir;
    // Nothing makes this book beforehand: import has to, and says so on standard error.
    const QString book = dir.file(QStringLiteral("book.mdb"));
    // The four files go in as one run, so the summary counts them together.
    const ToolRun r = runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"),
                                      corpus("phone-21.vcf"), corpus("grouped-30.vcf"),
                                      corpus("v40.vcf"), corpus("latin1-21.vcf")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("created a new contact book")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Imported: 5 added, 0 updated, 0 skipped; 3 photos")),
             qPrintable(r.err));
    // The rows come back in the book's order and not in that of the files, which is why a last
    // name can be expected at a fixed place.
    const QList<ContactFields> rows = contactsInBook(book);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0].text(Field::LName), QStringLiteral("Appleseed"));
    QCOMPARE(rows[2].text(Field::LName), QStringLiteral("Müller"));
    QCOMPARE(rows[3].text(Field::LName), QStringLiteral("Peña"));
}

void TestTool::foreignCsvColumns()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    const QString outlook = dir.file(QStringLiteral("outlook.csv"));
    // The byte order mark is a literal of its own because a hex escape takes as many hex digits as
    // follow: joined to "First", \xBF would swallow the F. The row has more than the book has
    // fields for, with a quoted comma, doubled quotes and a line break inside Notes.
    write(outlook,
          "\xEF\xBB\xBF"
          "First Name,Middle Name,Last Name,Title,Suffix,E-mail Address,E-mail 2 Address,"
          "Business Phone,Home Phone,Mobile Phone,Business Fax,Home Street,Home City,Home State,"
          "Home Postal Code,Home Country/Region,Company,Job Title,Birthday,Notes,Gender\r\n"
          "Ann,Marie,Lee,Dr.,,ann@example.com,ann2@example.com,(905) 555-0101,905-555-0102,,"
          "(905) 555-0103,\"12 King St, Apt 3\",Hamilton,ON,L8P 4R5,Canada,Acme,Engineer,"
          "1980-05-06,\"Likes \"\"jazz\"\"\nand tea\",Unspecified\r\n");
    const QString google = dir.file(QStringLiteral("google.csv"));
    // The address comes twice here, once formatted with a line break and once in parts; the parts
    // fill the fields and the formatted one leaves no trace in Comments. The mobile number +1 416
    // 555 0144 is split into area code 416 and voice number 555-0144, and the fax becomes the data
    // number.
    write(google,
          "Name,Given Name,Additional Name,Family Name,Nickname,E-mail 1 - Type,E-mail 1 - Value,"
          "Phone 1 - Type,Phone 1 - Value,Phone 2 - Type,Phone 2 - Value,Address 1 - Type,"
          "Address 1 - Formatted,Address 1 - Street,Address 1 - City,Address 1 - Region,"
          "Address 1 - Postal Code,Address 1 - Country,Group Membership\n"
          "Bo Ek,Bo,,Ek,Bobby,* Work,bo@work.example,Mobile,+1 416 555 0144,Work Fax,"
          "416-555-0145,Home,\"1 Elm\nToronto\",1 Elm,Toronto,ON,M4M 1A1,Canada,* myContacts\n");
    const ToolRun r =
        runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"), outlook, google});
    QCOMPARE(r.exitCode, 0);
    // Twelve labelled lines below, in Comments alone: a CSV row keeps no card.
    QVERIFY2(r.err.contains(QStringLiteral("2 added, 0 updated, 0 skipped; 12 values kept only "
                                           "in Comments; columns kept in Comments: Gender, "
                                           "Nickname, Group Membership.")),
             qPrintable(r.err));
    const QList<ContactFields> rows = contactsInBook(book);
    // Ek sorts before Lee although Ann's file was given first. The middle initial has room for M
    // alone, so "Marie" is kept whole in Comments. Ann's business number takes the voice field,
    // which leaves the home number to a labelled line.
    QCOMPARE(
        describe(rows),
        describe({contact({"Bo", nullptr, "Ek", "1 Elm", "Toronto", "ON", "M4M 1A1",
                           "bo@work.example", "416", "555-0145", "555-0144",
                           "Country: Canada\nNickname: Bobby\nGroup Membership: * myContacts"}),
                  contact({"Ann", "M", "Lee", "12 King St, Apt 3", "Hamilton", "ON", "L8P 4R5",
                           "ann@example.com", "905", "555-0103", "555-0101",
                           "Likes \"jazz\"\nand tea\nMiddle name: Marie\nName prefix: Dr.\n"
                           "Country: Canada\nE-mail: ann2@example.com\n"
                           "Phone (home): 905-555-0102\nOrganization: Acme\nTitle: Engineer\n"
                           "Birthday: 1980-05-06\nGender: Unspecified"})}));
}

// Files other programs' own tests use (corpus/others/SOURCES says whose): an Android phone's
// export with e-mail-only cards and quoted-printable names, Thunderbird's CSV, and
// LinkedIn's connections with its notes before the header.
void TestTool::realFilesOfOtherPrograms()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    const QString linkedIn = dir.file(QStringLiteral("Connections.csv"));
    write(linkedIn, "Notes:\n\"When exporting your connection data, you may notice that some of "
                    "the email addresses are missing.\"\n\nFirst Name,Last Name,URL,Email "
                    "Address,Company,Position,Connected On\nFay,Zed,https://www.linkedin.com/in/"
                    "fayzed,fay@example.com,Acme,Engineer,01 Jan 2024\n");
    const ToolRun r = runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"),
                                      corpus("others/ezvcard-android.vcf"),
                                      corpus("others/thunderbird-basic.csv"),
                                      corpus("others/thunderbird-semicolon.csv"), linkedIn});
    QCOMPARE(r.exitCode, 0);
    // The semicolon file holds the same two people as the other Thunderbird file.
    QVERIFY2(r.err.contains(QStringLiteral("Imported: 9 added, 0 updated, 0 skipped, 2 in the "
                                           "book already; 1 photos")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("Connections.csv: the lines before the header (line 4) "
                                           "were left out")),
             qPrintable(r.err));
    QStringList names;
    for (const ContactFields& c : contactsInBook(book))
        names.append(c.text(Field::LName) + QLatin1Char('/') + c.text(Field::Email));
    for (const char* expected :
         {"Doe/jane@doe.invalid", "Doe/john@doe.invalid",
          "john.doe@company.com/john.doe@company.com", "jane.doe@company.com/jane.doe@company.com",
          "Zed/fay@example.com", "ÑÑÑÑ/henry@company.com"})
        QVERIFY2(names.contains(QString::fromUtf8(expected)), qPrintable(names.join(u", ")));
}

// The texts are left open on purpose, the card after "NOTE:" and the CSV row after a quote.
// utf16Files appends the long note and then closes them.
void TestTool::utf16Files_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encoding"); // QStringConverter::Encoding
    QTest::addColumn<bool>("mark");

    const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Müller;Jürgen\r\n"
                                        "TEL;HOME:(905) 555-1234\r\nNOTE:");
    const QString csv = QStringLiteral("First Name,Last Name,Home Phone,Notes\r\n"
                                       "Jürgen,Müller,(905) 555-1234,\"");
    QTest::newRow("vCard, little endian") << card << int(QStringConverter::Utf16LE) << true;
    QTest::newRow("vCard, big endian") << card << int(QStringConverter::Utf16BE) << true;
    // Without a mark the encoding has to be recognised from the bytes alone.
    QTest::newRow("CSV, little endian, no mark") << csv << int(QStringConverter::Utf16LE) << false;
}

// Some programs export in UTF-16. The note is long enough to be read in several pieces, one
// of them ending inside a surrogate pair.
void TestTool::utf16Files()
{
    QFETCH(QString, text);
    QFETCH(int, encoding);
    QFETCH(bool, mark);

    // An emoji takes two UTF-16 units. One or two letters go first so that the pairs start at an
    // odd position of the text: 100 units before need "x" (101), and 101 need "xy" (103). A piece
    // that ends after an even number of the text's units then cuts a pair in two. The 40,000 pairs
    // come to 160,000 bytes.
    QString note = text.size() % 2 == 0 ? QStringLiteral("x") : QStringLiteral("xy");
    for (int i = 0; i < 40000; ++i)
        note += QStringLiteral("😀");
    const bool isCard = text.startsWith(u"BEGIN");
    // Ends the card or closes the CSV quote that the data row left open; without this the file
    // would count as damaged.
    text += note + (isCard ? QStringLiteral("\r\nEND:VCARD\r\n") : QStringLiteral("\"\r\n"));
    QStringEncoder encoder(QStringConverter::Encoding(encoding),
                           mark ? QStringConverter::Flag::WriteBom
                                : QStringConverter::Flag::Default);
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    // The same .txt name serves the card and the CSV rows, so the kind of file has to be told by
    // its content.
    const QString file = dir.file(QStringLiteral("outlook.txt"));
    write(file, encoder.encode(text));
    const ToolRun r =
        runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"), file});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("Imported: 1 added")), qPrintable(r.err));
    const QList<ContactFields> rows = contactsInBook(book);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text(Field::LName), QStringLiteral("Müller"));
    QCOMPARE(rows[0].text(Field::FName), QStringLiteral("Jürgen"));
    // "(905) 555-1234" is split into the area code, without its brackets, and the number.
    QCOMPARE(rows[0].text(Field::AC), QStringLiteral("905"));
    QCOMPARE(rows[0].text(Field::VPhone), QStringLiteral("555-1234"));
    QVERIFY(rows[0].text(Field::Comments) == note);
}

// The progress (and with it Cancel) is asked all through an import of several files, the
// second as often as the first.
void TestTool::progressRunsThroughEveryFile()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book"));
    // The import function is called directly here, since the callback cannot be seen from outside
    // the tool's process. It works on an open database, so the book has to be made first.
    orThrow(createContactBook(book));
    QStringList files;
    for (const char* name : {"a.vcf", "b.vcf"}) {
        // The last names run from a.vcf0 to b.vcf3999 and differ, so no card is taken for another
        // and the count must be 8000.
        QByteArray cards;
        for (int i = 0; i < 4000; ++i)
            cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + QByteArray(name) + QByteArray::number(i) +
                     ";Ann;;;\r\nNOTE:" + QByteArray(100, 'n') + "\r\nEND:VCARD\r\n";
        files.append(dir.file(QLatin1StringView(name)));
        write(files.back(), cards);
    }
    // Progress is counted in bytes over both files together, so a value above the first file's
    // size belongs to the second.
    const qint64 first = QFile(files[0]).size();
    const qint64 total = first + QFile(files[1]).size();
    QList<qint64> seen;
    auto db = orThrow(Database::open(book + QStringLiteral(".mdb")));
    // The callback's answer decides whether the import goes on. It is true only while the total
    // given is the size of both files, so a wrong total stops the import and shows in r.
    const Result<ImportSummary> r =
        importContacts(*db, files, ImportOptions{}, [&](qint64 done, qint64 all) {
            seen.append(done);
            return all == total;
        });
    QVERIFY2(r.ok(), qPrintable(r.errorText()));
    QCOMPARE(r->added, 8000);
    const auto inFirst =
        std::count_if(seen.begin(), seen.end(), [&](qint64 d) { return d <= first; });
    const auto inSecond =
        std::count_if(seen.begin(), seen.end(), [&](qint64 d) { return d > first; });
    // The files are of equal size, so the calls should be too. One call of difference is allowed,
    // as a call right at the border counts for the first file: ten there need at least nine in the
    // second.
    QVERIFY2(inFirst >= 2 && inSecond >= inFirst - 1,
             qPrintable(QStringLiteral("%1 calls in the first file, %2 in the second")
                            .arg(inFirst)
                            .arg(inSecond)));
}

// The rows cover the three statuses: 0 when each contact was added or found, 1 when something in a
// file was left out, and 2 when the file or the command could not be used. After a 2 the book
// still holds just the contact it had.
void TestTool::exitStatus_data()
{
    QTest::addColumn<QByteArray>("input"); // the file to import; empty: none given
    QTest::addColumn<QStringList>("extra");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("rowsAfter"); // the book holds one contact before

    const QByteArray smith = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann\r\nEND:VCARD\r\n";
    QTest::newRow("the same contact is counted, not added again")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Brown;Bob\r\nEND:VCARD\r\n\r\n" + smith)
        << QStringList() << 0 << "Imported: 1 added, 0 updated, 0 skipped, 1 in the book already."
        << 2;
    QTest::newRow("truncated card")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Brown;Bob\r\nEND:VCARD\r\nBEGIN:VCARD\r\n"
                      "N:Cut;Carl\r\n")
        << QStringList() << 1 << "line 5: Carl Cut: the card has no END (the file ends inside it)"
        << 2;
    QTest::newRow("card without a name")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:x@y.z\r\nEND:VCARD\r\n") << QStringList()
        << 1 << "line 1: the card has no name" << 1;
    QTest::newRow("a CSV quote that never closes")
        << QByteArray("First Name,Last Name,Notes\nAnn,Lee,\"an open note\nBo,Ek,ok\nCy,Ode,fine\n")
        << QStringList() << 1
        << "not imported: line 2: row 2: a quote opened on line 2 never closes; the rows after "
           "that line were read as if it closed there"
        << 3;
    // The length is given because the bytes hold a zero, where a plain C string would end.
    QTest::newRow("binary junk") << QByteArray("\x01\x02\xff\xfe junk\x00\x10", 12) << QStringList()
                                 << 2 << "in.vcf: neither a vCard nor a CSV file" << 1;
    QTest::newRow("a file that is not there")
        << QByteArray() << QStringList{QStringLiteral("missing.vcf")} << 2 << "cannot be read" << 1;
    QTest::newRow("no file") << QByteArray() << QStringList() << 2
                             << "import needs at least one file" << 1;
    QTest::newRow("unknown option") << QByteArray() << QStringList{QStringLiteral("--frobnicate")}
                                    << 2 << "unknown option --frobnicate" << 1;
}

void TestTool::exitStatus()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, extra);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(int, rowsAfter);

    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    orThrow(createContactBook(book));
    // The blank city and area code are how the book keeps a card that gives neither, so the card
    // for Ann Smith equals this contact field by field.
    addContacts(book, {contact({"Ann", nullptr, "Smith", nullptr, " ", nullptr, nullptr, nullptr,
                                " ", nullptr, nullptr, nullptr})});
    QStringList args{QStringLiteral("--book"), book, QStringLiteral("import")};
    // The input is named in.vcf even when it holds CSV rows or junk; the rows expect it to be read
    // by its content. Without input no file is written or passed, as the usage rows need.
    if (!input.isEmpty()) {
        write(dir.file(QStringLiteral("in.vcf")), input);
        args.append(dir.file(QStringLiteral("in.vcf")));
    }
    // A name ending in .vcf is placed in the temporary folder, where no such file exists, and
    // other words go through as options.
    for (const QString& e : extra)
        args.append(e.endsWith(u".vcf") ? dir.file(e) : e);
    const ToolRun r = runKinfileTool(args);
    QCOMPARE(r.exitCode, status);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    // Counting the rows afterwards shows that a refused file or command added nothing, which the
    // status alone would not.
    QCOMPARE(contactsInBook(book).size(), rowsAfter);
}

void TestTool::usageErrorsAreOneLine()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    const ToolRun version = runKinfileTool({QStringLiteral("--version")});
    QCOMPARE(version.exitCode, 0);
    QCOMPARE(version.out, QByteArray("kinfile-tool 1.5.0.1\n"));

    // The arguments are an unknown option, import without a file and an unknown command. One line
    // feed in total, the program's name in front and the hint at the end mean that no help text is
    // poured out after the error.
    for (const QStringList& args :
         {QStringList{QStringLiteral("--frobnicate")}, QStringList{QStringLiteral("import")},
          QStringList{QStringLiteral("frobnicate")}}) {
        const ToolRun r = runKinfileTool(QStringList{QStringLiteral("--book"), book} + args);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.count(QLatin1Char('\n')) == 1 && r.err.startsWith(u"kinfile-tool: ") &&
                     r.err.endsWith(u"; see kinfile-tool --help\n"),
                 qPrintable(r.err));
    }

    // A folder is named as one, not as an unknown error.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("cards")));
    const ToolRun folder = runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"),
                                           dir.file(QStringLiteral("cards"))});
    QCOMPARE(folder.exitCode, 2);
    QVERIFY2(folder.err.contains(QStringLiteral("cards: is a folder")), qPrintable(folder.err));
    QVERIFY2(!folder.err.contains(QStringLiteral("Unknown error")), qPrintable(folder.err));
}

// Five different people, the third with the last name, first name, area code and city of
// the first: all five are kept, the third told apart by its city and named. A card stands
// for a contact of the book only by the same fields or the same UID.
void TestTool::twoPeopleOneKey()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    const QString in = dir.file(QStringLiteral("five.vcf"));
    const QByteArray five =
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:a\r\nN:Lee;Ann\r\nADR:;;1 Elm St;Hamilton;ON;;\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:b\r\nN:Ek;Bo\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:c\r\nN:Lee;Ann\r\nADR:;;9 Oak Ave;Hamilton;ON;;\r\n"
        "NOTE:The other Ann\r\nURL:https://example.org/ann\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cho;Di\r\nEND:VCARD\r\n"
        "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Fox;Ed\r\nEND:VCARD\r\n";
    write(in, five);
    const QStringList import{QStringLiteral("--book"), book, QStringLiteral("import"), in};
    const ToolRun first = runKinfileTool(import);
    QCOMPARE(first.exitCode, 0);
    QVERIFY2(first.err.contains(QStringLiteral(
                 "kept apart: line 12: Ann Lee: another contact has the same last name, first "
                 "name, area code and city; this one was kept with the city \"Hamilton 2\"")),
             qPrintable(first.err));
    QVERIFY2(first.err.contains(QStringLiteral("Imported: 5 added, 0 updated, 0 skipped; 1 kept "
                                               "apart by a number after the city.")),
             qPrintable(first.err));
    // In book order the rows are Cho, Ek, Fox and the two Lees, and "Hamilton" sorts before
    // "Hamilton 2", so the one kept apart is row 4.
    const QList<ContactFields> rows = contactsInBook(book);
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[4].text(Field::City), QStringLiteral("Hamilton 2"));
    QCOMPARE(rows[4].text(Field::Address), QStringLiteral("9 Oak Ave"));
    // The book has no field for a web address, so it follows the note on a labelled line.
    QVERIFY(rows[4].text(Field::Comments).startsWith(u"The other Ann\nURL: https://"));

    // The same file again adds nothing, the one kept apart included.
    const ToolRun again = runKinfileTool(import);
    QCOMPARE(again.exitCode, 0);
    QVERIFY2(again.err.contains(
                 QStringLiteral("Imported: 0 added, 0 updated, 0 skipped, 5 in the book already.")),
             qPrintable(again.err));
    QCOMPARE(contactsInBook(book).size(), 5);

    // A changed card with its UID is that contact: skipped and named, or with --update
    // replaced, even the one kept apart; a card of another UID is another person.
    QByteArray changed = five;
    changed.replace("9 Oak Ave", "10 Oak Ave");
    changed.replace("UID:b\r\nN:Ek;Bo\r\n", "UID:z\r\nN:Ek;Bo\r\nEMAIL:bo@x.y\r\n");
    write(in, changed);
    const ToolRun skipped = runKinfileTool(import);
    QCOMPARE(skipped.exitCode, 1);
    QVERIFY2(skipped.err.contains(QStringLiteral(
                 "not imported: line 13: Ann Lee: the contact with this card's UID is in the book "
                 "already, with other fields; an update replaces it")),
             qPrintable(skipped.err));
    // Added is the Bo with UID z, skipped the changed Ann, and in the book already are the first
    // Ann, Cho and Fox.
    QVERIFY2(skipped.err.contains(QStringLiteral("1 added, 0 updated, 1 skipped, 3 in the book")),
             qPrintable(skipped.err));
    const ToolRun updated = runKinfileTool(
        {QStringLiteral("--book"), book, QStringLiteral("import"), QStringLiteral("--update"), in});
    QCOMPARE(updated.exitCode, 0);
    // The run before has already added the second Bo, so now four cards are known and just the
    // changed Ann is replaced.
    QVERIFY2(updated.err.contains(QStringLiteral("0 added, 1 updated, 0 skipped, 4 in the book")),
             qPrintable(updated.err));
    const QList<ContactFields> after = contactsInBook(book);
    // Five contacts and the second Bo make six. The changed Ann is still last, so the update kept
    // her place under "Hamilton 2".
    QCOMPARE(after.size(), 6);
    QCOMPARE(after[5].text(Field::Address), QStringLiteral("10 Oak Ave"));
}

// A card comes back from another program with the UID of the card a contact was imported
// from: it stands for that contact even when its name or city changed there, as an edited
// export does. Skipped and named without --update, replaced with it; never a second contact.
void TestTool::aKnownUidFindsItsContact_data()
{
    QTest::addColumn<QByteArray>("card");
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("names"); // last name, first name and city of each, in order

    // A row gives the card from its UID to its address; the test puts BEGIN and VERSION before it
    // and X-KIN and END after it.
    const QByteArray renamed = "UID:ann-1\r\nN:Lee-Smith;Ann\r\nADR:;;1 Elm St;Hamilton;ON;;\r\n";
    const QStringList before{s("Ek Bo Oslo"), s("Lee Ann Hamilton")};
    QTest::newRow("same UID, renamed")
        << renamed << false << 1 << s("0 added, 0 updated, 1 skipped") << before;
    QTest::newRow("same UID, renamed, --update")
        << renamed << true << 0 << s("0 added, 1 updated, 0 skipped")
        << QStringList{s("Ek Bo Oslo"), s("Lee-Smith Ann Hamilton")};
    // ANN-1 must find ann-1, as UIDs are compared without regard to letter case. The changed city
    // is part of the key, so the key alone would not find her.
    QTest::newRow("same UID in capitals, moved, --update")
        << QByteArray("UID:ANN-1\r\nN:Lee;Ann\r\nADR:;;4 Bay St;Toronto;ON;;\r\n") << true << 0
        << s("0 added, 1 updated, 0 skipped") << QStringList{s("Ek Bo Oslo"), s("Lee Ann Toronto")};
    QTest::newRow("same UID, same key, other address")
        << QByteArray("UID:ann-1\r\nN:Lee;Ann\r\nADR:;;9 Oak Ave;Hamilton;ON;;\r\n") << false << 1
        << s("0 added, 0 updated, 1 skipped") << before;
    // Bo took Ann's name there: Bo is replaced, and told apart from Ann by the city's number.
    QTest::newRow("UID of one, key of another, --update")
        << QByteArray("UID:bo-2\r\nN:Lee;Ann\r\nADR:;;7 Pine Rd;Hamilton;ON;;\r\n") << true << 0
        << s("0 added, 1 updated, 0 skipped")
        << QStringList{s("Lee Ann Hamilton"), s("Lee Ann Hamilton 2")};
    // An unknown UID means a new person even with --update, although last name, first name, area
    // code and city are Ann's. The number after the city keeps the two keys apart.
    QTest::newRow("new UID, key of another")
        << QByteArray("UID:cy-3\r\nN:Lee;Ann\r\nADR:;;9 Oak Ave;Hamilton;ON;;\r\n") << true << 0
        << s("1 added, 0 updated, 0 skipped")
        << QStringList{s("Ek Bo Oslo"), s("Lee Ann Hamilton"), s("Lee Ann Hamilton 2")};
    // Ann goes out with her kept card's UID, not with the one made from her key.
    ContactFields ann;
    // These four fields are the key contactUid is to work from. Ann was imported with the UID
    // ann-1, so the one computed here is not hers, and the renamed card becomes a third contact.
    ann[Field::LName] = s("Lee");
    ann[Field::FName] = s("Ann");
    ann[Field::AC] = s(" "); // as the book keeps a card without one
    ann[Field::City] = s("Hamilton");
    QTest::newRow("the UID made from a kept contact's key, renamed, --update")
        << "UID:" + contactUid(ann).toUtf8() +
               "\r\nN:Lee-Smith;Ann\r\nADR:;;1 Elm St;Hamilton;ON;;\r\n"
        << true << 0 << s("1 added, 0 updated, 0 skipped")
        << QStringList{s("Ek Bo Oslo"), s("Lee Ann Hamilton"), s("Lee-Smith Ann Hamilton")};
    // With neither a UID nor the old name, nothing ties the card to Ann, so --update has nothing
    // to replace.
    QTest::newRow("no UID, renamed")
        << QByteArray("N:Lee-Smith;Ann\r\nADR:;;1 Elm St;Hamilton;ON;;\r\n") << true << 0
        << s("1 added, 0 updated, 0 skipped")
        << QStringList{s("Ek Bo Oslo"), s("Lee Ann Hamilton"), s("Lee-Smith Ann Hamilton")};
}

// Imports two cards, then one changed card in a second run, and compares the names in the book
// with the row's. The run is then repeated to show that a further import of the same card settles
// nothing new.
void TestTool::aKnownUidFindsItsContact()
{
    QFETCH(QByteArray, card);
    QFETCH(bool, update);
    QFETCH(int, exitCode);
    QFETCH(QString, summary);
    QFETCH(QStringList, names);
    TempProgramDir dir;
    const QString book = dir.file(s("book.mdb"));
    const QString in = dir.file(s("in.vcf"));
    // Each card holds what the fields do not (X-KIN), so the book keeps it.
    write(in, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\nN:Lee;Ann\r\n"
              "ADR:;;1 Elm St;Hamilton;ON;;\r\nX-KIN:a\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bo-2\r\nN:Ek;Bo\r\nADR:;;;Oslo;;;\r\n"
              "X-KIN:b\r\nEND:VCARD\r\n");
    const ToolRun first = runKinfileTool({s("--book"), book, s("import"), in});
    QVERIFY2(first.err.contains(s("2 added")), qPrintable(first.err));

    // The file of the first import is overwritten, so the second run sees the changed card alone.
    // X-KIN has another value than before, so the kept card differs too.
    write(in, "BEGIN:VCARD\r\nVERSION:3.0\r\n" + card + "X-KIN:c\r\nEND:VCARD\r\n");
    QStringList import{s("--book"), book, s("import")};
    if (update)
        import.append(s("--update"));
    const ToolRun again = runKinfileTool(import + QStringList{in});
    QVERIFY2(again.err.contains(summary), qPrintable(again.err));
    QCOMPARE(again.exitCode, exitCode);
    // A skipped card has to be explained, so status 1 must come with the message about its UID.
    if (exitCode == 1)
        QVERIFY2(again.err.contains(s("the contact with this card's UID is in the book already")),
                 qPrintable(again.err));
    QStringList have;
    for (const ContactFields& c : contactsInBook(book))
        have.append(
            QStringList{c.text(Field::LName), c.text(Field::FName), c.text(Field::City)}.join(
                QLatin1Char(' ')));
    QCOMPARE(have, names);

    // The contact goes out with its card's UID once, and the same file again adds nothing.
    const ToolRun exported =
        runKinfileTool({s("--book"), book, s("export"), s("--format"), s("vcard")});
    // Counted without regard to letter case, because one row brings the UID back in capitals. Two
    // lines would mean that the kept card's UID and another were both written for Ann, or that she
    // was in the book twice.
    QCOMPARE(QString::fromUtf8(exported.out).count(s("UID:ann-1\r\n"), Qt::CaseInsensitive), 1);
    const ToolRun third = runKinfileTool(import + QStringList{in});
    QVERIFY2(third.err.contains(s("0 added")), qPrintable(third.err));
    QCOMPARE(contactsInBook(book).size(), names.size());
}

// A UID with an escape in it (RFC 6350 text: "\\,") is one UID whether its card is read the
// quick way (a plain card) or the general way (a card with more than the fields hold).
void TestTool::anEscapedUidIsOneUid()
{
    TempProgramDir dir;
    const QString book = dir.file(s("book.mdb"));
    const QString in = dir.file(s("in.vcf"));
    // The doubled backslash of the source is a single one in the file, so the UID's value is
    // "ann,1".
    write(in, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\\,1\r\nN:Lee;Ann\r\n"
              "ADR:;;1 Elm St;Hamilton;ON;;\r\nEND:VCARD\r\n");
    const ToolRun first = runKinfileTool({s("--book"), book, s("import"), in});
    QVERIFY2(first.err.contains(s("1 added")), qPrintable(first.err));
    // The last name is another one, so the UID alone can tie this card to the contact. X-KIN sends
    // the card the general way, while the first took the quick one; read differently, the two UIDs
    // would give a second contact.
    write(in, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann\\,1\r\nN:Lee-Smith;Ann\r\n"
              "ADR:;;1 Elm St;Hamilton;ON;;\r\nX-KIN:c\r\nEND:VCARD\r\n");
    const ToolRun again = runKinfileTool({s("--book"), book, s("import"), s("--update"), in});
    QVERIFY2(again.err.contains(s("0 added, 1 updated, 0 skipped")), qPrintable(again.err));
    QCOMPARE(contactsInBook(book).size(), 1);
}

// A contact made here has no kept card and goes out with the UID made from its key; that
// export, edited elsewhere, finds its contact by that UID under the new name or city.
void TestTool::anExportFindsItsContact_data()
{
    QTest::addColumn<QByteArray>("from"); // in the exported file, replaced by `to`
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("names"); // last name, first name and city of each, in order

    const QStringList before{s("Ek Bo Oslo"), s("Lee Ann Hamilton")};
    // Bo's card goes back unchanged in each row and accounts for the "1 in the book already"; the
    // other numbers are about Ann.
    QTest::newRow("renamed") << QByteArray("N:Lee;Ann") << QByteArray("N:Lee-Smith;Ann") << false
                             << 1 << s("0 added, 0 updated, 1 skipped, 1 in the book already")
                             << before;
    QTest::newRow("renamed, --update")
        << QByteArray("N:Lee;Ann") << QByteArray("N:Lee-Smith;Ann") << true << 0
        << s("0 added, 1 updated, 0 skipped, 1 in the book already")
        << QStringList{s("Ek Bo Oslo"), s("Lee-Smith Ann Hamilton")};
    // The semicolons limit the replacement to the city's place in the address line.
    QTest::newRow("moved, --update")
        << QByteArray(";Hamilton;") << QByteArray(";Toronto;") << true << 0
        << s("0 added, 1 updated, 0 skipped, 1 in the book already")
        << QStringList{s("Ek Bo Oslo"), s("Lee Ann Toronto")};
    // The UID made from the key of a contact that is not in the book, nor Ann's kept one.
    ContactFields nobody;
    nobody[Field::LName] = s("Nobody");
    nobody[Field::FName] = s("No");
    nobody[Field::AC] = s("905");
    nobody[Field::City] = s("Hamilton");
    // The replacement adds a UID line of its own after the name, and the test then cuts out the
    // one the export wrote. The new UID fits no contact, so the card is added beside Ann.
    QTest::newRow("a version-5 UID of nobody, renamed")
        << QByteArray("N:Lee;Ann")
        << QByteArray("N:Lee-Smith;Ann\r\nUID:") + contactUid(nobody).toUtf8() << true << 0
        << s("1 added, 0 updated, 0 skipped, 1 in the book already")
        << QStringList{s("Ek Bo Oslo"), s("Lee Ann Hamilton"), s("Lee-Smith Ann Hamilton")};
}

void TestTool::anExportFindsItsContact()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(bool, update);
    QFETCH(int, exitCode);
    QFETCH(QString, summary);
    QFETCH(QStringList, names);
    TempProgramDir dir;
    const QString book = dir.file(s("book.mdb"));
    orThrow(createContactBook(book));
    // The contacts are put into the book directly and not imported, so there is no card with a UID
    // for the export to repeat.
    addContacts(book, {contact({"Ann", nullptr, "Lee", "1 Elm St", "Hamilton", "ON", nullptr,
                                nullptr, "905", nullptr, nullptr, nullptr}),
                       contact({"Bo", nullptr, "Ek", nullptr, "Oslo", nullptr, nullptr, nullptr,
                                "47", nullptr, nullptr, nullptr})});
    const ToolRun exported =
        runKinfileTool({s("--book"), book, s("export"), s("--format"), s("vcard")});
    QCOMPARE(exported.exitCode, 0);
    QByteArray edited = exported.out;
    // If the export did not hold the text to replace, the file would go back unedited and the row
    // would test something else.
    QVERIFY2(edited.contains(from), edited.constData());
    edited.replace(from, to);
    // A second UID line, where a row gives one, stands in for the one export wrote.
    if (to.contains("UID:")) {
        // Goes from the edited text back to the BEGIN of its card and then on to the first UID:
        // after it. The line is removed with its end: if it starts at 40 and its line end is at
        // 90, 52 bytes go, the last two being the carriage return and line feed.
        const qsizetype at =
            edited.indexOf("UID:", edited.lastIndexOf("BEGIN:VCARD", edited.indexOf(to)));
        edited.remove(at, edited.indexOf("\r\n", at) + 2 - at);
    }
    const QString in = dir.file(s("in.vcf"));
    write(in, edited);

    QStringList import{s("--book"), book, s("import")};
    if (update)
        import.append(s("--update"));
    // The edited file goes back into the book it came from, so each card has to be matched with a
    // contact already there.
    const ToolRun again = runKinfileTool(import + QStringList{in});
    QVERIFY2(again.err.contains(summary), qPrintable(again.err));
    QCOMPARE(again.exitCode, exitCode);
    if (exitCode == 1)
        QVERIFY2(again.err.contains(s("the contact with this card's UID is in the book already")),
                 qPrintable(again.err));
    QStringList have;
    for (const ContactFields& c : contactsInBook(book))
        have.append(
            QStringList{c.text(Field::LName), c.text(Field::FName), c.text(Field::City)}.join(
                QLatin1Char(' ')));
    QCOMPARE(have, names);

    // The same file again adds nothing.
    const ToolRun third = runKinfileTool(import + QStringList{in});
    QVERIFY2(third.err.contains(s("0 added")), qPrintable(third.err));
    // The size is compared as well, since a second import could report nothing added and still
    // have changed the number of rows.
    QCOMPARE(contactsInBook(book).size(), names.size());
}

// A contact made here goes out with a UID made from its key; the card coming back with it
// and other fields replaces the contact with --update.
void TestTool::updateReplacesTheSameKey()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    orThrow(createContactBook(book));
    // The blank city and area code match what a card without address and phone becomes, so the
    // card below differs from this contact in its address and the case of the names alone.
    const ContactFields ann = contact({"Ann", nullptr, "Smith", nullptr, " ", nullptr, nullptr,
                                       "old@x.y", " ", nullptr, nullptr, nullptr});
    addContacts(book, {ann});
    const QString in = dir.file(QStringLiteral("in.vcf"));
    // The UID is computed from the contact as stored, while the card writes SMITH and ann. The
    // update takes over the card's spelling along with the new address, and no second row may
    // appear.
    write(in, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + contactUid(ann).toUtf8() +
                  "\r\nN:SMITH;ann\r\nEMAIL:new@x.y\r\nEND:VCARD\r\n");
    const ToolRun r = runKinfileTool(
        {QStringLiteral("--book"), book, QStringLiteral("import"), QStringLiteral("--update"), in});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.err.contains(QStringLiteral("0 added, 1 updated, 0 skipped")), qPrintable(r.err));
    const QList<ContactFields> rows = contactsInBook(book);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0].text(Field::Email), QStringLiteral("new@x.y"));
    QCOMPARE(rows[0].text(Field::LName), QStringLiteral("SMITH"));

    // A locked book: nothing done.
    sqlite3* other = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(book).constData(), &other), SQLITE_OK);
    // A second connection holds the exclusive lock while the tool runs. The tool then cannot write
    // and must end with status 2; the lock is given back before the result is checked.
    QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const ToolRun locked =
        runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"), in});
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QCOMPARE(locked.exitCode, 2);
    QVERIFY2(locked.err.contains(QStringLiteral("lock"), Qt::CaseInsensitive),
             qPrintable(locked.err));

    // A file that is not a contact book.
    const QString notBook = dir.file(QStringLiteral("notes.txt"));
    write(notBook, "just some text\n");
    const ToolRun wrong =
        runKinfileTool({QStringLiteral("--book"), notBook, QStringLiteral("import"), in});
    QCOMPARE(wrong.exitCode, 2);
    // Refusing the file is not enough: its bytes must be the same, so the import may not have
    // turned it into a book.
    QCOMPARE(fileBytes(notBook), QByteArray("just some text\n"));
}

void TestTool::roundTrip_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("vcard") << "vcard";
    QTest::newRow("csv") << "csv";
}

// Exports the difficult contacts, imports the file into a second, new book and compares the two.
// Null, empty text and blank are told apart by describe, so a format that loses the difference
// fails.
void TestTool::roundTrip()
{
    QFETCH(QString, format);
    TempProgramDir dir;
    const QString first = dir.file(QStringLiteral("first.mdb"));
    orThrow(createContactBook(first));
    addContacts(first, hardContacts());
    const QString file = dir.file(QStringLiteral("export.") + format);
    const ToolRun out =
        runKinfileTool({QStringLiteral("--book"), first, QStringLiteral("export"),
                        QStringLiteral("--format"), format, QStringLiteral("--output"), file});
    QCOMPARE(out.exitCode, 0);
    QVERIFY(out.err.contains(QStringLiteral("Exported: 8 contacts.")));
    // Standard output carries the same bytes.
    const ToolRun toStdout =
        runKinfileTool({QStringLiteral("--book"), first, QStringLiteral("export"),
                        QStringLiteral("--format"), format});
    QCOMPARE(toStdout.out, fileBytes(file));

    const QString second = dir.file(QStringLiteral("second.mdb"));
    const ToolRun in =
        runKinfileTool({QStringLiteral("--book"), second, QStringLiteral("import"), file});
    QCOMPARE(in.exitCode, 0);
    QVERIFY2(in.err.contains(QStringLiteral("8 added")), qPrintable(in.err));
    // Both books give their rows in book order, so contacts can be compared by index without
    // searching for the partner.
    const QList<ContactFields> a = contactsInBook(first);
    const QList<ContactFields> b = contactsInBook(second);
    QCOMPARE(b.size(), a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        QCOMPARE(describe({b[i]}).left(400), describe({a[i]}).left(400));
}

// Lets an independent library read the exported cards, which finds mistakes that the tool's own
// reader would share with its writer and roundTrip could not show.
void TestTool::vobjectReadsOurCards()
{
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    orThrow(createContactBook(book));
    const QList<ContactFields> contacts = hardContacts();
    addContacts(book, contacts);
    const QString file = dir.file(QStringLiteral("all.vcf"));
    QCOMPARE(runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("export"),
                             QStringLiteral("--format"), QStringLiteral("vcard"),
                             QStringLiteral("--output"), file})
                 .exitCode,
             0);
    QProcess python;
    // The script prints one object a card. json.dumps writes characters beyond ASCII as escapes,
    // so the Python process's own output encoding does not matter. A card without an address or
    // note gives None, which arrives here as null.
    python.start(systemPython(), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, vobject
cards = []
for c in vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()):
    n = c.n.value
    cards.append({'family': n.family, 'given': n.given,
                  'email': c.email.value if hasattr(c, 'email') else None,
                  'note': c.note.value if hasattr(c, 'note') else None})
print(json.dumps(cards))
)"),
                                  file});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray cards = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    const QList<ContactFields> stored = contactsInBook(book);
    QCOMPARE(cards.size(), stored.size());
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const QJsonObject c = cards[i].toObject();
        const ContactFields& s = stored[i];
        // A single blank is how the book keeps a name without text, and the card has nothing
        // there, so it is expected as empty.
        auto name = [&](Field f) { return s.text(f) == u" " ? QString() : s.text(f); };
        QCOMPARE(c[QStringLiteral("family")].toString(), name(Field::LName));
        QCOMPARE(c[QStringLiteral("given")].toString(), name(Field::FName));
        if (s[Field::Email] && !s[Field::Email]->trimmed().isEmpty())
            QCOMPARE(c[QStringLiteral("email")].toString(), *s[Field::Email]);
        // Notes with a carriage return are left to roundTrip, which compares them through the
        // tool's own import. Missing and empty notes have nothing to compare.
        if (s[Field::Comments] && !s[Field::Comments]->contains(QLatin1Char('\r')) &&
            !s[Field::Comments]->isEmpty())
            QCOMPARE(c[QStringLiteral("note")].toString(), *s[Field::Comments]);
    }
}

// The other direction: cards that the library writes are imported, with its own way of folding,
// escaping and naming types.
void TestTool::vobjectCardsImport()
{
    TempProgramDir dir;
    const QString file = dir.file(QStringLiteral("vobject.vcf"));
    QProcess python;
    // newline='' keeps Python from changing the line ends that serialize writes. The note of 300
    // letters is too long for one line of a card, so the import has to join its folded parts, and
    // the other note has escaped semicolons, a comma and a line break.
    python.start(systemPython(), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, vobject
out = open(sys.argv[1], 'w', encoding='utf-8', newline='')
for i, (family, given, email, tel, note) in enumerate([
        ('Öberg', 'Åsa', 'asa@example.se', '+1 (905) 555-0142', 'Tack; och, hej\nrad två'),
        ('Nguyễn', 'Văn An', 'an@example.vn', '416-555-0199', 'A' * 300)]):
    c = vobject.vCard()
    c.add('n').value = vobject.vcard.Name(family=family, given=given)
    c.add('fn').value = given + ' ' + family
    e = c.add('email'); e.value = email; e.type_param = 'INTERNET'
    t = c.add('tel'); t.value = tel; t.type_param = 'CELL'
    c.add('note').value = note
    a = c.add('adr'); a.value = vobject.vcard.Address(street='Storgatan 1', city='Malmö', region='', code='211 22', country='Sverige')
    out.write(c.serialize())
)"),
                                  file});
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QString book = dir.file(QStringLiteral("book.mdb"));
    const ToolRun r =
        runKinfileTool({QStringLiteral("--book"), book, QStringLiteral("import"), file});
    QCOMPARE(r.exitCode, 0);
    const QList<ContactFields> rows = contactsInBook(book);
    // Nguyễn comes before Öberg in the book, though the script writes them the other way round.
    // The mobile numbers fill the voice field, the empty region becomes Null, and the country gets
    // a labelled line after the note.
    QCOMPARE(describe(rows),
             describe({contact({"Văn An", nullptr, "Nguyễn", "Storgatan 1", "Malmö", nullptr,
                                "211 22", "an@example.vn", "416", nullptr, "555-0199",
                                (QByteArray(300, 'A') + "\nCountry: Sverige").constData()}),
                       contact({"Åsa", nullptr, "Öberg", "Storgatan 1", "Malmö", nullptr, "211 22",
                                "asa@example.se", "905", nullptr, "555-0142",
                                "Tack; och, hej\nrad två\nCountry: Sverige"})}));
}

void TestTool::interruptedImportLeavesTheBook_data()
{
    // The two signals differ in what the tool can do: SIGKILL ends it at once with no chance to
    // tidy up, while SIGINT lets it take back its work and say so.
    QTest::addColumn<int>("signal");
    QTest::newRow("kill") << int(SIGKILL);
    QTest::newRow("Ctrl+C") << int(SIGINT);
}

void TestTool::interruptedImportLeavesTheBook()
{
    QFETCH(int, signal);
    TempProgramDir dir;
    const QString book = dir.file(QStringLiteral("book.mdb"));
    // The book holds 50 contacts before the run. Their texts are compared after both signals, and
    // the bytes of the file just after Ctrl+C.
    makeBook(book, 50);
    const QStringList before = bookRowTexts(book);
    const QByteArray beforeBytes = fileBytes(book);

    const QString big = dir.file(QStringLiteral("big.vcf"));
    {
        // The block closes the file, and so writes out what is buffered, before the tool reads it.
        QFile f(big);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray chunk;
        for (int i = 0; i < 100000; ++i) {
            ContactFields c =
                contact({"First", nullptr, "Last", "1 Main St", "Toronto", "ON", nullptr,
                         "x@example.com", "905", nullptr, "555-1234", "Note"});
            // A number in the first name makes each contact a new one, so the import has 100,000
            // rows to write and lasts long enough to be interrupted.
            c[Field::FName] = QStringLiteral("First%1").arg(i);
            appendVCard(chunk, cardFromContact(c));
            // The cards are written in pieces of a little over 1 MiB (1 << 20 is 1,048,576 bytes),
            // which keeps the whole file out of memory. What is left after the loop is written
            // below it.
            if (chunk.size() > (1 << 20)) {
                f.write(chunk);
                chunk.clear();
            }
        }
        f.write(chunk);
    }
    // Started here and not through runKinfileTool, because the signal needs the process number
    // while the tool is still running.
    QProcess tool;
    tool.start(kinfileToolPath(), {QStringLiteral("--book"), book, QStringLiteral("import"), big});
    QVERIFY(tool.waitForStarted());
    // Wait until the import is writing: its journal is there.
    const QString journal = book + QStringLiteral("-journal");
    // Looks every 5 ms, up to 3000 times, so for about 15 seconds. The loop also ends when the
    // tool does, and the check below then reports that no journal was seen.
    for (int i = 0; i < 3000 && !QFile::exists(journal) && tool.state() == QProcess::Running; ++i)
        QThread::msleep(5);
    QVERIFY2(QFile::exists(journal), "the import never began writing");
    // Lets the import get on with its writing, so the signal falls in the middle. If the tool had
    // already finished, an unchanged book could not be expected, hence the check that it still
    // runs.
    QThread::msleep(300);
    QCOMPARE(tool.state(), QProcess::Running);
    ::kill(pid_t(tool.processId()), signal);
    QVERIFY(tool.waitForFinished(60000));
    if (signal == SIGINT) {
        QCOMPARE(tool.exitCode(), 2);
        QVERIFY(
            QString::fromUtf8(tool.readAllStandardError()).contains(QStringLiteral("interrupted")));
        // After Ctrl+C the file must be the same to the byte, so the tool has undone its changes
        // before it exits.
        QCOMPARE(fileBytes(book), beforeBytes);
    } else {
        // A killed import can leave a hot journal; the next writer rolls it back, as the
        // program does when it opens the book. A read-only reader could not.
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(book).constData(), &db, SQLITE_OPEN_READWRITE,
                                 nullptr),
                 SQLITE_OK);
        // Opening alone does not read the file. This query is the first access, at which SQLite
        // finds the journal and restores the old pages.
        const int rc =
            sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
        QCOMPARE(rc, SQLITE_OK);
    }
    // Holds for both signals: the rows are those from before, and SQLite finds the file's
    // structure whole.
    QCOMPARE(bookRowTexts(book), before);
    QCOMPARE(integrityCheck(book), QStringLiteral("ok"));
}

// Without --book the tool uses the book in its own folder. It is therefore copied into the
// temporary folder first, so that the import makes its book there and not beside the built
// program. QFile::copy keeps the permission to execute.
void TestTool::defaultBookBesideTheProgram()
{
    TempProgramDir dir;
    const QString tool = dir.file(QStringLiteral("kinfile-tool"));
    QVERIFY(QFile::copy(kinfileToolPath(), tool));
    QProcess p;
    p.start(tool, {QStringLiteral("import"), corpus("latin1-21.vcf")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    // The path comes from the folder helper, so this checks the place and name of the default book
    // as well as its one contact.
    QCOMPARE(contactsInBook(dir.databasePath()).size(), 1);
}

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
