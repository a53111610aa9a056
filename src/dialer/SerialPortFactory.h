// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QString>

#include <memory>

namespace kinfile {

class SerialPort;

// Makes the dialer's serial ports. Port n (the window's Com n) is the device /dev/ttyS<n-1>,
// unless it has been pointed at another device (a test points it at a pseudo-terminal).
class SerialPortFactory
{
public:
    SerialPortFactory() = default;
    virtual ~SerialPortFactory() = default;
    Q_DISABLE_COPY_MOVE(SerialPortFactory)

    void setDeviceName(int port, const QString& device) { m_devices.insert(port, device); }
    QString deviceName(int port) const;

    // A new, closed port.
    virtual std::unique_ptr<SerialPort> create() const;

private:
    QHash<int, QString> m_devices;
};

} // namespace kinfile
