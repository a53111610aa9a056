// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QSaveFile;

namespace kinfile {

// A contact book, its backups, its exports and the settings hold a person's contacts; other
// users of the machine have no business reading them, whatever the umask says.

// Makes `path` as an empty file that only its owner may read and write. False, with errno
// set, when it cannot be made (it exists already, or the folder cannot be written).
bool createPrivateFile(const QString& path);

// Gives `to` the permissions and the owner of `from`, so that a file rebuilt in the place of
// another is open to the same people. An owner this user may not give stays as it is.
void copyModeAndOwner(const QString& from, const QString& to);

// Opens a save file for writing; a file it makes anew is the owner's alone, one it replaces
// keeps its permissions.
bool openPrivateForWriting(QSaveFile& file);

// Makes the settings file, and any folder it lacks, the owner's alone before the settings are
// first written: the settings keep their file's permissions from then on.
void prepareSettingsFile(const QString& fileName);

} // namespace kinfile
