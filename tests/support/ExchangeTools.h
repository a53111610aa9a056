// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactFields.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <initializer_list>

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

// A contact from its fields in the table's order; a nullptr is Null, missing ones too.
inline ContactFields contact(std::initializer_list<const char*> values)
{
    ContactFields c;
    std::size_t i = 0;
    for (const char* v : values) {
        if (v)
            c.values[i] = QString::fromUtf8(v);
        ++i;
    }
    return c;
}

// Every row of Person through the store, in key order, each field Null or its text.
QList<ContactFields> contactsInBook(const QString& path);
// Adds the contacts through the store, in one transaction.
void addContacts(const QString& path, const QList<ContactFields>& contacts);

} // namespace kinfile::test
