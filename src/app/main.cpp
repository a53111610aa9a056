// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "base/Platform.h"
#include "base/Translations.h"
#include "shell/Shell.h"
#include "store/BookFolder.h"
#include "store/PrivateFiles.h"
#include "ui/Fonts.h"
#include "ui/MessageService.h"
#include "ui/ProgramIcon.h"
#include "ui/ProgramStyle.h"
#include "windowkit/Environment.h"

#include <QApplication>
#include <QSettings>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Made once the application is connected to the display: read at the same time as
    // that connection is made, the configuration held up the connection by more than it saved.
    const kinfile::FontConfigReading fontConfig;
    QApplication::setStyle(new kinfile::ProgramStyle);
    QApplication::setApplicationName(QStringLiteral("Kinfile"));
    QApplication::setOrganizationName(QStringLiteral("Kinfile"));
    QApplication::setWindowIcon(kinfile::programIcon());

    kinfile::DialogMessageService messages;
    kinfile::Environment env;
    env.programDir = kinfile::programDirectory();
    kinfile::installTranslations(kinfile::translationsFolder(env.programDir));
    env.messages = &messages;
    env.physicalMemory = kinfile::totalPhysicalMemory;
    QSettings settings(QStringLiteral("Kinfile"), QStringLiteral("Kinfile"));
    kinfile::prepareSettingsFile(settings.fileName());
    env.settings = &settings;

    // The book stays beside the program when this user can write there; otherwise it lives in
    // the user's data folder, and reports are proposed in the documents folder.
    const kinfile::BookFolder book = kinfile::locateBookFolder(env.programDir, settings);
    if (!book.besideProgram) {
        env.bookDir = book.path;
        env.outputDir = kinfile::documentsDirectory();
    }

    // The serial ports and the printer come with the dialer's and the reports' modules, which
    // the shell loads beside the program when they are first used.
    kinfile::Shell shell(env);
    if (!shell.Main())
        return 1;
    return QApplication::exec();
}
