// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SerialPortFactory.h"

#include "SerialPort.h"

namespace kinfile {

// Finds the device of a port, an entry in m_devices going before the numbered default, by which
// port 4 is /dev/ttyS3.
QString SerialPortFactory::deviceName(int port) const
{
    if (const auto it = m_devices.constFind(port); it != m_devices.constEnd())
        return it.value();
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}

std::unique_ptr<SerialPort> SerialPortFactory::create() const
{
    // The port keeps this pointer for its lookups, so the factory must outlive it.
    return std::make_unique<SerialPort>([this](int port) { return deviceName(port); });
}

} // namespace kinfile
