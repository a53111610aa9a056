// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DesktopSession.h"

#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace kinfile::test {

// Starts an X server, learns its display number, points this process at it and then starts a
// window manager there. The order matters: the window manager inherits DISPLAY from this process,
// and a QApplication reads the environment when it is made. If any step fails, start() leaves its
// reason in m_error and the constructor kills whatever was running.
DesktopSession::DesktopSession()
{
    if (!start()) {
        m_windowManager.kill();
        m_windowManager.waitForFinished(5000);
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}

DesktopSession::~DesktopSession()
{
    // The window manager goes first, as it is a client of the server and would otherwise lose its
    // connection.
    for (QProcess* p : {&m_windowManager, &m_server}) {
        if (p->state() == QProcess::NotRunning)
            continue;
        p->terminate();
        if (!p->waitForFinished(5000)) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

namespace {

// The server and the window manager end with the test, also when it crashes.
void endWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

bool DesktopSession::start()
{
    // Must be set before start(), since the modifier runs in the child between fork and exec; the
    // death signal set there survives the exec.
    m_server.setChildProcessModifier(endWithParent);
    m_windowManager.setChildProcessModifier(endWithParent);
    // The server names its display on its standard output.
    m_server.start(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24")});
    if (!m_server.waitForStarted(10000)) {
        m_error = QStringLiteral("Xvfb did not start");
        return false;
    }
    // One limit of 60 seconds for both waits: the time the server takes to name its display is
    // taken from the window manager's.
    const QDeadlineTimer deadline(60000);
    while (!m_server.canReadLine() && !deadline.hasExpired()) {
        if (m_server.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("Xvfb ended: ") +
                      QString::fromLocal8Bit(m_server.readAllStandardError());
            return false;
        }
        m_server.waitForReadyRead(100);
    }
    // The server writes the bare number and a newline, so "99" becomes ":99". Without a line only
    // the colon is left, which the size check catches.
    m_display = QStringLiteral(":") + QString::fromLatin1(m_server.readLine().trimmed());
    if (m_display.size() < 2) {
        m_error = QStringLiteral("Xvfb named no display");
        return false;
    }
    qputenv("DISPLAY", m_display.toLatin1());
    qputenv("QT_QPA_PLATFORM", "xcb");

    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {});
    if (!m_windowManager.waitForStarted(10000)) {
        m_error = QStringLiteral("openbox did not start");
        return false;
    }
    // A started process does not manage windows yet; frames and placement can be relied on only
    // once it has announced itself.
    while (!windowManagerRunning()) {
        if (deadline.hasExpired() || m_windowManager.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("openbox did not take the screen");
            return false;
        }
        QThread::msleep(100);
    }
    return true;
}

// A window manager that follows the desktop's conventions names itself on the root window.
bool DesktopSession::windowManagerRunning() const
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    if (!xprop.waitForFinished(10000))
        return false;
    // xprop prints "window id" only when the property is set; otherwise it reports that there is
    // no such property.
    return xprop.readAllStandardOutput().contains("window id");
}

} // namespace kinfile::test
