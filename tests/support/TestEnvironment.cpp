#include "TestEnvironment.h"

namespace kinfile::test {

namespace {

QString noPrinterText()
{
    return QStringLiteral("There is no default printer.");
}

} // namespace

bool AbsentPrinter::endDoc(QString& error)
{
    clearPending();
    error = noPrinterText();
    return false;
}

std::unique_ptr<PrintJob> AbsentPrinter::openDefaultPrinter(const QString& jobName,
                                                            QString& error)
{
    (void)jobName;
    error = noPrinterText();
    return nullptr;
}

QString AbsentPrinter::askSaveFileName(const QString& proposedPath)
{
    (void)proposedPath;
    return {};
}

TestEnvironment::TestEnvironment(const QString& dir, MessageService& answers)
    : ownSettings(dir + QStringLiteral("/kinfile.ini"), QSettings::IniFormat)
{
    programDir = dir;
    messages = &answers;
    settings = &ownSettings;
    serialPorts = &ownSerialPorts;
    printers = &ownPrinter;
    help = &ownHelp;
    physicalMemory = [] { return Memory; };
}

} // namespace kinfile::test
