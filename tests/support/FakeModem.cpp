// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FakeModem.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace kinfile::test {

namespace {

// Plays a modem on a pseudo-terminal. The constructor opens the pair and watches the master end,
// readPending drains it, handle cuts the bytes into lines ending in a carriage return, and send
// writes the echo and the answer back. The slave end stays open as long as the object lives, so
// handle can read there the speed and line settings in force. A termios speed code is turned into
// a plain number, or -1 when the table lacks it.
int bitsPerSecond(speed_t code)
{
    struct Pair
    {
        speed_t code;
        int bps;
    };
    static constexpr Pair table[] = {
        {B110, 110},   {B300, 300},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},
        {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    for (const Pair& p : table) {
        if (p.code == code)
            return p.bps;
    }
    return -1;
}

} // namespace

FakeModem::FakeModem()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        // Both at -1 make isValid() false and leave the destructor nothing to close.
        m_master = m_slave = -1;
        return;
    }
    m_path = QString::fromLocal8Bit(name);
    // Raw from the start: the port puts back the line it found when it closes, and a
    // cooked line would echo the modem's late answers back to it.
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);

    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { readPending(); });
}

FakeModem::~FakeModem()
{
    // The notifier goes first, while the descriptor it watches is still open.
    delete m_notifier;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void FakeModem::readPending()
{
    char buffer[512];
    // The master does not block, so read returns an error once the line is empty and the loop
    // ends.
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        handle(QByteArray(buffer, n));
    }
}

void FakeModem::handle(const QByteArray& bytes)
{
    m_received += bytes;
    m_pending += bytes;
    qsizetype end;
    // An incomplete command waits in m_pending: "AT" and then "Z\r" give the one line "ATZ".
    while ((end = m_pending.indexOf('\r')) >= 0) {
        const QByteArray line = m_pending.left(end);
        m_pending.remove(0, end + 1);
        if (!line.trimmed().toUpper().startsWith("AT"))
            continue;

        // Taken before the echo and the answer go out, since the program may change the line once
        // it has them.
        termios now{};
        ::tcgetattr(m_slave, &now);
        m_lastLine = now;
        m_lastSpeed = bitsPerSecond(::cfgetospeed(&now));

        if (m_echo)
            send(line + '\r');
        if (!m_answer.isEmpty()) {
            // The timer holds its own copy of the answer, so a later setAnswer leaves one already
            // due unchanged.
            if (m_delayMs > 0)
                QTimer::singleShot(m_delayMs, this, [this, a = m_answer] { send(a); });
            else
                send(m_answer);
        }
        emit command(line);
    }
}

void FakeModem::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace kinfile::test
