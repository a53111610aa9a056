// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cards of other programs imported and exported again, read back by python3-vobject: each
// card comes back property by property, but for the fields the user changed, which reach
// their own properties.

#include "exchange/ContactExchange.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "store/SyncState.h"
#include "support/BookFiles.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/Utf8.h"
#include "sync/CardMapping.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// The path ends in a slash, so a file name can be appended to it as it stands.
const QString Corpus = QStringLiteral(KINFILE_TEST_SOURCE_DIR "/exchange/corpus/");

// For each card of the second file, the properties it has that the card of the first file in
// the same place has not ("+") and those it lacks ("-"), each as vobject reads them.
QJsonArray propertyChanges(const QString& before, const QString& after)
{
    // Cards are paired by their position in the two files, so the caller must bring both into the
    // same order first. A card with no partner is compared with an empty list, and all its
    // properties are then reported.
    QProcess python;
    // With -c, Python puts the two paths at sys.argv[1] and sys.argv[2], so before is the side of
    // "-" and after the side of "+". Parameter names are upper-cased and sorted, and structured
    // values such as N and ADR become objects of the parts they have, so the text of a property
    // doesn't depend on how the parameters were ordered. The final sort puts "+" lines ahead of
    // "-" lines, as "+" has the lower character code; the expected lists are written in that
    // order.
    python.start(systemPython(), {QStringLiteral("-c"), QStringLiteral(R"(
import json, sys, vobject
PARTS = ('family', 'given', 'additional', 'prefix', 'suffix',
         'box', 'extended', 'street', 'city', 'region', 'code', 'country')
def props(path):
    cards = []
    for c in vobject.readComponents(open(path, encoding='utf-8', newline='').read()):
        ps = []
        for p in c.getChildren():
            params = sorted((k.upper(), sorted(v)) for k, v in p.params.items())
            value = p.value
            if not isinstance(value, (str, list)):
                value = {k: getattr(value, k) for k in PARTS if hasattr(value, k)}
            ps.append(json.dumps([p.group, p.name, params, value], sort_keys=True,
                                 ensure_ascii=False))
        cards.append(ps)
    return cards
a, b = props(sys.argv[1]), props(sys.argv[2])
out = []
for i in range(max(len(a), len(b))):
    x = a[i] if i < len(a) else []
    y = b[i] if i < len(b) else []
    out.append(sorted(['- ' + p for p in x if p not in y] + ['+ ' + p for p in y if p not in x]))
print(json.dumps(out, ensure_ascii=False))
)"),
                                  before, after});
    // A failed run is told here as a warning and then yields an empty array, which the caller
    // catches by the number of cards it expects.
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

// The key a card is kept with, for a contact with no area code.
QString keyOf(const char* last, const char* first, const char* city)
{
    ContactFields f;
    f[Field::LName] = s(last);
    f[Field::FName] = s(first);
    // No area code is one blank, not an empty string, just as in the rows these tests insert by
    // SQL. The key has to be folded from the same values as the row holds.
    f[Field::AC] = s(" ");
    f[Field::City] = s(city);
    return foldedContactKey(f);
}

// Turns one card's array of differences into the list type of the expected columns, so that
// QCOMPARE can set them side by side. A value that is no array gives an empty list.
QStringList texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& t : v.toArray())
        out.append(t.toString());
    return out;
}

} // namespace

// Qt Test runs init and cleanup around each test function and each of its data rows, so every case
// has a book of its own and none sees another's contacts. Tests through the book follow one path:
// importFile, then a change by SQL or a second import, then exportBook and a look at the written
// card. The sync tests need no book and call CardMapping directly on a card held in memory.
class TestKeptCard final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardComesBackWhole_data();
    void cardComesBackWhole();
    void anotherContactsCardStaysAway();
    void anUpdateKeepsTheNewCard();
    void anEarlierBookFindsCardsByUid();
    void syncKeepsTheServersLocality();
    void nothingDroppedWithoutAWord_data();
    void nothingDroppedWithoutAWord();
    void syncTakesEditedLines();

private:
    void importFile(const QString& file);
    QString exportBook();
    void exec(const QString& sql, const QString& value);

    // Holds the book and the files a test writes. A path made from it is of use only between init
    // and the next cleanup.
    std::unique_ptr<TempProgramDir> m_dir;
    QString m_book;
};

// Makes the new directory before the paths in it are formed, since m_book and the created book
// both lie there.
void TestKeptCard::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_book = m_dir->file(s("book.mdb"));
    // The book is created under the name without an extension, while m_book names the same book
    // with .mdb.
    orThrow(createContactBook(m_dir->file(s("book"))));
}

void TestKeptCard::cleanup()
{
    m_dir.reset();
}

// Imports with the default options, so contacts already in the book are not updated; a test that
// wants that calls importContacts itself. The database is opened for this call alone, and its
// handle goes away on return.
void TestKeptCard::importFile(const QString& file)
{
    auto db = orThrow(Database::open(m_book));
    const Result<ImportSummary> r = importContacts(*db, {file}, ImportOptions{});
    QVERIFY2(r, qPrintable(r.errorText()));
    // An import can succeed as a whole and still list cards it had trouble with, so the problems
    // are checked apart from the result.
    QVERIFY2(r->problems.isEmpty(), qPrintable(r->text()));
}

// Returns the path of the written file, or an empty string if the file can't be opened or the
// export fails. The local QFile closes on return, which flushes the cards to disk before the
// caller reads them by path.
QString TestKeptCard::exportBook()
{
    const QString out = m_dir->file(s("out.vcf"));
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    auto db = orThrow(Database::open(m_book));
    const Result<qint64> r = exportContacts(*db, &file, ExportFormat::VCard);
    return r ? out : QString();
}

// Runs the statements between semicolons one after the other, past the program's own code for
// editing contacts. The split knows nothing of quotes, so a text with a semicolon must come in as
// value: the Comments with "1;urn:uuid:..." pass through the binding and stay whole. A semicolon
// at the end would give an empty last statement.
void TestKeptCard::exec(const QString& sql, const QString& value)
{
    auto db = orThrow(Database::open(m_book));
    for (const QString& one : sql.split(QLatin1Char(';'))) {
        Statement st(db->handle(), one);
        // In a pair such as DELETE and INSERT only one may have the parameter; the other must run
        // without a binding.
        if (one.contains(u"?1"))
            st.bind(1, QVariant(value));
        st.execute();
    }
}

void TestKeptCard::cardComesBackWhole_data()
{
    // The book's change to the cards, as SQL on Person with ?1, and what each card of the
    // export then has and lacks beside the file (in key order: Müller, then Smith).
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("muller");
    QTest::addColumn<QStringList>("smith");

    // An empty sql leaves the book untouched after the import, and two empty lists ask for an
    // export equal to the file, property by property.
    QTest::newRow("nothing changed") << QString() << QString() << QStringList() << QStringList();
    // The new address takes the place of the old value alone: TYPE with its three values stays on
    // the property. As a property is compared whole, one changed value shows as one "+" and one
    // "-".
    QTest::newRow("e-mail changed")
        << s("UPDATE Person SET Email = ?1 WHERE LName = 'Smith'") << s("ann@new.example")
        << QStringList()
        << QStringList{
               s(R"(+ [null, "EMAIL", [["TYPE", ["INTERNET", "WORK", "pref"]]], "ann@new.example"])"),
               s(R"(- [null, "EMAIL", [["TYPE", ["INTERNET", "WORK", "pref"]]], "ann@acme.example"])"),
           };
    // City is one component of ADR. Street, code and country stay, and so do the parameters: LABEL
    // goes out still saying "10115 Berlin" beside the new city Potsdam.
    QTest::newRow("city changed")
        << s("UPDATE Person SET City = ?1 WHERE LName = 'Müller'") << s("Potsdam")
        << QStringList{
               s(R"(+ [null, "ADR", [["GEO", ["geo:52.53,13.38"]], ["LABEL", ["Hauptstr. 5\\n10115 Berlin"]], ["TYPE", ["home"]]], {"box": "", "city": "Potsdam", "code": "10115", "country": "Germany", "extended": "", "region": "", "street": "Hauptstr. 5"}])"),
               s(R"(- [null, "ADR", [["GEO", ["geo:52.53,13.38"]], ["LABEL", ["Hauptstr. 5\\n10115 Berlin"]], ["TYPE", ["home"]]], {"box": "", "city": "Berlin", "code": "10115", "country": "Germany", "extended": "", "region": "", "street": "Hauptstr. 5"}])"),
           }
        << QStringList();
    // The update replaces Comments whole, so a labelled line that is to stay must be given again.
    // "Title: Director" goes to TITLE, the absence of a Birthday line deletes BDAY, and the free
    // text above the labelled lines becomes NOTE without them. Lines given back unchanged cause no
    // difference.
    QTest::newRow("labelled lines changed and deleted, free text changed")
        << s("UPDATE Person SET Comments = ?1 WHERE LName = 'Smith'")
        << s("Met at the conference.\nLikes coffee.\nMiddle name: Marie\nName prefix: Dr.\n"
             "Name suffix: PhD\nCountry: Canada\n"
             "Address (work): Suite 400, 99 Bay St, Toronto, ON, M5J 2S1, Canada\n"
             "E-mail (home): ann.smith@home.example\nPhone (work): +44 20 7946 0958\n"
             "Organization: Acme Corp, Research\nTitle: Director\nX-ABADR: ca\n"
             "URL (work): https://acme.example/ann\n"
             "X-SOCIALPROFILE (twitter; x-user=annsmith): https://twitter.com/annsmith\n"
             "X-ABUID: 5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE:ABPerson")
        << QStringList()
        << QStringList{
               s(R"(+ [null, "NOTE", [], "Met at the conference.\nLikes coffee."])"),
               s(R"(+ [null, "TITLE", [], "Director"])"),
               s(R"(- [null, "BDAY", [["VALUE", ["date"]]], "1980-04-05"])"),
               s(R"(- [null, "NOTE", [], "Met at the conference.\nLikes tea."])"),
               s(R"(- [null, "TITLE", [], "Chief Scientist"])"),
           };
    // An edited line must reach the property in that property's own form: the number goes back as
    // a tel: URI with PREF and TYPE kept, and the Country line changes a component of ADR.
    // X-CUSTOM has no line in the new text and is removed. The address label reads with a comma
    // here, yet the unchanged line leaves the line break in LABEL alone.
    QTest::newRow("lines of a 4.0 card: a number and a country changed, a line deleted")
        << s("UPDATE Person SET Comments = ?1 WHERE LName = 'Müller'")
        << s("Address label (home): Hauptstr. 5, 10115 Berlin\nPosition (home): geo:52.53,13.38\n"
             "Country: Deutschland\nPhone (cell): +49-30-7654321\nKind: individual\n"
             "Sort as: Mueller\nNickname: Jürg\n"
             "Client PID map: 1;urn:uuid:3df403f4-5924-4bb7-b077-3c711d9eb34b")
        << QStringList{
               s(R"(+ [null, "ADR", [["GEO", ["geo:52.53,13.38"]], ["LABEL", ["Hauptstr. 5\\n10115 Berlin"]], ["TYPE", ["home"]]], {"box": "", "city": "Berlin", "code": "10115", "country": "Deutschland", "extended": "", "region": "", "street": "Hauptstr. 5"}])"),
               s(R"(+ [null, "TEL", [["PREF", ["1"]], ["TYPE", ["voice,cell"]], ["VALUE", ["uri"]]], "tel:+49-30-7654321"])"),
               s(R"(- [null, "ADR", [["GEO", ["geo:52.53,13.38"]], ["LABEL", ["Hauptstr. 5\\n10115 Berlin"]], ["TYPE", ["home"]]], {"box": "", "city": "Berlin", "code": "10115", "country": "Germany", "extended": "", "region": "", "street": "Hauptstr. 5"}])"),
               s(R"(- [null, "TEL", [["PREF", ["1"]], ["TYPE", ["voice,cell"]], ["VALUE", ["uri"]]], "tel:+49-30-1234567"])"),
               s(R"(- [null, "X-CUSTOM", [["X-PARAM", ["one"]]], "value here"])"),
           } << QStringList();
    // In N only the family name changes; the given and additional names, prefix and suffix stay
    // from the card. FN is written anew from the contact's fields, so "Dr. Ann Marie Smith PhD"
    // becomes "Ann M Smythe".
    QTest::newRow("last name changed here")
        << s("UPDATE Person SET LName = ?1 WHERE LName = 'Smith'") << s("Smythe") << QStringList()
        << QStringList{
               s(R"(+ [null, "FN", [], "Ann M Smythe"])"),
               s(R"(+ [null, "N", [], {"additional": "Marie", "family": "Smythe", "given": "Ann", "prefix": "Dr.", "suffix": "PhD"}])"),
               s(R"(- [null, "FN", [], "Dr. Ann Marie Smith PhD"])"),
               s(R"(- [null, "N", [], {"additional": "Marie", "family": "Smith", "given": "Ann", "prefix": "Dr.", "suffix": "PhD"}])"),
           };
    // "Toronto 2" is the card's city plus a number, which counts as the book's way to keep keys
    // apart and not as an edit. The export says Toronto, so no difference is expected, unlike the
    // change to Potsdam above.
    QTest::newRow("a key made unique by the book's suffix")
        << s("UPDATE Person SET City = ?1 WHERE LName = 'Smith'") << s("Toronto 2") << QStringList()
        << QStringList();
}

void TestKeptCard::cardComesBackWhole()
try {
    QFETCH(QString, sql);
    QFETCH(QString, value);
    QFETCH(QStringList, muller);
    QFETCH(QStringList, smith);
    const QString file = Corpus + s("other-programs.vcf");
    importFile(file);
    // The row with nothing changed has no SQL, and an empty string would still be split into one
    // empty statement.
    if (!sql.isEmpty())
        exec(sql, value);
    const QString out = exportBook();
    QVERIFY(!out.isEmpty());

    // The file's cards in the export's order.
    const QByteArray bytes = [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The search starts at 1 to pass over the card that begins the file, so second is where the
    // other card starts. Putting that part in front swaps the two: the file has Smith first, the
    // export Müller.
    const qsizetype second = bytes.indexOf("BEGIN:VCARD", 1);
    const QString reordered = m_dir->file(s("in.vcf"));
    {
        // The enclosing block ends the life of the QFile, so the bytes are on disk before Python
        // opens the path.
        QFile f(reordered);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.mid(second) + bytes.left(second));
    }
    const QJsonArray changes = propertyChanges(reordered, out);
    // Also stops a failed Python run, which gives 0 here, and an export with an extra card, which
    // would give 3.
    QCOMPARE(changes.size(), 2);
    QCOMPARE(texts(changes[0]), muller);
    QCOMPARE(texts(changes[1]), smith);
} catch (const StoreError& e) {
    failOn(e);
}

void TestKeptCard::anotherContactsCardStaysAway()
try {
    // Müller had the last row; deleted in the window, the row goes to the next contact made.
    importFile(Corpus + s("other-programs.vcf"));
    // The order matters: the deletion has to free the highest row number before the insertion
    // takes it again. The new contact then stands under the number Müller's card was kept for, and
    // only a check beyond the number can tell the two apart.
    exec(s("DELETE FROM Person WHERE LName = 'Müller'; INSERT INTO Person (FName, LName, AC, "
           "City) VALUES ('Bo', ?1, ' ', 'Oslo')"),
         s("Berg"));
    QFile out(exportBook());
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray bytes = out.readAll();
    QVERIFY2(bytes.contains("FN:Bo Berg\r\n"), bytes.constData());
    // "4fbe8971" begins the UID of Müller's card, so neither the identity nor the name of the old
    // contact may show up in the export.
    QVERIFY2(!bytes.contains("4fbe8971") && !bytes.contains("Jürgen"), bytes.constData());
} catch (const StoreError& e) {
    failOn(e);
}

void TestKeptCard::anUpdateKeepsTheNewCard()
try {
    // The card comes again from its program, changed there; --update takes the new card, on the
    // contact's own row, not on the row last added.
    importFile(Corpus + s("other-programs.vcf"));
    const QString again = m_dir->file(s("again.vcf"));
    {
        QFile f(again);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:5AD380FD-B2DE-4261-BA99-DE1D1DB52FBE\r\n"
                "N:Smith;Ann;;;\r\nFN:Ann Smith\r\nEMAIL:ann@later.example\r\n"
                "TEL:(416) 555-0100\r\nADR:;;12 King St W;Toronto;ON;M5H 1A1;\r\n"
                "BDAY:1981-04-05\r\nEND:VCARD\r\n");
    }
    {
        auto db = orThrow(Database::open(m_book));
        ImportOptions update;
        // With the default, a contact found in the book is counted as skipped and its card is left
        // as it was.
        update.update = true;
        const Result<ImportSummary> r = importContacts(*db, {again}, update);
        QVERIFY2(r, qPrintable(r.errorText()));
        // On failure the message adds the reason of the first problem; value(0) gives an empty one
        // if the list has none.
        QVERIFY2(r->updated == 1, qPrintable(r->text() + r->problems.value(0).reason));
    }
    QFile out(exportBook());
    QVERIFY(out.open(QIODevice::ReadOnly));
    // Splitting at the line feed leaves the carriage return on each piece. The checks below
    // therefore end in \r and match whole lines, not parts of longer ones.
    const QList<QByteArray> cards = out.readAll().split('\n');
    QVERIFY(cards.contains("BDAY:1981-04-05\r"));
    QVERIFY(!cards.contains("BDAY;value=date:1980-04-05\r"));
    QVERIFY(cards.contains("EMAIL:ann@later.example\r"));
    // Müller has the row last added, so his UID would be gone if the new card had been stored
    // there instead of on Smith's row.
    QVERIFY(cards.contains("UID:urn:uuid:4fbe8971-0bc3-424c-9c26-36c3e1eff6b1\r")); // Müller's
} catch (const StoreError& e) {
    failOn(e);
}

void TestKeptCard::anEarlierBookFindsCardsByUid()
try {
    // A book whose cards were kept by an earlier version, in a table without their UIDs: the
    // first import reads them, and a renamed card finds its contact by UID.
    auto db = orThrow(Database::open(m_book));
    // Writes a contact and its kept card straight into the tables. No other insertion may come
    // between the two, because the card takes its Person number from last_insert_rowid(); creating
    // the table doesn't change that number.
    auto keptTheOldWay = [&](const char* last, const char* first, const QByteArray& uid) {
        Statement person(db->handle(), s("INSERT INTO Person (LName, FName, AC, City) "
                                         "VALUES (?1, ?2, ' ', ' ')"));
        person.bind(1, QVariant(s(last))).bind(2, QVariant(s(first)));
        person.execute();
        // On the second call the table is there already and stays as the import in between left
        // it. The insertion names its three columns, so it also works on a table that has gained
        // others.
        db->execute(s("CREATE TABLE IF NOT EXISTS KeptCard (Person INTEGER PRIMARY KEY, "
                      "Key TEXT NOT NULL, VCard BLOB NOT NULL)"));
        Statement card(db->handle(), s("INSERT INTO KeptCard (Person, Key, VCard) "
                                       "VALUES (last_insert_rowid(), ?1, ?2)"));
        // The key has to be the one folded from the Person row just written, whose area code and
        // city are both a blank.
        card.bind(1, QVariant(keyOf(last, first, " ")))
            .bindUtf8(2, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:" + uid + "\r\nN:" + last + ";" +
                             first + ";;;\r\nX-KIN:a\r\nEND:VCARD\r\n");
        card.execute();
    };
    keptTheOldWay("Lee", "Ann", "ann-1");
    const QString renamed = m_dir->file(s("renamed.vcf"));
    // The last name is now Lee-Smith, so a key made from this card no longer equals the one of the
    // contact Lee. The UID ann-1 is what still ties them.
    QVERIFY(writeFileBytes(renamed, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\n"
                                    "N:Lee-Smith;Ann;;;\r\nX-KIN:a\r\nEND:VCARD\r\n"));
    {
        const Result<ImportSummary> r = importContacts(*db, {renamed}, ImportOptions{});
        QVERIFY2(r, qPrintable(r.errorText()));
        QCOMPARE(r->text(), s("0 added, 0 updated, 1 skipped."));
        // The card is skipped for want of the update option, but it is counted as one that an
        // update could replace. Finding it at all shows that the UID was read out of the old card.
        QCOMPARE(r->replaceable, 1);
    }
    // A card kept since by an earlier version has no UID beside it either.
    keptTheOldWay("Ek", "Bo", "bo-2");
    const QString both = m_dir->file(s("both.vcf"));
    // One card belongs to the contact the earlier import has already looked up, the other to the
    // contact added after it. Both are renamed, so neither can be found by its key.
    QVERIFY(writeFileBytes(both, "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:ann-1\r\n"
                                 "N:Lee-Smith;Ann;;;\r\nX-KIN:a\r\nEND:VCARD\r\n"
                                 "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:bo-2\r\n"
                                 "N:Ek-Lind;Bo;;;\r\nX-KIN:b\r\nEND:VCARD\r\n"));
    ImportOptions update;
    update.update = true;
    const Result<ImportSummary> r = importContacts(*db, {both}, update);
    QVERIFY2(r, qPrintable(r.errorText()));
    QCOMPARE(r->text(), s("0 added, 2 updated, 0 skipped."));
    const QList<ContactFields> rows = contactsInBook(m_book);
    // Two rows, not four: the renamed cards changed their contacts and added none. Ek-Lind comes
    // first although Lee was inserted before it.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.value(0).text(Field::LName), s("Ek-Lind"));
    QCOMPARE(rows.value(1).text(Field::LName), s("Lee-Smith"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestKeptCard::syncKeepsTheServersLocality()
{
    // The book took the card as "Boston 2", another contact having its key; the next local
    // edit sends the e-mail address and leaves the server's city alone.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x1\r\nN:Lee;Bo;;;\r\n"
                            "FN:Bo Lee\r\nADR:;;238 Main St;Boston;MA;02118;\r\n"
                            "END:VCARD\r\n";
    Result<ContactFields> row = CardMapping::fields(card);
    QVERIFY(row);
    // Starting from the card's own fields makes the two assignments below the only differences
    // patch can find.
    ContactFields now = *row;
    now[Field::City] = s("Boston 2");
    now[Field::Email] = s("bo@example.com");
    const QByteArray sent = CardMapping::patch(card, now);
    // The line breaks on both sides make this a match of the whole ADR line, so no component or
    // parameter may have changed.
    QVERIFY2(sent.contains("\r\nADR:;;238 Main St;Boston;MA;02118;\r\n"), sent.constData());
    QVERIFY2(!sent.contains("Boston 2"), sent.constData());
    QVERIFY(sent.contains("EMAIL;TYPE=INTERNET:bo@example.com\r\n"));
    // A city the user changed goes out.
    now[Field::City] = s("Cambridge");
    // Cambridge is not Boston with a number after it, so it counts as an edit and replaces the
    // locality, while the other components stay.
    QVERIFY(CardMapping::patch(card, now).contains("ADR:;;238 Main St;Cambridge;MA;02118;"));
}

void TestKeptCard::syncTakesEditedLines()
{
    // The server's card as khard and the other clients see it after a local edit of the
    // labelled lines: the birthday changed, the second address gone, no labelled line in NOTE.
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:x2\r\nN:Ng;Al;;;\r\n"
                            "FN:Al Ng\r\nEMAIL;TYPE=work:al@work.example\r\n"
                            "EMAIL;TYPE=home:al@home.example\r\nBDAY:1980-04-05\r\n"
                            "END:VCARD\r\n";
    Result<ContactFields> row = CardMapping::fields(card);
    QVERIFY(row);
    // The first address fills the Email field, so only the second needs a labelled line. The
    // birthday has no field of its own and is told here as well.
    QCOMPARE(row->text(Field::Comments), s("E-mail (home): al@home.example\nBirthday: 1980-04-05"));
    ContactFields now = *row;
    // Leaving out the "E-mail (home)" line is how a user deletes that address; the changed date is
    // an edit of BDAY.
    now[Field::Comments] = s("Call after six.\nBirthday: 1981-05-06");
    const QByteArray sent = CardMapping::patch(card, now);
    QVERIFY2(sent.contains("\r\nBDAY:1981-05-06\r\n"), sent.constData());
    QVERIFY2(!sent.contains("al@home.example"), sent.constData());
    // The first address belongs to the Email field, so dropping lines from Comments must not touch
    // it or its TYPE.
    QVERIFY(sent.contains("\r\nEMAIL;TYPE=work:al@work.example\r\n"));
    QVERIFY2(sent.contains("\r\nNOTE:Call after six.\r\n"), sent.constData());
    // The sent card, read again, has to give the text the user left, with the free text from NOTE
    // ahead of the line made from BDAY. Otherwise the contact would seem to differ from its own
    // card.
    QCOMPARE(CardMapping::fields(sent)->text(Field::Comments), now.text(Field::Comments));
}

void TestKeptCard::nothingDroppedWithoutAWord_data()
{
    // A property (or parameter) of the card with no field, and the line that tells it in
    // Comments; the card itself is kept whole.
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("line");
    // The backslash before the comma is vCard escaping and is taken off in the line.
    QTest::newRow("display name unlike the name") << QByteArray("FN:Dr. Ann Smith\\, PhD (Acme)")
                                                  << s("Display name: Dr. Ann Smith, PhD (Acme)");
    QTest::newRow("SOURCE") << QByteArray("SOURCE:ldap://ldap.example.com/cn=Ann")
                            << s("Source: ldap://ldap.example.com/cn=Ann");
    QTest::newRow("NAME") << QByteArray("NAME:Ann's directory entry")
                          << s("Source name: Ann's directory entry");
    QTest::newRow("KIND") << QByteArray("KIND:individual") << s("Kind: individual");
    QTest::newRow("SORT-STRING") << QByteArray("SORT-STRING:Smyth") << s("Sort as: Smyth");
    QTest::newRow("CLIENTPIDMAP") << QByteArray("CLIENTPIDMAP:1;urn:uuid:53e374d9")
                                  << s("Client PID map: 1;urn:uuid:53e374d9");
    QTest::newRow("X-ABUID") << QByteArray("X-ABUID:A1B2:ABPerson") << s("X-ABUID: A1B2:ABPerson");
    // The property is two lines tied by the group item1. They are joined by their own line break,
    // with none at the end, since the test adds that one.
    QTest::newRow("X-ABADR") << QByteArray("item1.ADR:;;1 Elm;Oslo;;;\r\nitem1.X-ABADR:no")
                             << s("X-ABADR: no");
    // The test's card already has an N for Ann Smith, so this one is left over for Comments, with
    // family and given name joined by a comma.
    QTest::newRow("a second N, in another script")
        << QByteArray("N;ALTID=1;LANGUAGE=ja:山田;花子;;;") << s("Name: 山田, 花子");
    // The line break inside LABEL becomes a comma and a blank, because a labelled line must stay
    // on one line. The TYPE of the address goes in brackets after the label.
    QTest::newRow("an address's LABEL")
        << QByteArray("ADR;TYPE=home;LABEL=\"1 Elm St\\nOslo\":;;1 Elm St;Oslo;;;")
        << s("Address label (home): 1 Elm St, Oslo");
    QTest::newRow("an address's GEO")
        << QByteArray("ADR;GEO=\"geo:59.91,10.75\":;;1 Elm St;Oslo;;;")
        << s("Position: geo:59.91,10.75");
    // The TYPE value stands bare, while other parameters are told as name=value with the name in
    // lower case, joined by semicolons.
    QTest::newRow("parameters of an X- property")
        << QByteArray("X-SOCIAL;TYPE=x;X-USER=ann;X-ID=7:https://x.example/ann")
        << s("X-SOCIAL (x; x-user=ann; x-id=7): https://x.example/ann");
}

void TestKeptCard::nothingDroppedWithoutAWord()
{
    QFETCH(QByteArray, property);
    QFETCH(QString, line);
    const QByteArray card =
        "BEGIN:VCARD\r\nVERSION:4.0\r\nN:Smith;Ann;;;\r\n" + property + "\r\nEND:VCARD\r\n";
    const Result<ContactFields> row = CardMapping::fields(card);
    QVERIFY(row);
    // Comments is split so that the expected text must be a full line; other lines may stand
    // beside it.
    QVERIFY2(row->text(Field::Comments).split(QLatin1Char('\n')).contains(line),
             qPrintable(row->text(Field::Comments)));

    // Imported, the card is kept and goes out as it came.
    const QString file = m_dir->file(s("one.vcf"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(card);
    }
    importFile(file);
    const QString out = exportBook();
    QFile back(out);
    QVERIFY(back.open(QIODevice::ReadOnly));
    // Here the bytes themselves are compared, not the properties as vobject reads them, so order,
    // escaping and line ends count too. Nothing may be added either: only the first row's card has
    // an FN, and the others must go out without one.
    QCOMPARE(back.readAll(), card);
}

// The tests need no window, so the main function sets up a core application without a GUI.
QTEST_GUILESS_MAIN(TestKeptCard)
#include "tst_keptcard.moc"
