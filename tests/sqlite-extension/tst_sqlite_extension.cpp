// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The loadable extension kinfile_sqlite: with it the sqlite3 shell and Python read, sort and
// write a contact book in the program's own text order, and the program then opens, moves
// through and finds in what they wrote.

#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/ExchangeTools.h"
#include "support/StoreErrorCheck.h"
#include "support/TempProgramDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// Given without a suffix because SQLite adds the platform's own when it loads an extension;
// initTestCase() adds .so itself to check that the file exists.
QString extensionPath()
{
    return QFileInfo(kinfileToolPath()).absolutePath() + QStringLiteral("/kinfile_sqlite");
}

struct ShellRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs one sqlite3 process on the book. The -cmd option loads the extension before the SQL is run,
// and -bail stops at the first error, so a failed statement shows in the exit code. With load
// false the same SQL meets plain SQLite.
ShellRun sqliteShell(const QString& book, const QString& sql, bool load = true)
{
    QStringList args;
    if (load)
        args << QStringLiteral("-cmd") << QStringLiteral(".load ") + extensionPath();
    args << QStringLiteral("-bail") << book << sql;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), args);
    p.waitForFinished(60000);
    // The output is trimmed, so expected texts carry no final line break. Error text is kept
    // whole, as the tests only search within it.
    return ShellRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                    QString::fromUtf8(p.readAllStandardError())};
}

ContactFields person(const char* first, const char* last, const char* city)
{
    ContactFields c;
    c[Field::FName] = QString::fromUtf8(first);
    c[Field::LName] = QString::fromUtf8(last);
    // A single space, and the duplicate insert in shellReadsSortsAndWrites() gives the same, so
    // that the two rows agree in this field too.
    c[Field::AC] = QStringLiteral(" ");
    c[Field::City] = QString::fromUtf8(city);
    return c;
}

} // namespace

// All tests share one book and depend on their order. It starts with 4 contacts; the shell adds 2
// and deletes 1, which leaves the 5 that the program counts, and Python adds 1 to make 6. The LIKE
// rows work on literals and do not depend on the contacts.
class TestSqliteExtension final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shellReadsSortsAndWrites();
    void programOpensWhatTheShellWrote();
    void pythonLoadsIt();
    void sqlLikeFollowsTheBooksCaseRule_data();
    void sqlLikeFollowsTheBooksCaseRule();

private:
    TempProgramDir m_dir;
    QString m_book;
};

void TestSqliteExtension::initTestCase()
{
    // A missing sqlite3 fails the run instead of skipping it, and the failure comes before any
    // test could mistake it for a wrong answer.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty());
    QVERIFY(QFileInfo::exists(extensionPath() + QStringLiteral(".so")));
    m_book = m_dir.databasePath();
    orThrow(createContactBook(m_book));
    // The names are chosen to tell the orders apart: sorted by bytes they would come out as
    // Arnalds, Zola, smith, ÉCLAIR.
    addContacts(m_book,
                {person("Ann", "smith", "Toronto"), person("Émile", "Zola", "Paris"),
                 person("Ólafur", "Arnalds", "Reykjavík"), person("Bob", "ÉCLAIR", "Lyon")});
}

void TestSqliteExtension::shellReadsSortsAndWrites()
{
    // Without the extension every statement on the book fails.
    const ShellRun bare =
        sqliteShell(m_book, QStringLiteral("SELECT count(*) FROM Person ORDER BY LName;"), false);
    QVERIFY2(bare.err.contains(QStringLiteral("no such collation sequence: kf_nocase")),
             qPrintable(bare.err));

    // The program's order: letter case and accents do not separate letters.
    ShellRun r = sqliteShell(m_book, QStringLiteral("SELECT LName FROM Person ORDER BY LName;"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Arnalds\nÉCLAIR\nsmith\nZola"));
    // 'é*' matches ÉCLAIR, which gives Bob. '[q-s]?y*' matches Reykjavík, with R in the range, e
    // for the question mark and then y, which gives Ólafur. Toronto and Paris match neither
    // pattern.
    r = sqliteShell(m_book, QStringLiteral("SELECT FName FROM Person WHERE kf_like(LName, 'é*') "
                                           "OR kf_like(City, '[q-s]?y*') ORDER BY FName;"));
    QCOMPARE(r.out, QStringLiteral("Bob\nÓlafur"));

    // The key holds as the program compares it: SMITH, ANN in Toronto is Ann Smith.
    r = sqliteShell(m_book, QStringLiteral("INSERT INTO Person (FName, LName, AC, City) "
                                           "VALUES ('ANN', 'SMITH', ' ', 'TORONTO');"));
    QVERIFY2(r.err.contains(QStringLiteral("UNIQUE constraint failed")), qPrintable(r.err));

    // Inserts, deletes and updates in one transaction, so that the indexes change under the
    // extension's collation. 'ZOLA' deletes Zola because = compares by the same rule.
    // integrity_check then reads the indexes back and answers ok if their order holds.
    r = sqliteShell(
        m_book,
        QStringLiteral(
            "BEGIN; INSERT INTO Person (FName, LName, AC, City, Email) "
            "VALUES ('Cleo', 'Ämmälä', '905', 'Oulu', 'c@x.fi'); "
            "INSERT INTO Person (FName, LName, AC, City) VALUES ('Del', 'Brown', ' ', 'X'); "
            "DELETE FROM Person WHERE LName = 'ZOLA'; "
            "UPDATE Person SET Zip = '12345' WHERE kf_like(LName, 'arn*'); COMMIT; "
            "PRAGMA integrity_check;"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("ok"));
}

void TestSqliteExtension::programOpensWhatTheShellWrote()
{
    auto db = orThrow(Database::open(m_book));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    // 4 at the start, plus Cleo and Del, minus Zola. The refused duplicate of Ann Smith must have
    // left nothing behind.
    QCOMPARE(orThrow(rs.recordCount()), 5);
    const int last = rs.fieldIndex(QStringLiteral("LName"));
    QStringList order;
    for (orThrow(rs.moveFirst()); !rs.eof(); orThrow(rs.moveNext()))
        order.append(rs.values()[last].toString());
    // Ä sorts as A, so Ämmälä comes before Arnalds because m precedes r.
    QCOMPARE(order, (QStringList{QStringLiteral("Ämmälä"), QStringLiteral("Arnalds"),
                                 QStringLiteral("Brown"), QStringLiteral("ÉCLAIR"),
                                 QStringLiteral("smith")}));
    orThrow(rs.findFirst(QStringLiteral("LName Like 'ämm*'")));
    QVERIFY(!rs.noMatch());
    QCOMPARE(rs.values()[rs.fieldIndex(QStringLiteral("Email"))].toString(),
             QStringLiteral("c@x.fi"));
    // Positions count from 0, so Ämmälä is the first record.
    QCOMPARE(orThrow(rs.absolutePosition()), 0);
    // Finds the 12345 that the shell's UPDATE wrote to Arnalds.
    orThrow(rs.findFirst(QStringLiteral("Zip Like '123*'")));
    QCOMPARE(rs.values()[last].toString(), QStringLiteral("Arnalds"));
}

void TestSqliteExtension::pythonLoadsIt()
{
    // Loading is switched on just for the one call. The commit is needed because Python's sqlite3
    // module opens a transaction for the INSERT, and without it the row would be lost when the
    // process ends. Of the names now in the book only Brown and Thon contain an o.
    QProcess python;
    python.start(systemPython(), {QStringLiteral("-c"), QStringLiteral(R"py(
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.enable_load_extension(True)
db.load_extension(sys.argv[2])
db.enable_load_extension(False)
db.execute("INSERT INTO Person (FName, LName, AC, City) VALUES ('Py', 'Thon', ' ', 'Amsterdam')")
db.commit()
print(",".join(r[0] for r in db.execute("SELECT LName FROM Person WHERE kf_like(LName, '*o*') ORDER BY LName")))
)py"),
                                  m_book, extensionPath()});
    // Python has ended by now, so the program's connection below sees the committed row with
    // nothing else holding the book.
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
             QStringLiteral("Brown,Thon"));
    auto db = orThrow(Database::open(m_book));
    const std::unique_ptr<RecordSet> rsOpened =
        orThrow(RecordSet::open(*db, QStringLiteral("Person")));
    RecordSet& rs = *rsOpened;
    QCOMPARE(orThrow(rs.recordCount()), 6);
}

void TestSqliteExtension::sqlLikeFollowsTheBooksCaseRule_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("loaded");
    // An empty text means that the plain result is not compared.
    QTest::addColumn<QString>("bare"); // SQLite's own LIKE, which folds ASCII only

    auto row = [](const char* name, const char* expression, const char* loaded, const char* bare) {
        QTest::newRow(name) << QString::fromUtf8(expression) << QString::fromUtf8(loaded)
                            << QString::fromUtf8(bare);
    };
    // Plain SQLite succeeds here too: ü is the same letter on both sides, and only the ASCII M
    // differs in case. The next row changes the ü as well, and there the two part.
    row("umlaut prefix", "'Müller' LIKE 'mü%'", "1", "1");
    row("upper umlaut", "'Müller' LIKE 'MÜ%'", "1", "0");
    row("Greek", "'ΣΩΚΡΑΤΗΣ' LIKE 'σωκ%'", "1", "0");
    row("Cyrillic inside", "'Достоевский' LIKE '%ЕВС%'", "1", "0");
    row("accents ignored", "'Émile' LIKE 'e%'", "1", "0");
    row("Vietnamese", "'Nguyễn' LIKE 'NGUYEN'", "1", "0");
    row("one character", "'ärmel' LIKE 'Ä_MEL'", "1", "0");
    row("no match", "'Müller' LIKE 'mo%'", "0", "0");
    row("whole text", "'ab' LIKE 'a'", "0", "0");
    // The doubled backslash is C++ notation; SQL receives a single one as the escape character.
    row("percent escaped", "'50%' LIKE '50\\%' ESCAPE '\\'", "1", "1");
    row("escaped percent is no run", "'50x' LIKE '50\\%' ESCAPE '\\'", "0", "0");
    row("underscore escaped", "'a_b' LIKE 'a\\_b' ESCAPE '\\'", "1", "1");
    row("escaped underscore is no wildcard", "'axb' LIKE 'a\\_b' ESCAPE '\\'", "0", "0");
    // The escape é is more than one byte in UTF-8 but still one character. It makes the % literal,
    // and ü matches Ü.
    row("non-ASCII escape", "'Ü%' LIKE 'üé%' ESCAPE 'é'", "1", "");
    row("star then literal", "'aXbXc' LIKE '%x%c'", "1", "1");
    // quote() turns the result into the text NULL, since the shell prints a bare NULL as nothing.
    row("null", "quote(NULL LIKE 'a')", "NULL", "NULL");
    row("NOT LIKE", "'Müller' NOT LIKE 'MÜ%'", "0", "1");
    row("escape of two characters", "'a' LIKE 'a' ESCAPE 'ab'",
        "error: ESCAPE expression must be a single character", "");
}

// With the extension loaded, plain SQL's LIKE ignores letter case as Find does; ESCAPE works.
void TestSqliteExtension::sqlLikeFollowsTheBooksCaseRule()
{
    QFETCH(QString, expression);
    QFETCH(QString, loaded);
    QFETCH(QString, bare);

    const QString sql = QStringLiteral("SELECT ") + expression + QLatin1Char(';');
    const ShellRun withIt = sqliteShell(m_book, sql);
    // The prefix marks a row that must fail, and mid(7) drops its 7 characters to leave the text
    // searched for in the error output. Such a row ends here, without a plain run.
    if (loaded.startsWith(QStringLiteral("error: "))) {
        QVERIFY2(withIt.exitCode != 0 && withIt.err.contains(loaded.mid(7)),
                 qPrintable(withIt.err));
        return;
    }
    QVERIFY2(withIt.exitCode == 0, qPrintable(withIt.err));
    QCOMPARE(withIt.out, loaded);
    // Runs the same SQL without the extension, to show which answers are the extension's doing and
    // which SQLite gives by itself.
    if (!bare.isEmpty())
        QCOMPARE(sqliteShell(m_book, sql, false).out, bare);
}

QTEST_GUILESS_MAIN(TestSqliteExtension)
#include "tst_sqlite_extension.moc"
