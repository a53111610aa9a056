// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writing many rows in one transaction: duplicates skipped or replaced as asked, nothing kept
// without a commit, and the book's own rules still holding for every row.

#include "store/BulkWriter.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/BookFiles.h"
#include "support/StoreErrorCheck.h"

#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace kinfile;
using namespace kinfile::test;

namespace {

// A row of Person with these key values, a null view for every other field but Email.
std::array<QByteArrayView, 12> row(QByteArrayView last, QByteArrayView first, QByteArrayView email)
{
    std::array<QByteArrayView, 12> r{};
    r[0] = first;
    r[2] = last;
    r[4] = " ";
    r[7] = email;
    r[8] = " ";
    return r;
}

} // namespace

class TestBulkWriter final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void duplicatesSkippedOrReplaced_data();
    void duplicatesSkippedOrReplaced();
    void nothingKeptWithoutCommit();
    void wrongFieldsRefused();

private:
    QTemporaryDir m_dir;
    QString m_book;
};

void TestBulkWriter::init()
{
    QVERIFY(m_dir.isValid());
    m_book = m_dir.filePath(QStringLiteral("book.mdb"));
    QFile::remove(m_book);
    orThrow(createContactBook(m_dir.filePath(QStringLiteral("book"))));
}

void TestBulkWriter::duplicatesSkippedOrReplaced_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("skip") << false;
    QTest::newRow("replace") << true;
}
void TestBulkWriter::duplicatesSkippedOrReplaced()
try {
    QFETCH(bool, replace);
    auto db = orThrow(Database::open(m_book));
    {
        const std::unique_ptr<BulkWriter> writerOpened = orThrow(BulkWriter::open(
            *db, QString::fromLatin1(PersonTable), personFieldNames(),
            replace ? BulkWriter::OnDuplicate::Replace : BulkWriter::OnDuplicate::Skip));
        BulkWriter& writer = *writerOpened;
        QCOMPARE(orThrow(writer.write(row("Smith", "Ann", "a@x"))), BulkWriter::Outcome::Added);
        QCOMPARE(orThrow(writer.write(row("Jones", "Bo", {}))), BulkWriter::Outcome::Added);
        // The key compares without regard to letter case.
        QCOMPARE(orThrow(writer.write(row("SMITH", "ann", "b@x"))),
                 replace ? BulkWriter::Outcome::Replaced : BulkWriter::Outcome::Duplicate);
        orThrow(writer.commit());
    }
    db.reset();
    const QStringList rows = bookRowTexts(m_book);
    QCOMPARE(rows.size(), 2);
    const QString smith = rows.filter(QStringLiteral("smith"), Qt::CaseInsensitive).value(0);
    QVERIFY2(smith.contains(replace ? u"b@x" : u"a@x"), qPrintable(smith));
    if (replace)
        QVERIFY2(smith.contains(u"SMITH"), qPrintable(smith));
} catch (const StoreError& e) {
    failOn(e);
}

void TestBulkWriter::nothingKeptWithoutCommit()
try {
    auto db = orThrow(Database::open(m_book));
    {
        const std::unique_ptr<BulkWriter> writerOpened =
            orThrow(BulkWriter::open(*db, QString::fromLatin1(PersonTable), personFieldNames(),
                                     BulkWriter::OnDuplicate::Skip));
        BulkWriter& writer = *writerOpened;
        QCOMPARE(orThrow(writer.write(row("Smith", "Ann", "a@x"))), BulkWriter::Outcome::Added);
        // A text over its field's size stops the row, not the transaction.
        QCOMPARE(errorOf([&] {
                     (void)orThrow(writer.write(row("A name longer than twenty", "Ann", {})));
                 }),
                 StoreErrorNumber::TextTooLong);
        QCOMPARE(errorOf([&] { (void)orThrow(writer.write(row({}, "Ann", {}))); }),
                 StoreErrorNumber::KeyFieldNull);
    }
    // The same connection takes the next transaction.
    const std::unique_ptr<BulkWriter> againOpened = orThrow(BulkWriter::open(
        *db, QString::fromLatin1(PersonTable), personFieldNames(), BulkWriter::OnDuplicate::Skip));
    BulkWriter& again = *againOpened;
    QCOMPARE(orThrow(again.write(row("Jones", "Bo", {}))), BulkWriter::Outcome::Added);
    orThrow(again.commit());
    db.reset();
    QCOMPARE(bookRowTexts(m_book).size(), 1);
} catch (const StoreError& e) {
    failOn(e);
}

void TestBulkWriter::wrongFieldsRefused()
try {
    auto db = orThrow(Database::open(m_book));
    QCOMPARE(errorOf([&] {
                 orThrow(BulkWriter::open(*db, QString::fromLatin1(PersonTable),
                                          {QStringLiteral("LName"), QStringLiteral("Birthday")},
                                          BulkWriter::OnDuplicate::Skip));
             }),
             StoreErrorNumber::ItemNotFound);
    // Replacing needs the whole key to find the row it replaces.
    QCOMPARE(errorOf([&] {
                 orThrow(BulkWriter::open(*db, QString::fromLatin1(PersonTable),
                                          {QStringLiteral("lname"), QStringLiteral("FName")},
                                          BulkWriter::OnDuplicate::Replace));
             }),
             StoreErrorNumber::KeyFieldNull);
    // No transaction is left open by a refused writer.
    const std::unique_ptr<BulkWriter> wOpened = orThrow(BulkWriter::open(
        *db, QString::fromLatin1(PersonTable), personFieldNames(), BulkWriter::OnDuplicate::Skip));
    BulkWriter& w = *wOpened;
    orThrow(w.commit());
} catch (const StoreError& e) {
    failOn(e);
}

QTEST_GUILESS_MAIN(TestBulkWriter)
#include "tst_bulkwriter.moc"
