// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The CSV reader and writer by tables of cases: RFC 4180 quoting, Null and the empty text,
// separators other programs use, and text that is not UTF-8.

#include "exchange/Csv.h"
#include "exchange/CsvColumns.h"
#include "support/ExchangeTools.h"

#include <QBuffer>
#include <QTest>

using namespace kinfile;
using kinfile::test::contact;

// Lets a ContactFields value pass through QTest::addColumn and QFETCH, which handle values by
// their meta type. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(kinfile::ContactFields)

namespace {

// A record of `header`'s columns with the given values, the others empty.
QByteArray row(const QByteArray& header,
               std::initializer_list<std::pair<const char*, const char*>> values)
{
    // One empty field for each column. Splitting at bare commas is enough because the headers used
    // here have no quoted names.
    QList<QByteArray> fields(header.split(',').size());
    const QList<QByteArray> names = header.split(',');
    for (const auto& [name, value] : values) {
        // Names must match exactly, including case, and the first column of that name is taken.
        const qsizetype at = names.indexOf(QByteArray(name));
        // A misspelt column in a test table stops the whole run, so it cannot turn into a silently
        // empty field.
        if (at < 0)
            qFatal("no column %s", name);
        QByteArray v(value);
        // A comma or a quote makes the value a quoted field with its quotes doubled: 3 Bay St,
        // Toronto goes out as "3 Bay St, Toronto". Line breaks are not looked for, so a value
        // holding one would split the record.
        if (v.contains(',') || v.contains('"'))
            v = '"' + v.replace("\"", "\"\"") + '"';
        fields[at] = v;
    }
    return fields.join(',');
}

// Puts all fields into one text, so that a failed comparison shows both contacts in full. Null is
// written without quotes and a text with them, which keeps State=Null apart from State="".
QString describe(const ContactFields& c)
{
    QStringList parts;
    for (int i = 0; i < FieldCount; ++i) {
        const auto& v = c.values[std::size_t(i)];
        parts.append(fieldName(static_cast<Field>(i)) + QLatin1Char('=') +
                     (v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("Null")));
    }
    return parts.join(QStringLiteral(", "));
}

// Records as "1:a|b|<null>", one a line, the line first; "!" marks a broken record.
QString readAll(const QByteArray& data, QList<ExchangeProblem>* warnings = nullptr)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(&buffer);
    QStringList records;
    QList<FieldValue> fields;
    int line = 0;
    // next() fills the same list and line number for each record and returns false at the end of
    // the data, so both are turned into text before the next call.
    while (reader.next(fields, line)) {
        QStringList parts;
        for (const FieldValue& f : fields)
            parts.append(f ? *f : QStringLiteral("<null>"));
        // brokenRecord() is asked right after the next() that delivered the record. Line breaks
        // and bars inside a value are not escaped, so a field of two lines also takes two lines in
        // the result.
        records.append((reader.brokenRecord() ? QStringLiteral("!") : QString()) +
                       QString::number(line) + QLatin1Char(':') + parts.join(QLatin1Char('|')));
    }
    // Taken after the last record, so that one call covers the whole input.
    if (warnings)
        *warnings = reader.takeWarnings();
    return records.join(QLatin1Char('\n'));
}

} // namespace

// Two paths are tested. Plain reading goes through readAll() and is compared as one text, also for
// what appendCsvRecord() wrote. The headers of other programs go through CsvReader and then
// CsvColumns, and the resulting contacts are compared through describe(). The field limit has a
// reader of its own because it needs options.
class TestCsv final : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writesWhatItReads();
    void notUtf8IsNamed();
    void fieldLimitAtItsEdge();
    void otherProgramsHeaders_data();
    void otherProgramsHeaders();
};

void TestCsv::reads_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("records");

    // A bare literal streamed into a row becomes a QString, which suits the records column; the
    // data column needs QByteArray spelled out.
    QTest::newRow("plain, CRLF") << QByteArray("a,b\r\nc,d\r\n") << "1:a|b\n2:c|d";
    QTest::newRow("no final line end") << QByteArray("a,b\nc,d") << "1:a|b\n2:c|d";
    // Nothing between two separators is Null, while a pair of quotes is an empty text: the second
    // field reads "<null>" and the third is blank.
    QTest::newRow("null and empty") << QByteArray("a,,\"\",b\n") << "1:a|<null>||b";
    QTest::newRow("quotes, commas, line breaks")
        << QByteArray("\"x, \"\"y\"\"\",\"two\r\nlines\",z\nnext\n")
        << "1:x, \"y\"|two\r\nlines|z\n3:next";
    // The mark must not stick to the first column name, which would then no longer match "Name".
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFName,Zip\n1,2\n") << "1:Name|Zip\n2:1|2";
    // The reader is not told the separator and finds it from the data. A semicolon inside quotes
    // stays part of its field.
    QTest::newRow("semicolons") << QByteArray("a;b;\"c;d\"\n1;2;3\n") << "1:a|b|c;d\n2:1|2|3";
    // With tabs as separators a comma is ordinary text, so "2,5" remains one field.
    QTest::newRow("tabs") << QByteArray("a\tb\n1\t2,5\n") << "1:a|b\n2:1|2,5";
    QTest::newRow("blank lines passed over") << QByteArray("a\n\n\nb\n") << "1:a\n4:b";
    // A quote opens a quoted field only at the field's start; further in, it is a character like
    // any other.
    QTest::newRow("quote inside a plain field stays") << QByteArray("ab\"c,d\n") << "1:ab\"c|d";
    // A quote that never closes would make the rest of the file one field: the record is
    // broken, and the rows after its line are read as if it had closed there.
    QTest::newRow("a quote that never closes")
        << QByteArray("h1,h2\na,\"open, \"\"x\"\"\r\nb,2\nc,3\n\nd,4\n")
        << "1:h1|h2\n!2:a|open, \"x\"\n3:b|2\n4:c|3\n6:d|4";
    QTest::newRow("a quote that closes on a later line, then one that never does")
        << QByteArray("a,\"x\ny\"\nb,\"open\nc\n") << "1:a|x\ny\n!3:b|open\n4:c";
    // More text follows the open quote, so record 1 is marked as broken and "still" becomes a
    // record of its own.
    QTest::newRow("a quote that never closes on the last line")
        << QByteArray("a,\"open\nstill") << "!1:a|open\n2:still";
    // Here nothing follows the open quote. Ending the field with the data loses nothing, and the
    // record is not marked as broken.
    QTest::newRow("a quote open on the last line only")
        << QByteArray("a\nb,\"open") << "1:a\n2:b|open";
}

void TestCsv::reads()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, records);
    QCOMPARE(readAll(data), records);
}

void TestCsv::writesWhatItReads()
{
    ContactFields c;
    const QStringList texts = {
        QStringLiteral("plain"),      QStringLiteral("with, comma"), QStringLiteral("\"quoted\""),
        QStringLiteral("two\nlines"), QStringLiteral(" padded "),    QString(),
        QStringLiteral("semi;colon"), QStringLiteral("é 🙂"),     QStringLiteral("cr\r\nlf"),
        QStringLiteral("tab\t"),      QStringLiteral("x"),           QStringLiteral("")};
    // Text i goes to field i, so the list needs an entry for each of the 12 columns; a new field
    // needs a new text.
    for (int i = 0; i < FieldCount; ++i)
        c.values[std::size_t(i)] = texts[i];
    // Entry 5 becomes Null while the last entry stays an empty text, so one record checks that
    // writing and reading keep the two apart.
    c.values[5].reset(); // Null
    QByteArray out = csvHeader();
    appendCsvRecord(out, c);
    QStringList expected;
    // Uses the same "<null>" as readAll(), so that the two texts can be compared directly.
    for (int i = 0; i < FieldCount; ++i)
        expected.append(c.values[std::size_t(i)].value_or(QStringLiteral("<null>")));
    const QString records = readAll(out);
    // The first section() drops the header's line and the second drops the "2:" in front of the
    // record. Neither has an end index, so the line breaks inside the values survive: "two" and
    // "lines" are both still there.
    QCOMPARE(records.section(QLatin1Char('\n'), 1).section(QLatin1Char(':'), 1),
             expected.join(QLatin1Char('|')));
    // Fixes the names and order of the columns as well as the CRLF after them.
    QVERIFY(out.startsWith(
        "FName,MI,LName,Address,City,State,Zip,Email,AC,DPhone,VPhone,Comments\r\n"));
}

void TestCsv::notUtf8IsNamed()
{
    QList<ExchangeProblem> warnings;
    // The bytes E9 and EF do not form valid UTF-8 here and are read as é and ï. A hex escape in a
    // literal runs on through any hex digits after it, so the character following one matters: the
    // line break and the "v" end these two.
    QCOMPARE(readAll("Name\nok\nCaf\xe9\nna\xefve\n", &warnings),
             QStringLiteral("1:Name\n2:ok\n3:Café\n4:naïve"));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].line, 3);
    QVERIFY(warnings[0].reason.contains(QStringLiteral("not valid UTF-8")));
}

// The limit is 8 bytes here: a field of 8 is whole, one of 9 is cut to 8 and named.
void TestCsv::fieldLimitAtItsEdge()
{
    // Each length is tried bare and in quotes, which shows that the quotes do not count towards
    // the limit.
    for (const bool quoted : {false, true}) {
        const QByteArray q = quoted ? "\"" : "";
        QBuffer buffer;
        buffer.setData("a," + q + "12345678" + q + "\nb," + q + "123456789" + q + "\n");
        buffer.open(QIODevice::ReadOnly);
        CsvReader::Options options;
        options.maxFieldBytes = 8;
        CsvReader reader(&buffer, options);
        QList<FieldValue> fields;
        int line = 0;
        QVERIFY(reader.next(fields, line));
        // value() gives a Null field when the record is too short, so a reader that lost the field
        // fails the comparison instead of running past the list.
        QCOMPARE(fields.value(1), FieldValue(QStringLiteral("12345678")));
        // Warnings are taken between the records, so that the one found below can only belong to
        // the second.
        QVERIFY(reader.takeWarnings().isEmpty());
        QVERIFY(reader.next(fields, line));
        QCOMPARE(fields.value(1), FieldValue(QStringLiteral("12345678")));
        const QList<ExchangeProblem> warnings = reader.takeWarnings();
        QCOMPARE(warnings.size(), 1);
        QCOMPARE(warnings[0].line, 2);
    }
}

// One header of each program as it writes it and one row under it: the fields the row
// lands in (Comments aside, which takes whatever has no field).
void TestCsv::otherProgramsHeaders_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<ContactFields>("expected");

    // Each header is kept in a variable because it is used twice: as the first line of the data
    // and by row() to place the values. The expected values follow the column order of
    // csvHeader(), with nullptr for Null.
    const QByteArray thunderbird =
        "First Name,Last Name,Display Name,Nickname,Primary Email,Secondary Email,Work Phone,"
        "Home Phone,Fax Number,Pager Number,Mobile Number,Home Address,Home Address 2,Home City,"
        "Home State,Home ZipCode,Home Country,Work Address,Work Address 2,Work City,Work State,"
        "Work ZipCode,Work Country,Job Title,Department,Organization,Web Page 1,Web Page 2,"
        "Birth Year,Birth Month,Birth Day,Custom 1,Custom 2,Custom 3,Custom 4,Notes,Screen Name";
    // The two address lines are joined with a comma. The area code 905 is split off into AC, the
    // fax number goes to DPhone as 555-0102 and the work number to VPhone as 555-0101. The mobile
    // number, with its other area code, takes neither place.
    QTest::newRow("Thunderbird") << thunderbird + "\n" +
                                        row(thunderbird, {{"First Name", "Ann"},
                                                          {"Last Name", "Lee"},
                                                          {"Display Name", "Ann Lee"},
                                                          {"Primary Email", "ann@example.com"},
                                                          {"Work Phone", "(905) 555-0101"},
                                                          {"Fax Number", "905-555-0102"},
                                                          {"Mobile Number", "416 555 0103"},
                                                          {"Home Address", "1 Elm St"},
                                                          {"Home Address 2", "Apt 2"},
                                                          {"Home City", "Hamilton"},
                                                          {"Home State", "ON"},
                                                          {"Home ZipCode", "L8P 4R5"},
                                                          {"Notes", "Likes tea"}})
                                 << contact({"Ann", nullptr, "Lee", "1 Elm St, Apt 2", "Hamilton",
                                             "ON", "L8P 4R5", "ann@example.com", "905", "555-0102",
                                             "555-0101", nullptr});
    // With nothing but an e-mail address, the address also serves as the last name, so the contact
    // has a name. FName, City and AC then hold a single space and not Null, unlike the other
    // fields without a value.
    QTest::newRow("Thunderbird, collected addresses")
        << thunderbird + "\n" + row(thunderbird, {{"Primary Email", "who@example.org"}})
        << contact({" ", nullptr, "who@example.org", nullptr, " ", nullptr, nullptr,
                    "who@example.org", " ", nullptr, nullptr, nullptr});
    // With no first or last name, the company's name becomes the last name. It stands in two
    // columns here and still appears only once.
    QTest::newRow("Thunderbird, a company")
        << thunderbird + "\n" +
               row(thunderbird,
                   {{"Display Name", "Acer America"}, {"Organization", "Acer America"}})
        << contact({" ", nullptr, "Acer America", nullptr, " ", nullptr, nullptr, nullptr, " ",
                    nullptr, nullptr, nullptr});

    const QByteArray outlook =
        "Title,First Name,Middle Name,Last Name,Suffix,Company,Department,Job Title,Business "
        "Street,Business Street 2,Business Street 3,Business City,Business State,Business Postal "
        "Code,Business Country/Region,Home Street,Home Street 2,Home Street 3,Home City,Home "
        "State,Home Postal Code,Home Country/Region,Other Street,Other Street 2,Other Street "
        "3,Other City,Other State,Other Postal Code,Other Country/Region,Assistant's "
        "Phone,Business Fax,Business Phone,Business Phone 2,Callback,Car Phone,Company Main "
        "Phone,Home Fax,Home Phone,Home Phone 2,ISDN,Mobile Phone,Other Fax,Other "
        "Phone,Pager,Primary Phone,Radio Phone,TTY/TDD Phone,Telex,Account,Anniversary,"
        "Assistant's Name,Billing Information,Birthday,Business Address PO "
        "Box,Categories,Children,Directory Server,E-mail Address,E-mail Type,E-mail Display "
        "Name,E-mail 2 Address,E-mail 2 Type,E-mail 2 Display Name,E-mail 3 Address,E-mail 3 "
        "Type,E-mail 3 Display Name,Gender,Government ID Number,Hobby,Home Address PO "
        "Box,Initials,Internet Free Busy,Keywords,Language,Location,Manager's "
        "Name,Mileage,Notes,Office Location,Organizational ID Number,Other Address PO "
        "Box,Priority,Private,Profession,Referred By,Sensitivity,Spouse,User 1,User 2,User "
        "3,User 4,Web Page";
    // The home columns are empty, so the address comes from the business ones. Business Fax goes
    // to DPhone and Business Phone to VPhone. Title, company and post office box have no place
    // among the expected fields.
    QTest::newRow("Outlook") << outlook + "\r\n" +
                                    row(outlook,
                                        {{"Title", "Dr."},
                                         {"First Name", "Bea"},
                                         {"Last Name", "Ng"},
                                         {"Company", "Acme"},
                                         {"Business Street", "2 Work Rd"},
                                         {"Business City", "Mississauga"},
                                         {"Business State", "ON"},
                                         {"Business Postal Code", "L5B 1M2"},
                                         {"Business Phone", "(905) 555-0110"},
                                         {"Business Fax", "(905) 555-0111"},
                                         {"E-mail Address", "bea@acme.example"},
                                         {"E-mail Type", "SMTP"},
                                         {"E-mail Display Name", "Bea Ng (bea@acme.example)"},
                                         {"Business Address PO Box", "PO 7"}})
                             << contact({"Bea", nullptr, "Ng", "2 Work Rd", "Mississauga", "ON",
                                         "L5B 1M2", "bea@acme.example", "905", "555-0111",
                                         "555-0110", nullptr});
    // The company column alone is enough to name the contact, without a display name beside it.
    QTest::newRow("Outlook, a company")
        << outlook + "\r\n" + row(outlook, {{"Company", "ACME Inc."}})
        << contact({" ", nullptr, "ACME Inc.", nullptr, " ", nullptr, nullptr, nullptr, " ",
                    nullptr, nullptr, nullptr});

    // Phones, e-mails and addresses come in numbered groups here, and the kind of a phone is given
    // by the value of its label column, not by the column's name.
    const QByteArray google =
        "First Name,Middle Name,Last Name,Phonetic First Name,Phonetic Middle Name,Phonetic "
        "Last Name,Name Prefix,Name Suffix,Nickname,File As,Organization Name,Organization "
        "Title,Organization Department,Birthday,Notes,Photo,Labels,E-mail 1 - Label,E-mail 1 - "
        "Value,E-mail 2 - Label,E-mail 2 - Value,Phone 1 - Label,Phone 1 - Value,Phone 2 - "
        "Label,Phone 2 - Value,Address 1 - Label,Address 1 - Formatted,Address 1 - "
        "Street,Address 1 - City,Address 1 - PO Box,Address 1 - Region,Address 1 - Postal "
        "Code,Address 1 - Country,Address 1 - Extended Address,Website 1 - Label,Website 1 - "
        "Value";
    // The label "Work Fax" sends phone 2 to DPhone, although it comes after the mobile number.
    // From "+1 416-555-0120" the country code is dropped, leaving 416 for AC and 555-0120 for
    // VPhone. The address is taken from the Street column, not from the formatted one, which
    // repeats the city.
    QTest::newRow("Google") << google + "\n" +
                                   row(google, {{"First Name", "Cy"},
                                                {"Last Name", "Ode"},
                                                {"E-mail 1 - Label", "* Home"},
                                                {"E-mail 1 - Value", "cy@home.example"},
                                                {"Phone 1 - Label", "Mobile"},
                                                {"Phone 1 - Value", "+1 416-555-0120"},
                                                {"Phone 2 - Label", "Work Fax"},
                                                {"Phone 2 - Value", "416-555-0121"},
                                                {"Address 1 - Label", "Home"},
                                                {"Address 1 - Formatted", "3 Bay St, Toronto"},
                                                {"Address 1 - Street", "3 Bay St"},
                                                {"Address 1 - City", "Toronto"},
                                                {"Address 1 - Region", "ON"},
                                                {"Address 1 - Postal Code", "M5J 2N8"},
                                                {"Organization Name", "Bank"},
                                                {"Website 1 - Label", "Profile"},
                                                {"Website 1 - Value", "https://cy.example"}})
                            << contact({"Cy", nullptr, "Ode", "3 Bay St", "Toronto", "ON",
                                        "M5J 2N8", "cy@home.example", "416", "555-0121", "555-0120",
                                        nullptr});
    // The same numbered groups with other names: "Type" in place of "Label", and "Given Name" and
    // "Family Name" for the parts of the name.
    const QByteArray googleBefore =
        "Name,Given Name,Additional Name,Family Name,Nickname,E-mail 1 - Type,E-mail 1 - Value,"
        "Phone 1 - Type,Phone 1 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - "
        "Street,Address 1 - City,Address 1 - Region,Address 1 - Postal Code,Address 1 - "
        "Country,Group Membership";
    // The full name in "Name" does not displace its separate parts. The only phone is a mobile one
    // and goes to VPhone, so DPhone stays Null. State is Null too, as the region is left empty: it
    // is not filled with a space as an empty City is.
    QTest::newRow("Google, before")
        << googleBefore + "\n" +
               row(googleBefore, {{"Name", "Bo Ek"},
                                  {"Given Name", "Bo"},
                                  {"Family Name", "Ek"},
                                  {"E-mail 1 - Type", "* Work"},
                                  {"E-mail 1 - Value", "bo@work.example"},
                                  {"Phone 1 - Type", "Mobile"},
                                  {"Phone 1 - Value", "+1 416 555 0144"},
                                  {"Address 1 - Street", "1 Elm"},
                                  {"Address 1 - City", "Toronto"},
                                  {"Address 1 - Postal Code", "M4M 1A1"}})
        << contact({"Bo", nullptr, "Ek", "1 Elm", "Toronto", nullptr, "M4M 1A1", "bo@work.example",
                    "416", nullptr, "555-0144", nullptr});

    // In this header "mobile", "iPhone" and "home" are columns for phone numbers, named without
    // the word phone.
    const QByteArray apple = "First name,Last name,Organization,home email,work email,mobile,"
                             "iPhone,home,work fax,home street,home city,home state,home ZIP,"
                             "home country,note";
    // The home e-mail is empty, so the work one is used. The number under "iPhone" goes to VPhone
    // and the work fax to DPhone.
    QTest::newRow("Apple") << apple + "\n" +
                                  row(apple, {{"First name", "Di"},
                                              {"Last name", "Ray"},
                                              {"work email", "di@work.example"},
                                              {"iPhone", "(613) 555-0130"},
                                              {"work fax", "(613) 555-0131"},
                                              {"home street", "4 Elgin St"},
                                              {"home city", "Ottawa"},
                                              {"home state", "ON"},
                                              {"home ZIP", "K1P 1A1"}})
                           << contact({"Di", nullptr, "Ray", "4 Elgin St", "Ottawa", "ON",
                                       "K1P 1A1", "di@work.example", "613", "555-0131", "555-0130",
                                       nullptr});

    // Here "Home", "Work" and "Fax" are phone columns, while the home address has its town, county
    // and post code in columns of their own.
    const QByteArray yahoo =
        "First,Middle,Last,Nickname,Email,Category,Distribution Lists,Yahoo! "
        "ID,Home,Work,Pager,Fax,Mobile,Other,Yahoo! Phone,Primary,Alternate Email 1,Alternate "
        "Email 2,Personal Website,Business Website,Title,Company,Work Address,Work City,Work "
        "County,Work Post Code,Work Country,Home Address,Home Town,Home County,Home Post "
        "Code,Home Country,Birthday,Anniversary,Custom 1,Custom 2,Custom 3,Custom 4,Comments";
    // Town, county and post code land in City, State and Zip, and the first alternate e-mail
    // stands in for the empty main one. This is the only row that expects Comments, so here they
    // must match exactly, with nothing added from other columns.
    QTest::newRow("Yahoo") << yahoo + "\n" +
                                  row(yahoo, {{"First", "Ed"},
                                              {"Last", "Yu"},
                                              {"Alternate Email 1", "ed@yahoo.example"},
                                              {"Home", "613-555-0140"},
                                              {"Fax", "613-555-0141"},
                                              {"Home Address", "5 Rue Principale"},
                                              {"Home Town", "Gatineau"},
                                              {"Home County", "QC"},
                                              {"Home Post Code", "J8X 1A1"},
                                              {"Comments", "Met in 2019"}})
                           << contact({"Ed", nullptr, "Yu", "5 Rue Principale", "Gatineau", "QC",
                                       "J8X 1A1", "ed@yahoo.example", "613", "555-0141", "555-0140",
                                       "Met in 2019"});

    // The notes come out of the reader as records too, and the test has to pass over them to reach
    // the header. The quoted note contains a comma, and a blank line follows it.
    QTest::newRow("LinkedIn, notes before the header")
        << QByteArray("Notes:\n\"When exporting your connection data, you may notice that some "
                      "of the email addresses are missing.\"\n\nFirst Name,Last Name,URL,Email "
                      "Address,Company,Position,Connected On\nFay,Zed,https://www.linkedin.com/"
                      "in/fayzed,fay@example.com,Acme,Engineer,01 Jan 2024\n")
        << contact({"Fay", nullptr, "Zed", nullptr, " ", nullptr, nullptr, "fay@example.com", " ",
                    nullptr, nullptr, nullptr});
    // The first e-mail column is empty, so the address under "Email Work" is taken ahead of the
    // one under "Email Other".
    QTest::newRow("e-mail columns named after their kind")
        << QByteArray("First Name,Last Name,Email Home,Email Work,Email Other\n"
                      "Gil,Oh,,gil@work.example,gil@other.example\n")
        << contact({"Gil", nullptr, "Oh", nullptr, " ", nullptr, nullptr, "gil@work.example", " ",
                    nullptr, nullptr, nullptr});
}

void TestCsv::otherProgramsHeaders()
{
    QFETCH(QByteArray, data);
    QFETCH(ContactFields, expected);
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(&buffer);
    QList<FieldValue> fields;
    int line = 0;
    // The header is the first record that names contact columns.
    std::optional<CsvColumns> columns;
    // Each record is tried as a header, and emplace() replaces the attempt before it. After the
    // break, columns holds the mapping of the recognized header and the reader stands at the row
    // below it.
    while (reader.next(fields, line)) {
        columns.emplace(fields);
        if (columns->recognized())
            break;
    }
    // Tests both ways of failing: no record at all leaves columns empty, and data without a known
    // header leaves the last attempt unrecognized.
    QVERIFY(columns && columns->recognized());
    QVERIFY(reader.next(fields, line));
    // The row is matched to the header by position, so the mapping fits only rows of this same
    // data.
    const CardContact mapped = columns->contactFromRow(fields);
    QVERIFY(mapped.hasName);
    ContactFields got = mapped.fields;
    // Comments are dropped only where the table expects Null; a row that gives a text for them has
    // it compared.
    if (!expected[Field::Comments])
        got[Field::Comments].reset();
    // Compared as text, so that a failure prints each field by name.
    QCOMPARE(describe(got), describe(expected));
}

// Reading and mapping need no widgets, so this test runs with a QCoreApplication and without a
// display.
QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
