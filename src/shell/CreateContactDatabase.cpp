// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CreateContactDatabase.h"

#include "store/BookFolder.h"
#include "store/ContactTable.h"
#include "store/StoreError.h"
#include "ui/MessageService.h"
#include "windowkit/Environment.h"
#include "windowkit/FailureMessage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace kinfile {

bool CreateContactDatabase(const Environment& env)
{
    // 1. Tell the user; nothing is created until the box is closed.
    env.messages->show(
        QCoreApplication::translate("kinfile::CreateContactDatabase",
                                    "The database file is not present.") +
            QStringLiteral("\r\n") +
            QCoreApplication::translate("kinfile::CreateContactDatabase", "Creating new datbase."),
        MessageStyle::OkOnly);

    const QString folder = env.bookFolder();
    const auto failed = [&](const Failure& why) {
        showFailure(
            *env.messages,
            QCoreApplication::translate("kinfile::CreateContactDatabase",
                                        "A new contact book could not be created in the folder %1.")
                .arg(QDir::toNativeSeparators(folder)),
            why, QString(),
            QCoreApplication::translate("kinfile::CreateContactDatabase",
                                        "Kinfile will close. Make sure the folder can be "
                                        "written and the disk has room, then start it again."));
        return false;
    };
    // The program's own folder is there already; a data folder is made at the first start.
    if (!env.bookDir.isEmpty()) {
        if (const Result<void> made = makeBookFolder(folder); !made)
            return failed(made.failure());
    }

    const QString name = folder + QStringLiteral("/kinfile");
    const QString path = name + QStringLiteral(".mdb");
    // 2 to 9: the database, the table Person with its twelve fields, the primary index,
    // all appended, and the file closed.
    if (const Result<void> created = createContactBook(name); !created) {
        // Whatever part of a file was made goes, so that the next start tries again. A file
        // that was there before is never touched: creation refuses to overwrite one.
        if (created.failure().number != StoreErrorNumber::DatabaseExists)
            QFile::remove(path);
        return failed(created.failure());
    }
    // A book away from the program is one the user has to be able to find.
    if (!env.bookDir.isEmpty())
        env.messages->show(
            QCoreApplication::translate("kinfile::CreateContactDatabase",
                                        "The new contact book is kept in the folder %1.")
                .arg(QDir::toNativeSeparators(folder)),
            MessageStyle::Information);
    return true;
}

} // namespace kinfile
