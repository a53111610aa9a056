// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AccessibilityBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

#include <csignal>
#include <sys/prctl.h>

namespace kinfile::test {

namespace {

// Passed to both child processes, which call it between fork and exec; the setting survives the
// exec. A test that crashes runs no destructors, and the kernel then kills the child in their
// place.
void endWithParent()
{
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

AccessibilityBus::AccessibilityBus()
{
    // Each failure in here fills m_error and returns, and isRunning() looks at nothing else.
    if (!m_runtime.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    // The accessibility bus keeps its socket in the runtime folder: one of the test's own.
    QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Has to come before the start: the daemon takes its environment from this process at that
    // moment, and passes it on to the services it launches.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    m_bus.setChildProcessModifier(endWithParent);
    m_bus.setProcessChannelMode(QProcess::SeparateChannels);
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted(10000)) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return;
    }
    // Waits in short slices and needs no event loop, as the QApplication is not there yet. A
    // daemon that exits ends the wait before the 30 seconds are up.
    const QDeadlineTimer deadline(30000);
    while (!m_bus.canReadLine() && !deadline.hasExpired() && m_bus.state() == QProcess::Running)
        m_bus.waitForReadyRead(100);
    const QByteArray address = m_bus.readLine().trimmed();
    if (address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon named no address: ") +
                  QString::fromLocal8Bit(m_bus.readAllStandardError());
        return;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qunsetenv("NO_AT_BRIDGE");
}

AccessibilityBus::~AccessibilityBus()
{
    // Also true when the daemon never started.
    if (m_bus.state() == QProcess::NotRunning)
        return;
    m_bus.terminate();
    if (!m_bus.waitForFinished(5000)) {
        m_bus.kill();
        // A killed process must still be waited for. Only after this body are the members
        // destroyed, so the daemon has ended before its runtime folder is removed.
        m_bus.waitForFinished(5000);
    }
}

ScreenReader::ScreenReader()
{
    m_reader.setChildProcessModifier(endWithParent);
    m_reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_reader.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral(KINFILE_TEST_SOURCE_DIR "/ui/atspi_tree.py"),
                    QString::number(QCoreApplication::applicationPid())});
    // The result is not kept: a reader that failed to start is reported by the first ask().
    m_reader.waitForStarted(10000);
}

ScreenReader::~ScreenReader()
{
    m_reader.closeWriteChannel();
    if (!m_reader.waitForFinished(5000)) {
        m_reader.kill();
        m_reader.waitForFinished(5000);
    }
}

// Commands and answers are matched by order alone, one line each, so calls must not overlap.
QJsonObject ScreenReader::ask(const QByteArray& command, int timeoutMs)
{
    if (m_reader.state() != QProcess::Running)
        return {{QStringLiteral("error"), QStringLiteral("the reader is not running")}};
    m_reader.write(command + '\n');
    // The program's own event loop goes on meanwhile: the reader's calls come to it, and
    // each is answered as soon as it arrives.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Output may arrive in pieces; only a whole line ends the wait.
    QObject::connect(&m_reader, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (m_reader.canReadLine())
            loop.quit();
    });
    // A reader that exits ends the wait at once instead of using up the time limit.
    QObject::connect(&m_reader, &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(timeoutMs);
    // A line already buffered would give no further signal, and the loop would run until the
    // limit.
    if (!m_reader.canReadLine())
        loop.exec();
    if (!m_reader.canReadLine())
        return {{QStringLiteral("error"),
                 QStringLiteral("no answer to ") + QString::fromLatin1(command)}};
    // Reads at most 16 MiB; a longer line is cut there and fails to parse.
    const QByteArray line = m_reader.readLine(16 << 20);
    const QJsonDocument answer = QJsonDocument::fromJson(line);
    if (!answer.isObject())
        return {{QStringLiteral("error"), QStringLiteral("an answer that is not JSON")}};
    return answer.object();
}

} // namespace kinfile::test
