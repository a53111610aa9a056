// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The moves between contacts from the keyboard: Ctrl+Home, Ctrl+Page Up, Ctrl+Page Down and
// Ctrl+End do what the four arrows do, from every slot and button of the contact window.
#include "contacts/DataControl.h"
#include "support/ContactWindowFixture.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace kinfile;
using namespace kinfile::test;

class TestKeyboardMoves final : public QObject
{
    Q_OBJECT

    ContactWindowFixture f;

    QWidget* focusTarget(const QString& where) const
    {
        if (where == QLatin1String("First Name"))
            return f.window->txtFields[0];
        if (where == QLatin1String("Comments"))
            return f.window->txtFields[11];
        return f.window->cmdUpdate;
    }

private slots:
    void init() { f.init(); }
    void cleanup() { f.cleanup(); }

    void movesFromEveryKindOfControl_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<int>("position");
        for (const char* where : {"First Name", "Comments", "Update button"}) {
            const QString w = QString::fromLatin1(where);
            // From Cole, the third of five.
            QTest::addRow("%s Ctrl+Home", where)
                << w << int(Qt::Key_Home) << QStringLiteral("Ash") << 1;
            QTest::addRow("%s Ctrl+PgUp", where)
                << w << int(Qt::Key_PageUp) << QStringLiteral("Bell") << 2;
            QTest::addRow("%s Ctrl+PgDown", where)
                << w << int(Qt::Key_PageDown) << QStringLiteral("Dunn") << 4;
            QTest::addRow("%s Ctrl+End", where)
                << w << int(Qt::Key_End) << QStringLiteral("Eyre") << 5;
        }
    }

    void movesFromEveryKindOfControl()
    {
        QFETCH(QString, where);
        QFETCH(int, key);
        QFETCH(QString, lastName);
        QFETCH(int, position);
        QVERIFY(f.openWindow({person(QStringLiteral("Ash")), person(QStringLiteral("Bell")),
                              person(QStringLiteral("Cole")), person(QStringLiteral("Dunn")),
                              person(QStringLiteral("Eyre"))}));
        f.clickArrow("next");
        f.clickArrow("next");
        QCOMPARE(f.window->slotText(2), QStringLiteral("Cole"));
        QWidget* target = focusTarget(where);
        target->setFocus();
        QTRY_VERIFY(target->hasFocus());
        const QString commentsBefore = f.window->slotText(11);

        QTest::keyClick(target, Qt::Key(key), Qt::ControlModifier);
        QCOMPARE(f.window->slotText(2), lastName);
        QCOMPARE(f.caption(), QStringLiteral("Record: %1").arg(position));
        // The key moved, and nothing else: the focus stays where it was.
        QVERIFY(target->hasFocus());
        QCOMPARE(f.window->slotText(11), commentsBefore);
    }

    // A move by key stores the edits on the screen first, as the arrows do.
    void aMoveByKeyStoresTheEdits()
    {
        QVERIFY(f.openWindow({person(QStringLiteral("Ash")), person(QStringLiteral("Bell"))}));
        f.typeIntoSlot(11, QStringLiteral("kept by the move"));
        QTest::keyClick(f.window->txtFields[11], Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.window->slotText(2), QStringLiteral("Bell"));
        QCOMPARE(storedField(f.databasePath(), QStringLiteral("Ash"), "Comments").toString(),
                 QStringLiteral("kept by the move"));
    }
};

QTEST_MAIN(TestKeyboardMoves)
#include "tst_keyboardmoves.moc"
