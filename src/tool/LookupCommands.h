// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace kinfile {

// kinfile-tool's commands for the terminal and the mail client: find, show, query,
// add-address and birthdays.
bool isLookupCommand(const QString& command);

// True for a command line that runs one of them (after a --book FILE, if any): they need no
// QCoreApplication.
bool runsWithoutApplication(const QStringList& arguments);

// Where a lookup command reads and writes.
struct LookupIo
{
    std::FILE* in = stdin;
    std::FILE* out = stdout;
    std::FILE* err = stderr;
};

// Runs one of them with the options after its name on the book at `bookPath` (`defaultBook`
// when no --book was given). Returns the exit status: 0 done, 1 nothing found (for add-address:
// the address is in the book already), 2 not done.
int runLookupCommand(const QString& command, const QStringList& options, const QString& bookPath,
                     bool defaultBook, const LookupIo& io);

// export --format ics: the birthdays as yearly events, to standard output or `output`.
int runBirthdayExport(const QString& bookPath, const QString& output, const LookupIo& io);

} // namespace kinfile
