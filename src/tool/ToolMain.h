// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

#include <cstdio>

namespace kinfile {

// kinfile-tool's whole run, apart from main(): the arguments after the program name, the
// folder the tool is in, and where its messages and its exported data go. Returns the exit
// status: 0 all done, 1 done with cards or rows left out, 2 nothing done.
int runTool(const QStringList& arguments, const QString& toolDirectory, std::FILE* out,
            std::FILE* err);

// Set from a signal handler: the run stops at the next card and leaves the book as it was.
void requestToolStop();

} // namespace kinfile
