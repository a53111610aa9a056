// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// kinfile-tool: imports contacts into a Kinfile book and exports them, without a display.

#include "ToolMain.h"

#include <QCoreApplication>

#include <csignal>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Ctrl+C and kill stop at the next card, so that the import's transaction is rolled back.
    std::signal(SIGINT, [](int) { kinfile::requestToolStop(); });
    std::signal(SIGTERM, [](int) { kinfile::requestToolStop(); });
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    return kinfile::runTool(arguments, QCoreApplication::applicationDirPath(), stdout, stderr);
}
