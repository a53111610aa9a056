// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSerialPort;

namespace kinfile {

// The modem's serial port, with the members the dialer uses: CommPort, Settings, PortOpen,
// Output and Input. Every failure leaves the port closed and says why.
class SerialPort final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SerialPort)
public:
    // `deviceOf` names the device of port n ("/dev/ttyS0" for port 1 on Linux).
    explicit SerialPort(std::function<QString(int)> deviceOf, QObject* parent = nullptr);
    ~SerialPort() override;

    void setCommPort(int port);
    int commPort() const { return m_commPort; }
    QString deviceName() const;

    // Taken as it stands; it is checked and applied when the port opens.
    void setSettings(const QString& settings);
    QString settings() const { return m_settings; }

    // Opens the port with the number and settings given, or closes it. A failure says why
    // in words that complete "Com1 (/dev/ttyS0) could not be used: ...".
    Result<void> setPortOpen(bool open);
    bool portOpen() const;
    // PortOpen = False, which cannot fail.
    void close();

    // Sends the bytes over the open port.
    Result<void> setOutput(const QByteArray& bytes);

    // Takes what has arrived since the last call; empty when nothing has.
    QByteArray input();

signals:
    // Something has arrived that input() will give.
    void received();

private:
    Failure fail(const QString& reason);

    std::function<QString(int)> m_deviceOf;
    QSerialPort* m_port;
    int m_commPort = 1;
    QString m_settings;
};

} // namespace kinfile
