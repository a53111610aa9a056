// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "contacts/frmKinfile.h"
#include "support/PersonFields.h"
#include "support/ScriptedMessages.h"
#include "support/TempProgramDir.h"
#include "support/TestEnvironment.h"
#include "windowkit/AppState.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace kinfile {
class frmFind;
}

namespace kinfile::test {

// A row for insertContacts with the four key fields set.
QStringList person(const QString& last, const QString& first = QStringLiteral("Ann"),
                   const QString& areaCode = QStringLiteral("555"),
                   const QString& city = QStringLiteral("Rome"));

// A field of the record with exactly this last name, read through a connection of its own;
// the text "<no such record>" when there is none.
QVariant storedField(const QString& databasePath, const QString& lastName, const char* field);
qint64 storedCount(const QString& databasePath);

// The contact window on a contact book in a temporary program directory, with scripted
// message boxes. Call init() and cleanup() from the test's own init() and cleanup().
class ContactWindowFixture
{
public:
    void init();
    void cleanup();

    // A book holding these rows, the window on it, opened and, when asked, shown and active.
    // Null when the book could not be made.
    frmKinfile* openWindow(const QList<QStringList>& rows, bool show = true);
    // The window on whatever file is at the book's path, opened, shown and active.
    frmKinfile* openWindowOnFile();
    QString databasePath() const { return dir->databasePath(); }

    void activate();
    void clickArrow(const char* name);
    // Clicks Find and hands the find dialog to `answer` once it shows; the dialog shown, or
    // null when none did. A dialog that `answer` leaves open fails the test and is hidden,
    // so that no modal dialog waits on a test that has already failed.
    frmFind* clickFind(const std::function<void(frmFind&)>& answer);
    void focusSlot(int slot);
    void typeIntoSlot(int slot, const QString& text);
    QString caption() const;
    QStringList slotTexts() const;
    // The messages shown so far, one per line, for failure output.
    QString shownTexts() const;

    std::unique_ptr<TempProgramDir> dir;
    ScriptedMessages messages;
    AppState state;
    std::unique_ptr<TestEnvironment> env;
    QPointer<frmKinfile> window;
};

} // namespace kinfile::test
