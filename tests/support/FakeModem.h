// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <termios.h>

class QSocketNotifier;

namespace kinfile::test {

// A Hayes modem on the far end of a pseudo-terminal. The program opens devicePath() as its
// serial port; the modem records every byte that arrives and answers each command that
// begins with "AT" and ends in a carriage return, as told.
class FakeModem final : public QObject
{
    Q_OBJECT
public:
    FakeModem();
    ~FakeModem() override;

    bool isValid() const { return m_master >= 0; }
    QString devicePath() const { return m_path; }

    void setEcho(bool echo) { m_echo = echo; }
    // What follows each command (after the echo); nothing at all makes the modem silent.
    void setAnswer(const QByteArray& answer) { m_answer = answer; }
    void setAnswerDelay(int ms) { m_delayMs = ms; }

    // Reads what is waiting on the line now, without the event loop.
    void readPending();
    QByteArray received() const { return m_received; }

    // The line as the port had set it when the last command arrived.
    int lastCommandSpeed() const { return m_lastSpeed; }
    termios lastCommandLine() const { return m_lastLine; }

signals:
    void command(const QByteArray& line);

private:
    void handle(const QByteArray& bytes);
    void send(const QByteArray& bytes);

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    bool m_echo = true;
    QByteArray m_answer = QByteArrayLiteral("\r\nOK\r\n");
    int m_delayMs = 0;
    QByteArray m_received;
    QByteArray m_pending;
    int m_lastSpeed = 0;
    termios m_lastLine{};
};

} // namespace kinfile::test
