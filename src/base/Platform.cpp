// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/sysinfo.h>

namespace kinfile {

// Finds the program's folder, the user's documents folder and the size of the memory by asking Qt
// or the Linux kernel on each call; nothing is cached.
QString programDirectory()
{
    return QCoreApplication::applicationDirPath();
}

QString documentsDirectory()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

quint64 totalPhysicalMemory()
{
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes; the cast makes the product 64 bits wide.
    return static_cast<quint64>(info.totalram) * info.mem_unit;
}

} // namespace kinfile
