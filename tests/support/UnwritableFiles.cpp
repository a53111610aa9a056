// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UnwritableFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <sqlite3.h>

namespace kinfile::test {

namespace {

// Puts a file layer of its own in front of SQLite's default one: a copy whose open, access and
// delete functions check the listed paths first and pass the rest on. The constructor makes the
// copy the default and the destructor restores the former one. The callbacks share one static
// Layer, so only one UnwritableFiles may live at a time.
struct Layer
{
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    QStringList files;
    QStringList folders;
};

Layer& layer()
{
    static Layer l;
    return l;
}

QString cleaned(const char* path)
{
    // Listed paths and the engine's own both pass through here, so they compare equal:
    // /tmp/a/../b.db becomes /tmp/b.db. Symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(QString::fromUtf8(path)).absoluteFilePath());
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    Layer& l = layer();
    // SQLite passes a null name for a temporary file; that and a read-only open go straight on.
    if (name && (flags & SQLITE_OPEN_READWRITE)) {
        const QString path = cleaned(name);
        const bool exists = QFileInfo::exists(path);
        if (!exists && l.folders.contains(QFileInfo(path).absolutePath()))
            return SQLITE_CANTOPEN;
        // What the engine's own layer does when the system refuses to open a file for
        // writing: it opens it for reading.
        if (exists && l.files.contains(path))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    return l.real->xOpen(l.real, name, file, flags, outFlags);
}

int accessFile(sqlite3_vfs*, const char* name, int flags, int* result)
{
    Layer& l = layer();
    if (flags == SQLITE_ACCESS_READWRITE) {
        const QString path = cleaned(name);
        if (l.files.contains(path) || l.folders.contains(path)) {
            *result = 0;
            // The refusal is the 0 in *result; the check itself succeeded.
            return SQLITE_OK;
        }
    }
    return l.real->xAccess(l.real, name, flags, result);
}

int removeFile(sqlite3_vfs*, const char* name, int syncDir)
{
    Layer& l = layer();
    const QString path = cleaned(name);
    // Deleting is governed by the folder, not by the file's own entry in the list.
    if (l.folders.contains(QFileInfo(path).absolutePath()))
        return SQLITE_IOERR_DELETE;
    return l.real->xDelete(l.real, name, syncDir);
}

} // namespace

UnwritableFiles::UnwritableFiles()
{
    Layer& l = layer();
    l.real = sqlite3_vfs_find(nullptr);
    // The copy keeps the real layer's szOsFile, so SQLite sets aside enough room for the file
    // object that the real xOpen fills in.
    l.vfs = *l.real;
    l.vfs.zName = "kinfile-unwritable";
    l.vfs.pNext = nullptr;
    l.vfs.xOpen = openFile;
    l.vfs.xAccess = accessFile;
    l.vfs.xDelete = removeFile;
    // The Layer outlives each object, so paths of an earlier one are dropped here.
    l.files.clear();
    l.folders.clear();
    sqlite3_vfs_register(&l.vfs, 1);
}

UnwritableFiles::~UnwritableFiles()
{
    Layer& l = layer();
    sqlite3_vfs_unregister(&l.vfs);
    sqlite3_vfs_register(l.real, 1);
    l.files.clear();
    l.folders.clear();
}

void UnwritableFiles::addFile(const QString& path)
{
    layer().files.append(cleaned(path.toUtf8().constData()));
}

void UnwritableFiles::addFolder(const QString& path)
{
    layer().folders.append(cleaned(path.toUtf8().constData()));
}

} // namespace kinfile::test
