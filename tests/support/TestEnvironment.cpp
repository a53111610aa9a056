// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TestEnvironment.h"

#include "dialer/DialerModule.h"
#include "help/HelpModule.h"
#include "reports/ReportsModule.h"
#include "syncwindow/SyncModule.h"

namespace kinfile::test {

namespace {

// Wires up the environment for a test: the constructor points the base's services at members of
// the same object and at one shared LinkedModules, which returns the modules linked into the
// program by their id. The absent printer fails with the same text whether a job is ended or the
// default printer is opened.
QString noPrinterText()
{
    return QStringLiteral("There is no default printer.");
}

} // namespace

Result<WindowModule*> LinkedModules::module(ModuleId id)
{
    switch (id) {
    case ModuleId::Help:
        return &helpModule();
    case ModuleId::Reports:
        return &reportsModule();
    case ModuleId::Dialer:
        return &dialerModule();
    case ModuleId::Sync:
        return &syncModule();
    }
    // An id that matches no case ends as a failure, not as a null module.
    return failure(QStringLiteral("No such module."));
}

LinkedModules& linkedModules()
{
    static LinkedModules modules;
    return modules;
}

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
    // Only the address is kept, so `answers` must outlive this object.
    messages = &answers;
    settings = &ownSettings;
    moduleServices.set<SerialPortFactory>(&ownSerialPorts);
    // Set as PrinterService, not AbsentPrinter, so that a test's own set<PrinterService> replaces
    // it.
    moduleServices.set<PrinterService>(&ownPrinter);
    help = &ownHelp;
    modules = &linkedModules();
    physicalMemory = [] { return Memory; };
}

} // namespace kinfile::test
