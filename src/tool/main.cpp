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
    // application object is a good part of its start. Translations need that object, so a
    // lookup in another language than English makes it after all: its first line, its
    // messages and show's captions are read by people. What a mail client parses, the lines
    // of contacts, is the same in every language.
    QStringList lookup;
    for (int i = 1; i < argc; ++i)
        lookup.append(QString::fromLocal8Bit(argv[i]));
    if (kinfile::runsWithoutApplication(lookup)) {
        const QString tool =
            QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).path();
        if (!kinfile::hasUserTranslation(kinfile::translationsFolder(tool)))
            return kinfile::runTool(lookup, tool, stdout, stderr);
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
