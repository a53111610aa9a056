#include "TestEnvironment.h"

namespace kinfile::test {

namespace {

QString noPrinterText()
{
    return QStringLiteral("There is no default printer.");
}

} // namespace

Result<void> AbsentPrinter::endDoc()
{
    clearPending();
    return failure(noPrinterText());
}

Result<std::unique_ptr<PrintJob>> AbsentPrinter::openDefaultPrinter(const QString& jobName)
{
    (void)jobName;
    return failure(noPrinterText());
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
