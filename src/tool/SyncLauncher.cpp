// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool's sync, in the program kinfile-tool-sync beside it. A mail client starts
// kinfile-tool for every completion, and loading Qt Network and what it needs (Kerberos, the
// proxy library, compression) would be a fifth of each such start; only sync needs them, so
// only kinfile-tool-sync loads them, and kinfile-tool becomes it for a sync.

#include "SyncCommand.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace kinfile {

int runSyncCommand(const QStringList& options, const QString& bookPath, std::FILE* err)
{
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QByteArray program =
        QFile::encodeName(QFileInfo(self).path() + QStringLiteral("/kinfile-tool-sync"));
    std::vector<QByteArray> args{program, "--book", QFile::encodeName(bookPath), "sync"};
    for (const QString& o : options)
        args.push_back(o.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    ::execv(program.constData(), argv.data());
    const int error = errno;
    std::fprintf(err, "kinfile-tool: %s\n",
                 QCoreApplication::translate("kinfile::SyncLauncher", "%1 cannot be started (%2)")
                     .arg(QFile::decodeName(program), QString::fromLocal8Bit(std::strerror(error)))
                     .toLocal8Bit()
                     .constData());
    return 2;
}

void requestSyncStop()
{
    // Before the sync starts there is nothing to stop; once it runs, it is the other program.
}

} // namespace kinfile
