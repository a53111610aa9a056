// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProcess>
#include <QString>

#include <memory>

namespace kinfile::test {

// A private X server with a window manager (Xvfb and openbox), for the tests where the
// window manager matters: frames, placement and icons. Made before the QApplication, which
// then talks to it; everything started is stopped again when it goes.
class DesktopSession final
{
public:
    DesktopSession();
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // False, with the reason, when the server or the window manager did not start.
    bool isRunning() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }

private:
    bool start();
    bool windowManagerRunning() const;

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
    QString m_error;
};

} // namespace kinfile::test
