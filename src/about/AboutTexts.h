// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QLocale>
#include <QString>

namespace kinfile {

// The About box's program label: product name, "major.minorrevision", a carriage return and a
// line feed, then the comments. Nothing else goes between the parts.
QString AboutProgramText(const QString& productName, int major, int minor, int revision,
                         const QString& comments);

// The About box's memory figure: whole kilobytes, digits grouped in threes with the locale's
// thousands separator, then "K". Zero kilobytes writes no digits at all.
QString AboutMemoryText(quint64 totalBytes, const QLocale& locale = QLocale());

} // namespace kinfile
