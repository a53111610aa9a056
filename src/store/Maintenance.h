#pragma once

#include <QString>

#include <functional>

namespace kinfile {

// Writes a compacted copy of the database file `source` as `destination`. The copy is made
// under a temporary name in the destination's folder, synced, and renamed into place, so
// that the destination is either absent or complete. Fails (StoreError) when the source is
// missing or unreadable, or the destination exists.
void CompactDatabase(const QString& source, const QString& destination);

// The backup that Compact keeps of the book `databasePath`: "kinfile.bak" beside it.
QString backupPathOf(const QString& databasePath);

// When the book is missing but the backup of the last compaction is a sound book, as after
// a compaction cut off by a crash, the backup is copied back as the book. False when there
// was nothing to restore; throws StoreError when restoring failed.
bool restoreBookFromBackup(const QString& databasePath, const QString& backupPath);

// Repairs a contact book in place. A sound file keeps its rows and has its indexes
// rebuilt; a damaged one is rebuilt from every row that can still be read into a fresh
// file, which then replaces it. Salvaged rows that break the primary key are mended
// (a missing key field becomes a single space, a repeated key is made unique) rather
// than dropped. Returns the number of rows in the repaired file.
qint64 RepairDatabase(const QString& file);

// A file that exists, opens as a database with the table of contacts, and whose pages
// and rows check out.
bool isSoundContactDatabase(const QString& file, QString* why = nullptr);

// Syncs a file's contents, and its folder's entry, to the disk.
bool syncFile(const QString& path);
bool syncFolderOf(const QString& path);

} // namespace kinfile
