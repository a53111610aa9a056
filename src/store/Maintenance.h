// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kinfile {

// Writes a compacted copy of the database file `source` as `destination`. The copy is made
// under a temporary name in the destination's folder, synced, and renamed into place, so
// that the destination is either absent or complete. Fails when the source is missing or
// unreadable, or the destination exists.
Result<void> CompactDatabase(const QString& source, const QString& destination);

// The backup that Compact keeps of the book `databasePath`: "kinfile.bak" beside it (beside
// the file a link points to, for a book that is a link).
QString backupPathOf(const QString& databasePath);

// When the book is missing but the backup of the last compaction is a sound book, as after
// a compaction cut off by a crash, the backup is renamed back as the book (copied only where
// a rename cannot work, so that a nearly full disk is no obstacle). False when there
// was nothing to restore; a failure when restoring failed.
Result<bool> restoreBookFromBackup(const QString& databasePath, const QString& backupPath);

struct RepairResult
{
    qint64 contacts = 0;    // in the repaired book
    qint64 salvaged = 0;    // of them, read from the file's pages without the engine
    qint64 whole = 0;       // of them, every field read
    qint64 inPart = 0;      // some fields lost; their Comments say which
    qint64 lost = 0;        // contacts known to have been there, of which nothing was read
    int textsKept = 0;      // texts too long for their field, kept whole in Comments
    int columnsKept = 0;    // columns with no field of their own, kept in Comments
    QStringList tablesKept; // other tables, carried over as they were
    QStringList tablesLost; // other tables that could not be read (they are in the kept copy)
    QString damagedCopy; // the file as it was, kept beside the book; empty when repaired in place
};

// Repairs a contact book. A sound file keeps its rows and has its indexes rebuilt in place.
// Any other is rebuilt into a fresh file, which then takes its name, while the file as it was
// stays beside it under a name that says it is damaged. The Person table is read by the engine
// where it can be, by column name, every row and column kept: what has no field of its own,
// and texts too long for their field, go whole into Comments as labelled lines. Only when the
// engine cannot read the table are its pages read by bytes. Other tables come along as they
// were where the engine reads them. Salvaged rows that break the primary key are mended (a
// missing key field becomes a single space, a repeated key is made unique) rather than
// dropped. A file in which no contact at all can be found is left as it was, and the repair
// fails. A symbolic link is followed: the file it points to is repaired, in its
// own folder, and the link stays. `beforeRename` runs once the file as it was has its second
// name and just before the rebuilt one takes the book's name (tests stop a repair there).
Result<RepairResult> RepairDatabase(const QString& file,
                                    const std::function<void()>& beforeRename = {});

// A file that exists, opens as a database with the table of contacts, and whose pages
// and rows check out; else the store's error, what it found in the details.
Result<void> isSoundContactDatabase(const QString& file);

// The file a book's path names: the end of a chain of symbolic links (which need not exist
// yet), or the path itself.
QString resolveBookPath(const QString& path);

// Syncs a file's contents, and its folder's entry, to the disk; IoError naming the file when
// the disk did not take it.
Result<void> syncFile(const QString& path);
Result<void> syncFolderOf(const QString& path);

} // namespace kinfile
