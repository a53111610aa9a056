// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// vCard reading, writing and the mapping onto the twelve fields: cards as other programs
// write them, the round trip of every field, and a stored card patched property by property.

#include "exchange/VCardMapping.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"
#include "store/Utf8Text.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

using namespace kinfile;

// Lets a ContactFields travel through QVariant, which the test tables need to hold it as a column.
// The macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(kinfile::ContactFields)

namespace {

// What a whole input gave: cards read, cards given up, and remarks on input that did not cost a
// card. A test can so check that a fault landed in the right list and in no other.
struct ReadResult
{
    QList<VCard> cards;
    QList<ExchangeProblem> broken;
    QList<ExchangeProblem> warnings;
};

// Calls next() until it reports the end and sorts each outcome into its list. The buffer is
// declared before the reader that points to it, so it is still there when the reader is destroyed.
ReadResult readAll(const QByteArray& data, VCardReader::Options options = {})
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(&buffer, options);
    ReadResult r;
    VCard card;
    ExchangeProblem problem;
    for (;;) {
        const auto result = reader.next(card, problem);
        // Collected before the result is looked at, so that warnings raised on the way to the end
        // of the input are kept as well.
        r.warnings += reader.takeWarnings();
        if (result == VCardReader::Result::End)
            break;
        if (result == VCardReader::Result::Card)
            r.cards.append(card);
        else
            r.broken.append(problem);
    }
    return r;
}

// Looks for the file where the test data lies, whatever directory the test is started from. A
// missing file ends the whole run, so no row is ever tested on empty data.
QByteArray corpus(const char* name)
{
    QFile f(QFINDTESTDATA(QStringLiteral("corpus/") + QLatin1StringView(name)));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("corpus file %s missing", name);
    return f.readAll();
}

// Fields in the table's order; a nullptr is Null.
ContactFields contact(std::initializer_list<const char*> values)
{
    ContactFields c;
    int i = 0;
    for (const char* v : values) {
        // A nullptr leaves the field Null but still uses up its place, while "" is stored as an
        // empty text. Giving fewer values leaves the remaining fields Null; there must never be
        // more than FieldCount of them.
        if (v)
            c.values[static_cast<std::size_t>(i)] = textFromUtf8(v);
        ++i;
    }
    return c;
}

// Writes texts in quotes and Null without them, so that a Null, an empty text and a blank come out
// as three different strings and cannot pass for each other in a comparison.
QString describe(const ContactFields& c)
{
    QStringList parts;
    for (int i = 0; i < FieldCount; ++i) {
        const auto& v = c.values[static_cast<std::size_t>(i)];
        parts.append(fieldName(static_cast<Field>(i)) + QLatin1Char('=') +
                     (v ? QLatin1Char('"') + *v + QLatin1Char('"') : QStringLiteral("Null")));
    }
    return parts.join(QStringLiteral(", "));
}

// A macro and not a function: QCOMPARE reports the line it stands on and returns from the function
// around it, which should be the test. Comparing the descriptions shows the fields by name when a
// test fails.
#define COMPARE_FIELDS(actual, expected) QCOMPARE(describe(actual), describe(expected))

} // namespace

// Each slot ending in _data fills the rows for the test of the same name. The class has no fields,
// so no test depends on another. Most of the work goes through readAll() and contactFromCard();
// the quick ways of reading and writing are held against that general way.
class TestVCard final : public QObject
{
    Q_OBJECT

private slots:
    void wildCardsMap_data();
    void wildCardsMap();
    void lineRules_data();
    void lineRules();
    void cardsOthersWrite_data();
    void cardsOthersWrite();
    void contactsWithoutAPersonsName_data();
    void contactsWithoutAPersonsName();
    void brokenCardsAreNamed();
    void quickReadingMatchesTheGeneral_data();
    void quickReadingMatchesTheGeneral();
    void embeddedAgentCard();
    void badInputNeverStops();
    void propertyLimitAtItsEdge_data();
    void propertyLimitAtItsEdge();
    void phoneNumbers_data();
    void phoneNumbers();
    void roundTrip_data();
    void roundTrip();
    void foldsWithoutSplittingCharacters();
    void patchKeepsForeignProperties();
    void uidFollowsTheKey();
};

// The column "card" is the index of the card within its file, and "binary" is how many binary
// values the mapping has to report as left out. What has no field of its own is expected as a
// labelled line in the comments, after the card's note.
void TestVCard::wildCardsMap_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("card");
    QTest::addColumn<ContactFields>("expected");
    QTest::addColumn<int>("binary");

    QTest::newRow("2.1 quoted-printable, soft breaks, base64 block")
        << corpus("phone-21.vcf") << 0
        << contact({"Jörg", nullptr, "Müller", "Hauptstraße 5", "Toronto", "ON", "M5V 2T6",
                    "joerg@example.org", "905", "555-9876", "555-1234",
                    "First line\nSecond line that is long enough to need a soft break\n"
                    "Country: Canada"})
        << 1;
    // A missing city and area code are expected as a blank, while the other missing fields are
    // Null. The first name is treated like these two in the rows for organisations below.
    QTest::newRow("2.1 seven digits, no area code")
        << corpus("phone-21.vcf") << 1
        << contact({"Ann", nullptr, "Smith", nullptr, " ", nullptr, nullptr, nullptr, " ", nullptr,
                    "555-1234", nullptr})
        << 0;
    QTest::newRow("2.1 Latin-1") << corpus("latin1-21.vcf") << 0
                                 << contact({"José", nullptr, "Peña", nullptr, " ", nullptr,
                                             nullptr, nullptr, " ", nullptr, nullptr,
                                             "Organization: Café Niño\nTitle: Owner"})
                                 << 0;
    // Shows how values too many or too long for the fields end up in the comments: the middle name
    // is cut to Q and its whole text gets a line, the second address and e-mail each get one, and
    // the number from abroad stays whole because it has no North American area code. The binary
    // value counted is the photo.
    QTest::newRow("3.0 grouped, labels, preferences")
        << corpus("grouped-30.vcf") << 0
        << contact({"John", "Q", "Appleseed", "1 Infinite Loop, Suite 5", "Cupertino", "CA",
                    "95014", "john@home.example.com", "905", "555-0199", "555-0100",
                    "Met at the conference, 2019; likes tea.\nCall after 5.\n"
                    "Middle name: Quincy\n"
                    "Name prefix: Dr.\n"
                    "Country: USA\n"
                    "Address (work): 2 Work Road, Mississauga, ON, L5B 1M2, Canada\n"
                    "E-mail (work): john@work.example.com\n"
                    "Phone (work): +49 30 1234 5678\n"
                    "Organization: Example Inc., Research\n"
                    "X-ABADR: us\n"
                    "Birthday: 1970-01-02\n"
                    "URL (home): https://example.com/john\n"
                    "X-SOCIALPROFILE (twitter): https://twitter.com/john"})
        << 1;
    // A contact has room for one area code. 416 comes with the voice number, so the fax number
    // under 905 goes whole into the comments, as does the number with an extension.
    QTest::newRow("4.0 PREF, VALUE=uri, BOM, lower case")
        << corpus("v40.vcf") << 0
        << contact({"Zoë", nullptr, "Chen", "100 Main St", "Toronto", "ON", "M5J 2N8",
                    "zoe@example.net", "416", nullptr, "555-0111",
                    "日本語のメモ 🙂\n"
                    "Address label (work): 100 Main St, Toronto\n"
                    "Country: Canada\n"
                    "E-mail (home): zoe.chen@example.org\n"
                    "Phone (work): +1-905-555-0122 x42\n"
                    "Phone (fax): +1-905-555-0133"})
        << 1;
}

void TestVCard::wildCardsMap()
{
    QFETCH(QByteArray, file);
    QFETCH(int, card);
    QFETCH(ContactFields, expected);
    QFETCH(int, binary);

    const ReadResult r = readAll(file);
    // value(0) gives a default problem when the list is empty. The message may be built even when
    // the check holds, so indexing the empty list here would stop the test.
    QVERIFY2(r.broken.isEmpty(), qPrintable(r.broken.value(0).text()));
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.value(0).text()));
    // Checked before the card is indexed, so a file that gives too few cards fails the row instead
    // of reading past the list.
    QVERIFY(card < r.cards.size());
    const CardContact mapped = contactFromCard(r.cards[card]);
    QVERIFY(mapped.hasName);
    COMPARE_FIELDS(mapped.fields, expected);
    QCOMPARE(mapped.binaryLeftOut, binary);
}

void TestVCard::lineRules_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("text");

    // In 3.0 the line break and one blank after it both belong to the fold, so "ab" and "cd" join
    // without a gap. The next row does the same with a tab and bare LF.
    QTest::newRow("fold with space")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:ab\r\n cd\r\nEND:VCARD\r\n") << "NOTE"
        << "abcd";
    QTest::newRow("fold with tab, LF only")
        << QByteArray("BEGIN:VCARD\nVERSION:3.0\nNOTE:ab\n\tcd\nEND:VCARD\n") << "NOTE"
        << "abcd";
    // In 2.1 only the line break is taken out: the blank that starts the next line is part of the
    // text. The same bytes under another version therefore read differently, and the reader has to
    // know the version before it unfolds.
    QTest::newRow("2.1 fold keeps the blank")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE:ab\r\n cd\r\nEND:VCARD\r\n") << "NOTE"
        << "ab cd";
    QTest::newRow("escapes")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:a\\,b\\;c\\\\d\\ne\\Nf\\:g\\x\r\nEND:VCARD\r\n")
        << "NOTE"
        << "a,b;c\\d\ne\nf:g\\x";
    // The value starts at the first colon outside double quotes, not at the one in "a:b". The ^'
    // pairs stand for double quotes inside a parameter value and must not open a quoted stretch,
    // or the colon before hello would be missed.
    QTest::newRow("quoted colon in a parameter")
        << QByteArray(
               "BEGIN:VCARD\r\nVERSION:4.0\r\nNOTE;ALTID=\"a:b\";X-P=^'q^':hello\r\nEND:VCARD\r\n")
        << "NOTE"
        << "hello";
    // The = at the line's end joins the next line, and the blank before it stays. The encoding is
    // given as a bare word, as 2.1 allows, and the bytes C3 A9 are read as UTF-8 although no
    // CHARSET says so.
    QTest::newRow("quoted-printable soft break, no CHARSET")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;QUOTED-PRINTABLE:caf=C3=A9 =\r\nau "
                      "lait=0A!\r\nEND:VCARD\r\n")
        << "NOTE"
        << "café au lait\n!";
    // Property names are found whatever case the card writes them in, and a group in front is
    // split off. lineRules() checks the group and the type of this row as well.
    QTest::newRow("group and lower case")
        << QByteArray("begin:vcard\r\nversion:3.0\r\nitem7.note;type=x:grouped\r\nend:vcard\r\n")
        << "NOTE"
        << "grouped";
    // Phones write 2.1 cards whose last character is encoded; it must be decoded like the
    // others, or the whole value is read as Latin-1 ("AndrÃ©").
    QTest::newRow("quoted-printable ending in an encoded character")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:"
                      "Andr=C3=A9\r\nEND:VCARD\r\n")
        << "N"
        << "André";
    // Here the escape is both the first and the last thing in the value: =41 is the byte 0x41, the
    // letter A.
    QTest::newRow("quoted-printable, one encoded character alone")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=41\r\n"
                      "END:VCARD\r\n")
        << "NOTE"
        << "A";
    // An = needs two hexadecimal digits after it. With only one left before the end of the value
    // it is no escape, and the text stays as written.
    QTest::newRow("quoted-printable, an = two from the end stays")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nNOTE;ENCODING=QUOTED-PRINTABLE:a=4\r\n"
                      "END:VCARD\r\n")
        << "NOTE"
        << "a=4";
    QTest::newRow("invalid UTF-8 read as Latin-1")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:caf\xe9\r\nEND:VCARD\r\n") << "NOTE"
        << "café";
}

void TestVCard::lineRules()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, property);
    QFETCH(QString, text);

    const ReadResult r = readAll(data);
    QCOMPARE(r.cards.size(), 1);
    const VCardProperty* p = r.cards[0].find(property);
    QVERIFY(p);
    QCOMPARE(p->text(), text);
    // currentDataTag() returns a plain char pointer, so one side is made a QByteArray: comparing
    // two pointers would compare addresses, not texts.
    if (QTest::currentDataTag() == QByteArray("group and lower case")) {
        QCOMPARE(p->group, QStringLiteral("item7"));
        // The card writes the type as a small x, so this holds only if types are found without
        // regard to case.
        QVERIFY(p->hasType(u"X"));
    }
    if (QTest::currentDataTag() == QByteArray("invalid UTF-8 read as Latin-1")) {
        QCOMPARE(r.warnings.size(), 1);
        QCOMPARE(r.warnings[0].line, 3);
        QVERIFY(r.warnings[0].reason.contains(QStringLiteral("not valid UTF-8")));
    }
}

void TestVCard::cardsOthersWrite_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QStringList>("names"); // the FN of each card read, in order

    const QByteArray ann = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann\r\nEND:VCARD\r\n";
    const QByteArray bob = "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bob\r\nEND:VCARD\r\n";
    // The group stands before BEGIN and END too. A reader that looked for BEGIN at the start of
    // the line would find no card at all.
    QTest::newRow("BEGIN and END with a group")
        << QByteArray("home.begin:vcard\r\nversion:3.0\r\nhome.fn:Ann\r\nhome.end:vcard\r\n")
        << QStringList{QStringLiteral("Ann")};
    // The second mark lies in the middle of the data, right before a BEGIN. If it were taken as
    // part of that line, the second card would be lost.
    QTest::newRow("two exports joined, each with a byte order mark")
        << QByteArray("\xEF\xBB\xBF" + ann + "\xEF\xBB\xBF" + bob)
        << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")};
    // The = asks for one more line, and that line is END. Were it swallowed into the note, the
    // first card would still be open at the next BEGIN and be reported as broken, so both names
    // are expected here.
    QTest::newRow("a quoted-printable soft break right before END")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nFN:Ann\r\nNOTE;ENCODING=QUOTED-PRINTABLE:"
                      "a=\r\nEND:VCARD\r\n" +
                      bob)
        << QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")};
}

void TestVCard::cardsOthersWrite()
{
    QFETCH(QByteArray, data);
    QFETCH(QStringList, names);
    // The test for the file's kind has to accept whatever the reader can read, including a leading
    // mark and a grouped BEGIN.
    QVERIFY(VCardReader::looksLikeVCard(data));
    const ReadResult r = readAll(data);
    QVERIFY2(r.broken.isEmpty(), qPrintable(r.broken.value(0).text()));
    QVERIFY2(r.warnings.isEmpty(), qPrintable(r.warnings.value(0).text()));
    QStringList read;
    // A card without FN adds an empty text, so it shows up as a difference in the list of names
    // instead of a null pointer being followed.
    for (const VCard& c : r.cards)
        read.append(c.find(u"FN") ? c.find(u"FN")->text() : QString());
    QCOMPARE(read, names);
}

void TestVCard::contactsWithoutAPersonsName_data()
{
    QTest::addColumn<QByteArray>("properties");
    QTest::addColumn<ContactFields>("expected");

    // The rows give only the properties; the test puts BEGIN, VERSION:4.0 and END around them. A
    // property such as X-ABShowAs is therefore read here under 4.0 too.
    auto row = [](const char* tag, const char* properties, ContactFields expected) {
        QTest::newRow(tag) << QByteArray(properties) << expected;
    };
    // An organisation's name goes whole into the last name, not split as a person's.
    row("KIND:org", "KIND:org\r\nFN:ACME Inc.\r\nORG:ACME Inc.\r\n",
        contact({" ", nullptr, "ACME Inc.", nullptr, " ", nullptr, nullptr, nullptr, " ", nullptr,
                 nullptr, nullptr}));
    // The value of KIND counts in any letter case, and without ORG the display name is taken
    // whole: "Acer America" must not become first name Acer and last name America.
    row("KIND:org with a display name only", "KIND:ORG\r\nFN:Acer America\r\n",
        contact({" ", nullptr, "Acer America", nullptr, " ", nullptr, nullptr, nullptr, " ",
                 nullptr, nullptr, nullptr}));
    // An N made of empty parts is no name, and X-ABShowAs marks an organisation without any KIND.
    // The empty unit after the semicolon in ORG adds nothing, so no line is expected for it in the
    // comments.
    row("Apple company card",
        "N:;;;;\r\nFN:Apple C AG\r\nORG:Apple C AG;\r\nX-ABShowAs:COMPANY\r\n",
        contact({" ", nullptr, "Apple C AG", nullptr, " ", nullptr, nullptr, nullptr, " ", nullptr,
                 nullptr, nullptr}));
    // KIND decides over N: the organisation becomes the last name and the person moves to a
    // "Name:" line. The unit does not fit in the last name, so ORG is also told in full.
    row("an organisation with a unit and a person's name",
        "KIND:org\r\nN:Lee;Ann;;;\r\nORG:ACME Inc.;Sales\r\n",
        contact({" ", nullptr, "ACME Inc.", nullptr, " ", nullptr, nullptr, nullptr, " ", nullptr,
                 nullptr, "Name: Ann Lee\nOrganization: ACME Inc., Sales"}));
    // The last name holds 20 characters: "International " is 14 and "Busine" 6 more. The uncut
    // name goes to a labelled line so that nothing is lost.
    row("an organisation's name too long", "KIND:org\r\nORG:International Business Machines\r\n",
        contact({" ", nullptr, "International Busine", nullptr, " ", nullptr, nullptr, nullptr, " ",
                 nullptr, nullptr, "Last name: International Business Machines"}));
    // An ORG alone does not make the card an organisation's. With a person's name in N, it is only
    // told in the comments.
    row("a person of an organisation stays a person", "N:Lee;Ann;;;\r\nORG:Acme\r\n",
        contact({"Ann", nullptr, "Lee", nullptr, " ", nullptr, nullptr, nullptr, " ", nullptr,
                 nullptr, "Organization: Acme"}));
    // Collected addresses: the address, else the number, stands for the name.
    row("e-mail address only", "FN:\r\nEMAIL;TYPE=INTERNET:ann@example.com\r\n",
        contact({" ", nullptr, "ann@example.com", nullptr, " ", nullptr, nullptr, "ann@example.com",
                 " ", nullptr, nullptr, nullptr}));
    // Cut at 20 characters, which ends just after the @. No line with the uncut name is expected,
    // as the whole address already stands in the e-mail field.
    row("a long e-mail address only", "EMAIL:ann.marie.lee-smith@example.com\r\n",
        contact({" ", nullptr, "ann.marie.lee-smith@", nullptr, " ", nullptr, nullptr,
                 "ann.marie.lee-smith@example.com", " ", nullptr, nullptr, nullptr}));
    // The number fits the last name with its 16 characters, but not the phone fields, which take a
    // North American number or one without an area code in local form. It is therefore told in the
    // comments too.
    row("a number only", "TEL;TYPE=CELL:+44 20 7946 0958\r\n",
        contact({" ", nullptr, "+44 20 7946 0958", nullptr, " ", nullptr, nullptr, nullptr, " ",
                 nullptr, nullptr, "Phone (cell): +44 20 7946 0958"}));
    row("a local number only", "TEL:555-0199\r\n",
        contact({" ", nullptr, "555-0199", nullptr, " ", nullptr, nullptr, nullptr, " ", nullptr,
                 "555-0199", nullptr}));
    // With both present the organisation is chosen as the name before the address, which then
    // appears only in its own field.
    row("an organisation only, no KIND", "ORG:Acme\r\nEMAIL:info@acme.example\r\n",
        contact({" ", nullptr, "Acme", nullptr, " ", nullptr, nullptr, "info@acme.example", " ",
                 nullptr, nullptr, nullptr}));
}

void TestVCard::contactsWithoutAPersonsName()
{
    QFETCH(QByteArray, properties);
    QFETCH(ContactFields, expected);
    const ReadResult r = readAll("BEGIN:VCARD\r\nVERSION:4.0\r\n" + properties + "END:VCARD\r\n");
    QCOMPARE(r.cards.size(), 1);
    const CardContact mapped = contactFromCard(r.cards[0]);
    QVERIFY(mapped.hasName);
    // Comments tell the rest of the card; the lines expected must be among them.
    ContactFields fields = mapped.fields;
    // The expected comments are a set of lines that must appear, in any place. After that check
    // they are overwritten with the expected text, so that the comparison below looks at the other
    // fields only.
    const QString comments = fields.text(Field::Comments);
    for (const QString& line : expected.text(Field::Comments).split(u'\n', Qt::SkipEmptyParts))
        QVERIFY2(comments.split(u'\n').contains(line), qPrintable(comments));
    fields[Field::Comments] = expected[Field::Comments];
    COMPARE_FIELDS(fields, expected);
    // Written and read back, the contact is the same.
    COMPARE_FIELDS(contactFromCard(cardFromContact(mapped.fields)).fields, mapped.fields);
}

// Covers the ways a card can fail to close: another BEGIN comes first, or the input ends. The
// sound card between the two must still be read.
void TestVCard::brokenCardsAreNamed()
{
    const QByteArray data = "junk before\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:First One\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Second One\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Third;Cut\r\nNOTE:the file ends";
    const ReadResult r = readAll(data);
    QCOMPARE(r.cards.size(), 1);
    QCOMPARE(r.cards[0].find(u"FN")->text(), QStringLiteral("Second One"));
    QCOMPARE(r.broken.size(), 2);
    QCOMPARE(r.broken[0].line, 2);
    QCOMPARE(r.broken[0].name, QStringLiteral("First One"));
    QVERIFY(r.broken[0].reason.contains(QStringLiteral("line 5")));
    QCOMPARE(r.broken[1].line, 9);
    // This card has no FN, so its name is put together from N, first name before last, as far as
    // it had been read when the input ended.
    QCOMPARE(r.broken[1].name, QStringLiteral("Cut Third"));
    QVERIFY(r.broken[1].reason.contains(QStringLiteral("ends inside")));
    QCOMPARE(r.warnings.size(), 1); // the junk, once
    QCOMPARE(r.warnings[0].line, 1);

    // A card with nothing to call it by cannot be taken.
    const ReadResult noName =
        readAll("BEGIN:VCARD\r\nVERSION:3.0\r\nFN: \r\nNOTE:a@b.c\r\nEND:VCARD\r\n");
    QCOMPARE(noName.cards.size(), 1);
    QVERIFY(!contactFromCard(noName.cards[0]).hasName);
}

// The column "quick" says whether plainContactFromLines() should take the card. A false row is no
// error: such a card needs something only the general mapping does, such as a labelled line or a
// cut text.
void TestVCard::quickReadingMatchesTheGeneral_data()
{
    QTest::addColumn<QByteArray>("lines");
    QTest::addColumn<bool>("quick");

    auto row = [](const char* tag, const char* lines, bool quick) {
        QTest::newRow(tag) << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\n" + QByteArray(lines) +
                                         "END:VCARD\r\n")
                           << quick;
    };
    // Both numbers carry the same area code, which is what lets them fit the one field for it. The
    // note holds the known escapes and the unknown \x, which must come out as the general mapping
    // gives them.
    row("our own export",
        "UID:urn:uuid:x\r\nN:Smith;Ann;Q;;\r\nFN:Ann Q Smith\r\nADR:;;1 Main St;Town;ON;M5V "
        "2T6;\r\nEMAIL;TYPE=INTERNET:ann@example.com\r\nTEL;TYPE=VOICE:(905) "
        "555-1234\r\nTEL;TYPE=FAX:(905) 555-9999\r\nNOTE:a\\, b\\; c\\nd \\\\ \\x\r\n",
        true);
    // Lower-case names and types, blanks around the address, an ADR of empty parts, and the area
    // code 416 written in two ways. The quick way has to settle each as the general one does.
    row("types, lower case, other writings of numbers",
        "n:Lee;Bo;;;\r\nadr;type=home:;;;;;;\r\nemail;type=work,pref: b@x.y \r\ntel;type=cell:+1 "
        "416 "
        "555 0000\r\ntel;type=data:416.555.0001\r\n",
        true);
    row("names with letters beyond ASCII, a blank middle name, a blank note",
        "N:M\xc3\xbcller;\xc3\x89mile; ;;\r\nNOTE:\r\n", true);
    // Seven digits get their dash, 5551234 becoming 555-1234, while *67 fits no rule for numbers
    // and stays as it is.
    row("a local number and one kept as written", "N:A;B;;;\r\nTEL:5551234\r\nTEL;TYPE=FAX:*67\r\n",
        true);
    // The contact has one field for the area code, so one of the numbers would have to go to the
    // comments. That is left to the general mapping.
    row("two area codes", "N:A;B;;;\r\nTEL:(905) 555-1234\r\nTEL;TYPE=FAX:(416) 555-1234\r\n",
        false);
    row("a last name at its size", "N:Abcdefghijklmnopqrst;B;;;\r\n", true);
    // 20 letters but 40 bytes: the size of a field counts characters. A check on the length in
    // bytes would refuse this name though it fits.
    row("a last name at its size in letters of two bytes",
        "N:"
        "\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc"
        "\xc3\xbc\xc3"
        "\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc\xc3\xbc;B;;;\r\n",
        true);
    // With 21 letters the name would have to be cut and its full text put into the comments, as in
    // the row for an organisation's long name above.
    row("a last name too long", "N:Abcdefghijklmnopqrstu;B;;;\r\n", false);
    row("a middle name", "N:A;B;Carl;;\r\n", false);
    row("a prefix", "N:A;B;;Dr.;\r\n", false);
    row("no N", "FN:Ann Smith\r\n", false);
    row("only blanks in N", "N: ; ;;;\r\n", false);
    row("a second e-mail", "N:A;B;;;\r\nEMAIL:a@x\r\nEMAIL:b@x\r\n", false);
    row("a pager", "N:A;B;;;\r\nTEL;TYPE=PAGER:555-1234\r\n", false);
    row("a country", "N:A;B;;;\r\nADR:;;1 Rd;Town;;;Canada\r\n", false);
    row("an escaped comma in a name", "N:A\\, Jr;B;;;\r\n", false);
    row("a group", "item1.N:A;B;;;\r\n", false);
    // WORK stands here without TYPE=, which is the 2.1 manner of writing. The quick way takes only
    // parameters written as name and value.
    row("a 2.1 parameter", "N:A;B;;;\r\nTEL;WORK:555-1234\r\n", false);
    row("quoted-printable", "N;ENCODING=QUOTED-PRINTABLE:A=3D;B;;;\r\n", false);
    row("a property with no field", "N:A;B;;;\r\nORG:Acme\r\n", false);
    row("invalid UTF-8", "N:A;B;;;\r\nNOTE:caf\xe9\r\n", false);
    row("an exact text of our own", "N:A;B;;;\r\nX-KINFILE-AC:905\r\n", false);
    row("an e-mail address beyond ASCII", "N:A;B;;;\r\nEMAIL:jos\xc3\xa9@example.com\r\n", true);
    // The no-break space counts as a blank to QString, yet in the raw bytes it is the pair C2 A0
    // and not an ASCII space. The row above shows that letters beyond ASCII alone are no reason to
    // refuse.
    row("an e-mail address ending in a no-break space",
        "N:A;B;;;\r\nEMAIL:jos\xc3\xa9@example.com\xc2\xa0\r\n", false);
    // N and FN agree here, the Q included, so FN adds nothing that would need a place. In the next
    // row it says more than N does, and the card is refused.
    row("a display name as the name", "N:Smith;Ann;Q;;\r\nFN:Ann Q Smith\r\n", true);
    row("a display name unlike the name", "N:Smith;Ann;;;\r\nFN:Dr. Ann Smith (Acme)\r\n", false);
}

// The import takes a plain card straight from its lines: it must read every card it takes
// exactly as the general mapping does.
void TestVCard::quickReadingMatchesTheGeneral()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, quick);

    QBuffer buffer;
    buffer.setData(lines);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(&buffer);
    VCardLines read;
    ExchangeProblem problem;
    // nextLines() gives a card's lines undecoded. The same lines then go both through decode() and
    // the general mapping and straight into plainContactFromLines(), so the two results can only
    // differ by how they are mapped.
    QCOMPARE(reader.nextLines(read, problem), VCardReader::Result::Card);
    VCard card;
    reader.decode(read, card);
    const CardContact general = contactFromCard(card);
    PlainContact plain;
    // Checked in both directions: taking a card it should leave is as much a failure as leaving
    // one it should take. After a refusal the contents of plain are not looked at.
    QCOMPARE(plainContactFromLines(read, plain), quick);
    if (!quick)
        return;
    QVERIFY(general.hasName);
    ContactFields fields;
    for (int i = 0; i < FieldCount; ++i) {
        // A null view means Null and an empty one that is not null means an empty text, so the
        // test is isNull() and not isEmpty(). The views own no bytes and are copied into QStrings
        // while the lines read are still there.
        if (const QByteArrayView v = plain.fields[std::size_t(i)]; !v.isNull())
            fields.values[std::size_t(i)] = QString::fromUtf8(v);
    }
    COMPARE_FIELDS(fields, general.fields);
}

// The first card carries its agent as real lines, the second as a single value whose line breaks
// are written \n. Both must end as one "Agent:" line.
void TestVCard::embeddedAgentCard()
{
    // A 2.1 AGENT holds a whole card on the lines after it; the outer card reads on after
    // the inner END, and the agent is a labelled line of the outer contact.
    const QByteArray data = "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Jane\r\n"
                            "AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\nN:Friday;Fred\r\n"
                            "TEL;WORK;VOICE:+1-213-555-1234\r\nEND:VCARD\r\n"
                            "TEL;WORK:(905) 555-0000\r\nEND:VCARD\r\n"
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Next;Ned\r\n"
                            "AGENT:BEGIN:VCARD\\nFN:Joe Friday\\nEMAIL:joe@x.y\\nEND:VCARD\r\n"
                            "END:VCARD\r\n";
    const ReadResult r = readAll(data);
    QVERIFY2(r.broken.isEmpty(), qPrintable(r.broken.value(0).text()));
    // Two cards, not three: a BEGIN right after an empty AGENT opens the inner card and does not
    // cut the outer one short, as it would elsewhere.
    QCOMPARE(r.cards.size(), 2);
    const CardContact boss = contactFromCard(r.cards[0]);
    QCOMPARE(boss.fields.text(Field::LName), QStringLiteral("Boss"));
    // This number stands after the inner END. It shows that the outer card reads on there, and
    // that the agent's own TEL was not taken for the contact's.
    QCOMPARE(boss.fields.text(Field::VPhone), QStringLiteral("555-0000"));
    QCOMPARE(boss.fields.text(Field::Comments),
             QStringLiteral("Agent: Fred Friday, +1-213-555-1234"));
    QCOMPARE(contactFromCard(r.cards[1]).fields.text(Field::Comments),
             QStringLiteral("Agent: Joe Friday, joe@x.y"));
    // Written back, the stored card keeps the agent's lines as they were.
    QVERIFY(writeVCard(r.cards[0]).contains("AGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"));

    // An inner card that never ends is the outer card's end too.
    const ReadResult cut = readAll("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Jane\r\nAGENT:\r\n"
                                   "BEGIN:VCARD\r\nN:Friday;Fred\r\n");
    // One problem and not two, and under the outer card's name: the agent is part of the card
    // around it.
    QCOMPARE(cut.broken.size(), 1);
    QCOMPARE(cut.broken[0].name, QStringLiteral("Jane Boss"));
}

void TestVCard::badInputNeverStops()
{
    // Binary junk, a 50 MB line inside a card, a truncated card: a clear word, never a hang.
    QByteArray junk(4096, '\0');
    // 7919 is odd, so each stretch of 256 bytes holds every byte value once. The junk is the same
    // on each run, which keeps a failure repeatable.
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 7919) & 0xFF);
    QVERIFY(readAll(junk).cards.isEmpty());

    QByteArray huge = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Long;Line\r\nNOTE:";
    // The line is far beyond the reader's default limit. Only this property is given up: the name
    // before it is used in the warning, and the e-mail address after it still arrives.
    huge += QByteArray(50 * 1024 * 1024, 'x');
    huge += "\r\nEMAIL:after@example.com\r\nEND:VCARD\r\n";
    const ReadResult r = readAll(huge);
    QCOMPARE(r.cards.size(), 1);
    QCOMPARE(r.warnings.size(), 1);
    QCOMPARE(r.warnings[0].line, 4);
    QCOMPARE(r.warnings[0].name, QStringLiteral("Line Long"));
    QVERIFY(r.warnings[0].reason.contains(QStringLiteral("longer than")));
    QCOMPARE(contactFromCard(r.cards[0]).fields.text(Field::Email),
             QStringLiteral("after@example.com"));

    // The soft break asks for another line and the input has none. The reader must give the card
    // up as broken instead of waiting for more.
    QCOMPARE(readAll("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Cut;Off\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=")
                 .broken.size(),
             1);
}

void TestVCard::propertyLimitAtItsEdge_data()
{
    QTest::addColumn<QByteArray>("line"); // the NOTE, as written
    QTest::addColumn<bool>("kept");

    // The limit is 32 bytes: "NOTE:" and 27 more.
    const QByteArray at = "NOTE:" + QByteArray(27, 'x');
    // Neither CRLF nor LF counts towards the limit. If the CR were counted, this row would have 33
    // bytes and the note would be dropped.
    QTest::newRow("at the limit, CRLF") << at + "\r\n" << true;
    QTest::newRow("at the limit, LF") << at + "\n" << true;
    QTest::newRow("one over, CRLF") << at + "y\r\n" << false;
    QTest::newRow("one over, LF") << at + "y\n" << false;
    // The break and the blank of a fold are not counted either: 20 bytes before it and 12 after it
    // make 32, just within the limit. With the y in the next row there are 33.
    QTest::newRow("at the limit, folded") << at.left(20) + "\r\n " + at.mid(20) + "\r\n" << true;
    QTest::newRow("one over, folded") << at.left(20) + "\r\n " + at.mid(20) + "y\r\n" << false;
}

void TestVCard::propertyLimitAtItsEdge()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, kept);
    VCardReader::Options options;
    options.maxPropertyBytes = 32;
    const ReadResult r =
        readAll("BEGIN:VCARD\r\nVERSION:3.0\r\nN:A;B\r\n" + line + "END:VCARD\r\n", options);
    // Going over the limit costs the property and one warning, never the card. The other lines are
    // all shorter than 32 bytes, so only the NOTE can be affected.
    QCOMPARE(r.cards.size(), 1);
    QCOMPARE(r.cards[0].find(u"NOTE") != nullptr, kept);
    QCOMPARE(r.warnings.size(), kept ? 0 : 1);
}

// An empty area code means that the text was not split. The number is then either a local one of
// seven digits in the form 555-1234 or the text just as it was given.
void TestVCard::phoneNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("areaCode");
    QTest::addColumn<QString>("number");

    QTest::newRow("parentheses") << "(905) 555-1234"
                                 << "905"
                                 << "555-1234";
    QTest::newRow("dashes") << "905-555-1234"
                            << "905"
                            << "555-1234";
    QTest::newRow("plus one") << "+1 905 555 1234"
                              << "905"
                              << "555-1234";
    QTest::newRow("leading one, dots") << "1.905.555.1234"
                                       << "905"
                                       << "555-1234";
    QTest::newRow("seven digits") << "5551234"
                                  << ""
                                  << "555-1234";
    QTest::newRow("international") << "+49 30 1234 5678"
                                   << ""
                                   << "+49 30 1234 5678";
    // Ten digits, but no North American area code starts with 0, so the first three are not split
    // off.
    QTest::newRow("not a North American area code") << "0301234567"
                                                    << ""
                                                    << "0301234567";
    // There is no field for an extension. Splitting the number would lose the x12, so the whole
    // text is kept.
    QTest::newRow("extension stays") << "905-555-1234 x12"
                                     << ""
                                     << "905-555-1234 x12";
    QTest::newRow("letters") << "555-CALL"
                             << ""
                             << "555-CALL";
    // Eleven digits are North American only after a leading 1; any other number keeps its
    // text, so that the dialer never calls a number the user did not write.
    struct Kept
    {
        const char* tag;
        const char* text;
    };
    // Each of these rows expects its own text back. Some are near misses: 905 155 1234 has ten
    // digits but an exchange starting with 1, and +905 555 1234 has a plus without the country
    // code 1 after it.
    for (const Kept& k : {
             Kept{"British, eleven digits from 0", "020 7946 0958"},
             Kept{"British mobile", "07700 900123"},
             Kept{"eleven digits from 2", "2 905 555 1234"},
             Kept{"British, international", "+44 20 7946 0958"},
             Kept{"French, eleven digits after +", "+33 1 23 45 67 89"},
             Kept{"Australian, eleven digits after +", "+61 2 9876 5432"},
             Kept{"German, 00 prefix", "0049 30 12345678"},
             Kept{"Japanese", "03-1234-5678"},
             Kept{"Indian, ten digits from 9 with +91", "+91 98765 43210"},
             Kept{"twelve digits from 1", "1 905 555 12345"},
             Kept{"plus and ten digits", "+905 555 1234"},
             Kept{"ten digits, exchange from 1", "905 155 1234"},
             Kept{"seven digits written in ten characters", "555 - 1234"},
             Kept{"six digits", "555-123"},
             Kept{"eight digits", "5555-1234"},
         })
        QTest::newRow(k.tag) << k.text << "" << k.text;
    // Nine characters are still put in order, while the ten of "555 - 1234" above are kept: the
    // two rows hold the edge from either side.
    QTest::newRow("seven digits written in nine characters") << "555 -1234"
                                                             << ""
                                                             << "555-1234";
    QTest::newRow("eleven digits from 1, dashes") << "1-800-555-0199"
                                                  << "800"
                                                  << "555-0199";
}

void TestVCard::phoneNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, areaCode);
    QFETCH(QString, number);
    const PhoneParts parts = splitPhoneNumber(text);
    QCOMPARE(parts.areaCode, areaCode);
    QCOMPARE(parts.number, number);
}

// "plain" is false where the standard properties alone would read back as something else, so that
// the card has to carry X-KINFILE- properties with the exact text.
void TestVCard::roundTrip_data()
{
    QTest::addColumn<ContactFields>("fields");
    QTest::addColumn<bool>("plain"); // needs nothing but the standard properties

    QTest::newRow("ordinary") << contact({"John", "Q", "Public", "12 Main St", "Toronto", "ON",
                                          "M5V 2T6", "john@example.com", "905", "555-9876",
                                          "555-1234", "Likes tea."})
                              << true;
    QTest::newRow("punctuation") << contact({"Jo, \"Jr\"", "R", "O'Neil; Smith", "1\\2 Rd: back",
                                             "St. John's", "NL", "A1B 2C3", "a,b;c@x.y", "709",
                                             nullptr, "555-0000",
                                             "Quotes \" commas , semicolons ; colons : "
                                             "backslashes \\ tabs \t and\nline\nbreaks"})
                                 << true;
    QTest::newRow("scripts and emoji")
        << contact({"太郎", "ж", "山田", "東京都千代田区", "東京", nullptr, nullptr, "taro@例え.jp",
                    " ", nullptr, nullptr, "😀 emoji 👍🏽 Ελληνικά العربية"})
        << true;
    // Standard properties cannot tell a blank in a field such as the e-mail address from a field
    // that is not there, so the blanks need their exact text. The next row does the same for empty
    // texts, which must not come back as Null.
    QTest::newRow("blank keys, spaces")
        << contact({" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "}) << false;
    QTest::newRow("empty texts") << contact({"", "", "Empty", "", "", "", "", "", "", "", "", ""})
                                 << false;
    // The area code travels inside a TEL value. Without a number there is no TEL to carry it, so
    // it needs a property of its own.
    QTest::newRow("area code without a number")
        << contact({"A", nullptr, "B", nullptr, "C", nullptr, nullptr, nullptr, "416", nullptr,
                    nullptr, nullptr})
        << false;
    // Read back by the phone rule, 5551234 and 555 1234 would both become 555-1234. The exact text
    // keeps them as the user typed them.
    QTest::newRow("numbers the phone rule would rewrite")
        << contact({"A", nullptr, "B", nullptr, "C", nullptr, nullptr, nullptr, "905", "5551234",
                    "555 1234", nullptr})
        << false;
    QTest::newRow("international number")
        << contact({"A", nullptr, "B", nullptr, "C", nullptr, nullptr, nullptr, "905",
                    "+4930123456", "555-1212", nullptr})
        << true;
    // The escape \n stands for a line break only, so the carriage return of a CRLF would be lost
    // without the exact text.
    QTest::newRow("carriage returns and controls")
        << contact({"A", "Mid", "B", "line\r\nbreak", "C", nullptr, nullptr, nullptr, "905",
                    nullptr, nullptr, "windows\r\nlines\x01 bell\x07"})
        << false;
    // These lines look just like the ones the mapping adds. They must stay text in the comments
    // and not be turned into a phone number or an organisation on the way back.
    QTest::newRow("labelled lines in the comments")
        << contact({"A", nullptr, "B", nullptr, "C", nullptr, nullptr, nullptr, " ", nullptr,
                    nullptr, "Phone (work): +49 30 1234\nOrganization: X"})
        << true;
    // A mark is skipped in front of a card, but inside a value it belongs to the text and has to
    // survive.
    QTest::newRow("byte order marks")
        << contact({"\uFEFFAnn", nullptr, "\uFEFF", nullptr, "C", nullptr, nullptr, nullptr, " ",
                    nullptr, nullptr, "\uFEFFnote"})
        << true;
    QTest::newRow("accents, other scripts and lines in the comments")
        << contact({"Zoë", "K", "Σωτηρίου", "12 Straße", "東京", "ON", "M5V 2T6", "zoë@example.com",
                    "416", nullptr, "555-0100", "Café at 3.\n誕生日は四月。\nKELVIN \u212A"})
        << true;
    // The Kelvin sign takes three bytes in UTF-8 and its small letter k one, so folding the key
    // changes its length. The UID is built from the key, and both ways of writing must arrive at
    // the same one.
    QTest::newRow("a key that folds to another length")
        << contact({"\u212Aate", nullptr, "ǅemal\u0130", nullptr, "İzmir", nullptr, nullptr,
                    nullptr, " ", nullptr, nullptr, nullptr})
        << true;
    ContactFields longComments = contact({"Long", nullptr, "Comments", nullptr, "C", nullptr,
                                          nullptr, nullptr, " ", nullptr, nullptr, nullptr});
    longComments[Field::Comments] = QString(20000, QChar(u'é')) + QStringLiteral("\nend");
    QTest::newRow("long comments") << longComments << true;
}

void TestVCard::roundTrip()
{
    QFETCH(ContactFields, fields);
    QFETCH(bool, plain);

    const QByteArray written = writeVCard(cardFromContact(fields));
    QVERIFY(written.startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:"));
    // The export's quick way writes the same bytes, whenever it takes a contact at all.
    std::array<QByteArray, FieldCount> bytes;
    // These are only views into the array of bytes above, which therefore has to live as long as
    // they are used. An empty text still gives a view that is not null, since constData() never
    // returns a null pointer, and so stays apart from Null.
    Utf8Fields utf8;
    for (int i = 0; i < FieldCount; ++i) {
        const FieldValue& v = fields.values[std::size_t(i)];
        bytes[std::size_t(i)] = v ? v->toUtf8() : QByteArray();
        utf8[std::size_t(i)] =
            v ? QByteArrayView(bytes[std::size_t(i)].constData(), bytes[std::size_t(i)].size())
              : QByteArrayView();
    }
    QByteArray quick;
    // The quick way may refuse a contact, and then there is nothing to compare. The check below
    // names the rows it has to take, since a function that always refused would otherwise pass.
    if (appendPlainVCard(quick, utf8))
        QCOMPARE(quick, written);
    if (QTest::currentDataTag() == QByteArray("ordinary") ||
        QTest::currentDataTag() == QByteArray("punctuation") ||
        QTest::currentDataTag() == QByteArray("accents, other scripts and lines in the comments") ||
        QTest::currentDataTag() == QByteArray("a key that folds to another length"))
        QVERIFY(!quick.isEmpty());
    // Holds both ways: an ordinary contact must not carry properties of our own, and one that
    // needs them must have them.
    QCOMPARE(written.contains("X-KINFILE-"), !plain);
    const ReadResult r = readAll(written);
    QCOMPARE(r.cards.size(), 1);
    QVERIFY(r.warnings.isEmpty());
    const CardContact back = contactFromCard(r.cards[0]);
    QVERIFY(back.hasName);
    COMPARE_FIELDS(back.fields, fields);
}

void TestVCard::foldsWithoutSplittingCharacters()
{
    ContactFields c = contact({"F", nullptr, "L", nullptr, "C", nullptr, nullptr, nullptr, " ",
                               nullptr, nullptr, nullptr});
    // The euro sign takes three bytes, each emoji four and the letter a one, so the places where a
    // line may be folded do not fall into step with the characters.
    c[Field::Comments] =
        QString(300, QChar(u'€')) + QStringLiteral("🙂🙂🙂") + QString(100, u'a');
    const QByteArray written = writeVCard(cardFromContact(c));
    const QList<QByteArray> lines = written.split('\n');
    for (const QByteArray& line : lines) {
        QVERIFY2(line.size() <= 76, line.constData());     // 75 octets and the CR
        // fromUtf8() puts a replacement character where a sequence is cut, so a line broken inside
        // a character does not come back as the same bytes.
        QVERIFY(QString::fromUtf8(line).toUtf8() == line); // each line whole UTF-8
    }
    // The text is over 1000 bytes, or about 14 lines of 75. This makes sure that folding took
    // place and the loop above had something to check.
    QVERIFY(lines.size() > 10);
}

void TestVCard::patchKeepsForeignProperties()
{
    const ReadResult r = readAll(corpus("grouped-30.vcf"));
    VCard card = r.cards[0];
    const QByteArray before = writeVCard(card);
    ContactFields fields = contactFromCard(card).fields;

    // Nothing changed: the card is written back byte for byte (with CRLF line ends).
    applyContact(card, fields);
    // The corpus file has bare LF line ends and the writer uses CRLF, so they are evened out
    // before the comparison. Applying the card's own fields must leave even its way of writing
    // alone.
    QCOMPARE(writeVCard(card), QByteArray(corpus("grouped-30.vcf")).replace("\n", "\r\n"));

    // A new e-mail address and voice number, and a word added to the note.
    fields[Field::Email] = QStringLiteral("new@example.com");
    fields[Field::VPhone] = QStringLiteral("555-4321");
    QString comments = *fields[Field::Comments];
    // The comments also hold the labelled lines made from other properties. Only the part that
    // came from the NOTE is altered, so only that property may change on the card.
    comments.replace(QStringLiteral("likes tea."), QStringLiteral("likes green tea."));
    fields[Field::Comments] = comments;
    applyContact(card, fields);
    const QByteArray after = writeVCard(card);

    QList<QByteArray> changed;
    const QList<QByteArray> oldLines = before.split('\n');
    for (const QByteArray& line : after.split('\n')) {
        // Lists the lines of the new text that the old one does not have; trimming takes off the
        // CR. A property rewritten without need, even with the same meaning, would show up here.
        if (!oldLines.contains(line))
            changed.append(line.trimmed());
    }
    // Each changed value under its parameters as the card wrote them.
    QCOMPARE(changed, (QList<QByteArray>{
                          "item1.TEL;type=pref:(905) 555-4321",
                          "EMAIL;type=INTERNET;type=HOME;type=pref:new@example.com",
                          "NOTE:Met at the conference\\, 2019\\; likes green tea.\\nCall after 5.",
                      }));
    for (const char* kept : {"PHOTO;ENCODING=b;TYPE=JPEG:/9j/", "item1.X-ABLabel:_$!<Mobile>!$_",
                             "BDAY;value=date:1970-01-02", "X-SOCIALPROFILE;type=twitter:",
                             "item4.X-ABADR:us", "ORG:Example Inc.;Research"})
        QVERIFY2(after.contains(kept), kept);
    COMPARE_FIELDS(contactFromCard(readAll(after).cards[0]).fields, fields);

    // A new last name rewrites N (keeping prefix and additional names) and FN.
    fields[Field::LName] = QStringLiteral("Seed");
    applyContact(card, fields);
    const QByteArray renamed = writeVCard(card);
    // The first name and the prefix stay, and so does Quincy, although the field holds only Q: an
    // unchanged field must not cut down the fuller text on the card. FN is built from the fields
    // and so has the Q.
    QVERIFY(renamed.contains("N:Seed;John;Quincy;Dr.;\r\n"));
    QVERIFY(renamed.contains("FN:John Q Seed\r\n"));
    QVERIFY(!renamed.contains("X-KINFILE"));
}

// The UID comes from the key, compared without regard to letter case. A changed e-mail address or
// PUBLIC for Public keeps it, so a later export names the same contact; another city is another
// key and gives another UID.
void TestVCard::uidFollowsTheKey()
{
    const ContactFields a = contact({"John", "Q", "Public", nullptr, "Toronto", nullptr, nullptr,
                                     nullptr, "905", nullptr, nullptr, nullptr});
    ContactFields b = a;
    b[Field::Email] = QStringLiteral("x@y.z");
    b[Field::LName] = QStringLiteral("PUBLIC");
    ContactFields c = a;
    c[Field::City] = QStringLiteral("Ottawa");
    QCOMPARE(contactUid(a), contactUid(b));
    QVERIFY(contactUid(a) != contactUid(c));
    QVERIFY(contactUid(a).startsWith(QStringLiteral("urn:uuid:")));
}

QTEST_GUILESS_MAIN(TestVCard)
#include "tst_vcard.moc"
