// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>

namespace kinfile {

// kinfile-tool sync: the options after "sync", the book, and where messages go. Returns
// the exit status: 0 in step, 1 in step with contacts named for a look, 2 not done (the
// next sync completes it).
int runSyncCommand(const QStringList& options, const QString& bookPath, std::FILE* err);

// From a signal handler: the sync stops at its next request.
void requestSyncStop();

} // namespace kinfile
