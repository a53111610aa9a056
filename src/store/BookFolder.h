// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <system_error>

class QSettings;

namespace kinfile {

// The settings entry that names the book's folder, when the user wants it somewhere of their
// own choosing. The program never writes it.
inline constexpr char BookPathKey[] = "Book/Path";

// What decides where the contact book lives.
struct BookFolderFacts
{
    QString programDir;              // the program's own folder
    bool programDirWritable = false; // whether this user can write it
    QString configuredPath;          // the settings entry Book/Path; empty when not set
    QString dataHome;                // $XDG_DATA_HOME as it is set; empty when unset
    QString home;                    // the user's home folder
    bool bookBesideProgram = false;  // kinfile.mdb is in the program's folder already
};

struct BookFolder
{
    QString path;               // the folder of kinfile.mdb and kinfile.bak, no trailing separator
    bool besideProgram = false; // it is the program's own folder
};

// The folder named by the settings entry (a leading ~ or a relative path counts from the
// home folder); else the program's own folder when a book is there (opened for reading when
// this user cannot write it) or when it can be written, as in a build tree or an install in
// the home folder; else Kinfile/ in the user's data folder, $XDG_DATA_HOME or ~/.local/share.
// A relative $XDG_DATA_HOME is ignored, as the XDG base directories ask.
BookFolder chooseBookFolder(const BookFolderFacts& facts);

// The facts of this run: the program's folder, the environment and the settings entry.
BookFolderFacts currentBookFolderFacts(const QString& programDir, const QSettings& settings);

// Where this user's book lives, for the program and for kinfile-tool alike.
BookFolder locateBookFolder(const QString& programDir, const QSettings& settings);

// Makes one folder, readable by the user alone; the error is the system's.
using FolderMaker = std::function<std::error_code(const std::filesystem::path& folder)>;
std::error_code makePrivateFolder(const std::filesystem::path& folder);

// Makes the folder and any parents it lacks, each through `make`. Fails with a message that
// names the folder and says why.
Result<void> makeBookFolder(const QString& path, const FolderMaker& make = makePrivateFolder);

} // namespace kinfile
