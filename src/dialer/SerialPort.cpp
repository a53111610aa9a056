// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialPort.h"

#include "LineSettings.h"

#include <QSerialPort>

namespace kinfile {

namespace {

// The reasons here and below complete the dialer's "Com1 (/dev/ttyS0) could not be used: ...".
QString openFailure(const QSerialPort& port)
{
    const QString detail = port.errorString();
    switch (port.error()) {
    case QSerialPort::DeviceNotFoundError:
        return SerialPort::tr("there is no such port");
    case QSerialPort::PermissionError:
        return SerialPort::tr(
                   "the port is in use by another program, or you are not allowed to use it (%1)")
            .arg(detail);
    case QSerialPort::OpenError:
        return SerialPort::tr("the port is already open");
    default:
        return SerialPort::tr("the port did not open (%1)").arg(detail);
    }
}

} // namespace

// The QSerialPort is a child of this object and is deleted with it, so the destructor needs no
// code of its own.
SerialPort::SerialPort(std::function<QString(int)> deviceOf, QObject* parent)
    : QObject(parent), m_deviceOf(std::move(deviceOf)), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPort::received);
}

SerialPort::~SerialPort() = default;

void SerialPort::setCommPort(int port)
{
    m_commPort = port;
}

QString SerialPort::deviceName() const
{
    // Looked up on each call, so a new port number counts at the next opening. m_deviceOf must
    // hold a function, as calling an empty std::function throws.
    return m_deviceOf(m_commPort);
}

void SerialPort::setSettings(const QString& settings)
{
    m_settings = settings;
}

Result<void> SerialPort::setPortOpen(bool open)
{
    if (!open) {
        close();
        return {};
    }
    // Opening twice is a failure, and like every other it goes through fail, which closes the port
    // that was open.
    if (m_port->isOpen())
        return fail(tr("the port is already open"));

    // Parsed before the device is touched, so invalid text never opens a port.
    const std::optional<LineSettings> line = parseLineSettings(m_settings);
    if (!line)
        return fail(tr("the line settings \"%1\" are not valid").arg(m_settings));

    m_port->setPortName(deviceName());
    if (!m_port->open(QIODevice::ReadWrite))
        return fail(openFailure(*m_port));

    // Applied on the open port, so that a setting the device refuses is told as such.
    const bool applied = m_port->setBaudRate(line->speed) && m_port->setParity(line->parity) &&
                         m_port->setDataBits(line->dataBits) &&
                         m_port->setStopBits(line->stopBits) &&
                         m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        // The error text is taken first because closing a QIODevice resets it.
        const QString detail = m_port->errorString();
        m_port->close();
        return fail(tr("the port refused the line settings %1 (%2)").arg(m_settings, detail));
    }
    // Drops what both buffers hold, so that old input is not read as the answer to the next
    // command.
    m_port->clear(QSerialPort::AllDirections);
    return {};
}

bool SerialPort::portOpen() const
{
    return m_port->isOpen();
}

void SerialPort::close()
{
    if (m_port->isOpen())
        m_port->close();
}

Result<void> SerialPort::setOutput(const QByteArray& bytes)
{
    if (!m_port->isOpen())
        return fail(tr("the port is not open"));
    // write returns the number of bytes accepted, or -1 on an error, so any other count than the
    // full one is a failure.
    if (m_port->write(bytes) != bytes.size())
        return fail(tr("the command could not be sent (%1)").arg(m_port->errorString()));
    // Out at once: the port may be closed before the event loop would get to it.
    m_port->flush();
    // flush may send only a part. The rest gets up to 500 ms, during which the calling thread is
    // blocked.
    if (m_port->bytesToWrite() > 0 && !m_port->waitForBytesWritten(500))
        return fail(tr("the command could not be sent (%1)").arg(m_port->errorString()));
    return {};
}

QByteArray SerialPort::input()
{
    if (!m_port->isOpen())
        return {};
    return m_port->readAll();
}

Failure SerialPort::fail(const QString& reason)
{
    // The reason arrives as finished text, so closing here cannot wipe an error string that a
    // caller still needs.
    close();
    return failure(reason);
}

} // namespace kinfile
