// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box's two texts, which need no window.

#include "about/AboutTexts.h"

#include <QTest>

using namespace kinfile;

// Checks the two text builders of the About box against tables of inputs and expected strings. Qt
// Test pairs each test with the slot of the same name ending in _data and runs it once per row,
// naming the row when it fails. The first table fixes how the version numbers are joined to the
// product name and the comments, the second how a byte count becomes whole kilobytes with grouped
// digits.
class TestAboutTexts final : public QObject
{
    Q_OBJECT
private slots:
    void programText_data();
    void programText();
    void memoryText_data();
    void memoryText();
};

void TestAboutTexts::programText_data()
{
    // Each row streams its values in this column order and with these types; programText() fetches
    // them by the same names.
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<QString>("comments");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the program's own")
        << QStringLiteral("Kinfile for Windows") << 1 << 5 << 1 << QStringLiteral("32-bit version")
        << QStringLiteral("Kinfile for Windows1.51\r\n32-bit version");
    // No dot between minor version and revision, however many digits each has.
    QTest::newRow("wide numbers") << QStringLiteral("P") << 10 << 0 << 12 << QString()
                                  << QStringLiteral("P10.012\r\n");
}

void TestAboutTexts::programText()
{
    QFETCH(QString, product);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    QFETCH(QString, comments);
    QFETCH(QString, expected);
    QCOMPARE(AboutProgramText(product, major, minor, revision, comments), expected);
}

void TestAboutTexts::memoryText_data()
{
    // QTest wants a value's type to match its column's, hence the quint64 casts in the rows.
    QTest::addColumn<quint64>("bytes");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("expected");

    const QLocale us(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("16 MB") << quint64(16777216) << us << QStringLiteral("16,384K");
    // 4294967295 / 1024 is just under 4194304, and the fraction is dropped rather than rounded up.
    QTest::newRow("largest 32-bit count")
        << quint64(4294967295u) << us << QStringLiteral("4,194,303K");
    // Below one whole kilobyte no digit is shown, not even a 0: the K stands alone.
    QTest::newRow("under 1024 bytes") << quint64(1023) << us << QStringLiteral("K");
    QTest::newRow("nothing") << quint64(0) << us << QStringLiteral("K");
    QTest::newRow("one kilobyte, remainder dropped") << quint64(2047) << us << QStringLiteral("1K");
    QTest::newRow("three digits, no separator")
        << quint64(999 * 1024) << us << QStringLiteral("999K");
    // The product is about 1.26e15, far beyond 32 bits, so the count has to stay 64-bit all the
    // way.
    QTest::newRow("more than nine digits")
        << quint64(1234567890123ull) * 1024 << us << QStringLiteral("1,234,567,890,123K");
    QTest::newRow("64 GB machine")
        << quint64(68719476736ull) << us << QStringLiteral("67,108,864K");
    QTest::newRow("German separator")
        << quint64(16777216) << QLocale(QLocale::German, QLocale::Germany)
        << QStringLiteral("16.384K");
    // QLocale::c() leaves the separator out of its own numbers; the pattern still groups.
    QTest::newRow("C locale still groups")
        << quint64(16777216) << QLocale::c() << QStringLiteral("16,384K");
    // Groups of three, not the locale's own grouping of two after the first three.
    QTest::newRow("Indian locale in threes")
        << quint64(1234567) * 1024 << QLocale(QLocale::English, QLocale::India)
        << QStringLiteral("1,234,567K");
}

void TestAboutTexts::memoryText()
{
    QFETCH(quint64, bytes);
    QFETCH(QLocale, locale);
    QFETCH(QString, expected);
    QCOMPARE(AboutMemoryText(bytes, locale), expected);
}

QTEST_GUILESS_MAIN(TestAboutTexts)
#include "tst_abouttexts.moc"
