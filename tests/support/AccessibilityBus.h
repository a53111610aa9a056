// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kinfile::test {

// A session bus of the test's own, on which the desktop's accessibility bus (at-spi2-core's
// launcher and registry) starts when Qt's bridge first asks for it. Made before the
// QApplication, whose bridge it turns on; everything started is stopped again when it goes.
class AccessibilityBus final
{
public:
    AccessibilityBus();
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

    bool isRunning() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    QTemporaryDir m_runtime;
    QProcess m_bus;
    QString m_error;
};

// This program as a screen reader reads it: tests/ui/atspi_tree.py on the accessibility bus,
// asked one command at a time while the program's event loop answers its calls.
class ScreenReader final
{
public:
    ScreenReader();
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // The answer to "tree", "listen" or "events"; an object with "error" when there is none.
    QJsonObject ask(const QByteArray& command, int timeoutMs = 60000);

private:
    QProcess m_reader;
};

} // namespace kinfile::test
