// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Like patterns and the folded text comparison under them: the rules that find and the
// primary-key order rely on, tested by tables of cases.

#include "store/LikePattern.h"
#include "store/TextFold.h"
#include "support/Utf8.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTest>

#include <vector>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// The pointer borrows the array's own buffer, so it holds just as long as that array lives
// unchanged. A temporary argument survives to the end of the full expression, which is enough for
// one call.
const unsigned char* bytes(const QByteArray& a)
{
    return reinterpret_cast<const unsigned char*>(a.constData());
}

// Counts bytes, not characters: the UTF-8 of "ä" gives 2 and that of an emoji gives 4.
std::size_t length(const QByteArray& a)
{
    return static_cast<std::size_t>(a.size());
}

// Reduces a comparison result to -1, 0 or 1, since the tables state just the direction: 7 gives 1
// - 0 = 1, -7 gives 0 - 1 = -1, and 0 stays 0.
int sign(int x)
{
    return (x > 0) - (x < 0);
}

} // namespace

// Qt Test finds these slots by name: matches_data fills a table first, and matches is then called
// once for each of its rows. A slot has to keep the name of its _data partner, and the column
// names have to agree with the QFETCH lines.
class TestLike final : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
    void keepsSource();
    void invalidUtf8();
    void longRunsCostOneStep();
    void automatonAgreesWithTheSlowWay_data();
    void automatonAgreesWithTheSlowWay();
    void automatonGivenUpWithinAText();

    void compareFolded_data();
    void compareFolded();
    void foldCodePoint_data();
    void foldCodePoint();
    void nextCodePoint_data();
    void nextCodePoint();
};

void TestLike::matches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // The two texts become QString here because the columns were declared so; the streamed values
    // have to agree with addColumn in type and order.
    auto row = [](const char* name, const char* pattern, const char* text, bool expected) {
        QTest::newRow(name) << s(pattern) << s(text) << expected;
    };

    // "*": any run, the empty one included; the pattern is anchored at both ends.
    row("star empty", "*", "", true);
    row("star text", "*", "Smith", true);
    row("star inside, empty run", "a*c", "ac", true);
    row("star inside, long run", "a*c", "abbbc", true);
    row("star inside, wrong end", "a*c", "abcd", false);
    row("star first", "*th", "Smith", true);
    // "th" is found at index 3, but "ers" follows and nothing in the pattern may take it.
    row("star first, not at end", "*th", "Smithers", false);
    row("stars backtrack", "*a*b", "aaab", true);
    row("stars need three", "a*a*a", "aa", false);
    row("double star", "a**b", "ab", true);
    // The star may take nothing, the "?" may not, so the shortest match has one character.
    row("star then one", "*?", "", false);

    // Pieces between stars: each found in order after the one before, none overlapping.
    row("pieces in order", "*ab*cd*", "xxabyycdzz", true);
    row("pieces out of order", "*cd*ab*", "abcd", false);
    // "aba" at 0 to 2 leaves "ba", too short for the second piece. Sharing the middle "a" would
    // wrongly match.
    row("pieces may not overlap", "*aba*aba*", "ababa", false);
    row("pieces side by side", "*aba*aba*", "abaaba", true);
    row("last piece after the middle one", "*aa*a", "aaa", true);
    // Taking the first place for "aa" leaves nothing for the final "a". In the row before, index 2
    // is still free for it.
    row("last piece taken by the middle one", "*aa*a", "aa", false);
    // Both ends would have to use the same "b": the pieces need 2 + 2 characters and the text has
    // 3.
    row("first and last pieces overlap", "ab*ba", "aba", false);
    row("first and last pieces meet", "ab*ba", "abba", true);
    row("run of digits", "*###*", "ab123c", true);
    row("run of digits broken", "*###*", "12a34", false);
    // The digit run reaches 2, is broken by "a" and starts again from 0; "345" then completes it.
    row("run restarts", "*###*", "12a345", true);
    row("run of a negated set", "*[!a][!a][!a]*", "aabbba", true);
    // The runs without "a" are "bb" and "b". A count that forgot to restart would reach 3 and
    // match by mistake.
    row("run of a negated set too short", "*[!a][!a][!a]*", "abbaba", false);
    row("run of a range at the end", "*[a-z][a-z]", "12AB", true);
    row("mixed piece", "*#a#*", "x1A1y", true);
    row("mixed piece miss", "*#a#*", "x1b1y", false);
    row("mixed piece after a false start", "*#a#*", "1a1", true);
    // The try from index 0 fails at index 2, where "b" is wanted and "a" stands. The try from
    // index 1 must still be alive to take "aab".
    row("mixed piece overlapping starts", "*aab*", "aaab", true);
    row("run of any", "*???*", "abc", true);
    row("run of any too short", "*???*", "ab", false);
    row("last piece wide", "*ä", "xxÄ", true);
    // After "Ä" no character is left for "?". Its two UTF-8 bytes must not pass for two
    // characters.
    row("last piece wide miss", "*ä?", "xxÄ", false);
    row("last piece emoji", "*?😀", "a😀", true);
    row("middle piece wide", "*ää*", "xÄäy", true);
    row("run of a wide set", "*[à-ÿ][à-ÿ]*", "aÉéb", true);

    // "?": exactly one character, a non-ASCII one or an emoji counting as one.
    row("one of one", "?", "a", true);
    row("one of none", "?", "", false);
    row("one of two", "?", "ab", false);
    row("one umlaut", "?", "ä", true);
    row("one emoji", "?", "😀", true);
    row("one between", "J?n?s", "Jones", true);
    row("one too short", "Jon?s", "Jons", false);

    // "#": one ASCII digit.
    row("digit", "#", "7", true);
    row("digit letter", "#", "a", false);
    row("digit empty", "#", "", false);
    row("digit two", "#", "12", false);
    row("digits zip", "#####", "01234", true);
    // Unicode classes this as a decimal digit too, so a general digit test would accept it; the
    // token wants ASCII 0 to 9.
    row("digit arabic-indic", "#", "٣", false);
    row("digit fullwidth", "#", "７", false);

    // Sets and ranges, case ignored inside them too.
    row("set hit", "[abc]", "b", true);
    row("set miss", "[abc]", "d", false);
    row("set upper text", "[abc]", "B", true);
    row("set upper pattern", "[ABC]", "b", true);
    row("set one char only", "[abc]", "ab", false);
    row("set empty text", "[abc]", "", false);
    row("range hit", "[a-z]", "m", true);
    row("range miss", "[a-z]", "5", false);
    row("range upper text", "[a-z]", "M", true);
    row("range upper pattern", "[A-Z]", "q", true);
    row("range digits", "[0-9][0-9]", "42", true);
    row("range non-ASCII", "[à-ÿ]", "é", true);
    // "É" is U+00C9, outside U+00E0 to U+00FE as written; its lower-case form U+00E9 lies inside.
    row("range non-ASCII upper", "[à-þ]", "É", true);
    row("set in word", "Sm[iy]th", "Smyth", true);
    row("set then star", "[st]*", "Thomas", true);
    row("negated hit", "[!abc]", "d", true);
    row("negated miss", "[!abc]", "a", false);
    row("negated miss upper", "[!abc]", "A", false);
    row("negated empty text", "[!abc]", "", false);
    row("negated range", "[!0-9]", "x", true);
    row("negated range miss", "[!0-9]", "3", false);
    row("set of star", "[*]", "*", true);
    row("set of star is literal", "[*]", "a", false);
    row("set of question mark", "[?]", "?", true);
    row("set of hash", "[#]", "#", true);
    row("set of hash not digit", "[#]", "1", false);

    // A "[" with no closing "]" stands for itself; "]" alone is a literal.
    row("open bracket alone", "[", "[", true);
    row("open bracket alone miss", "[", "a", false);
    row("open bracket in text", "a[b", "a[b", true);
    row("unclosed set", "[abc", "[abc", true);
    // With no "]" the four characters are literal, so a single "a" cannot match.
    row("unclosed set is not a set", "[abc", "a", false);
    row("close bracket alone", "]", "]", true);
    row("close bracket in text", "a]b", "a]b", true);
    row("close bracket miss", "]", "a", false);

    // Everything else is literal, SQL's own wildcards and escapes included.
    row("percent literal", "%", "%", true);
    row("percent not a wildcard", "%", "abc", false);
    row("underscore literal", "_", "_", true);
    row("underscore not a wildcard", "_", "a", false);
    // In C++ source the doubled backslash is one character. It matches itself and leaves the star
    // after it a wildcard, which takes "xyz".
    row("backslash", "a\\*", "a\\xyz", true);
    row("quote", "O'Brien", "O'Brien", true);
    row("dot", "a.c", "abc", false);
    row("space", "a b", "a b", true);
    row("space matters", "a b", "ab", false);

    // Case is ignored for all of Unicode, one code point at a time.
    row("ascii case", "smith", "SMITH", true);
    row("mixed case", "sMiTh", "SmItH", true);
    row("umlaut case", "ä", "Ä", true);
    row("umlaut case reverse", "Ä", "ä", true);
    row("german name", "MÜLLER", "müller", true);
    row("greek with final sigma", "ΣΑΣ", "σας", true);
    row("greek reverse", "σας", "ΣΑΣ", true);
    row("cyrillic", "ИВАНОВ", "иванов", true);
    row("capital sharp s", "ẞ", "ß", true);
    // A pattern ignores the accent although foldCodePoint keeps it, as its own table shows for
    // "Ä". Equal for a pattern is therefore not the same as equal for compareFolded, which puts
    // "a" before "ä".
    row("accent ignored", "ä", "a", true);
    row("accent ignored reverse", "a", "Ä", true);
    row("accents of a Vietnamese name", "nguyen", "Nguyễn", true);
    row("Greek tonos", "σωκρατης", "Σωκράτης", true);
    row("Cyrillic yo", "семин", "Сёмин", true);
    // "ø" has no Unicode decomposition into "o" and a mark, unlike "ä", so it stays a different
    // letter.
    row("a letter of its own is no accent", "o", "ø", false);
    row("different letters", "a", "b", false);
    // U+212A takes three bytes in UTF-8 and "k" takes one, so texts that match can differ in byte
    // length.
    row("kelvin sign", "k", "\u212A", true);

    // Non-ASCII literals and emoji.
    row("accented literal", "Café*", "café au lait", true);
    row("cjk", "山田", "山田", true);
    row("cjk miss", "山田", "山口", false);
    row("emoji literal", "a😀b", "A😀B", true);
    // The two emoji differ in the last UTF-8 byte and in the second UTF-16 unit alone, so a
    // comparison that stopped early would match them.
    row("emoji miss", "a😀b", "a😁b", false);
    row("emoji prefix", "😀*", "😀 smile", true);
    row("emoji then one", "😀?", "😀x", true);
    row("one then emoji", "?😀", "x😀", true);

    // The empty pattern matches only the empty text.
    row("empty pattern empty text", "", "", true);
    row("empty pattern text", "", "a", false);
    row("empty pattern space", "", " ", false);

    // Prefix patterns, as find builds them.
    row("prefix exact", "abc*", "abc", true);
    row("prefix longer", "abc*", "abcdef", true);
    row("prefix case", "abc*", "ABCd", true);
    row("prefix too short", "abc*", "ab", false);
    row("prefix not at start", "abc*", "xabc", false);
    row("prefix with quote", "O'Brien*", "o'brien-smith", true);
}

// Runs the same pattern object over the text as UTF-16 and as UTF-8. One expected value serves
// both, so the two ways cannot drift apart unnoticed.
void TestLike::matches()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(bool, expected);

    const LikePattern like(pattern);
    QCOMPARE(like.matches(text), expected);
    const QByteArray utf8 = text.toUtf8();
    QCOMPARE(like.matchesUtf8(bytes(utf8), length(utf8)), expected);
}

void TestLike::keepsSource()
{
    // The capitals and the set must come back as typed, although matching ignores case.
    const QString source = s("O'Brien*[!a-c]");
    QCOMPARE(LikePattern(source).source(), source);
}

void TestLike::invalidUtf8()
{
    // Bytes that are not UTF-8 still count as one character each, and match no letter.
    const QByteArray text("a\xFF"
                          "b",
                          3);
    // The three bytes are "a", the invalid 0xFF and "b"; the "?" has to take exactly the middle
    // one.
    QVERIFY(LikePattern(s("a?b")).matchesUtf8(bytes(text), length(text)));
    QVERIFY(LikePattern(s("*")).matchesUtf8(bytes(text), length(text)));
    QVERIFY(!LikePattern(s("a#b")).matchesUtf8(bytes(text), length(text)));
    // An invalid byte may not be skipped: if it were, the text would read "ab" and match.
    QVERIFY(!LikePattern(s("ab")).matchesUtf8(bytes(text), length(text)));
    QVERIFY(LikePattern(s("*?b")).matchesUtf8(bytes(text), length(text)));
    QVERIFY(LikePattern(s("a*?")).matchesUtf8(bytes(text), length(text)));
    QVERIFY(LikePattern(s("*??b*")).matchesUtf8(bytes(text), length(text)));
    // A lead byte whose sequence is cut short, then stray continuation bytes: one character
    // each, read from either end.
    const QByteArray broken("x\xE2\x82\xC3\xA4\x80\x80", 7);
    QVERIFY(LikePattern(s("x??ä??")).matchesUtf8(bytes(broken), length(broken)));
    QVERIFY(LikePattern(s("x*??ä??")).matchesUtf8(bytes(broken), length(broken)));
    QVERIFY(LikePattern(s("*ä??")).matchesUtf8(bytes(broken), length(broken)));
    // Two characters follow "ä", so three "?" must fail. Reading backward has to split the stray
    // bytes just as reading forward does, or the count would differ.
    QVERIFY(!LikePattern(s("*ä???")).matchesUtf8(bytes(broken), length(broken)));
    QVERIFY(!LikePattern(s("x*???ä??")).matchesUtf8(bytes(broken), length(broken)));
}

void TestLike::longRunsCostOneStep()
{
    // A long run of one token is counted, not stepped through, so a search takes it
    // however long it is; a long piece of different tokens is still refused.
    const QString digits = s("*") + s("#").repeated(3000) + s("*");
    QVERIFY(LikePattern(digits).automatonSteps() <= LikePattern::MaxSteps);
    // 1500 pairs make the same 3000 tokens as the digit run, so what exceeds MaxSteps is their
    // variety, not their number.
    QVERIFY(LikePattern(s("*") + s("#a").repeated(1500) + s("*")).automatonSteps() >
            LikePattern::MaxSteps);
    const QByteArray text = QByteArray("ab") + QByteArray(3000, '7') + QByteArray("cd");
    QVERIFY(LikePattern(digits).matchesUtf8(bytes(text), length(text)));
    // The first 3001 bytes are "ab" and 2999 digits, one short of the run. The temporary array
    // lives until the call has returned, and the length given has to equal the one cut.
    QVERIFY(!LikePattern(digits).matchesUtf8(bytes(text.left(3001)), 3001));
}

namespace {

// A few tokens and characters whose matches are plain to write down.
struct TestToken
{
    const char* pattern;
    // Says whether the token takes this one character; null marks the star, which takes any number
    // of them.
    bool (*takes)(const QString&);
};
// The star has to stay first: the pattern builder writes index 0 for a star and draws the other
// tokens from index 1 on. The rules are spelled out by hand and fit the characters of TestChars
// alone: "#", for one, knows no digit but "1".
const TestToken TestTokens[] = {
    {"*", nullptr},
    {"a", [](const QString& c) { return c == s("a") || c == s("A"); }},
    {"B", [](const QString& c) { return c == s("b") || c == s("B"); }},
    {"#", [](const QString& c) { return c == s("1"); }},
    {"?", [](const QString&) { return true; }},
    {"[a-b]",
     [](const QString& c) { return c == s("a") || c == s("A") || c == s("b") || c == s("B"); }},
    {"[!a]", [](const QString& c) { return c != s("a") && c != s("A"); }},
    {"é", [](const QString& c) { return c == s("é") || c == s("É"); }},
    {"ü", [](const QString& c) { return c == s("ü"); }},
};
// Adding a character means going through the takes functions again. An "e", for instance, would
// match the pattern "é" because accents are ignored, while slowMatch would say no. Each token but
// the star must also keep a character here that it takes, or the text builder below would loop
// forever.
const char* const TestChars[] = {"a", "A", "b", "1", "é", "É", "x", "ü", "ß"};

// Fills a table token by token: row[j] tells whether the tokens so far match exactly the first j
// characters. For a star and then "a" over "xa", the row goes from 1 0 0 to 1 1 1 and then to 0 0
// 1, and the last entry is the answer.
bool slowMatch(const std::vector<int>& tokens, const QStringList& chars)
{
    const std::size_t n = std::size_t(chars.size());
    std::vector<bool> row(n + 1, false);
    row[0] = true;
    for (int t : tokens) {
        std::vector<bool> next(n + 1, false);
        bool any = false;
        for (std::size_t j = 0; j <= n; ++j) {
            // A star reaches j from an earlier position that was reached, or from j itself with an
            // empty run; the flag carries that along from left to right.
            if (!TestTokens[t].takes) {
                any = any || row[j];
                next[j] = any;
            } else if (j > 0) {
                // One character is used up, so position 0 stays false for these tokens.
                next[j] = row[j - 1] && TestTokens[t].takes(chars[qsizetype(j - 1)]);
            }
        }
        row.swap(next);
    }
    return row[n];
}

} // namespace

void TestLike::automatonAgreesWithTheSlowWay_data()
{
    QTest::addColumn<std::size_t>("automatonBytes");
    QTest::addColumn<int>("textLength");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<int>("texts");
    const std::size_t room = LikePattern::DefaultAutomatonBytes;
    // Room enough; no room, so that it is rebuilt at every new state; texts long enough that
    // it is given up for the bit-parallel steps.
    QTest::newRow("room") << room << 30 << 60 << 20;
    // The cast gives the value the column's type; a plain 0 would be an int.
    QTest::newRow("no room") << std::size_t(0) << 30 << 60 << 20;
    // slowMatch costs tokens times characters, so texts up to a hundred times longer go with a
    // third of the rounds.
    QTest::newRow("long texts") << room << 3000 << 20 << 20;
    QTest::newRow("long texts, no room") << std::size_t(0) << 3000 << 20 << 20;
}

void TestLike::automatonAgreesWithTheSlowWay()
{
    QFETCH(std::size_t, automatonBytes);
    QFETCH(int, textLength);
    QFETCH(int, rounds);
    QFETCH(int, texts);
    // A fixed seed gives the same patterns and texts in each run, so a failure can be repeated. A
    // draw added or removed shifts all that follow.
    QRandomGenerator random(20261220);
    const int tokenKinds = int(std::size(TestTokens));
    const int charKinds = int(std::size(TestChars));
    for (int round = 0; round < rounds; ++round) {
        // Stars around a mixed middle, so that every pattern has a piece between stars.
        std::vector<int> tokens{0};
        QString pattern = s("*");
        // Gives 2 to 9 tokens in the first half of the rounds and 2 to 151 in the second.
        const int count = 2 + random.bounded(round < rounds / 2 ? 8 : 150);
        for (int k = 0; k < count; ++k) {
            // About one token in ten is a star; the rest come from 1 to tokenKinds - 1, past the
            // star.
            const int t = random.bounded(10) == 0 ? 0 : 1 + random.bounded(tokenKinds - 1);
            tokens.push_back(t);
            // Text and token list have to grow together, as slowMatch judges by the list and
            // LikePattern by the text.
            pattern += s(TestTokens[t].pattern);
        }
        tokens.push_back(0);
        pattern += s("*");
        const LikePattern like(pattern, automatonBytes);
        for (int r = 0; r < texts; ++r) {
            // Texts made of the pattern's own tokens now and then, so that long partial
            // matches happen.
            QStringList chars;
            const int wanted = 1 + random.bounded(textLength);
            while (chars.size() < wanted) {
                // One step in four adds a random character; the others spell out the pattern's
                // middle, leaving off with a chance of 1 in 30 before each token. The length is
                // tested between such stretches, so a text can overshoot wanted.
                if (random.bounded(4) == 0) {
                    chars.append(s(TestChars[random.bounded(charKinds)]));
                    continue;
                }
                for (std::size_t k = 1; k + 1 < tokens.size() && random.bounded(30) != 0; ++k) {
                    QString c;
                    // Draws until the token takes the character. A star has no takes function and
                    // accepts the first draw, so here it stands for exactly one character.
                    do
                        c = s(TestChars[random.bounded(charKinds)]);
                    while (TestTokens[tokens[k]].takes && !TestTokens[tokens[k]].takes(c));
                    chars.append(c);
                }
            }
            const QString text = chars.join(QString());
            const QByteArray utf8 = text.toUtf8();
            // slowMatch works on the list of characters and the matcher on their UTF-8, so a
            // wrongly split character would show up here too.
            if (like.matchesUtf8(bytes(utf8), length(utf8)) != slowMatch(tokens, chars))
                QFAIL(qPrintable(pattern.left(100) + s(" on ") + text.left(100)));
        }
    }
}

void TestLike::automatonGivenUpWithinAText()
{
    // Each character of random "a" and "b" leads to a state not seen before (where the "a"s
    // of the last 61 characters stand), so after about 4,100 characters the search goes on
    // bit-parallel from where it is. The match that the one "c" completes begins before that
    // point or after it.
    for (const int start : {4080, 30000}) {
        // The "c" must stand 61 places after an "a": past the 60 "?" and one more. With 4080 the
        // match runs to 4141, across the point where the method changes; with 30000 it lies wholly
        // behind it.
        const LikePattern like(s("*a") + s("?").repeated(60) + s("c*"));
        QRandomGenerator random(7);
        QByteArray text(40000, 'b');
        for (char& c : text)
            c = random.bounded(2) ? 'a' : 'b';
        text[start] = 'a';
        text[start + 61] = 'c';
        QVERIFY(like.matchesUtf8(bytes(text), length(text)));
        // The text holds no other "c", so turning this "a" into "b" removes the one possible match
        // and leaves all else alone.
        text[start] = 'b';
        QVERIFY(!like.matchesUtf8(bytes(text), length(text)));
    }
}

void TestLike::compareFolded_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected"); // sign of compare(a, b)

    auto row = [](const char* name, const char* a, const char* b, int expected) {
        QTest::newRow(name) << s(a) << s(b) << expected;
    };
    row("equal", "smith", "smith", 0);
    row("equal ignoring case", "Smith", "sMITH", 0);
    row("equal umlaut case", "Ärger", "ärger", 0);
    row("equal greek final sigma", "ΣΑΣ", "σας", 0);
    row("both empty", "", "", 0);
    row("less", "a", "b", -1);
    row("greater", "b", "a", 1);
    row("a before B", "a", "B", -1);
    row("A before b", "A", "b", -1);
    row("B after a", "B", "a", 1);
    row("prefix first", "Smith", "Smithers", -1);
    row("prefix first, case", "SMITH", "smithers", -1);
    row("longer last", "abc", "ab", 1);
    row("empty first", "", "a", -1);
    row("space before letters", "a b", "ab", -1);
    // Accented letters sort with their base letter, after it when all else is equal.
    row("umlaut among the a's", "ä", "b", -1);
    row("umlaut before z", "Ä", "z", -1);
    row("umlaut after its base letter", "a", "ä", -1);
    // Base letters are compared over the whole text first: "a" equals "a", then "b" is less than
    // "c". The accent counts when that ends in a tie, as in the next row.
    row("accent is second to the letters after it", "áb", "ac", -1);
    row("accent decides among equal letters", "Álvarez", "alvarez", 1);
    row("O'Brien before Obrien", "O'Brien", "Obrien", -1);
    // Code point order, not UTF-16 order: U+FFFD comes before an emoji (U+1F600).
    row("bmp before astral", "\xEF\xBF\xBD", "😀", -1);
    // In UTF-16 the emoji starts with 0xD83D, which is less than 0xFFFD, so comparing units would
    // turn the order round.
    row("astral after bmp", "😀", "\xEF\xBF\xBD", 1);
    row("emoji equal", "a😀", "A😀", 0);
}

void TestLike::compareFolded()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);

    QCOMPARE(sign(kinfile::compareFolded(a, b)), expected);
    // Swapping the arguments must flip the sign; without that, a sorted key could not be found
    // reliably from both sides.
    QCOMPARE(sign(kinfile::compareFolded(b, a)), -expected);

    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    QCOMPARE(sign(kinfile::compareFolded(bytes(x), length(x), bytes(y), length(y))), expected);
    QCOMPARE(sign(kinfile::compareFolded(bytes(y), length(y), bytes(x), length(x))), -expected);
}

void TestLike::foldCodePoint_data()
{
    QTest::addColumn<uint>("c");
    QTest::addColumn<uint>("folded");

    QTest::newRow("A") << uint('A') << uint('a');
    QTest::newRow("a") << uint('a') << uint('a');
    QTest::newRow("digit") << uint('1') << uint('1');
    QTest::newRow("Ä") << 0xC4u << 0xE4u;
    QTest::newRow("Σ") << 0x3A3u << 0x3C3u;
    QTest::newRow("final sigma") << 0x3C2u << 0x3C3u;
    QTest::newRow("Cyrillic Д") << 0x414u << 0x434u;
    QTest::newRow("Kelvin sign") << 0x212Au << uint('k');
    QTest::newRow("capital sharp s") << 0x1E9Eu << 0xDFu;
    // Lies beyond U+FFFF, so in UTF-16 it takes two units; folding has to work on the whole code
    // point.
    QTest::newRow("Deseret capital") << 0x10400u << 0x10428u;
    QTest::newRow("emoji") << 0x1F600u << 0x1F600u;
    // nextCodePoint hands back values above U+10FFFF for bad bytes. The low 16 bits here are 0x41,
    // "A", so folding that cut the value down would make a letter of it.
    QTest::newRow("above Unicode") << 0x110041u << 0x110041u;
}

void TestLike::foldCodePoint()
{
    QFETCH(uint, c);
    QFETCH(uint, folded);
    QCOMPARE(uint(kinfile::foldCodePoint(c)), folded);
}

void TestLike::nextCodePoint_data()
{
    QTest::addColumn<QByteArray>("text");
    // A 0 in this column stands for "not a character", so the table cannot hold a real U+0000.
    QTest::addColumn<uint>("first");
    QTest::addColumn<int>("advance");

    QTest::newRow("ascii") << QByteArray("ab") << uint('a') << 1;
    QTest::newRow("two bytes") << QByteArray("\xC3\xA4") << 0xE4u << 2;
    // The payload bits 0x2, 0x02 and 0x2C give 0x2000 + 0x80 + 0x2C = 0x20AC.
    QTest::newRow("three bytes") << QByteArray("\xE2\x82\xAC") << 0x20ACu << 3;
    QTest::newRow("four bytes") << QByteArray("\xF0\x9F\x98\x80") << 0x1F600u << 4;
    QTest::newRow("stray continuation") << QByteArray("\x80"
                                                      "a")
                                        << 0u << 1;
    QTest::newRow("invalid byte") << QByteArray("\xFF") << 0u << 1;
    QTest::newRow("truncated sequence") << QByteArray("\xC3") << 0u << 1;
    // The advance is 1, not 2: the cut-off sequence is given up after its first byte, and 0x82 is
    // left to be read as a stray one.
    QTest::newRow("truncated then ascii") << QByteArray("\xE2\x82"
                                                        "a")
                                          << 0u << 1;
}

void TestLike::nextCodePoint()
{
    QFETCH(QByteArray, text);
    QFETCH(uint, first);
    QFETCH(int, advance);

    // Goes in as the start of the character and comes back as the start of the next one, so a loop
    // can go on from it.
    std::size_t i = 0;
    const char32_t c = kinfile::nextCodePoint(bytes(text), length(text), i);
    QCOMPARE(int(i), advance);
    if (first == 0)
        QVERIFY2(uint(c) > 0x10FFFFu, "an invalid byte comes back above the Unicode range");
    else
        QCOMPARE(uint(c), first);
}

// The main function made here needs no GUI, so the test runs without a display. The moc file is
// included after it because the Q_OBJECT class stands in a .cpp file.
QTEST_GUILESS_MAIN(TestLike)
#include "tst_like.moc"
