// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>

namespace kinfile {

struct AppState;
struct Environment;
class DataControl;
struct RepairResult;
struct Failure;

// Compact and Repair of the contact book, on the data control's open database. Whatever
// step fails, the data stays whole in the database file or its backup, the user is told
// which step failed and why, and the record store is opened again on the file that holds
// the data.
class DatabaseMaintenance final
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::DatabaseMaintenance)
public:
    DatabaseMaintenance(DataControl& data, const Environment& env, const AppState& state);

    // Called before each numbered step; tests use it to stop a command part way.
    std::function<void(const char* command, int step)> beforeStep;

    bool compact();
    bool repair();

    QString backupPath() const;

private:
    void step(const char* command, int number);
    void fail(const QString& what, const Failure& failure);
    // Tells that a book opened for reading only is not changed; true when it is such a book.
    bool refuseReadOnly(const QString& what);
    void reopen(const QString& path);

    DataControl& m_data;
    const Environment& m_env;
    const AppState& m_state;
};

// What the user is told after a repair that rebuilt the book.
QString repairReport(const RepairResult& result);

} // namespace kinfile
