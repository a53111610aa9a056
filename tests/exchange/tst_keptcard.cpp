// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Cards of other programs imported and exported again, read back by python3-vobject: each
// card comes back property by property, but for the fields the user changed, which reach
// their own properties.

#include "exchange/ContactExchange.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/StoreError.h"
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

const QString Corpus = QStringLiteral(KINFILE_TEST_SOURCE_DIR "/exchange/corpus/");

// For each card of the second file, the properties it has that the card of the first file in
// the same place has not ("+") and those it lacks ("-"), each as vobject reads them.
QJsonArray propertyChanges(const QString& before, const QString& after)
{
    QProcess python;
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
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        qWarning("%s", python.readAllStandardError().constData());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

QStringList texts(const QJsonValue& v)
{
    QStringList out;
    for (const QJsonValue& t : v.toArray())
        out.append(t.toString());
    return out;
}

} // namespace

class TestKeptCard final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void cardComesBackWhole_data();
    void cardComesBackWhole();
    void syncKeepsTheServersLocality();

private:
    void importFile(const QString& file);
    QString exportBook();
    void exec(const QString& sql, const QString& value);

    std::unique_ptr<TempProgramDir> m_dir;
    QString m_book;
};

void TestKeptCard::init()
{
    m_dir = std::make_unique<TempProgramDir>();
    QVERIFY(m_dir->isValid());
    m_book = m_dir->file(s("book.mdb"));
    createContactBook(m_dir->file(s("book")));
}

void TestKeptCard::cleanup()
{
    m_dir.reset();
}

void TestKeptCard::importFile(const QString& file)
{
    auto db = Database::open(m_book);
    const Result<ImportSummary> r = importContacts(*db, {file}, ImportOptions{});
    QVERIFY2(r, qPrintable(r.errorText()));
    QVERIFY2(r->problems.isEmpty(), qPrintable(r->text()));
}

QString TestKeptCard::exportBook()
{
    const QString out = m_dir->file(s("out.vcf"));
    QFile file(out);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    auto db = Database::open(m_book);
    const Result<qint64> r = exportContacts(*db, &file, ExportFormat::VCard);
    return r ? out : QString();
}

void TestKeptCard::exec(const QString& sql, const QString& value)
{
    auto db = Database::open(m_book);
    Statement st(db->handle(), sql);
    st.bind(1, QVariant(value));
    st.execute();
}

void TestKeptCard::cardComesBackWhole_data()
{
    // The book's change to the cards, as SQL on Person with ?1, and what each card of the
    // export then has and lacks beside the file (in key order: Müller, then Smith).
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("muller");
    QTest::addColumn<QStringList>("smith");

    QTest::newRow("nothing changed") << QString() << QString() << QStringList() << QStringList();
    QTest::newRow("e-mail changed")
        << s("UPDATE Person SET Email = ?1 WHERE LName = 'Smith'") << s("ann@new.example")
        << QStringList()
        << QStringList{
               s(R"(+ [null, "EMAIL", [["TYPE", ["INTERNET", "WORK", "pref"]]], "ann@new.example"])"),
               s(R"(- [null, "EMAIL", [["TYPE", ["INTERNET", "WORK", "pref"]]], "ann@acme.example"])"),
           };
    QTest::newRow("city changed")
        << s("UPDATE Person SET City = ?1 WHERE LName = 'Müller'") << s("Potsdam")
        << QStringList{
               s(R"(+ [null, "ADR", [["GEO", ["geo:52.53,13.38"]], ["LABEL", ["Hauptstr. 5\\n10115 Berlin"]], ["TYPE", ["home"]]], {"box": "", "city": "Potsdam", "code": "10115", "country": "Germany", "extended": "", "region": "", "street": "Hauptstr. 5"}])"),
               s(R"(- [null, "ADR", [["GEO", ["geo:52.53,13.38"]], ["LABEL", ["Hauptstr. 5\\n10115 Berlin"]], ["TYPE", ["home"]]], {"box": "", "city": "Berlin", "code": "10115", "country": "Germany", "extended": "", "region": "", "street": "Hauptstr. 5"}])"),
           }
        << QStringList();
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
    const qsizetype second = bytes.indexOf("BEGIN:VCARD", 1);
    const QString reordered = m_dir->file(s("in.vcf"));
    {
        QFile f(reordered);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes.mid(second) + bytes.left(second));
    }
    const QJsonArray changes = propertyChanges(reordered, out);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(texts(changes[0]), muller);
    QCOMPARE(texts(changes[1]), smith);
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
    Result<RowFields> row = CardMapping::fields(card);
    QVERIFY(row);
    RowFields now = *row;
    now[4] = s("Boston 2");
    now[7] = s("bo@example.com");
    const QByteArray sent = CardMapping::patch(card, now);
    QVERIFY2(sent.contains("\r\nADR:;;238 Main St;Boston;MA;02118;\r\n"), sent.constData());
    QVERIFY2(!sent.contains("Boston 2"), sent.constData());
    QVERIFY(sent.contains("EMAIL;TYPE=INTERNET:bo@example.com\r\n"));
    // A city the user changed goes out.
    now[4] = s("Cambridge");
    QVERIFY(CardMapping::patch(card, now).contains("ADR:;;238 Main St;Cambridge;MA;02118;"));
}

QTEST_GUILESS_MAIN(TestKeptCard)
#include "tst_keptcard.moc"
