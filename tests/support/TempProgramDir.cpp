// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TempProgramDir.h"

#include "store/ContactTable.h"
#include "store/Schema.h"
#include "support/StoreErrorCheck.h"

#include <QTest>

namespace kinfile::test {

// Names a temporary folder for the program and fills a contact book by plain SQL. insertContacts
// prepares one INSERT and runs it for each row inside a single transaction; the Person table must
// exist already, and a failed open is thrown as a StoreError.
TempProgramDir::TempProgramDir() : m_dir(QDir::tempPath() + QStringLiteral("/kinfile-test-XXXXXX"))
{
}

void insertContacts(const QString& databasePath, const QList<QStringList>& rows)
{
    auto db = orThrow(Database::open(databasePath));
    db->execute(QStringLiteral("BEGIN"));
    Statement insert(db->handle(),
                     QStringLiteral("INSERT INTO Person (FName, MI, LName, Address, City, State, "
                                    "Zip, Email, AC, DPhone, VPhone, Comments) "
                                    "VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"));
    for (const QStringList& row : rows) {
        for (int i = 0; i < 12; ++i) {
            // A short row is padded: {"Ann"} sets FName and leaves the other eleven columns Null.
            const QString value = i < row.size() ? row.at(i) : QString();
            insert.bind(i + 1, value.isEmpty() ? QVariant() : QVariant(value));
        }
        insert.execute();
        // The statement must be reset before the next row's values can be bound.
        insert.reset();
    }
    db->execute(QStringLiteral("COMMIT"));
}

} // namespace kinfile::test
