// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dialer/SerialPortFactory.h"
#include "reports/PrinterService.h"
#include "windowkit/Environment.h"
#include "windowkit/HelpService.h"
#include "windowkit/WindowModule.h"

#include <QList>
#include <QSettings>

#include <memory>

namespace kinfile::test {

// The help requests made, for tests that run a window without the shell's help viewer.
class RecordingHelp final : public HelpService
{
public:
    struct Request
    {
        QString helpFile;
        int command;
    };
    void showHelp(const QString& helpFile, int command) override
    {
        requests.append({helpFile, command});
    }
    QList<Request> requests;
};

// The modules as this test program links them, in place of the libraries beside the program.
class LinkedModules final : public WindowModules
{
public:
    Result<WindowModule*> module(ModuleId id) override;
};
LinkedModules& linkedModules();

// A machine with no default printer: every job fails as the real one's would, and every
// question where to save a file is cancelled.
class AbsentPrinter final : public PrinterService
{
public:
    Result<void> endDoc() override;
    Result<std::unique_ptr<PrintJob>> openDefaultPrinter(const QString& jobName) override;
    QString askSaveFileName(const QString& proposedPath) override;
};

// The environment of a program in the folder `dir`, every service present and none of them
// the machine's own: the message boxes go to `answers`, the settings to kinfile.ini in the
// program's folder, the serial ports to the devices a test names, the printer is absent, help
// requests are recorded and the memory is a fixed figure. A test replaces any of them by
// assigning to the member, the serial ports and the printer by setting them in
// moduleServices (`moduleServices.set<PrinterService>(&recording)`). It holds the services it
// hands out, so it must outlive every window and Shell given it.
class TestEnvironment final : public Environment
{
public:
    static constexpr quint64 Memory = 512ull << 20;

    TestEnvironment(const QString& dir, MessageService& answers);
    Q_DISABLE_COPY_MOVE(TestEnvironment)

    QSettings ownSettings;
    SerialPortFactory ownSerialPorts;
    AbsentPrinter ownPrinter;
    RecordingHelp ownHelp;
};

} // namespace kinfile::test
