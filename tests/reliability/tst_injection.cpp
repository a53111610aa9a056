// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Find texts made to break out of the search condition: quotes, comment dashes, statements,
// SQL's own wildcards, NUL characters and 60 KB of text. Whatever the text, no statement of
// it reaches SQLite, nothing is written, and the records found are exactly those a literal
// prefix match over every row picks (Like semantics where the text holds a star).

#include "contacts/FindCriterion.h"
#include "contacts/frmFind.h"
#include "contacts/frmKinfile.h"
#include "store/Database.h"
#include "store/LikePattern.h"
#include "store/RecordSet.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/ContactWindowFixture.h"
#include "support/StoreErrorCheck.h"
#include "support/Utf8.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Letters and blanks only, so that it holds no pattern character.
QString bigText(qsizetype size)
{
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; text.size() < size; ++i)
        text += QStringLiteral("word%1 ").arg(QChar(char16_t(u'a' + i % 26)));
    text.truncate(size);
    return text;
}

const QString Nul = QString(QChar(0));

QStringList hostileTexts()
{
    return {s("'"),
            s("''"),
            s("O'Brien"),
            s("' OR '1'='1"),
            s("'; DROP TABLE Person; --"),
            s("--"),
            s("-- comment"),
            s("; DROP TABLE Person"),
            s("Robert'); DROP TABLE Person;--"),
            s("*' Or '1'='1"),
            s("%"),
            s("a%b"),
            s("_"),
            s("a_b"),
            s("\""),
            s("\\'"),
            s("Ab") + Nul + s("cd"),
            Nul,
            s("Ab"),
            s("Abcd")};
}

// The rows of the book: the hostile texts as last names (a key field, searched through the
// key index) and, on rows that sort after thousands of others, as comments and e-mail
// addresses (searched by a scan), each a few times with something after it and in other
// letter case.
QList<QStringList> hostileRows(const QString& big)
{
    QList<QStringList> rows;
    int n = 0;
    for (const QString& text : hostileTexts()) {
        for (const QString& value :
             {text, text + s("tail"), text.toUpper() + s(" x"), s("x") + text}) {
            // A last name holds at most 20 characters; the first name keeps the keys apart.
            rows.append(person(value.left(20), QStringLiteral("F%1").arg(n++)));
            QStringList late =
                person(QStringLiteral("Zz%1").arg(n, 4, 10, QLatin1Char('0')), s("Late"));
            late[Comments] = value;
            late[Email] = value.left(40);
            rows.append(late);
        }
    }
    QStringList whole = person(s("Zzz-big-whole"));
    whole[Comments] = big + s(" and the end");
    QStringList cut = person(s("Zzy-big-cut"));
    // Equal to the big text only as far as a line edit's default length.
    cut[Comments] = big.left(32767) + s("!different");
    QStringList quoted = person(s("Zzx-big-quoted"));
    quoted[Comments] = s("'") + big + s("'-- x");
    rows << whole << cut << quoted;
    return rows;
}

QStringList schemaOf(sqlite3* db)
{
    QStringList out;
    Statement st(
        db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY name"));
    while (st.step())
        out << st.text(0) + u'|' + st.text(1) + u'|' + st.text(2) + u'|' + st.text(3);
    return out;
}

QString identity(const QVariantList& values)
{
    QStringList parts;
    for (const QVariant& v : values)
        parts << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return parts.join(QChar(0x1f));
}

bool hasPatternCharacter(const QString& text)
{
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[')
            return true;
    }
    return false;
}

int traceStatement(unsigned type, void* context, void* statement, void*)
{
    if (type == SQLITE_TRACE_STMT) {
        if (const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement)))
            static_cast<QStringList*>(context)->append(QString::fromUtf8(sql));
    }
    return 0;
}

} // namespace

class TestInjection final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { m_fx.init(); }
    void cleanup() { m_fx.cleanup(); }

    void findStaysInTheLiteral_data();
    void findStaysInTheLiteral();
    void throughTheFindWindow_data();
    void throughTheFindWindow();
    void pastedLongTextIsSearchedWhole();

private:
    std::unique_ptr<TempProgramDir> m_book;
    QString m_big;
    QMap<qint64, QString> m_rowsBefore;
    QStringList m_recordOrder; // every row's values, in record order
    QList<QVariantList> m_recordValues;
    QStringList m_schemaBefore;
    ContactWindowFixture m_fx;
};

void TestInjection::initTestCase()
try {
    m_big = bigText(60 * 1024);
    m_book = std::make_unique<TempProgramDir>();
    QVERIFY(m_book->isValid());
    // Enough rows ahead of the late ones that a find over a field outside the key turns from
    // reading in record order to a scan of the table.
    makeBook(m_book->databasePath(), 4300);
    insertContacts(m_book->databasePath(), hostileRows(m_big));
    m_rowsBefore = bookRows(m_book->databasePath());

    auto db = orThrow(Database::open(m_book->databasePath()));
    m_schemaBefore = schemaOf(db->handle());
    const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, s("Person")));
    RecordSet& rs = *rsOpened;
    for (orThrow(rs.moveFirst()); !rs.eof(); orThrow(rs.moveNext())) {
        m_recordOrder << identity(rs.values());
        m_recordValues << rs.values();
    }
    QCOMPARE(m_recordOrder.size(), m_rowsBefore.size());
} catch (const StoreError& e) {
    failOn(e);
}

void TestInjection::findStaysInTheLiteral_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    for (const char* field : {"LName", "Comments", "Email"}) {
        for (const QString& text : hostileTexts()) {
            QString name = text;
            name.replace(QChar(0), s("<NUL>"));
            QTest::addRow("%s %s", field, qPrintable(name)) << s(field) << text;
        }
    }
    QTest::newRow("Comments 60 KB") << s("Comments") << m_big;
    QTest::newRow("Comments 60 KB quoted") << s("Comments") << s("'") + m_big + s("'--");
    QTest::newRow("LName 60 KB") << s("LName") << m_big;
}

void TestInjection::findStaysInTheLiteral()
try {
    QFETCH(QString, field);
    QFETCH(QString, text);

    auto db = orThrow(Database::open(m_book->databasePath()));
    QStringList traced;
    sqlite3_trace_v2(db->handle(), SQLITE_TRACE_STMT, traceStatement, &traced);
    const std::unique_ptr<RecordSet> rsOpened = orThrow(RecordSet::open(*db, s("Person")));
    RecordSet& rs = *rsOpened;
    const int column = rs.fieldIndex(field);
    QVERIFY(column >= 0);

    // Every match, in record order, through Find and then Find Next until no more.
    const QString criterion = buildFindCriterion(field, text);
    QStringList found;
    orThrow(rs.findFirst(criterion));
    while (!rs.noMatch()) {
        found << identity(rs.values());
        QVERIFY2(found.size() <= m_recordOrder.size(), "Find Next does not come to an end");
        orThrow(rs.findNext(criterion));
    }

    QStringList expected;
    QStringList literal;
    const LikePattern pattern(text + u'*');
    for (qsizetype i = 0; i < m_recordValues.size(); ++i) {
        const QVariant value = m_recordValues.at(i).at(column);
        if (value.isNull())
            continue;
        if (pattern.matches(value.toString()))
            expected << m_recordOrder.at(i);
        if (value.toString().startsWith(text, Qt::CaseInsensitive))
            literal << m_recordOrder.at(i);
    }
    QCOMPARE(found.size(), expected.size());
    QCOMPARE(found, expected);
    if (!hasPatternCharacter(text))
        QCOMPARE(expected, literal);
    if (field == s("Comments"))
        QVERIFY2(!expected.isEmpty(), "the book should hold a match for each text");

    // The text never became part of a statement, and nothing was written.
    if (text.size() >= 2) {
        for (const QString& sql : std::as_const(traced))
            QVERIFY2(!sql.contains(text), qPrintable(sql.left(300)));
    }
    QCOMPARE(sqlite3_total_changes(db->handle()), 0);
    QCOMPARE(schemaOf(db->handle()), m_schemaBefore);
    sqlite3_trace_v2(db->handle(), 0, nullptr, nullptr);
    db->close();
    QCOMPARE(integrityCheck(m_book->databasePath()), s("ok"));
    QVERIFY(bookRows(m_book->databasePath()) == m_rowsBefore);
} catch (const StoreError& e) {
    failOn(e);
}

void TestInjection::throughTheFindWindow_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QStringList>("matches"); // last names, in record order

    QTest::newRow("statement") << s("';drop table person") << 2
                               << QStringList{s("';DROP TABLE Person"), s("';DROP TABLE Person;")};
    QTest::newRow("always true") << s("x' or '1'='1") << 2 << QStringList{s("x' OR '1'='1")};
    QTest::newRow("star and quotes")
        << s("*' Or '1'='1") << 2 << QStringList{s("*' Or '1'='1"), s("x' OR '1'='1")};
    QTest::newRow("SQL wildcard") << s("%") << 11 << QStringList{s("Zz%")};
    QTest::newRow("comment dashes") << s("--") << 11 << QStringList{s("Zz--")};
}

void TestInjection::throughTheFindWindow()
{
    QFETCH(QString, text);
    QFETCH(int, entry);
    QFETCH(QStringList, matches);

    QList<QStringList> rows;
    for (const char* last : {"';DROP TABLE Person", "';DROP TABLE Person;", "x' OR '1'='1",
                             "*' Or '1'='1", "Adams", "Person"})
        rows << person(s(last));
    for (const char* comment : {"%", "--", "100% sure", "a -- b"}) {
        QStringList row = person(s("Zz") + s(comment).left(2));
        row[Comments] = s(comment);
        rows << row;
    }
    QVERIFY(m_fx.openWindow(rows));
    const QMap<qint64, QString> before = bookRows(m_fx.databasePath());

    auto type = [&](frmFind& dialog) {
        dialog.txtFind->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(dialog.txtFind, text);
        QCOMPARE(dialog.txtFind->text(), text);
        dialog.lstFind->setCurrentRow(entry);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    };
    QStringList found;
    QVERIFY(m_fx.clickFind(type));
    while (m_fx.messages.shown().isEmpty() && found.size() <= rows.size()) {
        found << m_fx.window->slotText(2);
        m_fx.clickFind([](frmFind& dialog) { dialog.hide(); });
    }
    QCOMPARE(found, matches);
    QCOMPARE(m_fx.messages.texts(), QStringList{s("No more Matches!")});

    m_fx.window->close();
    QCOMPARE(integrityCheck(m_fx.databasePath()), s("ok"));
    QVERIFY(bookRows(m_fx.databasePath()) == before);
}

// A find text as long as the 60 KB one, pasted into the find box, is searched as a whole.
void TestInjection::pastedLongTextIsSearchedWhole()
{
    QStringList whole = person(s("Bbb"));
    whole[Comments] = m_big + s(" and the end");
    QStringList cut = person(s("Aaa"));
    cut[Comments] = m_big.left(32767) + s("!different");
    QVERIFY(m_fx.openWindow({cut, whole}));

    qsizetype pasted = -1;
    QVERIFY(m_fx.clickFind([&](frmFind& dialog) {
        QApplication::clipboard()->setText(m_big);
        dialog.txtFind->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(dialog.txtFind, Qt::Key_V, Qt::ControlModifier);
        pasted = dialog.txtFind->text().size();
        dialog.lstFind->setCurrentRow(11);
        QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    }));
    QApplication::clipboard()->clear();
    QVERIFY2(m_fx.messages.shown().isEmpty(), qPrintable(m_fx.shownTexts()));
    QCOMPARE(m_fx.state.FindText.size(), m_big.size());
    QCOMPARE(pasted, m_big.size());
    QCOMPARE(m_fx.window->slotText(2), s("Bbb"));
}

QTEST_MAIN(TestInjection)
#include "tst_injection.moc"
