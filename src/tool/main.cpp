// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool: imports contacts into a Kinfile book and exports them, without a display.

#include "LookupCommands.h"
#include "ToolMain.h"
#include "base/Translations.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <csignal>

int main(int argc, char* argv[])
{
    // A mail client starts a lookup for every completion. It needs no event loop, and the
    // application object is a good part of its start.
    QStringList lookup;
    for (int i = 1; i < argc; ++i)
        lookup.append(QString::fromLocal8Bit(argv[i]));
    if (kinfile::runsWithoutApplication(lookup)) {
        const QString tool = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return kinfile::runTool(lookup, QFileInfo(tool).path(), stdout, stderr);
    }

    QCoreApplication app(argc, argv);
    kinfile::installTranslations(
        kinfile::translationsFolder(QCoreApplication::applicationDirPath()));
    // Ctrl+C and kill stop at the next card, so that the import's transaction is rolled back.
    std::signal(SIGINT, [](int) { kinfile::requestToolStop(); });
    std::signal(SIGTERM, [](int) { kinfile::requestToolStop(); });
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return kinfile::runTool(arguments, QCoreApplication::applicationDirPath(), stdout, stderr);
}
