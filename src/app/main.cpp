#include "dialer/SerialPortFactory.h"
#include "reports/PrinterService.h"
#include "common/Environment.h"
#include "common/Platform.h"
#include "shell/Shell.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QIcon>
#include <QSettings>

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
    env.physicalMemory = kinfile::totalPhysicalMemory;

    // Dialer: the settings store and the serial ports.
    QSettings settings(QStringLiteral("Kinfile"), QStringLiteral("Kinfile"));
    kinfile::SerialPortFactory serialPorts;
    env.settings = &settings;
    env.serialPorts = &serialPorts;

    // Reports: the default printer.
    kinfile::PrinterService printers;
    env.printers = &printers;

    kinfile::Shell shell(env);
    if (!shell.Main())
        return 1;
    return QApplication::exec();
}
