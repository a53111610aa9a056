// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DatabaseMaintenance.h"

#include "DataControl.h"
#include "StoreFailure.h"
#include "store/Maintenance.h"
#include "store/StoreError.h"
#include "ui/MessageService.h"
#include "windowkit/AppState.h"
#include "windowkit/Environment.h"
#include "windowkit/FailureMessage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kinfile {

DatabaseMaintenance::DatabaseMaintenance(DataControl& data, const Environment& env,
                                         const AppState& state)
    : m_data(data), m_env(env), m_state(state)
{
}

QString DatabaseMaintenance::backupPath() const
{
    return backupPathOf(m_state.DatabasePath);
}

void DatabaseMaintenance::step(const char* command, int number)
{
    if (beforeStep)
        beforeStep(command, number);
}

void DatabaseMaintenance::fail(const QString& what, const Failure& failure)
{
    showFailure(*m_env.messages, what, failure, m_state.DatabasePath);
}

bool DatabaseMaintenance::refuseReadOnly(const QString& what)
{
    // A book that may only be read stays as it is, even where its folder would let a
    // compacted copy take its place.
    if (!m_data.isReadOnly())
        return false;
    fail(what, storeFailure(StoreErrorNumber::ReadOnly));
    return true;
}

void DatabaseMaintenance::reopen(const QString& path)
{
    m_data.setDatabaseName(path);
    if (const Result<void> opened = m_data.refresh(); !opened)
        fail(tr("The contact book %1 could not be opened again.")
                 .arg(QDir::toNativeSeparators(path)),
             opened.failure());
}

bool DatabaseMaintenance::compact()
{
    // A book that is a link is compacted where the link points, and the link stays.
    if (refuseReadOnly(tr("The contact book was not compacted.")))
        return false;
    const QString book = m_state.DatabasePath;
    const QString database = resolveBookPath(book);
    // 1. The backup lies beside the book.
    const QString backup = backupPath();
    step("compact", 1);

    // The old backup may be the only good copy when the book is missing or damaged: then
    // it is kept, and nothing else is done.
    if (QFileInfo::exists(backup)) {
        QString why;
        QString details;
        if (!QFileInfo::exists(database))
            why = plainErrorText(StoreErrorNumber::FileNotFound, database);
        else if (const Result<void> sound = isSoundContactDatabase(database); !sound) {
            why = plainErrorText(StoreErrorNumber::Damaged, database);
            // What the check found, as the store words it.
            details = sound.failure().details.isEmpty()
                          ? sound.errorText()
                          : sound.errorText() + QLatin1Char('\n') + sound.failure().details;
        }
        if (!why.isEmpty()) {
            m_env.messages->showDetailed(
                tr("The contact book was not compacted.") + QStringLiteral("\n\n") + why +
                    QStringLiteral("\n\n") +
                    tr("The backup %1 may be the only good copy of your contacts, so it has been "
                       "kept.")
                        .arg(QDir::toNativeSeparators(backup)) +
                    QLatin1Char(' ') + repairHint(),
                details, MessageStyle::Critical);
            return false;
        }
    }

    // 2. The old backup goes; a failure here is no reason to stop.
    step("compact", 2);
    QFile::remove(backup);

    // 3. From here on every failure counts.
    // 4. The record store lets go of the file.
    step("compact", 4);
    m_data.closeDatabase();

    // 5. The book becomes the backup. When the old backup could not be deleted its name is
    // taken, and this stops the command with the book as it was.
    step("compact", 5);
    if (QFileInfo::exists(backup) || !QFile::rename(database, backup)) {
        m_env.messages->show(
            tr("The contact book was not compacted: it could not be renamed to %1.")
                    .arg(QDir::toNativeSeparators(backup)) +
                QStringLiteral("\n\n") +
                (QFileInfo::exists(backup) ? tr("The old backup could not be deleted.")
                                           : tr("The file or its folder cannot be written.")),
            MessageStyle::Critical);
        reopen(book);
        return false;
    }
    (void)syncFolderOf(database); // a folder not synced is no reason to stop

    // 6. A compacted copy of the backup becomes the book.
    step("compact", 6);
    if (const Result<void> compacted = CompactDatabase(backup, database); !compacted) {
        fail(tr("The contact book could not be compacted. Your contacts are safe in %1, "
                "which is open now; Kinfile puts it back as the book when it next starts.")
                 .arg(QDir::toNativeSeparators(backup)),
             compacted.failure());
        reopen(backup);
        return false;
    }

    // 7, 8. The record store opens the new file.
    step("compact", 7);
    m_data.setDatabaseName(book);
    step("compact", 8);
    if (const Result<void> opened = m_data.refresh(); !opened) {
        fail(tr("The contact book was compacted but could not be opened again."), opened.failure());
        return false;
    }
    return true;
}

bool DatabaseMaintenance::repair()
{
    if (refuseReadOnly(tr("The contact book was not repaired.")))
        return false;
    const QString database = m_state.DatabasePath;
    // 1. The record store lets go of the file.
    step("repair", 1);
    m_data.closeDatabase();

    // 2. The engine repairs the file in place.
    step("repair", 2);
    // Within it, a rebuilt book is about to take the book's name.
    const Result<RepairResult> result =
        RepairDatabase(database, [this] { step("repair-rename", 2); });
    if (!result) {
        fail(tr("The contact book could not be repaired."), result.failure());
        reopen(database);
        return false;
    }

    // 3, 4. The record store opens the repaired file.
    step("repair", 3);
    m_data.setDatabaseName(database);
    step("repair", 4);
    if (const Result<void> opened = m_data.refresh(); !opened) {
        fail(tr("The contact book was repaired but could not be opened again."), opened.failure());
        return false;
    }

    // 5. Then it is compacted.
    const bool compacted = compact();
    // A book that was rebuilt: the user learns where the file as it was is kept.
    if (!result->damagedCopy.isEmpty())
        m_env.messages->show(repairReport(*result), MessageStyle::Information);
    return compacted;
}

QString repairReport(const RepairResult& result)
{
    const auto count = [](qint64 n) { return static_cast<int>(std::min<qint64>(n, INT_MAX)); };
    QString text = DatabaseMaintenance::tr("The contact book has been rebuilt with %n contacts: %1 "
                                           "came back whole, %2 in part and %3 not at all.",
                                           nullptr, count(result.contacts))
                       .arg(result.whole)
                       .arg(result.inPart)
                       .arg(result.lost);
    if (result.inPart > 0)
        text += QLatin1Char(' ') +
                DatabaseMaintenance::tr("A contact that came back in part says in its Comments "
                                        "which of its fields could not be read.");
    text += QStringLiteral("\n\n") +
            DatabaseMaintenance::tr("The file as it was before the repair has been kept as %1.")
                .arg(QDir::toNativeSeparators(result.damagedCopy));
    if (result.textsKept > 0)
        text += QStringLiteral("\n\n") +
                DatabaseMaintenance::tr("%n texts were too long for their fields; each is kept "
                                        "whole in the contact's Comments.",
                                        nullptr, result.textsKept);
    if (result.columnsKept > 0)
        text += QStringLiteral("\n\n") +
                DatabaseMaintenance::tr("%n values of columns that the book has no field for are "
                                        "kept in the contacts' Comments.",
                                        nullptr, result.columnsKept);
    if (!result.tablesLost.isEmpty())
        text += QStringLiteral("\n\n") +
                DatabaseMaintenance::tr(
                    "These tables could not be read and are only in the kept file: %1.")
                    .arg(result.tablesLost.join(QStringLiteral(", ")));
    return text;
}

} // namespace kinfile
