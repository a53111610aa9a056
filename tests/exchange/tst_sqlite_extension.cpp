// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The loadable extension kinfile_sqlite: with it the sqlite3 shell and Python read, sort and
// write a contact book in the program's own text order, and the program then opens, moves
// through and finds in what they wrote.

#include "store/Database.h"
#include "store/RecordSet.h"
#include "support/ExchangeTools.h"
#include "support/TempProgramDir.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// The path carries no suffix: SQLite adds the platform's own when it loads a library, so the same
// text serves the shell's .load and Python's load_extension. The library is looked for in the
// directory of the kinfile tool.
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

// Runs one sqlite3 process per call, so a loaded extension never carries over from one call to the
// next. The -cmd argument makes the shell load the library before it runs the SQL, and -bail stops
// at the first failing statement, so a later statement's output shows that the earlier ones went
// through.
ShellRun sqliteShell(const QString& book, const QString& sql, bool load = true)
{
    QStringList args;
    if (load)
        args << QStringLiteral("-cmd") << QStringLiteral(".load ") + extensionPath();
    args << QStringLiteral("-bail") << book << sql;
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("sqlite3")), args);
    p.waitForFinished(60000);
    return ShellRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
                    QString::fromUtf8(p.readAllStandardError())};
}

// The area code is a blank, not Null. SQLite treats Nulls in a unique index as different from each
// other, so a Null here would let a second contact with the same key in.
ContactFields person(const char* first, const char* last, const char* city)
{
    ContactFields c;
    c[Field::FName] = QString::fromUtf8(first);
    c[Field::LName] = QString::fromUtf8(last);
    c[Field::AC] = QStringLiteral(" ");
    c[Field::City] = QString::fromUtf8(city);
    return c;
}

} // namespace

// The slots run in the order they are declared and share one book, each building on the rows left
// by the one before: four contacts at the start, five after the shell's changes, six after
// Python's.
class TestSqliteExtension final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void shellReadsSortsAndWrites();
    void programOpensWhatTheShellWrote();
    void pythonLoadsIt();

private:
    TempProgramDir m_dir;
    QString m_book;
};

// The four last names mix letter case and accents on purpose. A plain byte order would give
// Arnalds, Zola, smith, ÉCLAIR, so a sort that leaves out the program's collation cannot pass by
// chance.
void TestSqliteExtension::initTestCase()
{
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty());
    QVERIFY(QFileInfo::exists(extensionPath() + QStringLiteral(".so")));
    m_book = m_dir.databasePath();
    createContactBook(m_book);
    addContacts(m_book,
                {person("Ann", "smith", "Toronto"), person("Émile", "Zola", "Paris"),
                 person("Ólafur", "Arnalds", "Reykjavík"), person("Bob", "ÉCLAIR", "Lyon")});
}

void TestSqliteExtension::shellReadsSortsAndWrites()
{
    // Without the extension every statement on the book fails.
    const ShellRun bare =
        sqliteShell(m_book, QStringLiteral("SELECT count(*) FROM Person ORDER BY LName;"), false);
    // The book's own tables name the collation, so the message comes from SQLite itself as soon as
    // it needs the order and cannot find it.
    QVERIFY2(bare.err.contains(QStringLiteral("no such collation sequence: kf_nocase")),
             qPrintable(bare.err));

    // The program's order: letter case and accents do not separate letters.
    ShellRun r = sqliteShell(m_book, QStringLiteral("SELECT LName FROM Person ORDER BY LName;"));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("Arnalds\nÉCLAIR\nsmith\nZola"));
    // The first pattern finds ÉCLAIR, hence Bob. In the second, R lies in the range q to s, ?
    // takes the e, and y comes third, so Reykjavík matches and Lyon, starting with L, does not.
    r = sqliteShell(m_book, QStringLiteral("SELECT FName FROM Person WHERE kf_like(LName, 'é*') "
                                           "OR kf_like(City, '[q-s]?y*') ORDER BY FName;"));
    QCOMPARE(r.out, QStringLiteral("Bob\nÓlafur"));

    // The key holds as the program compares it: SMITH, ANN in Toronto is Ann Smith.
    r = sqliteShell(m_book, QStringLiteral("INSERT INTO Person (FName, LName, AC, City) "
                                           "VALUES ('ANN', 'SMITH', ' ', 'TORONTO');"));
    QVERIFY2(r.err.contains(QStringLiteral("UNIQUE constraint failed")), qPrintable(r.err));

    // One transaction adds two rows, deletes Zola through the column's collation and sets a Zip,
    // leaving five rows. The integrity check then walks the indexes with the loaded collation; its
    // "ok" also shows that no statement before it stopped the shell.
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
    auto db = Database::open(m_book);
    RecordSet rs(*db, QStringLiteral("Person"));
    QCOMPARE(rs.recordCount(), 5);
    const int last = rs.fieldIndex(QStringLiteral("LName"));
    QStringList order;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        order.append(rs.values()[last].toString());
    // No order is asked for here, so this is the order the record set moves in. Ämmälä comes
    // before Arnalds because, with accents set aside, m sorts before r.
    QCOMPARE(order, (QStringList{QStringLiteral("Ämmälä"), QStringLiteral("Arnalds"),
                                 QStringLiteral("Brown"), QStringLiteral("ÉCLAIR"),
                                 QStringLiteral("smith")}));
    rs.findFirst(QStringLiteral("LName Like 'ämm*'"));
    QVERIFY(!rs.noMatch());
    QCOMPARE(rs.values()[rs.fieldIndex(QStringLiteral("Email"))].toString(),
             QStringLiteral("c@x.fi"));
    // Positions count from 0, so the contact found is the first in the order above.
    QCOMPARE(rs.absolutePosition(), 0);
    rs.findFirst(QStringLiteral("Zip Like '123*'"));
    QCOMPARE(rs.values()[last].toString(), QStringLiteral("Arnalds"));
}

void TestSqliteExtension::pythonLoadsIt()
{
    QProcess python;
    // With -c, sys.argv[0] is "-c" itself, so the book is argv[1] and the library argv[2]. The
    // script has to commit: Python opens a transaction before the INSERT, and closing without a
    // commit would drop the row that the count of six below relies on.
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
    QVERIFY(python.waitForFinished(60000));
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
             QStringLiteral("Brown,Thon"));
    auto db = Database::open(m_book);
    RecordSet rs(*db, QStringLiteral("Person"));
    QCOMPARE(rs.recordCount(), 6);
}

// The test class is defined in this source file, so its moc output has to be included below for
// the slots to be found.
QTEST_GUILESS_MAIN(TestSqliteExtension)
#include "tst_sqlite_extension.moc"
