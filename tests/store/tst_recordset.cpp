// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The record set over Person: order, moves, saves and the rules of the primary index,
// bookmarks, deletion and find, each checked against what lands in the file.

#include "store/ContactTable.h"
#include "store/Criterion.h"
#include "store/Database.h"
#include "store/LikePattern.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/PersonFields.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"
#include "support/Utf8.h"

#include <QTest>

#include <memory>

using namespace kinfile;
using namespace kinfile::test;

using Values = QList<QPair<int, QVariant>>;

namespace {

// A row of twelve fields for insertContacts; an empty text stands for Null.
QStringList person(const QString& last, const QString& first, const QString& ac = s("555"),
                   const QString& city = s("Rome"), const QString& email = {})
{
    QStringList row(12);
    row[LName] = last;
    row[FName] = first;
    row[AC] = ac;
    row[City] = city;
    row[Email] = email;
    return row;
}

Values key(const QString& last, const QString& first, const QString& ac = s("555"),
           const QString& city = s("Rome"))
{
    return {{LName, last}, {FName, first}, {AC, ac}, {City, city}};
}

// The values with one field set to value, replacing any value given for it before.
Values with(Values values, int field, const QVariant& value)
{
    for (auto& p : values) {
        if (p.first == field) {
            p.second = value;
            return values;
        }
    }
    values.append({field, value});
    return values;
}

// The key of the current record as one text, "LName|FName|AC|City".
QString keyOf(const RecordSet& rs)
{
    const QVariantList& v = rs.values();
    return QStringList{v.at(LName).toString(), v.at(FName).toString(), v.at(AC).toString(),
                       v.at(City).toString()}
        .join(QLatin1Char('|'));
}

QString lastName(const RecordSet& rs)
{
    return rs.values().at(LName).toString();
}

// Every last name in record order, checking positions on the way.
QStringList walk(RecordSet& rs)
{
    QStringList names;
    orThrow(rs.moveFirst());
    while (!rs.eof() && names.size() <= orThrow(rs.recordCount())) {
        if (!rs.hasCurrent())
            break;
        if (orThrow(rs.absolutePosition()) != names.size())
            names.append(QStringLiteral("<position %1>").arg(orThrow(rs.absolutePosition())));
        names.append(lastName(rs));
        orThrow(rs.moveNext());
    }
    return names;
}

QStringList walkBack(RecordSet& rs)
{
    QStringList names;
    orThrow(rs.moveLast());
    const qint32 n = orThrow(rs.recordCount());
    while (!rs.bof() && names.size() <= n) {
        if (!rs.hasCurrent())
            break;
        if (orThrow(rs.absolutePosition()) != n - 1 - names.size())
            names.append(QStringLiteral("<position %1>").arg(orThrow(rs.absolutePosition())));
        names.prepend(lastName(rs));
        orThrow(rs.movePrevious());
    }
    return names;
}

QStringList nameList(const char* const* list, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out.append(s(list[i]));
    return out;
}

// A contact book in a temporary directory, seeded straight through SQLite, with one
// record set open on Person.
class Book final
{
public:
    explicit Book(const QList<QStringList>& rows = {}, const RecordSetTuning& tuning = {})
        : m_tuning(tuning)
    {
        orThrow(createContactBook(m_dir.file(QStringLiteral("kinfile"))));
        if (!rows.isEmpty())
            insertContacts(m_dir.databasePath(), rows);
        m_db = orThrow(Database::open(m_dir.databasePath()));
        reopen();
    }

    RecordSet& rs() { return *m_rs; }
    Database& db() { return *m_db; }

    RecordSet& reopen()
    {
        m_rs.reset();
        m_rs = orThrow(RecordSet::open(*m_db, QString::fromLatin1(PersonTable), m_tuning));
        return *m_rs;
    }

    // Every stored row, by rowid, as the file holds it.
    QList<QVariantList> stored()
    {
        QList<QVariantList> rows;
        Statement st(m_db->handle(),
                     QStringLiteral("SELECT FName, MI, LName, Address, City, State, Zip, Email, "
                                    "AC, DPhone, VPhone, Comments FROM Person ORDER BY rowid"));
        while (st.step()) {
            QVariantList row;
            for (int i = 0; i < 12; ++i)
                row.append(st.value(i));
            rows.append(row);
        }
        return rows;
    }

private:
    RecordSetTuning m_tuning;
    TempProgramDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<RecordSet> m_rs;
};

// The last names A..E.
QList<QStringList> fiveRows()
{
    return {person(s("Dunn"), s("D")), person(s("Baker"), s("B")), person(s("Evans"), s("E")),
            person(s("Adams"), s("A")), person(s("Cole"), s("C"))};
}

} // namespace

class TestRecordSet final : public QObject
{
    Q_OBJECT

private slots:
    void emptyBook();
    void keyOrder();
    void moves();

    void savedValues();
    void textLimits_data();
    void textLimits();
    void acceptedSave_data();
    void acceptedSave();
    void rejectedSave_data();
    void rejectedSave();

    void addedRecordsComeLast();
    void cancelAdd();
    void addToEmptyBook();

    void bookmarks();
    void invalidBookmarks();

    void deleteThenMove_data();
    void deleteThenMove();
    void deleteAddedRecord();
    void deleteEveryRecord();
    void countFollowsTheFile();

    void findFirst_data();
    void findFirst();
    void findIgnoresAccentsAsAFullScan();
    void findNext();
    void findNextThroughARun();
    void findErrors_data();
    void findErrors();
    void findKeepsALeadingByteOrderMark();
    void findSeesChanges();
    void findInLargeBook();
    void findOutsideKeyByScan();
    void findMeetsRekeyedRows();
    void countedPositions_data();
    void countedPositions();
    void keptCountsFollowTheFile();
    void prefixFindMatchesFullScan();
    void findNextRechecksNotedMatches();
    void saveLeavesUntouchedFieldsAsStored();
};

void TestRecordSet::emptyBook()
try {
    Book book;
    RecordSet& rs = book.rs();
    QCOMPARE(orThrow(rs.recordCount()), 0);
    QVERIFY(!rs.hasCurrent());
    QVERIFY(rs.bof() || rs.eof());
    QCOMPARE(errorOf([&] { orThrow(rs.bookmark()); }), StoreErrorNumber::NoCurrentRecord);
    QCOMPARE(errorOf([&] { orThrow(rs.absolutePosition()); }), StoreErrorNumber::NoCurrentRecord);
    QCOMPARE(errorOf([&] { orThrow(rs.lastModified()); }), StoreErrorNumber::NoCurrentRecord);
    QCOMPARE(errorOf([&] { orThrow(rs.deleteCurrent()); }), StoreErrorNumber::NoCurrentRecord);
    QCOMPARE(errorOf([&] { orThrow(rs.save({{MI, s("x")}})); }), StoreErrorNumber::NoCurrentRecord);
    QCOMPARE(book.stored().size(), 0);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::keyOrder()
try {
    // Each level of the key decides in turn; case is ignored (for all of Unicode), so neither
    // byte order nor SQLite's ASCII-only NOCASE gives this order.
    Book book({
        person(s("Zeta"), s("A")),
        person(s("Ölund"), s("A")),
        person(s("Baker"), s("z")),
        person(s("Cole"), s("A"), s("555"), s("b")),
        person(s("adams"), s("B")),
        person(s("Ähnlich"), s("B")),
        person(s("baker"), s("A")),
        person(s("Cole"), s("A"), s("100"), s("z")),
        person(s("Ost"), s("A")),
        person(s("Baker"), s("m"), s("212")),
        person(s("ähnlich"), s("A")),
        person(s("Cole"), s("A"), s("555"), s("A")),
    });
    RecordSet& rs = book.rs();
    QCOMPARE(orThrow(rs.recordCount()), 12);

    // The first record is current at open.
    QVERIFY(rs.hasCurrent());
    QCOMPARE(orThrow(rs.absolutePosition()), 0);
    QCOMPARE(keyOf(rs), s("adams|B|555|Rome"));

    const QStringList expected = {
        s("adams|B|555|Rome"), s("ähnlich|A|555|Rome"), s("Ähnlich|B|555|Rome"),
        s("baker|A|555|Rome"), s("Baker|m|212|Rome"),   s("Baker|z|555|Rome"),
        s("Cole|A|100|z"),     s("Cole|A|555|A"),       s("Cole|A|555|b"),
        s("Ölund|A|555|Rome"), s("Ost|A|555|Rome"),     s("Zeta|A|555|Rome")};
    QStringList keys;
    QList<qint32> positions;
    orThrow(rs.moveFirst());
    while (rs.hasCurrent() && keys.size() < 20) {
        keys.append(keyOf(rs));
        positions.append(orThrow(rs.absolutePosition()));
        orThrow(rs.moveNext());
    }
    QCOMPARE(keys, expected);
    QCOMPARE(positions, (QList<qint32>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QVERIFY(rs.eof());

    QStringList back;
    orThrow(rs.moveLast());
    while (rs.hasCurrent() && back.size() < 20) {
        back.prepend(keyOf(rs));
        orThrow(rs.movePrevious());
    }
    QCOMPARE(back, expected);
    QVERIFY(rs.bof());
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::moves()
try {
    Book book(fiveRows());
    RecordSet& rs = book.rs();
    static const char* const all[] = {"Adams", "Baker", "Cole", "Dunn", "Evans"};
    QCOMPARE(walk(rs), nameList(all, 5));
    QCOMPARE(walkBack(rs), nameList(all, 5));

    // Past the last record: end of file and no current record; back from there: the last.
    orThrow(rs.moveLast());
    QCOMPARE(lastName(rs), s("Evans"));
    QCOMPARE(orThrow(rs.absolutePosition()), 4);
    orThrow(rs.moveNext());
    QVERIFY(rs.eof());
    QVERIFY(!rs.hasCurrent());
    QCOMPARE(errorOf([&] { orThrow(rs.absolutePosition()); }), StoreErrorNumber::NoCurrentRecord);
    QCOMPARE(errorOf([&] { orThrow(rs.bookmark()); }), StoreErrorNumber::NoCurrentRecord);
    orThrow(rs.movePrevious());
    QVERIFY(!rs.eof());
    QCOMPARE(lastName(rs), s("Evans"));
    QCOMPARE(orThrow(rs.absolutePosition()), 4);
    orThrow(rs.movePrevious());
    QCOMPARE(lastName(rs), s("Dunn"));
    QCOMPARE(orThrow(rs.absolutePosition()), 3);

    // Before the first: beginning of file; forward from there: the first.
    orThrow(rs.moveFirst());
    orThrow(rs.movePrevious());
    QVERIFY(rs.bof());
    QVERIFY(!rs.hasCurrent());
    QCOMPARE(errorOf([&] { orThrow(rs.absolutePosition()); }), StoreErrorNumber::NoCurrentRecord);
    orThrow(rs.moveNext());
    QCOMPARE(lastName(rs), s("Adams"));
    QCOMPARE(orThrow(rs.absolutePosition()), 0);

    // Move by rows, from the current record or from a bookmark.
    orThrow(rs.move(2));
    QCOMPARE(lastName(rs), s("Cole"));
    QCOMPARE(orThrow(rs.absolutePosition()), 2);
    orThrow(rs.move(-1));
    QCOMPARE(lastName(rs), s("Baker"));
    orThrow(rs.moveLast());
    const QByteArray evans = orThrow(rs.bookmark());
    orThrow(rs.moveFirst());
    orThrow(rs.move(0, evans));
    QCOMPARE(lastName(rs), s("Evans"));
    QCOMPARE(orThrow(rs.absolutePosition()), 4);
    orThrow(rs.moveFirst());
    orThrow(rs.move(-3, evans));
    QCOMPARE(lastName(rs), s("Baker"));
    QCOMPARE(orThrow(rs.absolutePosition()), 1);
    orThrow(rs.move(10));
    QVERIFY(rs.eof());
    orThrow(rs.moveLast());
    orThrow(rs.move(-10));
    QVERIFY(rs.bof());
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::savedValues()
try {
    // A key that begins with U+FEFF (what a byte order mark decodes to) keeps it.
    QStringList seeded = person(s("\uFEFFLee"), s("Ann"));
    seeded[MI] = s("Q");
    seeded[Email] = s("ann@example.org");
    Book book({seeded});
    RecordSet& rs = book.rs();
    QVERIFY(rs.hasCurrent());
    QCOMPARE(rs.values().size(), 12);

    const QString comments = s("first line\nsecond line\twith a tab, «quotes» and 😀");
    orThrow(rs.save({{MI, s("")},
                     {Email, QVariant()},
                     {Address, s(" ")},
                     {State, s(" x ")},
                     {Zip, s("01234")},
                     {Comments, comments}}));

    auto check = [&](const QVariantList& v) {
        QCOMPARE(v.size(), 12);
        QVERIFY2(v.at(MI).isNull(), "an empty text is stored as Null");
        QVERIFY(v.at(Email).isNull());
        QCOMPARE(v.at(Address).toString(), s(" "));
        QCOMPARE(v.at(State).toString(), s(" x "));
        QCOMPARE(v.at(Zip).toString(), s("01234"));
        QCOMPARE(v.at(Comments).toString(), comments);
        QCOMPARE(v.at(FName).toString(), s("Ann"));
        QCOMPARE(v.at(LName).toString(), s("\uFEFFLee"));
        QVERIFY(v.at(DPhone).isNull());
    };
    check(rs.values());
    QCOMPARE(orThrow(rs.lastModified()), orThrow(rs.bookmark()));

    const QList<QVariantList> rows = book.stored();
    QCOMPARE(rows.size(), 1);
    check(rows.at(0));

    check(book.reopen().values());
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::textLimits_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("error");

    const int tooLong = StoreErrorNumber::TextTooLong;
    auto row = [](const char* name, int field, const QString& text, int error) {
        QTest::newRow(name) << field << text << error;
    };
    // Sizes count characters, not bytes.
    row("FName 20", FName, QString(20, u'a'), 0);
    row("FName 21", FName, QString(21, u'a'), tooLong);
    row("FName 20 umlauts", FName, QString(20, u'ä'), 0);
    row("FName 21 umlauts", FName, QString(21, u'ä'), tooLong);
    row("FName 20 CJK", FName, QString(20, QChar(0x5C71)), 0);
    row("MI 20", MI, QString(20, u'm'), 0);
    row("MI 21", MI, QString(21, u'm'), tooLong);
    row("LName 21", LName, QString(21, u'l'), tooLong);
    row("Address 40", Address, QString(40, u'x'), 0);
    row("Address 41", Address, QString(41, u'x'), tooLong);
    row("City 21", City, QString(21, u'c'), tooLong);
    row("State 3", State, s("NY "), 0);
    row("State 4", State, s("NYCX"), tooLong);
    row("Zip 11", Zip, s("01234-56789"), 0);
    row("Zip 12", Zip, s("01234-567890"), tooLong);
    row("Email 40", Email, QString(40, u'e'), 0);
    row("Email 41", Email, QString(41, u'e'), tooLong);
    row("AC 3", AC, s("212"), 0);
    row("AC 4", AC, s("2120"), tooLong);
    row("DPhone 11", DPhone, s("555-1234567"), 0);
    row("DPhone 12", DPhone, s("555-12345678"), tooLong);
    row("VPhone 12", VPhone, s("555-12345678"), tooLong);
    row("spaces count", FName, QString(21, u' '), tooLong);
    row("Comments 100 KB", Comments, QString(100 * 1024, u'k'), 0);
}

void TestRecordSet::textLimits()
try {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(int, error);

    Book book({person(s("Lee"), s("Ann"))});
    RecordSet& rs = book.rs();
    const QVariantList before = rs.values();
    const QList<QVariantList> storedBefore = book.stored();

    QCOMPARE(errorOf([&] { orThrow(rs.save({{field, text}})); }), error);
    if (error == 0) {
        QCOMPARE(rs.values().at(field).toString(), text);
        QCOMPARE(book.stored().at(0).at(field).toString(), text);
        QCOMPARE(book.reopen().values().at(field).toString(), text);
    } else {
        QCOMPARE(rs.values(), before);
        QCOMPARE(book.stored(), storedBefore);
    }

    // The same limit holds for a record being added.
    const Values values = with(key(s("New"), s("Person")), field, text);
    RecordSet& added = book.reopen();
    orThrow(added.addNew());
    QCOMPARE(errorOf([&] { orThrow(added.save(values)); }), error);
    QCOMPARE(orThrow(added.recordCount()), error == 0 ? 2 : 1);
    QCOMPARE(book.stored().size(), error == 0 ? 2 : 1);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::acceptedSave_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<Values>("values");

    // The book holds Lee|Ann|555|Rome (current at open) and Smith|John|555|Boston.
    const Values smith = key(s("Smith"), s("John"), s("555"), s("Boston"));
    auto except = [&](int field, const char* value) { return with(smith, field, s(value)); };
    // Two records may share any three of the four key fields.
    QTest::newRow("add, other LName") << true << except(LName, "Smyth");
    QTest::newRow("add, other FName") << true << except(FName, "Jon");
    QTest::newRow("add, other AC") << true << except(AC, "556");
    QTest::newRow("add, other City") << true << except(City, "Bostons");
    QTest::newRow("edit, other City") << false << except(City, "Bostons");
    // A single space is text, not Null: the contact window's retry after 3058 relies on it.
    QTest::newRow("add, key of spaces") << true << key(s(" "), s(" "), s(" "), s(" "));
    QTest::newRow("edit, LName a space") << false << Values{{LName, s(" ")}};
    // A record may keep its own key, or change only its letter case.
    QTest::newRow("edit, own key") << false << key(s("Lee"), s("Ann"));
    QTest::newRow("edit, own key in capitals") << false << key(s("LEE"), s("ANN"));
    QTest::newRow("edit, new key") << false << key(s("Zulu"), s("Zed"), s("999"), s("Oslo"));
    QTest::newRow("add, non-ASCII key")
        << true << key(s("Ñúñez"), s("Zoë"), s("555"), s("São Paulo"));
    QTest::newRow("add, all fields")
        << true << Values{{FName, s("Al")},        {MI, s("B")},
                          {LName, s("Cee")},       {Address, s("1 Road")},
                          {City, s("Town")},       {State, s("ST")},
                          {Zip, s("01234")},       {Email, s("a@b.c")},
                          {AC, s("012")},          {DPhone, s("555-1234")},
                          {VPhone, s("555-9876")}, {Comments, s("hi")}};
}

void TestRecordSet::acceptedSave()
try {
    QFETCH(bool, adding);
    QFETCH(Values, values);

    Book book({person(s("Lee"), s("Ann")), person(s("Smith"), s("John"), s("555"), s("Boston"))});
    RecordSet& rs = book.rs();
    QCOMPARE(lastName(rs), s("Lee"));
    if (adding)
        orThrow(rs.addNew());
    const int err = errorOf([&] { orThrow(rs.save(values)); });
    QCOMPARE(err, 0);
    QVERIFY(rs.hasCurrent());
    QVERIFY(!rs.isAdding());
    QCOMPARE(orThrow(rs.recordCount()), adding ? 3 : 2);
    QCOMPARE(book.stored().size(), adding ? 3 : 2);
    QCOMPARE(orThrow(rs.lastModified()), orThrow(rs.bookmark()));
    for (const auto& [field, value] : values)
        QCOMPARE(rs.values().at(field).toString(), value.toString());
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::rejectedSave_data()
{
    QTest::addColumn<bool>("adding");
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("error");

    const int null = StoreErrorNumber::KeyFieldNull;
    const int dup = StoreErrorNumber::DuplicateKey;
    const int tooLong = StoreErrorNumber::TextTooLong;
    // The book holds Lee|Ann|555|Rome (current at open), Smith|John|555|Boston and
    // ÖSA|Öl|555|Ürk.
    for (const auto& [name, field] :
         {std::pair{"LName", int(LName)}, std::pair{"FName", int(FName)}, std::pair{"AC", int(AC)},
          std::pair{"City", int(City)}}) {
        QTest::newRow(qPrintable(QStringLiteral("edit, %1 empty").arg(QLatin1String(name))))
            << false << Values{{field, s("")}} << null;
        QTest::newRow(qPrintable(QStringLiteral("edit, %1 null").arg(QLatin1String(name))))
            << false << Values{{field, QVariant()}} << null;
        QTest::newRow(qPrintable(QStringLiteral("add, %1 empty").arg(QLatin1String(name))))
            << true << with(key(s("New"), s("One")), field, s("")) << null;
    }
    QTest::newRow("edit, key null among other fields")
        << false << Values{{MI, s("new")}, {Comments, s("c")}, {LName, s("")}} << null;
    QTest::newRow("add, City missing")
        << true << Values{{LName, s("New")}, {FName, s("One")}, {AC, s("555")}} << null;
    QTest::newRow("add, nothing") << true << Values{} << null;
    QTest::newRow("edit, too long among other fields")
        << false << Values{{MI, s("new")}, {FName, QString(21, u'f')}} << tooLong;
    QTest::newRow("add, too long")
        << true << with(with(key(s("New"), s("One")), Comments, s("ok")), Zip, QString(12, u'9'))
        << tooLong;
    QTest::newRow("edit, duplicate")
        << false << key(s("Smith"), s("John"), s("555"), s("Boston")) << dup;
    QTest::newRow("edit, duplicate ignoring case")
        << false << key(s("SMITH"), s("john"), s("555"), s("BOSTON")) << dup;
    QTest::newRow("edit, duplicate non-ASCII case")
        << false << key(s("ösa"), s("öL"), s("555"), s("ürk")) << dup;
    QTest::newRow("add, duplicate")
        << true << key(s("Smith"), s("John"), s("555"), s("Boston")) << dup;
    QTest::newRow("add, duplicate ignoring case")
        << true << key(s("smith"), s("JOHN"), s("555"), s("boston")) << dup;
    QTest::newRow("add, duplicate non-ASCII case")
        << true << key(s("ösa"), s("ÖL"), s("555"), s("ÜRK")) << dup;
    QTest::newRow("add, duplicate of current") << true << key(s("lee"), s("ann")) << dup;
}

void TestRecordSet::rejectedSave()
try {
    QFETCH(bool, adding);
    QFETCH(Values, values);
    QFETCH(int, error);

    QStringList lee = person(s("Lee"), s("Ann"));
    lee[MI] = s("M");
    Book book({lee, person(s("Smith"), s("John"), s("555"), s("Boston")),
               person(s("ÖSA"), s("Öl"), s("555"), s("Ürk"))});
    RecordSet& rs = book.rs();
    QCOMPARE(lastName(rs), s("Lee"));
    const QVariantList before = rs.values();
    const QList<QVariantList> storedBefore = book.stored();

    if (adding)
        orThrow(rs.addNew());
    QCOMPARE(errorOf([&] { orThrow(rs.save(values)); }), error);

    // Nothing was written, not even the fields that were fine.
    QCOMPARE(book.stored(), storedBefore);
    QCOMPARE(orThrow(rs.recordCount()), 3);
    if (adding) {
        if (rs.isAdding())
            orThrow(rs.cancelAdd());
    } else {
        QCOMPARE(rs.values(), before);
    }
    QCOMPARE(orThrow(book.reopen().recordCount()), 3);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::addedRecordsComeLast()
try {
    Book book({person(s("Cole"), s("C")), person(s("Baker"), s("B")), person(s("Dunn"), s("D"))});
    RecordSet& rs = book.rs();
    QCOMPARE(lastName(rs), s("Baker"));

    orThrow(rs.addNew());
    QVERIFY(rs.isAdding());
    QVERIFY(!rs.hasCurrent());
    QCOMPARE(rs.values().size(), 12);
    for (const QVariant& v : rs.values())
        QVERIFY(v.isNull());
    orThrow(rs.save(key(s("Aaron"), s("A"))));
    // The new record is current, at the end though its key sorts first.
    QVERIFY(!rs.isAdding());
    QVERIFY(rs.hasCurrent());
    QCOMPARE(lastName(rs), s("Aaron"));
    QCOMPARE(orThrow(rs.recordCount()), 4);
    QCOMPARE(orThrow(rs.absolutePosition()), 3);
    QCOMPARE(orThrow(rs.lastModified()), orThrow(rs.bookmark()));
    const QByteArray aaron = orThrow(rs.lastModified());

    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Abe"), s("A"))));
    QCOMPARE(orThrow(rs.absolutePosition()), 4);
    QCOMPARE(orThrow(rs.recordCount()), 5);
    QVERIFY(orThrow(rs.lastModified()) != aaron);

    static const char* const inOrder[] = {"Baker", "Cole", "Dunn", "Aaron", "Abe"};
    QCOMPARE(walk(rs), nameList(inOrder, 5));
    QCOMPARE(walkBack(rs), nameList(inOrder, 5));

    // Moving across the seam between the records from the open and the added ones.
    orThrow(rs.moveLast());
    QCOMPARE(lastName(rs), s("Abe"));
    orThrow(rs.setBookmark(aaron));
    QCOMPARE(lastName(rs), s("Aaron"));
    QCOMPARE(orThrow(rs.absolutePosition()), 3);
    orThrow(rs.movePrevious());
    QCOMPARE(lastName(rs), s("Dunn"));
    orThrow(rs.moveNext());
    QCOMPARE(lastName(rs), s("Aaron"));

    // Editing an added record, its key included, keeps it where it is.
    orThrow(rs.save({{MI, s("X")}, {LName, s("Aa")}}));
    QCOMPARE(orThrow(rs.absolutePosition()), 3);
    QCOMPARE(orThrow(rs.lastModified()), aaron);
    static const char* const edited[] = {"Baker", "Cole", "Dunn", "Aa", "Abe"};
    QCOMPARE(walk(rs), nameList(edited, 5));

    static const char* const reopened[] = {"Aa", "Abe", "Baker", "Cole", "Dunn"};
    QCOMPARE(walk(book.reopen()), nameList(reopened, 5));
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::cancelAdd()
try {
    Book book(fiveRows());
    RecordSet& rs = book.rs();
    orThrow(rs.move(2));
    QCOMPARE(lastName(rs), s("Cole"));
    orThrow(rs.addNew());
    QVERIFY(rs.isAdding());
    orThrow(rs.cancelAdd());
    QVERIFY(!rs.isAdding());
    QVERIFY(rs.hasCurrent());
    QCOMPARE(lastName(rs), s("Cole"));
    QCOMPARE(orThrow(rs.absolutePosition()), 2);
    QCOMPARE(orThrow(rs.recordCount()), 5);
    QCOMPARE(book.stored().size(), 5);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::addToEmptyBook()
try {
    Book book;
    RecordSet& rs = book.rs();
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Lee"), s("Ann"))));
    QCOMPARE(orThrow(rs.recordCount()), 1);
    QVERIFY(rs.hasCurrent());
    QCOMPARE(orThrow(rs.absolutePosition()), 0);
    QCOMPARE(orThrow(rs.lastModified()), orThrow(rs.bookmark()));
    orThrow(rs.moveNext());
    QVERIFY(rs.eof());
    orThrow(rs.movePrevious());
    QCOMPARE(lastName(rs), s("Lee"));
    QCOMPARE(orThrow(book.reopen().recordCount()), 1);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::bookmarks()
try {
    Book book(fiveRows());
    RecordSet& rs = book.rs();
    const QByteArray adams = orThrow(rs.bookmark());
    QCOMPARE(orThrow(rs.bookmark()), adams);
    orThrow(rs.move(2));
    const QByteArray cole = orThrow(rs.bookmark());
    QVERIFY(cole != adams);
    orThrow(rs.moveNext());
    const QByteArray dunn = orThrow(rs.bookmark());

    orThrow(rs.moveLast());
    orThrow(rs.setBookmark(cole));
    QCOMPARE(lastName(rs), s("Cole"));
    QCOMPARE(orThrow(rs.absolutePosition()), 2);
    orThrow(rs.moveNext());
    QCOMPARE(lastName(rs), s("Dunn"));

    // A bookmark stays valid when its record is edited, key fields included.
    orThrow(rs.setBookmark(cole));
    orThrow(rs.save({{LName, s("Zulu")},
                     {FName, s("Zed")},
                     {AC, s("999")},
                     {City, s("Oslo")},
                     {Comments, s("moved")}}));
    QCOMPARE(orThrow(rs.lastModified()), cole);
    orThrow(rs.moveFirst());
    QCOMPARE(lastName(rs), s("Adams"));
    orThrow(rs.setBookmark(cole));
    QCOMPARE(keyOf(rs), s("Zulu|Zed|999|Oslo"));
    QCOMPARE(rs.values().at(Comments).toString(), s("moved"));
    // Its position agrees with its neighbours'.
    const qint32 at = orThrow(rs.absolutePosition());
    orThrow(rs.movePrevious());
    if (at > 0)
        QCOMPARE(orThrow(rs.absolutePosition()), at - 1);
    orThrow(rs.moveNext());
    QCOMPARE(lastName(rs), s("Zulu"));
    QCOMPARE(orThrow(rs.absolutePosition()), at);
    // Wherever the edited record now stands, a walk meets every record once, in positions
    // 0 to n-1.
    QStringList all = walk(rs);
    all.sort();
    static const char* const sorted[] = {"Adams", "Baker", "Dunn", "Evans", "Zulu"};
    QCOMPARE(all, nameList(sorted, 5));

    // Move 0 rows from a bookmark makes that record current.
    orThrow(rs.move(0, adams));
    QCOMPARE(lastName(rs), s("Adams"));
    QCOMPARE(orThrow(rs.absolutePosition()), 0);
    orThrow(rs.move(0, cole));
    QCOMPARE(lastName(rs), s("Zulu"));
    orThrow(rs.move(1, adams));
    QCOMPARE(lastName(rs), s("Baker"));

    // A deleted record's bookmark names nothing any more.
    orThrow(rs.setBookmark(dunn));
    QCOMPARE(lastName(rs), s("Dunn"));
    orThrow(rs.deleteCurrent());
    QCOMPARE(errorOf([&] { orThrow(rs.setBookmark(dunn)); }), StoreErrorNumber::RecordDeleted);
    QCOMPARE(errorOf([&] { orThrow(rs.move(0, dunn)); }), StoreErrorNumber::RecordDeleted);
    orThrow(rs.setBookmark(adams));
    QCOMPARE(lastName(rs), s("Adams"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::invalidBookmarks()
try {
    Book book(fiveRows());
    RecordSet& rs = book.rs();
    orThrow(rs.move(1));
    for (const QByteArray& garbage :
         {QByteArray("garbage"), QByteArray(), QByteArray(64, '\xFF'), QByteArray("\0", 1)}) {
        QCOMPARE(errorOf([&] { orThrow(rs.setBookmark(garbage)); }),
                 StoreErrorNumber::InvalidBookmark);
        // A refused bookmark leaves the current record where it was.
        QVERIFY(rs.hasCurrent());
        QCOMPARE(lastName(rs), s("Baker"));
    }
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::deleteThenMove_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("next"); // empty: end (or beginning) of file

    QTest::newRow("first, next") << 0 << true << s("Baker");
    QTest::newRow("middle, next") << 2 << true << s("Dunn");
    QTest::newRow("last, next") << 4 << true << QString();
    QTest::newRow("first, previous") << 0 << false << QString();
    QTest::newRow("middle, previous") << 2 << false << s("Baker");
    QTest::newRow("last, previous") << 4 << false << s("Dunn");
}

void TestRecordSet::deleteThenMove()
try {
    QFETCH(int, position);
    QFETCH(bool, forward);
    QFETCH(QString, next);

    Book book(fiveRows());
    RecordSet& rs = book.rs();
    orThrow(rs.move(position));
    const QString deleted = lastName(rs);
    orThrow(rs.deleteCurrent());
    QVERIFY(!rs.hasCurrent());
    QCOMPARE(orThrow(rs.recordCount()), 4);
    QCOMPARE(book.stored().size(), 4);

    if (forward)
        orThrow(rs.moveNext());
    else
        orThrow(rs.movePrevious());
    if (next.isEmpty()) {
        QVERIFY(forward ? rs.eof() : rs.bof());
        QVERIFY(!rs.hasCurrent());
    } else {
        QVERIFY(rs.hasCurrent());
        QCOMPARE(lastName(rs), next);
        // The record after the deleted one takes its position.
        QCOMPARE(orThrow(rs.absolutePosition()), forward ? position : position - 1);
    }

    QStringList rest = walk(book.reopen());
    QCOMPARE(rest.size(), 4);
    QVERIFY(!rest.contains(deleted));
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::deleteAddedRecord()
try {
    Book book(fiveRows());
    RecordSet& rs = book.rs();
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Xeno"), s("X"))));
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Aaron"), s("A"))));
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Yates"), s("Y"))));
    QCOMPARE(orThrow(rs.recordCount()), 8);

    // Delete the middle added record: the next added one follows.
    orThrow(rs.movePrevious());
    QCOMPARE(lastName(rs), s("Aaron"));
    QCOMPARE(orThrow(rs.absolutePosition()), 6);
    orThrow(rs.deleteCurrent());
    orThrow(rs.moveNext());
    QCOMPARE(lastName(rs), s("Yates"));
    QCOMPARE(orThrow(rs.absolutePosition()), 6);
    QCOMPARE(orThrow(rs.recordCount()), 7);

    // Delete the last one: end of file.
    orThrow(rs.deleteCurrent());
    orThrow(rs.moveNext());
    QVERIFY(rs.eof());
    orThrow(rs.movePrevious());
    QCOMPARE(lastName(rs), s("Xeno"));

    static const char* const left[] = {"Adams", "Baker", "Cole", "Dunn", "Evans", "Xeno"};
    QCOMPARE(walk(rs), nameList(left, 6));
    QCOMPARE(walk(book.reopen()), nameList(left, 6));
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::deleteEveryRecord()
try {
    // The contact window deletes and then moves next; doing so from the first record
    // empties the book one record at a time.
    Book book(fiveRows());
    RecordSet& rs = book.rs();
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Aaron"), s("A"))));
    orThrow(rs.moveFirst());
    int deleted = 0;
    while (rs.hasCurrent() && deleted < 10) {
        QCOMPARE(orThrow(rs.absolutePosition()), 0);
        orThrow(rs.deleteCurrent());
        ++deleted;
        orThrow(rs.moveNext());
    }
    QCOMPARE(deleted, 6);
    QVERIFY(rs.eof());
    QCOMPARE(orThrow(rs.recordCount()), 0);
    QCOMPARE(book.stored().size(), 0);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::countFollowsTheFile()
try {
    // The rows are counted when a count is first needed, and a count is reused only while
    // the file is unchanged: the count always agrees with what a walk through the set finds.
    Book book(fiveRows());
    auto other = orThrow(Database::open(book.db().path()));
    const auto addElsewhere = [&](const char* last) {
        Statement add(other->handle(), QStringLiteral("INSERT INTO Person (LName, FName, AC, City) "
                                                      "VALUES (?1, 'Z', '555', 'Rome')"));
        add.bind(1, QVariant(s(last)));
        add.execute();
    };

    // Changed by another program after the open, before anything was counted.
    addElsewhere("Ford");
    RecordSet& rs = book.rs();
    QCOMPARE(orThrow(rs.recordCount()), 6);
    QCOMPARE(walk(rs).size(), 6);

    // Counted once; then a record added and one deleted here, before the count is needed again.
    QCOMPARE(orThrow(book.reopen().recordCount()), 6);
    RecordSet& again = book.reopen();
    orThrow(again.addNew());
    orThrow(again.save(key(s("Gray"), s("G"))));
    orThrow(again.moveFirst());
    orThrow(again.deleteCurrent());
    QCOMPARE(orThrow(again.recordCount()), 6);
    QCOMPARE(orThrow(book.reopen().recordCount()), 6);

    // Another program writes after a count: the next record set counts again.
    addElsewhere("Hill");
    QCOMPARE(orThrow(book.reopen().recordCount()), 7);
    QCOMPARE(walk(book.rs()).size(), 7);
} catch (const StoreError& e) {
    failOn(e);
}

namespace {

// Order: Adams 0, Jones 1, O'Brien 2, Obrien 3, ösa 4, Smith 5, smithers 6, SMITHSON 7.
QList<QStringList> findRows()
{
    return {person(s("Smith"), s("John")),
            person(s("ösa"), s("Öl")),
            person(s("Jones"), s("Jim"), s("555"), s("Rome"), s("jim@example.org")),
            person(s("SMITHSON"), s("Ann"), s("555"), s("Rome"), s("ann@example.org")),
            person(s("Adams"), s("Amy")),
            person(s("O'Brien"), s("Pat")),
            person(s("smithers"), s("Wayland")),
            person(s("Obrien"), s("Sam"), s("555"), s("Rome"), s("sam@example.org"))};
}

} // namespace

void TestRecordSet::findFirst_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QString>("found"); // last name; empty: no match
    QTest::addColumn<int>("position");

    auto row = [](const char* name, const char* criterion, const char* found, int position) {
        QTest::newRow(name) << s(criterion) << s(found) << position;
    };
    row("prefix ignoring case", "LName Like 'smi*'", "Smith", 5);
    row("field name ignoring case", "lname like 'SMI*'", "Smith", 5);
    row("exact", "LName Like 'Smith'", "Smith", 5);
    row("suffix", "LName Like '*son'", "SMITHSON", 7);
    row("one character", "[LName] Like 'Jon?s'", "Jones", 1);
    row("doubled quote", "LName Like 'O''Brien*'", "O'Brien", 2);
    row("quote in double quotes", "LName Like \"o'b*\"", "O'Brien", 2);
    row("without quote", "LName Like 'ob*'", "Obrien", 3);
    row("non-ASCII case", "LName Like 'ÖSA'", "ösa", 4);
    row("other field", "FName Like 'öL'", "ösa", 4);
    row("set", "LName Like '[!a-n]*'", "O'Brien", 2);
    row("star skips Null", "Email Like '*'", "Jones", 1);
    row("pattern on non-Null", "Email Like 'sam@*'", "Obrien", 3);
    row("every record matches", "City Like 'Rome'", "Adams", 0);
    row("all Null", "MI Like '*'", "", -1);
    row("empty pattern", "Email Like ''", "", -1);
    row("no such name", "LName Like 'Nobody*'", "", -1);
    row("SQL wildcard is literal", "LName Like '%'", "", -1);
    row("SQL in the literal", "LName Like 'x'' OR ''1''=''1'", "", -1);
}

void TestRecordSet::findFirst()
try {
    QFETCH(QString, criterion);
    QFETCH(QString, found);
    QFETCH(int, position);

    Book book(findRows());
    RecordSet& rs = book.rs();
    QCOMPARE(orThrow(rs.recordCount()), 8);
    orThrow(rs.moveLast()); // FindFirst starts from the first record whatever is current
    orThrow(rs.findFirst(criterion));
    if (found.isEmpty()) {
        QVERIFY(rs.noMatch());
    } else {
        QVERIFY(!rs.noMatch());
        QVERIFY(rs.hasCurrent());
        QCOMPARE(lastName(rs), found);
        QCOMPARE(orThrow(rs.absolutePosition()), position);
    }
} catch (const StoreError& e) {
    failOn(e);
}

// Find ignores accents as the book's order does: every record that a walk with Find and
// Find Next reaches is one that a full scan, comparing texts without their marks and letter
// case, finds, in the same order; the last-name prefix goes through the key range.
void TestRecordSet::findIgnoresAccentsAsAFullScan()
try {
    const char* lastNames[] = {"Álvarez", "Alvarado", "alvin",  "Ålund",  "Σωκράτης", "ΣΩΚΡΑΤΙΔΗΣ",
                               "Сёмин",   "Семенов",  "Nguyễn", "Nguyen", "Ngô",      "Øster",
                               "Oster",   "Müller",   "MULLER", "Mulder", "Çelik",    "celik"};
    const char* firstNames[] = {"José", "Jose", "Zoë", "Éva", "Eva", "Đức"};
    QList<QStringList> rows;
    int n = 0;
    for (const char* last : lastNames)
        rows.append(person(s(last), s(firstNames[n++ % 6])));
    Book book(rows);
    RecordSet& rs = book.rs();

    auto plain = [](const QString& text) {
        QString out;
        for (const QChar c : text.normalized(QString::NormalizationForm_D))
            if (c.category() != QChar::Mark_NonSpacing)
                out.append(c);
        return out.toCaseFolded();
    };
    const struct
    {
        int field;
        const char* fieldName;
        const char* text;
        int expected;
    } finds[] = {
        {LName, "LName", "alv", 3},    {LName, "LName", "ÁLV", 3},  {LName, "LName", "σωκ", 2},
        {LName, "LName", "ΣΩΚΡΆΤ", 2}, {LName, "LName", "сем", 2},  {LName, "LName", "СЁМ", 2},
        {LName, "LName", "nguyen", 2}, {LName, "LName", "ngô", 1},  {LName, "LName", "oster", 1},
        {LName, "LName", "ø", 1},      {LName, "LName", "müll", 2}, {LName, "LName", "cel", 2},
        {FName, "FName", "jose", 6},   {FName, "FName", "EVA", 6},  {FName, "FName", "zoe", 3},
        {LName, "LName", "alu", 1}};
    for (const auto& find : finds) {
        const QString text = s(find.text);
        QStringList scanned;
        for (orThrow(rs.moveFirst()); !rs.eof(); orThrow(rs.moveNext())) {
            const QString value = rs.values().at(find.field).toString();
            if (plain(value).startsWith(plain(text)))
                scanned.append(lastName(rs) + QLatin1Char('/') + value);
        }
        QStringList found;
        const QString criterion = s(find.fieldName) + s(" Like '") + text + s("*'");
        for (orThrow(rs.findFirst(criterion)); !rs.noMatch() && found.size() <= rows.size();
             orThrow(rs.findNext(criterion)))
            found.append(lastName(rs) + QLatin1Char('/') + rs.values().at(find.field).toString());
        QVERIFY2(found == scanned, qPrintable(text + s(": ") + found.join(s(", ")) + s(" but ") +
                                              scanned.join(s(", "))));
        QVERIFY2(found.size() == find.expected, qPrintable(text + s(": ") + found.join(s(", "))));
    }
} catch (const StoreError& e) {
    failOn(e);
}

// Find Next through a long run of matches, with the book changed part way: by this set
// (a delete, an edit), by another connection (a delete), and by a move elsewhere.
void TestRecordSet::findNextThroughARun()
try {
    QList<QStringList> rows;
    for (int i = 0; i < 60; ++i)
        rows.append(person(QStringLiteral("Run%1").arg(i, 2, 10, QLatin1Char('0')), s("A")));
    for (int i = 0; i < 30; ++i)
        rows.append(person(QStringLiteral("Other%1").arg(i, 2, 10, QLatin1Char('0')), s("B")));
    Book book(rows);
    RecordSet& rs = book.rs();
    const QString run = s("LName Like 'run*'");
    // Order: Other00..Other29 (0-29), then Run00..Run59 (30-89).
    auto expectAt = [&](int n) {
        QCOMPARE(lastName(rs), QStringLiteral("Run%1").arg(n, 2, 10, QLatin1Char('0')));
    };

    orThrow(rs.findFirst(run));
    expectAt(0);
    QCOMPARE(orThrow(rs.absolutePosition()), 30);
    for (int n = 1; n < 12; ++n) {
        orThrow(rs.findNext(run));
        expectAt(n);
        QCOMPARE(orThrow(rs.absolutePosition()), 30 + n);
    }

    // Deleting the current match: the next one, one place up.
    orThrow(rs.deleteCurrent());
    orThrow(rs.findNext(run));
    expectAt(12);
    QCOMPARE(orThrow(rs.absolutePosition()), 41);

    // Another connection deletes the next two matches behind this set's back.
    {
        auto other = orThrow(Database::open(book.db().path()));
        other->execute(s("DELETE FROM Person WHERE LName IN ('Run13', 'Run14')"));
    }
    orThrow(rs.findNext(run));
    expectAt(15);

    // An edit of a match that lies ahead is seen.
    orThrow(rs.moveNext());
    expectAt(16);
    orThrow(rs.save({{LName, s("Walked")}}));
    orThrow(rs.movePrevious());
    expectAt(15);
    orThrow(rs.findNext(run));
    expectAt(17);

    // After a move elsewhere, Find Next searches from there.
    orThrow(rs.moveFirst());
    orThrow(rs.findNext(run));
    expectAt(0);
    while (!rs.noMatch() && rs.values().at(LName).toString() != s("Run59"))
        orThrow(rs.findNext(run));
    expectAt(59);
    orThrow(rs.findNext(run));
    QVERIFY(rs.noMatch());
    expectAt(59);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::findNext()
try {
    Book book(findRows());
    RecordSet& rs = book.rs();
    const QString smi = s("LName Like 'smi*'");

    // From a record that does not match: the next one that does.
    QCOMPARE(lastName(rs), s("Adams"));
    orThrow(rs.findNext(smi));
    QVERIFY(!rs.noMatch());
    QCOMPARE(lastName(rs), s("Smith"));

    // From a match: strictly after it.
    QStringList seen;
    orThrow(rs.findFirst(smi));
    while (!rs.noMatch() && seen.size() < 10) {
        seen.append(QStringLiteral("%1@%2").arg(lastName(rs)).arg(orThrow(rs.absolutePosition())));
        orThrow(rs.findNext(smi));
    }
    QCOMPARE(seen, (QStringList{s("Smith@5"), s("smithers@6"), s("SMITHSON@7")}));
    QVERIFY(rs.noMatch());

    // A later find that succeeds clears the flag.
    orThrow(rs.findFirst(smi));
    QVERIFY(!rs.noMatch());
    QCOMPARE(lastName(rs), s("Smith"));

    // Records added since open are searched too, at the end.
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Smithy"), s("Al"))));
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Aardvark"), s("Al"))));
    seen.clear();
    orThrow(rs.findFirst(smi));
    while (!rs.noMatch() && seen.size() < 10) {
        seen.append(QStringLiteral("%1@%2").arg(lastName(rs)).arg(orThrow(rs.absolutePosition())));
        orThrow(rs.findNext(smi));
    }
    QCOMPARE(seen, (QStringList{s("Smith@5"), s("smithers@6"), s("SMITHSON@7"), s("Smithy@8")}));

    orThrow(rs.findFirst(s("LName Like 'aa*'")));
    QVERIFY(!rs.noMatch());
    QCOMPARE(lastName(rs), s("Aardvark"));
    QCOMPARE(orThrow(rs.absolutePosition()), 9);
    orThrow(rs.findFirst(s("LName Like 'a*'")));
    QCOMPARE(lastName(rs), s("Adams"));
    orThrow(rs.findNext(s("LName Like 'a*'")));
    QCOMPARE(lastName(rs), s("Aardvark"));
    orThrow(rs.findNext(s("LName Like 'a*'")));
    QVERIFY(rs.noMatch());
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::findErrors_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<int>("error");

    const int unknown = StoreErrorNumber::UnknownCriterionField;
    const int syntax = StoreErrorNumber::CriterionSyntax;
    QTest::newRow("unknown field") << s("Nope Like 'a'") << unknown;
    QTest::newRow("unknown bracketed field") << s("[Last Name] Like 'a'") << unknown;
    QTest::newRow("table name as field") << s("Person Like 'a'") << unknown;
    QTest::newRow("rowid") << s("rowid Like '1'") << unknown;
    QTest::newRow("equals") << s("LName = 'a'") << syntax;
    QTest::newRow("empty") << QString() << syntax;
    QTest::newRow("trailing OR") << s("LName Like 'a' OR 1=1") << syntax;
}

// A criterion that begins with U+FEFF looks for that character, as the stored text keeps it:
// through the pattern (a whole name) and through the key range (a prefix).
void TestRecordSet::findKeepsALeadingByteOrderMark()
try {
    Book book({person(s("Lee"), s("Ann")), person(s("\uFEFFLee"), s("Bo"))});
    RecordSet& rs = book.rs();
    for (const char* criterion : {"LName Like '\uFEFFLee'", "LName Like '\uFEFFL*'"}) {
        orThrow(rs.moveFirst());
        orThrow(rs.findFirst(s(criterion)));
        QVERIFY2(!rs.noMatch(), criterion);
        QCOMPARE(lastName(rs), s("\uFEFFLee"));
        orThrow(rs.findNext(s(criterion)));
        QVERIFY2(rs.noMatch(), criterion);
    }
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::findErrors()
try {
    QFETCH(QString, criterion);
    QFETCH(int, error);

    Book book(findRows());
    RecordSet& rs = book.rs();
    orThrow(rs.move(2));
    QCOMPARE(errorOf([&] { orThrow(rs.findFirst(criterion)); }), error);
    QCOMPARE(errorOf([&] { orThrow(rs.findNext(criterion)); }), error);
    // A refused criterion leaves the current record as it was.
    QVERIFY(rs.hasCurrent());
    QCOMPARE(lastName(rs), s("O'Brien"));
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::findSeesChanges()
try {
    Book book(findRows());
    RecordSet& rs = book.rs();

    // An edited field is found by its new value, and no longer by its old one.
    orThrow(rs.findFirst(s("LName Like 'Jones'")));
    QVERIFY(!rs.noMatch());
    orThrow(rs.save({{Email, s("")}, {Comments, s("call after six")}}));
    orThrow(rs.moveFirst());
    orThrow(rs.findFirst(s("Email Like '*'")));
    QCOMPARE(lastName(rs), s("Obrien"));
    orThrow(rs.findFirst(s("Comments Like '*six'")));
    QCOMPARE(lastName(rs), s("Jones"));

    // A deleted record is not found, and positions close up behind it.
    orThrow(rs.findFirst(s("LName Like 'Smith'")));
    orThrow(rs.deleteCurrent());
    orThrow(rs.findFirst(s("LName Like 'smi*'")));
    QVERIFY(!rs.noMatch());
    QCOMPARE(lastName(rs), s("smithers"));
    QCOMPARE(orThrow(rs.absolutePosition()), 5);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::findInLargeBook()
try {
    QList<QStringList> rows;
    for (int i = 4998; i >= 0; --i)
        rows.append(person(QStringLiteral("Name%1").arg(i, 4, 10, QLatin1Char('0')), s("F")));
    rows.insert(1234, person(s("Zz Last"), s("F")));
    Book book(rows);
    RecordSet& rs = book.rs();
    QCOMPARE(orThrow(rs.recordCount()), 5000);

    orThrow(rs.findFirst(s("LName Like 'zz*'")));
    QVERIFY(!rs.noMatch());
    QCOMPARE(lastName(rs), s("Zz Last"));
    QCOMPARE(orThrow(rs.absolutePosition()), 4999);
    const QByteArray last = orThrow(rs.bookmark());

    orThrow(rs.findFirst(s("LName Like 'Name2500'")));
    QCOMPARE(orThrow(rs.absolutePosition()), 2500);
    orThrow(rs.findNext(s("LName Like 'Name1*'")));
    QVERIFY(rs.noMatch());
    orThrow(rs.findFirst(s("LName Like 'Name2500'")));
    orThrow(rs.findNext(s("LName Like '*9'")));
    QCOMPARE(lastName(rs), s("Name2509"));
    QCOMPARE(orThrow(rs.absolutePosition()), 2509);

    orThrow(rs.moveFirst());
    orThrow(rs.move(2000));
    QCOMPARE(lastName(rs), s("Name2000"));
    QCOMPARE(orThrow(rs.absolutePosition()), 2000);
    orThrow(rs.movePrevious());
    QCOMPARE(orThrow(rs.absolutePosition()), 1999);
    const QByteArray middle = orThrow(rs.bookmark());
    orThrow(rs.setBookmark(last));
    QCOMPARE(orThrow(rs.absolutePosition()), 4999);
    orThrow(rs.setBookmark(middle));
    QCOMPARE(orThrow(rs.absolutePosition()), 1999);
    orThrow(rs.moveLast());
    QCOMPARE(lastName(rs), s("Zz Last"));
    orThrow(rs.movePrevious());
    QCOMPARE(lastName(rs), s("Name4998"));
    QCOMPARE(orThrow(rs.absolutePosition()), 4998);

    // A record added at the end of a large set.
    orThrow(rs.addNew());
    orThrow(rs.save(key(s("Aaa"), s("F"))));
    QCOMPARE(orThrow(rs.absolutePosition()), 5000);
    orThrow(rs.findFirst(s("LName Like 'aaa'")));
    QCOMPARE(orThrow(rs.absolutePosition()), 5000);
} catch (const StoreError& e) {
    failOn(e);
}

namespace {

// Every record a find reaches, "LName@position": FindFirst, then Find Next until no match.
QStringList findAll(RecordSet& rs, const QString& criterion)
{
    QStringList found;
    orThrow(rs.findFirst(criterion));
    while (!rs.noMatch() && found.size() <= orThrow(rs.recordCount())) {
        found.append(QStringLiteral("%1@%2").arg(lastName(rs)).arg(orThrow(rs.absolutePosition())));
        orThrow(rs.findNext(criterion));
    }
    return found;
}

// The same by walking the whole set and matching each record on the way.
QStringList matchesByWalk(RecordSet& rs, int field, const QString& pattern)
{
    const LikePattern like(pattern);
    QStringList found;
    orThrow(rs.moveFirst());
    for (int position = 0; !rs.eof() && position <= orThrow(rs.recordCount()); ++position) {
        const QVariant value = rs.values().at(field);
        if (!value.isNull() && like.matches(value.toString()))
            found.append(QStringLiteral("%1@%2").arg(lastName(rs)).arg(position));
        orThrow(rs.moveNext());
    }
    return found;
}

QList<QStringList> numberedRows(int n)
{
    QList<QStringList> rows;
    for (int i = n - 1; i >= 0; --i)
        rows.append(person(QStringLiteral("Name%1").arg(i, 2, 10, QLatin1Char('0')), s("F")));
    return rows;
}

} // namespace

// A find on a field outside the key reads a window of rows in record order, then scans the
// table; a small window makes a small book take the scan.
void TestRecordSet::findOutsideKeyByScan()
try {
    QList<QStringList> rows = numberedRows(40);
    for (QStringList& row : rows) {
        if (row[LName] == s("Name03") || row[LName] == s("Name25") || row[LName] == s("Name38"))
            row[Email] = row[LName].toLower() + s("@example.org");
    }
    RecordSetTuning tuning;
    tuning.orderedFindWindow = 4;
    Book book(rows, tuning);
    RecordSet& rs = book.rs();

    const QStringList expected{s("Name03@3"), s("Name25@25"), s("Name38@38")};
    QCOMPARE(findAll(rs, s("Email Like '*@*'")), expected);
    QCOMPARE(matchesByWalk(rs, Email, s("*@*")), expected);
    orThrow(rs.moveFirst());
    orThrow(rs.move(10));
    orThrow(rs.findNext(s("Email Like 'name3*'")));
    QCOMPARE(lastName(rs), s("Name38"));
    orThrow(rs.findFirst(s("Email Like 'nobody*'")));
    QVERIFY(rs.noMatch());
    QCOMPARE(lastName(rs), s("Name38"));
} catch (const StoreError& e) {
    failOn(e);
}

// A re-keyed record keeps its place until the set opens again, and a find meets it there on
// every path: the key walk, the prefix stretch, the window and the scan; added records last.
void TestRecordSet::findMeetsRekeyedRows()
try {
    QList<QStringList> rows = numberedRows(30);
    for (int i = 0; i < rows.size(); i += 3)
        rows[i][Email] = rows[i][LName].toLower() + s("@example.org");
    RecordSetTuning tuning;
    tuning.orderedFindWindow = 4;
    tuning.nearCount = 2;
    Book book(rows, tuning);
    RecordSet& rs = book.rs();

    orThrow(rs.move(5));
    orThrow(rs.save({{LName, s("Zed05")}, {Email, s("zed@example.org")}}));
    orThrow(rs.move(15));
    orThrow(rs.save({{LName, s("Aaron20")}}));
    orThrow(rs.addNew());
    orThrow(rs.save(with(key(s("Name99"), s("F")), Email, s("new@example.org"))));

    for (const char* criterion : {"LName Like 'zed*'", "LName Like 'a*'", "LName Like 'name*'",
                                  "LName Like 'name2*'", "LName Like '*0'", "FName Like 'f*'",
                                  "Email Like '*@*'", "Email Like 'zed*'", "Email Like 'new*'"}) {
        const Criterion c = parseCriterion(s(criterion));
        const QStringList expected = matchesByWalk(rs, rs.fieldIndex(c.field), c.pattern);
        QVERIFY2(!expected.isEmpty(), criterion);
        QCOMPARE(findAll(rs, s(criterion)), expected);
    }
    QCOMPARE(findAll(rs, s("LName Like 'zed*'")), QStringList{s("Zed05@5")});
    QCOMPARE(findAll(rs, s("LName Like 'aaron*'")), QStringList{s("Aaron20@20")});
} catch (const StoreError& e) {
    failOn(e);
}

// The connection keeps what a count found while the file is unchanged; a write through
// another connection, or through this one, makes the next position count again.
void TestRecordSet::keptCountsFollowTheFile()
try {
    RecordSetTuning tuning;
    tuning.nearCount = 2;
    tuning.countStep = 4;
    tuning.knownPositionLimit = 0;
    Book book(numberedRows(41), tuning);
    orThrow(book.rs().move(20));
    const QByteArray mark = orThrow(book.rs().bookmark());
    auto positionFromCold = [&] {
        RecordSet& cold = book.reopen();
        orThrow(cold.setBookmark(mark));
        return orThrow(cold.absolutePosition());
    };
    QCOMPARE(positionFromCold(), 20);
    QCOMPARE(positionFromCold(), 20);

    {
        auto other = orThrow(Database::open(book.db().path()));
        other->execute(s("INSERT INTO Person (LName, FName, AC, City) VALUES "
                         "('Aa1', 'F', '555', 'Rome'), ('Aa2', 'F', '555', 'Rome'), "
                         "('Zz1', 'F', '555', 'Rome')"));
    }
    QCOMPARE(positionFromCold(), 22);

    book.db().execute(s("DELETE FROM Person WHERE LName IN ('Aa1', 'Name00')"));
    QCOMPARE(positionFromCold(), 20);
} catch (const StoreError& e) {
    failOn(e);
}

void TestRecordSet::countedPositions_data()
{
    QTest::addColumn<int>("nearCount");
    QTest::addColumn<int>("countStep");
    QTest::addColumn<bool>("changed");
    QTest::newRow("near either end") << 4096 << 8192 << false;
    QTest::newRow("from the first key") << 2 << 8192 << false;
    QTest::newRow("from marks three apart") << 2 << 3 << false;
    QTest::newRow("tracked rows, near either end") << 4096 << 8192 << true;
    QTest::newRow("tracked rows, from the first key") << 2 << 8192 << true;
    QTest::newRow("tracked rows, from marks three apart") << 2 << 3 << true;
}

// A position counted from the file (a bookmark whose position the set does not remember)
// agrees with the place a walk reaches it, with added, re-keyed and deleted records beside.
void TestRecordSet::countedPositions()
try {
    QFETCH(int, nearCount);
    QFETCH(int, countStep);
    QFETCH(bool, changed);
    RecordSetTuning tuning;
    tuning.nearCount = nearCount;
    tuning.countStep = countStep;
    tuning.knownPositionLimit = 0;
    Book book(numberedRows(41), tuning);
    RecordSet& rs = book.rs();
    if (changed) {
        orThrow(rs.move(10));
        orThrow(rs.save({{LName, s("Zz10")}}));
        orThrow(rs.move(20));
        orThrow(rs.save({{LName, s("Aa30")}}));
        orThrow(rs.move(-10));
        orThrow(rs.deleteCurrent());
        orThrow(rs.addNew());
        orThrow(rs.save(key(s("Mm"), s("F"))));
        orThrow(rs.addNew());
        orThrow(rs.save(key(s("Bb"), s("F"))));
    }

    QList<QByteArray> marks;
    orThrow(rs.moveFirst());
    while (!rs.eof() && marks.size() <= orThrow(rs.recordCount())) {
        marks.append(orThrow(rs.bookmark()));
        orThrow(rs.moveNext());
    }
    QCOMPARE(marks.size(), orThrow(rs.recordCount()));
    for (int i = marks.size() - 1; i >= 0; --i) {
        orThrow(rs.setBookmark(marks.at(i)));
        QCOMPARE(orThrow(rs.absolutePosition()), i);
    }
} catch (const StoreError& e) {
    failOn(e);
}

// A find on a prefix of the last name reads only the stretch of the index that can hold
// matches; it must find exactly what matching every record finds, in every script.
void TestRecordSet::prefixFindMatchesFullScan()
try {
    QList<QStringList> rows;
    int n = 0;
    for (const char* name :
         {"Alvarez", "Álvarez", "alvaro",  "ÁLVARO",   "Älva",   "Ålund",  "Albert",  "Ölsen",
          "Olsen",   "Øster",   "O'Brien", "o'brian",  "Obrien", "Straße", "STRASSE", "strass",
          "Άλφα",    "άλφα",    "Αλφα",    "αλφάβητο", "Ά",      "ά",      "α",       "Ωμέγα",
          "ωμέγα",   "Ώρα",     "Иванов",  "иванова",  "Ёлкин",  "Елкин",  "王小明",  "王",
          "李",      "أحمد",    "احمد",    "إبراهيم",  "İsmail", "ismail", "Işık",    "ışık",
          "Nguyễn",  "Nguyen",  "Mare",    "Marek",    "Mareb",  "Marèa",  "MARE",    "Marf",
          "Mar",     "Ma1",     "Zoë",     "😀 Smile",  "Ω"})
        rows.append(person(s(name), QStringLiteral("F%1").arg(n++)));
    Book book(rows);
    RecordSet& rs = book.rs();

    for (const char* p :
         {"al*",   "Ál*",  "ÁL*",     "alv*",  "álv*",   "ä*",     "å*",      "a*",
          "ö*",    "o*",   "ø*",      "o'b*",  "str*",   "straß*", "strass*", "ά*",
          "α*",    "Ά*",   "αλ*",     "άλφα*", "ω*",     "ώ*",     "и*",      "ив*",
          "ё*",    "е*",   "王*",     "王小*", "ا*",     "أ*",     "إ*",      "i*",
          "İ*",    "ı*",   "ış*",     "nguy*", "nguyễ*", "mare*",  "marè*",   "mar*",
          "m?re*", "ma#*", "mar[e]*", "Mare",  "Άλφα",   "z*",     "😀*",      "*"}) {
        const QString pattern = s(p);
        QString literal = pattern;
        const QString criterion = s("LName Like '%1'").arg(literal.replace(s("'"), s("''")));
        // The pattern heads each list, so that a failure names it.
        const QStringList expected = QStringList{pattern} + matchesByWalk(rs, LName, pattern);
        QCOMPARE(QStringList{pattern} + findAll(rs, criterion), expected);

        // Find Next from the first record, which may stand before the stretch, and from the last.
        orThrow(rs.moveFirst());
        orThrow(rs.findNext(criterion));
        QStringList next{pattern};
        if (!rs.noMatch())
            next.append(
                QStringLiteral("%1@%2").arg(lastName(rs)).arg(orThrow(rs.absolutePosition())));
        QStringList afterFirst = expected.mid(0, 1);
        for (qsizetype i = 1; i < expected.size() && afterFirst.size() < 2; ++i) {
            if (!expected.at(i).endsWith(s("@0")))
                afterFirst.append(expected.at(i));
        }
        QCOMPARE(next, afterFirst);
        orThrow(rs.moveLast());
        orThrow(rs.findNext(criterion));
        QVERIFY2(rs.noMatch(), p);
    }
} catch (const StoreError& e) {
    failOn(e);
}

// Find Next may use matches it noted on the way, but only as they are now: a record another
// connection changed so that it no longer matches is passed over, one that newly matches is
// found, and so is a change made on this connection outside the record set.
void TestRecordSet::findNextRechecksNotedMatches()
try {
    QList<QStringList> rows;
    for (int i = 0; i < 10; ++i)
        rows.append(person(QStringLiteral("Dub%1").arg(i, 2, 10, QLatin1Char('0')), s("A")));
    rows.append(person(s("Xavier"), s("A")));
    rows.append(person(s("Yates"), s("A")));
    rows.append(person(s("Aaron"), s("A")));
    Book book(rows);
    RecordSet& rs = book.rs();
    const QString dub = s("LName Like 'dub*'");

    orThrow(rs.findFirst(dub));
    QCOMPARE(lastName(rs), s("Dub00"));
    QCOMPARE(orThrow(rs.absolutePosition()), 1);
    {
        auto other = orThrow(Database::open(book.db().path()));
        other->execute(s("UPDATE Person SET LName = 'Xavier2' WHERE LName = 'Dub01'"));
        other->execute(s("UPDATE Person SET LName = 'Dub00x' WHERE LName = 'Yates'"));
    }
    orThrow(rs.findNext(dub));
    QCOMPARE(lastName(rs), s("Dub00x"));
    QCOMPARE(orThrow(rs.absolutePosition()), 2);
    orThrow(rs.findNext(dub));
    QCOMPARE(lastName(rs), s("Dub02"));

    book.db().execute(s("UPDATE Person SET LName = 'Xavier3' WHERE LName = 'Dub03'"));
    orThrow(rs.findNext(dub));
    QCOMPARE(lastName(rs), s("Dub04"));
    QCOMPARE(orThrow(rs.absolutePosition()), 4);
} catch (const StoreError& e) {
    failOn(e);
}

// A save writes only the values that differ from those read: a field the caller hands back as
// it was keeps what the file holds, byte for byte, even where the text read is not the same
// bytes (a blob, bytes that are not UTF-8, a line end of CR LF or CR alone).
void TestRecordSet::saveLeavesUntouchedFieldsAsStored()
try {
    Book book({person(s("Ash"), s("Ann"))});
    book.db().execute(
        s("UPDATE Person SET Zip = X'00FF10', MI = CAST(X'41C328' AS TEXT), "
          "Comments = 'one' || char(13, 10) || 'two', Address = 'A' || char(13) || 'B'"));
    auto raw = [&] {
        Statement st(book.db().handle(),
                     s("SELECT typeof(Zip), hex(Zip), hex(MI), hex(Comments), hex(Address), FName "
                       "FROM Person"));
        QStringList row;
        if (st.step()) {
            for (int i = 0; i < 6; ++i)
                row.append(st.text(i));
        }
        return row;
    };
    const QStringList before = raw();
    RecordSet& rs = book.reopen();

    Values values;
    for (int i = 0; i < rs.values().size(); ++i)
        values.append({i, rs.values().at(i)});
    orThrow(rs.save(with(values, FName, s("Anna"))));
    QStringList after = raw();
    QCOMPARE(after.takeLast(), s("Anna"));
    QCOMPARE(after, before.mid(0, 5));
    QCOMPARE(after.first(), s("blob"));
} catch (const StoreError& e) {
    failOn(e);
}

QTEST_GUILESS_MAIN(TestRecordSet)
#include "tst_recordset.moc"
