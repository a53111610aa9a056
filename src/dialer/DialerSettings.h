// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

namespace kinfile {

// The dialer's two entries in the per-user settings store, group "Dialer", both texts.
namespace DialerSettings {

inline constexpr int FirstPort = 1;
inline constexpr int LastPort = 4;
// A stored entry longer than this is damaged, whatever it holds: no port or speed needs more.
inline constexpr int LongestEntry = 9;
// The serial port is set to any whole number of bits per second; a speed typed and one stored
// are held to the same bounds, so that what the window shows it also takes.
inline constexpr int HighestTypedSpeed = 999999999;

// The speeds that the setup window offers, in order.
QStringList speedList();

// The stored entries, or their defaults "1" and "300" when there are none.
// Read from the store itself each time, so that a change made by another program counts.
QString readPort(QSettings& settings);
QString readSpeed(QSettings& settings);

// Writes both entries and makes sure they reached the store; a failure when they did not.
Result<void> write(QSettings& settings, const QString& port, const QString& speed);

// The port number 1 to 4 that a stored "Port" text stands for, or nothing.
std::optional<int> portNumber(const QString& port);

// A stored speed as it stands when it is a whole number of bits per second, or nothing.
std::optional<QString> storedSpeed(const QString& stored);

// A stored or typed text as a message quotes it: its first characters only.
QString quoted(const QString& text);

// A typed speed as decimal text when it is a whole number from 1 to HighestTypedSpeed, or
// nothing.
std::optional<QString> typedSpeed(const QString& typed);

} // namespace DialerSettings

} // namespace kinfile
