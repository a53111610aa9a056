// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

class QFont;
class QFontMetricsF;
class QPaintDevice;

namespace kinfile {

// The lines that `text` takes in a column `width` device units wide: one paragraph per line
// break in the text, each wrapped at word boundaries (or anywhere, for a word wider than the
// column). Tabs and other control characters are shown as blanks; an empty text takes one
// empty line.
QStringList wrapText(const QString& text, const QFont& font, const QFontMetricsF& metrics,
                     qreal width, const QPaintDevice* device);

} // namespace kinfile
