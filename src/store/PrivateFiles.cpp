// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kinfile {

bool createPrivateFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void copyModeAndOwner(const QString& from, const QString& to)
{
    struct stat source;
    if (::stat(QFile::encodeName(from).constData(), &source) != 0)
        return;
    const QByteArray target = QFile::encodeName(to);
    // The owner first: a change of owner may clear the set-id bits that the mode then gives.
    if (::chown(target.constData(), source.st_uid, source.st_gid) != 0)
        (void)!::chown(target.constData(), uid_t(-1), source.st_gid);
    ::chmod(target.constData(), source.st_mode & 07777);
}

bool openPrivateForWriting(QSaveFile& file)
{
    const bool existed = QFileInfo::exists(file.fileName());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!existed)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

void prepareSettingsFile(const QString& fileName)
{
    if (fileName.isEmpty() || QFileInfo::exists(fileName))
        return;
    // Each missing folder on the way is made the owner's alone, those that are there stay.
    const QString folder = QFileInfo(fileName).absolutePath();
    QStringList missing;
    for (QString f = folder; !f.isEmpty() && !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath()) {
        missing.prepend(f);
        if (QFileInfo(f).absolutePath() == f)
            break;
    }
    for (const QString& f : missing) {
        if (::mkdir(QFile::encodeName(f).constData(), S_IRWXU) != 0)
            return;
    }
    createPrivateFile(fileName);
}

} // namespace kinfile
