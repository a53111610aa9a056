// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DialerSettings.h"

#include "LineSettings.h"

#include <QCoreApplication>
#include <QSettings>

namespace kinfile::DialerSettings {

namespace {

// Keeps the dialer's port and speed as text under two keys of the QSettings object that the caller
// passes in, and checks such text before it is used. Reading does no checking: readPort and
// readSpeed return whatever is stored, so a caller has to put the result through portNumber or
// storedSpeed before relying on it. The checks test length and digits first and the range after
// the conversion.
const QString PortKey = QStringLiteral("Dialer/Port");
const QString SpeedKey = QStringLiteral("Dialer/BPS");

} // namespace

QStringList speedList()
{
    return {QStringLiteral("110"),   QStringLiteral("300"),  QStringLiteral("1200"),
            QStringLiteral("2400"),  QStringLiteral("9600"), QStringLiteral("14400"),
            QStringLiteral("19200"), QStringLiteral("28800")};
}

QString readPort(QSettings& settings)
{
    settings.sync();
    return settings.value(PortKey, QStringLiteral("1")).toString();
}

QString readSpeed(QSettings& settings)
{
    settings.sync();
    return settings.value(SpeedKey, QStringLiteral("300")).toString();
}

Result<void> write(QSettings& settings, const QString& port, const QString& speed)
{
    settings.setValue(PortKey, port);
    settings.setValue(SpeedKey, speed);
    settings.sync();
    // setValue may leave a change in memory, so the status tells about the write only after sync.
    if (settings.status() != QSettings::NoError)
        return failure(QCoreApplication::translate("kinfile::DialerSettings",
                                                   "The dialer settings could not be saved."));
    return {};
}

std::optional<int> portNumber(const QString& port)
{
    if (port.size() > LongestEntry || !isDecimalDigits(port))
        return std::nullopt;
    bool ok = false;
    const int n = port.toInt(&ok);
    if (!ok || n < FirstPort || n > LastPort)
        return std::nullopt;
    return n;
}

std::optional<QString> storedSpeed(const QString& stored)
{
    if (stored.size() > LongestEntry || !isDecimalDigits(stored))
        return std::nullopt;
    // At most nine digits get here, so the value fits an int and needs no overflow check.
    const int n = stored.toInt();
    if (n < 1 || n > HighestTypedSpeed)
        return std::nullopt;
    // The text is kept unchanged: "0300" stays "0300", where typedSpeed would give "300".
    return stored;
}

QString quoted(const QString& text)
{
    constexpr qsizetype shown = 32;
    if (text.size() <= shown)
        return text;
    qsizetype cut = shown;
    // A surrogate pair across the limit is dropped whole, leaving 31 characters, as half a pair is
    // no valid text.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QChar(0x2026);
}

std::optional<QString> typedSpeed(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.size() > LongestEntry || !isDecimalDigits(text))
        return std::nullopt;
    const int n = text.toInt();
    if (n < 1 || n > HighestTypedSpeed)
        return std::nullopt;
    return QString::number(n);
}

} // namespace kinfile::DialerSettings
