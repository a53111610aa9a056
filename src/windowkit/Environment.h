// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ModuleServices.h"

#include <QString>

#include <functional>

class QSettings;

namespace kinfile {

class HelpService;
class WindowModules;
class MessageService;

// Everything that touches the outside world. The program builds the real one in main(); the
// shell adds help and the modules, which add their own services; tests build theirs around a
// temporary program directory. No window checks for a missing service.
struct Environment
{
    QString programDir;                 // the program's own directory, no trailing separator
    MessageService* messages = nullptr; // every message box
    int busyTimeoutMs = 2000;           // how long the store waits on a lock held elsewhere
    QSettings* settings = nullptr;      // the per-user settings store (the dialer's entries)
    HelpService* help = nullptr;        // the help viewer; the shell supplies it
    // The windows that need more than the contact window (help, reports, dialer, sync); the
    // shell loads them from the program's folder when none is given.
    WindowModules* modules = nullptr;
    // What those modules bring, by type: the dialer's SerialPortFactory, which opens the
    // modem's serial port, and the reports' PrinterService, the default printer and report
    // output. Each module adds its own when none is given.
    ModuleServices moduleServices{};
    // The machine's total physical memory in bytes.
    std::function<quint64()> physicalMemory = nullptr;
    QString bookDir{};   // the book's folder when it is not the program's own (store/BookFolder.h)
    QString outputDir{}; // where files the user saves are proposed when not the program's own

    QString bookFolder() const { return bookDir.isEmpty() ? programDir : bookDir; }
    QString outputFolder() const { return outputDir.isEmpty() ? programDir : outputDir; }
};

} // namespace kinfile
