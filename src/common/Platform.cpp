// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/sysinfo.h>
#endif

namespace kinfile {

// Finds the program's folder, the user's documents folder and the size of the memory, through Qt
// or, for the memory, a Windows or Linux system call chosen at compile time.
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
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status;
    // Windows requires the structure's size to be filled in before the call.
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys;
#else
    struct sysinfo info
    {
    };
    if (sysinfo(&info) != 0)
        return 0;
    // totalram counts units of mem_unit bytes; the cast makes the product 64 bits wide.
    return static_cast<quint64>(info.totalram) * info.mem_unit;
#endif
}

} // namespace kinfile
