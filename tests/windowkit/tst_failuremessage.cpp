// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "store/StoreError.h"
#include "windowkit/FailureMessage.h"

#include <QTest>

using namespace kinfile;

// Every window tells a failure through failureMessage: the plain text names the file for a
// store error and never carries the engine's words, which go to the details.
class TestFailureMessage final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row. The values of a row are streamed in column order, so their count and types
    // must match the columns.
    void failureMessage_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("advice");
        QTest::addColumn<QString>("expected");

        // The expected texts are built with this path, so it must stay equal to the one the test
        // slot passes.
        const QString book = QStringLiteral("/home/ann/kinfile.mdb");
        const QString engine = QStringLiteral("database disk image is malformed");
        QTest::newRow("damaged: what mends it")
            << QStringLiteral("The contact book was not compacted.")
            << int(StoreErrorNumber::Damaged) << engine << QString()
            << QStringLiteral("The contact book was not compacted.\n\n") +
                   plainErrorText(StoreErrorNumber::Damaged, book) +
                   QStringLiteral("\n\nTools, Repair Database mends a damaged book.");
        // An empty first part leaves no blank line at the front, and a locked book gets no hint
        // about repair.
        QTest::newRow("locked, nothing said before")
            << QString() << int(StoreErrorNumber::Locked) << engine << QString()
            << plainErrorText(StoreErrorNumber::Locked, book);
        // Fixes the order when all parts are there: what failed, the plain error, the repair hint,
        // then the advice.
        QTest::newRow("damaged, then what to do")
            << QStringLiteral("No backup was put back.") << int(StoreErrorNumber::Damaged) << engine
            << QStringLiteral("Kinfile will close.")
            << QStringLiteral("No backup was put back.\n\n") +
                   plainErrorText(StoreErrorNumber::Damaged, book) +
                   QStringLiteral("\n\nTools, Repair Database mends a damaged book.\n\n"
                                  "Kinfile will close.");
        // With number 0 the failure's own text takes the place of the plain error text.
        QTest::newRow("no number: its own text")
            << QStringLiteral("No report was printed.") << 0
            << QStringLiteral("The printer is off.") << QString()
            << QStringLiteral("No report was printed.\n\nThe printer is off.");
        QTest::newRow("no number, then what to do")
            << QString() << 0 << QStringLiteral("The disk is full.")
            << QStringLiteral("Make room, then start again.")
            << QStringLiteral("The disk is full.\n\nMake room, then start again.");
    }

    void failureMessage()
    {
        QFETCH(QString, what);
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(QString, advice);
        QFETCH(QString, expected);
        const Failure failure{number, text, QStringLiteral("what the engine said")};
        // The slot's name hides the free function inside this class, so the call needs its
        // namespace.
        const FailureMessage message =
            kinfile::failureMessage(what, failure, QStringLiteral("/home/ann/kinfile.mdb"), advice);
        QCOMPARE(message.text, expected);
        QCOMPARE(message.details, QStringLiteral("what the engine said"));
        // With number 0 the text belongs in the message. A row with another number needs a text
        // that isn't empty, since contains() finds an empty string in every message.
        if (number != 0)
            QVERIFY(!message.text.contains(text));
    }
};

// Starts a QCoreApplication without a GUI, so no test here can create a widget.
QTEST_GUILESS_MAIN(TestFailureMessage)
#include "tst_failuremessage.moc"
