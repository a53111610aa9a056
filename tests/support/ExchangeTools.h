// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "exchange/ContactFields.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kinfile::test {

// Runs kinfile-tool of the build with the arguments, optionally feeding it `input`.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};
ToolRun runKinfileTool(const QStringList& arguments, const QByteArray& input = {});
QString kinfileToolPath();

// Python of the system, which has python3-vobject.
QString systemPython();

// Every row of Person through the store, in key order, each field Null or its text.
QList<ContactFields> contactsInBook(const QString& path);
// Adds the contacts through the store, in one transaction.
void addContacts(const QString& path, const QList<ContactFields>& contacts);

} // namespace kinfile::test
