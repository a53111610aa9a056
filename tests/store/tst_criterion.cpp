// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading a find criterion "Field Like 'pattern'" without ever handing its text to SQL.

#include "store/Criterion.h"
#include "store/StoreError.h"
#include "support/Utf8.h"

#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

// Two tables drive parseCriterion(): one of texts it must split into field and pattern, one of
// texts it must refuse with a StoreError. The last test looks at the error itself.
class TestCriterion final : public QObject
{
    Q_OBJECT

private slots:
    void parses_data();
    void parses();
    void rejects_data();
    void rejects();
    void errorCarriesText();
};

void TestCriterion::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");

    // Takes the row's name, the criterion, then the expected field and pattern. In the rows below,
    // a backslash before a double quote belongs to C++ and not to the criterion.
    auto row = [](const char* name, const char* text, const char* field, const char* pattern) {
        QTest::newRow(name) << s(text) << s(field) << s(pattern);
    };
    row("prefix", "LName Like 'Smith*'", "LName", "Smith*");
    row("doubled quote", "LName Like 'O''Brien*'", "LName", "O'Brien*");
    // Of the four quotes the outer two delimit the literal and the inner two stand for one quote.
    row("only a doubled quote", "LName Like ''''", "LName", "'");
    row("two doubled quotes", "LName Like 'a''''b'", "LName", "a''b");
    row("keyword lower", "LName like 'a'", "LName", "a");
    row("keyword upper", "LName LIKE 'a'", "LName", "a");
    row("keyword mixed", "LName lIkE 'a'", "LName", "a");
    row("bracketed field", "[LName] Like 'x'", "LName", "x");
    // Brackets let a field name hold a space and are not part of the name returned.
    row("bracketed field with space", "[Last Name] Like 'x'", "Last Name", "x");
    row("double-quoted literal", "LName Like \"Smith*\"", "LName", "Smith*");
    // Only the kind of quote that opened the literal can end it or needs doubling.
    row("single quote in double quotes", "LName Like \"O'Brien*\"", "LName", "O'Brien*");
    row("doubled double quote", "LName Like \"say \"\"hi\"\"\"", "LName", "say \"hi\"");
    row("extra spaces", "   LName    Like    'a'   ", "LName", "a");
    row("tabs", "LName\tLike\t'a'", "LName", "a");
    // Blanks are skipped around the parts, as in the rows above, but kept inside the literal.
    row("spaces in literal", "LName Like '  a b  '", "LName", "  a b  ");
    row("closing bracket in literal", "LName Like 'a]b'", "LName", "a]b");
    // Wildcards and sets come back unchanged: parsing only takes the quotes off.
    row("set in literal", "City Like '[!a-c]*'", "City", "[!a-c]*");
    row("wildcards in literal", "Zip Like '#?*'", "Zip", "#?*");
    row("non-ASCII literal", "LName Like 'Müller*'", "LName", "Müller*");
    row("greek literal", "LName Like 'ΣΑΣ'", "LName", "ΣΑΣ");
    row("emoji literal", "Comments Like '*😀*'", "Comments", "*😀*");
    // An empty literal is a valid pattern, unlike a missing one, which rejects_data() lists.
    row("empty literal", "LName Like ''", "LName", "");
    row("keyword in literal", "LName Like 'Like'", "LName", "Like");
    // Each doubled quote becomes one, so the whole text up to the last quote stays a single
    // pattern: x' OR '1'='1.
    row("SQL in literal", "LName Like 'x'' OR ''1''=''1'", "LName", "x' OR '1'='1");
    row("field with digits", "Field2 Like 'a'", "Field2", "a");
}

void TestCriterion::parses()
{
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(QString, pattern);

    try {
        const Criterion c = parseCriterion(text);
        QCOMPARE(c.field, field);
        QCOMPARE(c.pattern, pattern);
    } catch (const StoreError& e) {
        // A refusal is turned into a failure of this row that shows the error's number and
        // message.
        QFAIL(qPrintable(QStringLiteral("error %1: %2").arg(e.number()).arg(e.message())));
    }
}

void TestCriterion::rejects_data()
{
    QTest::addColumn<QString>("text");

    // No column for the error is needed, since rejects() expects the same number for every row.
    auto row = [](const char* name, const char* text) { QTest::newRow(name) << s(text); };
    row("empty", "");
    row("blank", "   ");
    row("field alone", "LName");
    row("no keyword", "LName 'a'");
    row("keyword alone", "Like 'a'");
    row("wrong keyword", "LName Likes 'a'");
    row("keyword glued to field", "LNameLike 'a'");
    row("equals", "LName = 'a'");
    row("no literal", "LName Like");
    row("unquoted literal", "LName Like Smith");
    row("unterminated literal", "LName Like 'abc");
    // The doubled quote is a character of the literal and does not end it, so no closing quote is
    // left.
    row("unterminated after doubled quote", "LName Like 'O''Brien");
    row("unterminated double quote", "LName Like \"abc");
    row("mismatched quotes", "LName Like 'abc\"");
    // After the literal only blanks may follow; here and in the next three rows a valid criterion
    // comes first and the rest must still be refused.
    row("trailing OR", "LName Like 'a' OR 1=1");
    row("trailing second literal", "LName Like 'a' 'b'");
    row("trailing semicolon", "LName Like 'a';");
    row("trailing statement", "LName Like 'a'; DROP TABLE Person");
    row("unclosed bracket", "[LName Like 'a'");
    row("empty brackets", "[] Like 'a'");
    row("literal first", "'a' Like LName");
}

void TestCriterion::rejects()
{
    QFETCH(QString, text);

    try {
        const Criterion c = parseCriterion(text);
        // Reached only if nothing was thrown; it shows how the text was read.
        QFAIL(qPrintable(
            QStringLiteral("accepted: field \"%1\", pattern \"%2\"").arg(c.field, c.pattern)));
    } catch (const StoreError& e) {
        QCOMPARE(e.number(), StoreErrorNumber::CriterionSyntax);
    }
}

void TestCriterion::errorCarriesText()
{
    try {
        parseCriterion(QStringLiteral("LName = 'a'"));
        QFAIL("accepted");
    } catch (const StoreError& e) {
        // Spells the number out, where rejects() compares with the constant, so a changed value of
        // CriterionSyntax is noticed.
        QCOMPARE(e.number(), 3077);
        QVERIFY(!e.standardText().isEmpty());
        // The message may go on after the standard text, so only its start is compared.
        QVERIFY(e.message().startsWith(e.standardText()));
    }
}

QTEST_GUILESS_MAIN(TestCriterion)
#include "tst_criterion.moc"
