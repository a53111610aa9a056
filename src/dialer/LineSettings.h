// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QSerialPort>
#include <QString>

#include <optional>

namespace kinfile {

// A serial line's settings as the dialer writes them: "<speed>,<parity>,<data bits>,<stop bits>",
// for instance "300,N,8,1".
struct LineSettings
{
    qint32 speed = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// Nothing when the text is not of that form: a speed of decimal digits above zero, parity
// N, E, O, M or S, 5 to 8 data bits, 1, 1.5 or 2 stop bits.
std::optional<LineSettings> parseLineSettings(const QString& text);

// True when the text is one or more ASCII decimal digits and nothing else.
bool isDecimalDigits(const QString& text);

// The settings text of the dialer's line: the speed followed by ",N,8,1".
QString dialerLineSettings(const QString& speed);

} // namespace kinfile
