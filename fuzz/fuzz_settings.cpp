// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialer's stored and typed settings: a serial line's settings text, the stored "Port" and
// "BPS" values, and a typed speed, on any text; and a settings file of any content.
// Input: one value, "\n", the body of the settings file.
#include "FuzzSupport.h"
#include "dialer/DialerSettings.h"
#include "dialer/LineSettings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <cstring>

using namespace kinfile;

namespace {

QString lineSettingsText(const LineSettings& s)
{
    const char* parity = "NEOMS";
    const int parityIndex = s.parity == QSerialPort::NoParity     ? 0
                            : s.parity == QSerialPort::EvenParity ? 1
                            : s.parity == QSerialPort::OddParity  ? 2
                            : s.parity == QSerialPort::MarkParity ? 3
                                                                  : 4;
    const QString stop = s.stopBits == QSerialPort::OneStop          ? QStringLiteral("1")
                         : s.stopBits == QSerialPort::OneAndHalfStop ? QStringLiteral("1.5")
                                                                     : QStringLiteral("2");
    return QStringLiteral("%1,%2,%3,%4")
        .arg(s.speed)
        .arg(QLatin1Char(parity[parityIndex]))
        .arg(static_cast<int>(s.dataBits))
        .arg(stop);
}

void lineSettings(const QString& text)
{
    const std::optional<LineSettings> s = parseLineSettings(text);
    if (!s)
        return;
    FUZZ_CHECK(s->speed > 0);
    FUZZ_CHECK(s->dataBits >= QSerialPort::Data5 && s->dataBits <= QSerialPort::Data8);
    FUZZ_CHECK(s->parity == QSerialPort::NoParity || s->parity == QSerialPort::EvenParity ||
               s->parity == QSerialPort::OddParity || s->parity == QSerialPort::MarkParity ||
               s->parity == QSerialPort::SpaceParity);
    FUZZ_CHECK(s->stopBits == QSerialPort::OneStop || s->stopBits == QSerialPort::OneAndHalfStop ||
               s->stopBits == QSerialPort::TwoStop);
    const std::optional<LineSettings> again = parseLineSettings(lineSettingsText(*s));
    FUZZ_CHECK(again && again->speed == s->speed && again->parity == s->parity &&
               again->dataBits == s->dataBits && again->stopBits == s->stopBits);
}

// What the dialer does with stored values: the port it opens and the line it sets up.
void storedValues(const QString& port, const QString& speed)
{
    if (const std::optional<int> n = DialerSettings::portNumber(port))
        FUZZ_CHECK(*n >= DialerSettings::FirstPort && *n <= DialerSettings::LastPort);
    const std::optional<LineSettings> line = parseLineSettings(dialerLineSettings(speed));
    if (line) {
        FUZZ_CHECK(line->speed > 0 && line->parity == QSerialPort::NoParity &&
                   line->dataBits == QSerialPort::Data8 && line->stopBits == QSerialPort::OneStop);
    }
}

void typedSpeed(const QString& typed)
{
    const std::optional<QString> speed = DialerSettings::typedSpeed(typed);
    if (!speed)
        return;
    bool ok = false;
    const int n = speed->toInt(&ok);
    FUZZ_CHECK(ok && n >= 1 && n <= DialerSettings::HighestTypedSpeed);
    FUZZ_CHECK(*speed == QString::number(n));
    FUZZ_CHECK(DialerSettings::typedSpeed(*speed) == speed);
    FUZZ_CHECK(parseLineSettings(dialerLineSettings(*speed)));
}

const QString& settingsDir()
{
    static const QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    static const QString path = dir.path();
    return path;
}

void settingsFile(const QByteArray& body, const QString& value)
{
    const QString path = settingsDir() + QStringLiteral("/Kinfile.conf");
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(body) == body.size());
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        storedValues(DialerSettings::readPort(settings), DialerSettings::readSpeed(settings));
        // What the setup window writes into whatever the file held, the dialer reads back.
        const QString port = DialerSettings::portNumber(value) ? value : QStringLiteral("4");
        const QString speed = DialerSettings::typedSpeed(value).value_or(QStringLiteral("2400"));
        if (DialerSettings::write(settings, port, speed)) {
            QSettings reread(path, QSettings::IniFormat);
            FUZZ_CHECK(DialerSettings::readPort(reread) == port);
            FUZZ_CHECK(DialerSettings::readSpeed(reread) == speed);
        }
    }
}

} // namespace

// A "@Variant(...)" value in the file gives Qt a length to allocate: a list of 84 million values
// asks for 2.7 GB, which Qt frees untouched when the data ends. For an allocation beyond 1 GB
// malloc returns null here, and Qt reads the value as corrupt; ASan and libFuzzer's own limit
// would end the run instead.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=1024";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto* newline = static_cast<const std::uint8_t*>(std::memchr(data, '\n', size));
    const std::size_t valueSize = newline ? static_cast<std::size_t>(newline - data) : size;
    const QString value = fromUtf8(data, valueSize);

    lineSettings(value);
    storedValues(value, value);
    typedSpeed(value);
    if (newline) {
        const QByteArray body(reinterpret_cast<const char*>(newline + 1),
                              static_cast<qsizetype>(size - valueSize - 1));
        settingsFile(body, value);
    }
    return 0;
}
