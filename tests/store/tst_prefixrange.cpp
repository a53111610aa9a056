// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The literal head of a Like pattern, and the stretch of the text order that holds every text
// beginning with it: checked against the order itself for every character.

#include "store/PrefixRange.h"
#include "store/TextFold.h"
#include "support/Utf8.h"

#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Checks likeLiteralPrefix, which cuts a Like pattern off at its first wildcard, and prefixRange,
// which turns a prefix into a low end and an optional high end. Rows from the _data slots drive
// the first two tests, while the last one generates its own characters. Range checks go through
// inRange and compare to compareFolded, so a stretch is judged by the folded order itself and not
// by raw bytes.
int compare(const QByteArray& a, const QByteArray& b)
{
    return compareFolded(
        reinterpret_cast<const unsigned char*>(a.constData()), static_cast<std::size_t>(a.size()),
        reinterpret_cast<const unsigned char*>(b.constData()), static_cast<std::size_t>(b.size()));
}

// The low end belongs to the range and the high end does not. When bounded is false there is no
// upper limit, and high is not looked at.
bool inRange(const TextRange& range, const QString& text)
{
    const QByteArray t = text.toUtf8();
    return compare(range.low, t) <= 0 && (!range.bounded || compare(t, range.high) < 0);
}

} // namespace

class TestPrefixRange final : public QObject
{
    Q_OBJECT

private slots:
    void literalPrefix_data();
    void literalPrefix();
    void stretchHoldsEveryTextWithThePrefix_data();
    void stretchHoldsEveryTextWithThePrefix();
    void everyCharacter();
};

void TestPrefixRange::literalPrefix_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("prefix");
    QTest::newRow("prefix and star") << s("Mare*") << s("Mare");
    QTest::newRow("whole text") << s("Mare") << s("Mare");
    QTest::newRow("one character") << s("Ma?e*") << s("Ma");
    QTest::newRow("digit") << s("Room#*") << s("Room");
    // Text after a set does not count, since the set stands for one unsettled character: the
    // result is O, not Ob.
    QTest::newRow("set") << s("O[']b*") << s("O");
    QTest::newRow("unclosed bracket is cut too") << s("a[b") << s("a");
    QTest::newRow("star first") << s("*son") << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("quote and accents") << s("o'bÉ*") << s("o'bÉ");
    QTest::newRow("beyond the BMP") << s("😀x*") << s("😀x");
}

void TestPrefixRange::literalPrefix()
{
    QFETCH(QString, pattern);
    QFETCH(QString, prefix);
    QCOMPARE(likeLiteralPrefix(pattern), prefix);
}

void TestPrefixRange::stretchHoldsEveryTextWithThePrefix_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("inside");
    QTest::addColumn<QStringList>("outside");
    auto list = [](std::initializer_list<const char*> texts) {
        QStringList out;
        for (const char* t : texts)
            out.append(s(t));
        return out;
    };
    QTest::newRow("ASCII") << s("Mare") << list({"mare", "MARE", "Marek", "Marèa", "mare\xc3\xbf"})
                           << list({"Mar", "Marf", "Mard", "Marz", "Ma"});
    QTest::newRow("accent in the prefix")
        << s("Ál") << list({"ál", "ÁLVARO", "alvarez", "Älva"}) << list({"Ak", "Am", "A"});
    // ά is U+03AC and α is U+03B1, so a range that began at the raw code point of α would miss the
    // accented letter.
    QTest::newRow("Greek tonos below its letter")
        << s("α") << list({"ά", "Ά", "α", "Αλφα", "άλφα"}) << list({"β", "ΐ", ""});
    QTest::newRow("Cyrillic") << s("ив") << list({"Иванов", "ИВ", "йв"}) << list({"иа", "иг", "и"});
    QTest::newRow("Han") << s("王") << list({"王", "王小明"}) << list({"李", "玉"});
    // The "a" needs a literal of its own: a hex escape takes in every hex digit that follows, and
    // a is one.
    QTest::newRow("last letter of the BMP") << s("\xef\xbf\xbd")
                                            << list({"\xef\xbf\xbd"
                                                     "a"})
                                            << list({"a"});
}

void TestPrefixRange::stretchHoldsEveryTextWithThePrefix()
{
    QFETCH(QString, prefix);
    QFETCH(QStringList, inside);
    QFETCH(QStringList, outside);
    const TextRange range = prefixRange(prefix);
    for (const QString& text : inside)
        QVERIFY2(inRange(range, text), qPrintable(text));
    for (const QString& text : outside)
        QVERIFY2(!inRange(range, text), qPrintable(text));
}

// For each character c: the texts c and c followed by more lie in the stretch of c, of its
// folded form, of its upper case and of its base letter, which is what a find on any of them
// must reach (Find ignores accents as well as letter case).
void TestPrefixRange::everyCharacter()
{
    int checked = 0;
    // Takes each code point up to U+FFFF, then one in 97: after U+10000 comes U+10061.
    for (char32_t c = 1; c <= 0x10FFFF; c += c < 0x10000 ? 1 : 97) {
        // Surrogates are halves of a UTF-16 pair and have no UTF-8 form to compare.
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString text = QString::fromUcs4(&c, 1);
        const char32_t folded = foldCodePoint(c);
        const char32_t upper = QChar::toUpper(c);
        const char32_t base = baseLetter(c);
        for (const char32_t p : {c, folded, upper, base}) {
            // A case form with another base letter sorts elsewhere, so its stretch need not hold
            // c.
            if (baseLetter(p) != base)
                continue;
            const TextRange range = prefixRange(QString::fromUcs4(&p, 1));
            // The bare character tests the low end; the two longer texts test that the high end is
            // not too near.
            if (!inRange(range, text) || !inRange(range, text + s("zz")) ||
                !inRange(range, text + QChar(0x4E00)))
                QFAIL(qPrintable(QStringLiteral("U+%1 outside the stretch of U+%2")
                                     .arg(static_cast<uint>(c), 4, 16, QLatin1Char('0'))
                                     .arg(static_cast<uint>(p), 4, 16, QLatin1Char('0'))));
            ++checked;
        }
    }
    // Guards against a loop that skips its work. The BMP alone gives 65535 - 2048 = 63487
    // characters, and each is checked at least with itself as prefix.
    QVERIFY(checked > 60000);
}

QTEST_GUILESS_MAIN(TestPrefixRange)
#include "tst_prefixrange.moc"
