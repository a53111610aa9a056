// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile::test {

// Files and folders that the database engine of this process may not write, as the file
// system refuses them to a user without write permission: a file opens for reading only,
// and a folder takes no new file (no journal). Root writes wherever it likes, so tests
// that need such files make them here and run the same for root and for a user. While an
// object lives, the engine's file layer is one that knows these paths; connections opened
// meanwhile must be closed before it goes.
class UnwritableFiles final
{
public:
    UnwritableFiles();
    ~UnwritableFiles();
    UnwritableFiles(const UnwritableFiles&) = delete;
    UnwritableFiles& operator=(const UnwritableFiles&) = delete;

    void addFile(const QString& path);
    void addFolder(const QString& path);
};

} // namespace kinfile::test
