// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QFont>

#include <pthread.h>

namespace kinfile {

// The program's faces, with metric-compatible stand-ins where the named face is missing.
QFont msSansSerif(double pointSize, bool bold);
QFont arial(double pointSize);
// The same face for paper and PDF: characters that only a colour font holds (emoji) cannot
// be printed from it, so a face that draws them in outline comes before it.
QFont forPrint(QFont font);

// Reads the desktop's font configuration on a thread of its own, from the moment it is made,
// while the program shows its splash screen: read on the first font asked for, it is the
// longest single step of start-up. The thread runs on another processor than the one that
// made it, so that the two do not take turns on one; with a single processor there is no
// thread. The faces above wait for the reading to end before they ask for a font (fontconfig
// would otherwise read it a second time), and so does this object when it goes. One at a
// time, made and ended on the thread that asks for the faces.
class FontConfigReading
{
public:
    FontConfigReading();
    ~FontConfigReading();
    FontConfigReading(const FontConfigReading&) = delete;
    FontConfigReading& operator=(const FontConfigReading&) = delete;

    void await();

private:
    pthread_t m_reader{};
    bool m_reading = false;
};

namespace Colors {
inline const QColor DarkGrey{0x80, 0x80, 0x80};
inline const QColor LightGrey{0xC0, 0xC0, 0xC0};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor LightGreen{0x00, 0xFF, 0x00};
inline const QColor Black{0x00, 0x00, 0x00};
} // namespace Colors

} // namespace kinfile
