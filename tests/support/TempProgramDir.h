// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactTable.h"

#include <QString>
#include <QTemporaryDir>

namespace kinfile::test {

// A temporary program directory that disappears with the test.
class TempProgramDir final
{
public:
    TempProgramDir();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString databasePath() const { return file(QStringLiteral("kinfile.mdb")); }

private:
    QTemporaryDir m_dir;
};

// Makes a contact book at `path` through the schema API, as start-up does.
using kinfile::createContactBook;

// Adds contacts straight through SQLite; each row holds the twelve fields in table order,
// an empty text standing for Null.
void insertContacts(const QString& databasePath, const QList<QStringList>& rows);

} // namespace kinfile::test
