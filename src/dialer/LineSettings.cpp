#include "LineSettings.h"

#include <QStringList>

namespace kinfile {

bool isDecimalDigits(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

std::optional<LineSettings> parseLineSettings(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return std::nullopt;

    LineSettings s;
    bool ok = false;
    const QString speed = parts[0].trimmed();
    s.speed = speed.toInt(&ok);
    if (!isDecimalDigits(speed) || !ok || s.speed <= 0)
        return std::nullopt;

    const QString parity = parts[1].trimmed().toUpper();
    if (parity == u"N")
        s.parity = QSerialPort::NoParity;
    else if (parity == u"E")
        s.parity = QSerialPort::EvenParity;
    else if (parity == u"O")
        s.parity = QSerialPort::OddParity;
    else if (parity == u"M")
        s.parity = QSerialPort::MarkParity;
    else if (parity == u"S")
        s.parity = QSerialPort::SpaceParity;
    else
        return std::nullopt;

    const QString bits = parts[2].trimmed();
    if (bits == u"5")
        s.dataBits = QSerialPort::Data5;
    else if (bits == u"6")
        s.dataBits = QSerialPort::Data6;
    else if (bits == u"7")
        s.dataBits = QSerialPort::Data7;
    else if (bits == u"8")
        s.dataBits = QSerialPort::Data8;
    else
        return std::nullopt;

    const QString stop = parts[3].trimmed();
    if (stop == u"1")
        s.stopBits = QSerialPort::OneStop;
    else if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        return std::nullopt;

    return s;
}

QString dialerLineSettings(const QString& speed)
{
    return speed + QStringLiteral(",N,8,1");
}

} // namespace kinfile
