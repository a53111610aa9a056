// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

namespace kinfile {

// The literal text a Like pattern begins with: every character before the first "*", "?",
// "#" or "[". Each text that matches the pattern begins with it, letter case ignored.
QString likeLiteralPrefix(const QString& pattern);

// The stretch of the text order that holds every text beginning with a prefix, letter case
// ignored: from `low` (inclusive) to `high` (exclusive; none when `bounded` is false). Both
// are UTF-8, compared by the book's text order. Texts that only share the prefix's letters
// with other accents lie in it too, so what it holds still needs the pattern's match.
struct TextRange
{
    QByteArray low;
    QByteArray high;
    bool bounded = false;
};
TextRange prefixRange(const QString& prefix);

} // namespace kinfile
