// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The CSV reader and writer by tables of cases: RFC 4180 quoting, Null and the empty text,
// separators other programs use, and text that is not UTF-8.

#include "exchange/Csv.h"

#include <QBuffer>
#include <QTest>

using namespace kinfile;

namespace {

// Records as "a|b|<null>", one a line.
QString readAll(const QByteArray& data, QList<ExchangeProblem>* warnings = nullptr)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(&buffer);
    QStringList records;
    QList<FieldValue> fields;
    int line = 0;
    while (reader.next(fields, line)) {
        QStringList parts;
        for (const FieldValue& f : fields)
            parts.append(f ? *f : QStringLiteral("<null>"));
        records.append(QString::number(line) + QLatin1Char(':') + parts.join(QLatin1Char('|')));
    }
    if (warnings)
        *warnings = reader.takeWarnings();
    return records.join(QLatin1Char('\n'));
}

} // namespace

class TestCsv final : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void writesWhatItReads();
    void notUtf8IsNamed();
};

void TestCsv::reads_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("records");

    QTest::newRow("plain, CRLF") << QByteArray("a,b\r\nc,d\r\n") << "1:a|b\n2:c|d";
    QTest::newRow("no final line end") << QByteArray("a,b\nc,d") << "1:a|b\n2:c|d";
    QTest::newRow("null and empty") << QByteArray("a,,\"\",b\n") << "1:a|<null>||b";
    QTest::newRow("quotes, commas, line breaks")
        << QByteArray("\"x, \"\"y\"\"\",\"two\r\nlines\",z\nnext\n")
        << "1:x, \"y\"|two\r\nlines|z\n3:next";
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFName,Zip\n1,2\n") << "1:Name|Zip\n2:1|2";
    QTest::newRow("semicolons") << QByteArray("a;b;\"c;d\"\n1;2;3\n") << "1:a|b|c;d\n2:1|2|3";
    QTest::newRow("tabs") << QByteArray("a\tb\n1\t2,5\n") << "1:a|b\n2:1|2,5";
    QTest::newRow("blank lines passed over") << QByteArray("a\n\n\nb\n") << "1:a\n4:b";
    QTest::newRow("quote inside a plain field stays") << QByteArray("ab\"c,d\n") << "1:ab\"c|d";
    QTest::newRow("unclosed quote ends at the end")
        << QByteArray("a,\"open\nstill") << "1:a|open\nstill";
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
    for (int i = 0; i < FieldCount; ++i)
        c.values[std::size_t(i)] = texts[i];
    c.values[5].reset(); // Null
    QByteArray out = csvHeader();
    appendCsvRecord(out, c);
    QStringList expected;
    for (int i = 0; i < FieldCount; ++i)
        expected.append(c.values[std::size_t(i)].value_or(QStringLiteral("<null>")));
    const QString records = readAll(out);
    QCOMPARE(records.section(QLatin1Char('\n'), 1).section(QLatin1Char(':'), 1),
             expected.join(QLatin1Char('|')));
    QVERIFY(out.startsWith(
        "FName,MI,LName,Address,City,State,Zip,Email,AC,DPhone,VPhone,Comments\r\n"));
}

void TestCsv::notUtf8IsNamed()
{
    QList<ExchangeProblem> warnings;
    QCOMPARE(readAll("Name\nok\nCaf\xe9\nna\xefve\n", &warnings),
             QStringLiteral("1:Name\n2:ok\n3:Café\n4:naïve"));
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings[0].line, 3);
    QVERIFY(warnings[0].reason.contains(QStringLiteral("not valid UTF-8")));
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
