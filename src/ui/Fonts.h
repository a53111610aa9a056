#pragma once

#include <QColor>
#include <QFont>

namespace kinfile {

// The program's faces, with metric-compatible stand-ins where the named face is missing.
QFont msSansSerif(double pointSize, bool bold);
QFont arial(double pointSize);
// The same face for paper and PDF: characters that only a colour font holds (emoji) cannot
// be printed from it, so a face that draws them in outline comes before it.
QFont forPrint(QFont font);

namespace Colors {
inline const QColor DarkGrey{0x80, 0x80, 0x80};
inline const QColor LightGrey{0xC0, 0xC0, 0xC0};
inline const QColor White{0xFF, 0xFF, 0xFF};
inline const QColor LightGreen{0x00, 0xFF, 0x00};
inline const QColor Black{0x00, 0x00, 0x00};
} // namespace Colors

} // namespace kinfile
