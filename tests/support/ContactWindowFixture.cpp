// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactWindowFixture.h"

#include "contacts/DataControl.h"
#include "contacts/frmFind.h"
#include "store/Database.h"
#include "store/StoreError.h"
#include "support/StoreErrorCheck.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace kinfile::test {

// Drives the contact window from tests through real clicks and keys, and looks at the book's file
// through connections of its own. init() builds the directory, state and environment that
// openWindow() or openWindowOnFile() then pass to a new window, so it has to run first. The
// helpers that click, type and read texts all work on that one window and need it open. cleanup()
// tears everything down and fails the test if it left a cursor or a visible window behind.
QStringList person(const QString& last, const QString& first, const QString& areaCode,
                   const QString& city)
{
    // Twelve null strings, of which the four key fields are replaced and eight stay null.
    QStringList row(12);
    row[LName] = last;
    row[FName] = first;
    row[AC] = areaCode;
    row[City] = city;
    return row;
}

QVariant storedField(const QString& databasePath, const QString& lastName, const char* field)
{
    auto db = orThrow(Database::open(databasePath));
    // A column name cannot be a bound parameter in SQL, so it is spliced into the text, while the
    // last name is bound and may hold quotes.
    Statement st(
        db->handle(),
        QStringLiteral("SELECT %1 FROM Person WHERE LName = ?1").arg(QLatin1String(field)));
    st.bind(1, QVariant(lastName));
    if (!st.step())
        return QVariant(QStringLiteral("<no such record>"));
    return st.value(0);
}

qint64 storedCount(const QString& databasePath)
{
    auto db = orThrow(Database::open(databasePath));
    Statement st(db->handle(), QStringLiteral("SELECT count(*) FROM Person"));
    return st.step() ? st.int64(0) : -1;
}

void ContactWindowFixture::init()
{
    dir = std::make_unique<TempProgramDir>();
    QVERIFY(dir->isValid());
    messages.clear();
    state = AppState{};
    state.DatabasePath = dir->databasePath();
    // Made last, since it takes the path of the directory and the messages set up above.
    env = std::make_unique<TestEnvironment>(dir->path(), messages);
}

void ContactWindowFixture::cleanup()
{
    delete window;
    // Widgets closed with deleteLater() wait for an event loop that no longer runs here; this
    // deletes them now, so they are not counted as left open below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Noted before the cursors are popped and checked only at the end, because a failing QVERIFY2
    // returns at once and would skip the rest of the cleanup.
    const bool cursorLeft = QApplication::overrideCursor() != nullptr;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    QStringList open;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            open << w->objectName();
    }
    dir.reset();
    QVERIFY2(!cursorLeft, "a test left an override cursor behind");
    QVERIFY2(open.isEmpty(), qPrintable(open.join(u',') + QStringLiteral(" left open")));
}

frmKinfile* ContactWindowFixture::openWindow(const QList<QStringList>& rows, bool show)
{
    try {
        orThrow(createContactBook(dir->file(QStringLiteral("kinfile"))));
        if (!rows.isEmpty())
            insertContacts(dir->databasePath(), rows);
    } catch (const StoreError& e) {
        qWarning("seeding the book failed: %s", e.what());
        return nullptr;
    }
    window = new frmKinfile(*env, state);
    window->openDatabase();
    if (show)
        activate();
    return window;
}

frmKinfile* ContactWindowFixture::openWindowOnFile()
{
    window = new frmKinfile(*env, state);
    window->openDatabase();
    activate();
    return window;
}

void ContactWindowFixture::activate()
{
    window->show();
    window->activateWindow();
    // A failure here returns from activate() only; the caller runs on with the test already marked
    // as failed.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

void ContactWindowFixture::clickArrow(const char* name)
{
    auto* button = window->Data1->findChild<QToolButton*>(QString::fromLatin1(name));
    QVERIFY2(button, name);
    QTest::mouseClick(button, Qt::LeftButton);
}

frmFind* ContactWindowFixture::clickFind(const std::function<void(frmFind&)>& answer)
{
    frmFind* seen = nullptr;
    QTimer poll;
    poll.setInterval(0);
    // The click below does not return while a modal dialog runs its own event loop, so the dialog
    // has to be answered from inside that loop. With an interval of 0 the timer fires on each pass
    // of it.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        frmFind* dialog = nullptr;
        for (frmFind* candidate : window->findChildren<frmFind*>()) {
            // Hidden find dialogs may still be children of the window, so only a visible one
            // counts.
            if (candidate->isVisible())
                dialog = candidate;
        }
        if (!dialog)
            return;
        // Stopped before answering: the answer may run events itself, and another timeout would
        // then answer the same dialog twice.
        poll.stop();
        seen = dialog;
        answer(*dialog);
        if (dialog->isVisible()) {
            QTest::qFail("the find dialog was still open after it was answered", __FILE__,
                         __LINE__);
            dialog->hide();
        }
    });
    poll.start();
    QTest::mouseClick(window->cmdFind, Qt::LeftButton);
    poll.stop();
    // A dialog unloaded by OK goes when control returns to the event loop, as it would
    // between two clicks of a user.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return seen;
}

void ContactWindowFixture::focusSlot(int slot)
{
    QWidget* box = window->txtFields[static_cast<std::size_t>(slot)];
    box->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), box);
}

void ContactWindowFixture::typeIntoSlot(int slot, const QString& text)
{
    focusSlot(slot);
    QWidget* box = QApplication::focusWidget();
    // Selects and deletes what the box holds, so the text replaces it rather than adding to it; an
    // empty text just clears the box.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(box, text);
}

QString ContactWindowFixture::caption() const
{
    return window->Data1->caption();
}

QStringList ContactWindowFixture::slotTexts() const
{
    QStringList out;
    for (int i = 0; i < frmKinfile::SlotCount; ++i)
        out << window->slotText(i);
    return out;
}

QString ContactWindowFixture::shownTexts() const
{
    return messages.texts().join(u'\n');
}

} // namespace kinfile::test
