// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pure rules behind the contact window: phone formatting, the position caption and
// the slot that Enter moves to.

#include "contacts/SlotRules.h"

#include <QTest>

#include <limits>

using namespace kinfile;

// Runs three pure functions against tables of input and expected result. QTest calls each _data
// slot first to fill the table, then calls the slot of the same name once for every row, where
// QFETCH picks the columns by name. The rows share no state, so their order does not matter, and
// no window or file takes part.
class TestFormatPhone final : public QObject
{
    Q_OBJECT

private slots:
    void formatPhoneText_data();
    void formatPhoneText();
    void positionCaption_data();
    void positionCaption();
    void slotAfterEnter_data();
    void slotAfterEnter();
};

void TestFormatPhone::formatPhoneText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("seven digits") << QStringLiteral("5551234") << QStringLiteral("555-1234");
    // Formatting twice must change nothing: "5551234" becomes eight characters, and eight are left
    // alone.
    QTest::newRow("already formatted") << QStringLiteral("555-1234") << QStringLiteral("555-1234");
    // Fewer than seven are kept as typed: a number one digit short, or an extension.
    QTest::newRow("six digits") << QStringLiteral("555123") << QStringLiteral("555123");
    QTest::newRow("an extension") << QStringLiteral("x42") << QStringLiteral("x42");
    QTest::newRow("one character") << QStringLiteral("5") << QStringLiteral("5");
    QTest::newRow("empty stays empty") << QString() << QString();
    QTest::newRow("one space") << QStringLiteral(" ") << QStringLiteral(" ");
    // The characters are not examined, only counted.
    QTest::newRow("seven letters") << QStringLiteral("abcdefg") << QStringLiteral("abc-defg");
    // The two leading spaces count towards the seven, so the hyphen goes in after "  1".
    QTest::newRow("seven with spaces") << QStringLiteral("  12 34") << QStringLiteral("  1-2 34");
    QTest::newRow("twelve characters")
        << QStringLiteral("555-123-4567") << QStringLiteral("555-123-4567");
    QTest::newRow("eight digits") << QStringLiteral("55512345") << QStringLiteral("55512345");
    // Seven characters but more bytes in UTF-8, so the count and the split must go by character.
    QTest::newRow("seven non-ASCII")
        << QString::fromUtf8("äöüßéàñ") << QString::fromUtf8("äöü-ßéàñ");
}

void TestFormatPhone::formatPhoneText()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(FormatPhoneText(text), expected);
}

void TestFormatPhone::positionCaption_data()
{
    QTest::addColumn<qint32>("position");
    QTest::addColumn<QString>("expected");

    QTest::newRow("first") << 0 << QStringLiteral("Record: 1");
    QTest::newRow("fifth") << 4 << QStringLiteral("Record: 5");
    QTest::newRow("one below the largest")
        << std::numeric_limits<qint32>::max() - 1 << QStringLiteral("Record: 2147483647");
    // The caption is the position plus one, and 2147483647 + 1 no longer fits a qint32, so the sum
    // needs a wider type.
    QTest::newRow("largest, no overflow")
        << std::numeric_limits<qint32>::max() << QStringLiteral("Record: 2147483648");
}

void TestFormatPhone::positionCaption()
{
    QFETCH(qint32, position);
    QFETCH(QString, expected);
    // The namespace is needed: the bare name would find this test's own slot, which takes no
    // argument.
    QCOMPARE(kinfile::positionCaption(position), expected);
}

void TestFormatPhone::slotAfterEnter_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("expected");

    QTest::newRow("first slot") << 0 << 1;
    QTest::newRow("data phone to comments") << 10 << 11;
    // Slots run from 0 to 11, so the last one leads back to 0 and not to 12.
    QTest::newRow("comments wraps to first") << 11 << 0;
}

void TestFormatPhone::slotAfterEnter()
{
    QFETCH(int, slot);
    QFETCH(int, expected);
    QCOMPARE(kinfile::slotAfterEnter(slot), expected);
}

QTEST_MAIN(TestFormatPhone)
#include "tst_formatphone.moc"
