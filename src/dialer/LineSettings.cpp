// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LineSettings.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

namespace kinfile {

namespace {

// Turns the text of a serial line's settings into Qt Serial Port values, and builds such a text
// from a speed. parseLineSettings splits the text at its commas, checks the speed itself and looks
// up the other parts through codeValue, which yields nothing for a code that its table lacks. One
// bad part empties the whole result, so a caller never gets half-filled settings.
template <typename T>
std::optional<T> codeValue(const QString& code,
                           std::initializer_list<std::pair<QStringView, T>> table)
{
    for (const auto& [name, value] : table) {
        if (code == name)
            return value;
    }
    return std::nullopt;
}

} // namespace

bool isDecimalDigits(const QString& text)
{
    // The loop below would let an empty text pass.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // The ASCII range is compared because QChar::isDigit also accepts the digits of other
        // scripts.
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<LineSettings> parseLineSettings(const QString& text)
{
    // Empty parts are kept, so "300,,8,1" has four and fails at the parity, while "300,N,8" has
    // three and fails at the count.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;

    LineSettings s;
    bool ok = false;
    const QString speed = parts[0].trimmed();
    s.speed = speed.toInt(&ok);
    // toInt alone would accept a sign, as in "+300"; ok is false for a number too large for an
    // int, such as 9999999999.
    if (!isDecimalDigits(speed) || !ok || s.speed <= 0)
        return std::nullopt;

    const auto parity = codeValue<QSerialPort::Parity>(parts[1].trimmed().toUpper(),
                                                       {{u"N", QSerialPort::NoParity},
                                                        {u"E", QSerialPort::EvenParity},
                                                        {u"O", QSerialPort::OddParity},
                                                        {u"M", QSerialPort::MarkParity},
                                                        {u"S", QSerialPort::SpaceParity}});
    const auto dataBits =
        codeValue<QSerialPort::DataBits>(parts[2].trimmed(), {{u"5", QSerialPort::Data5},
                                                              {u"6", QSerialPort::Data6},
                                                              {u"7", QSerialPort::Data7},
                                                              {u"8", QSerialPort::Data8}});
    const auto stopBits =
        codeValue<QSerialPort::StopBits>(parts[3].trimmed(), {{u"1", QSerialPort::OneStop},
                                                              {u"1.5", QSerialPort::OneAndHalfStop},
                                                              {u"2", QSerialPort::TwoStop}});
    if (!parity || !dataBits || !stopBits)
        return std::nullopt;
    s.parity = *parity;
    s.dataBits = *dataBits;
    s.stopBits = *stopBits;
    return s;
}

QString dialerLineSettings(const QString& speed)
{
    // The speed is not checked here; a bad one is found when parseLineSettings reads the text.
    return speed + QStringLiteral(",N,8,1");
}

} // namespace kinfile
