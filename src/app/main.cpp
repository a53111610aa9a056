#include "shell/Environment.h"
#include "shell/Platform.h"
#include "shell/Shell.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kinfile"));
    QApplication::setOrganizationName(QStringLiteral("Kinfile"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kinfile/kinfile.png")));

    kinfile::DialogMessageService messages;
    kinfile::Environment env;
    env.programDir = kinfile::programDirectory();
    env.messages = &messages;

    // Dialer: the settings store and the serial ports.

    // Reports: the default printer.

    kinfile::Shell shell(env);
    if (!shell.Main())
        return 1;
    return QApplication::exec();
}
