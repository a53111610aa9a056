// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrefixRange.h"

#include "TextFold.h"

#include <QList>

#include <unordered_map>

namespace kinfile {

QString likeLiteralPrefix(const QString& pattern)
{
    QString prefix;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') ||
            c == QLatin1Char('['))
            break;
        prefix.append(c);
    }
    return prefix;
}

namespace {

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(static_cast<char>(c));
    } else if (c < 0x800) {
        out.append(static_cast<char>(0xC0 | (c >> 6)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(static_cast<char>(0xE0 | (c >> 12)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (c >> 18)));
        out.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c < 0xE000;
}

// Among the characters made from one base letter, the one the order puts first. That is the
// base letter itself, except for the few whose accented forms stand below it in Unicode (the
// Greek tonos forms, some Arabic letters): those are found once.
char32_t firstOfLetter(char32_t base)
{
    static const std::unordered_map<char32_t, char32_t> lower = [] {
        std::unordered_map<char32_t, char32_t> m;
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (isSurrogate(c))
                continue;
            const char32_t b = baseLetter(c);
            const char32_t f = foldCodePoint(c);
            if (f < b) {
                const auto it = m.find(b);
                if (it == m.end() || f < it->second)
                    m[b] = f;
            }
        }
        return m;
    }();
    const auto it = lower.find(base);
    return it == lower.end() ? base : it->second;
}

} // namespace

// The order compares the base letters of two texts first and their folded characters only
// where all base letters agree. Every text that begins with the prefix (folded) has the
// prefix's base letters first; the stretch of those texts starts at the first of each letter
// and ends before the next base letter in the last place.
TextRange prefixRange(const QString& prefix)
{
    TextRange range;
    const QList<uint> cps = prefix.toUcs4();
    if (cps.isEmpty())
        return range;
    QByteArray head;
    for (qsizetype i = 0; i + 1 < cps.size(); ++i) {
        const char32_t base = baseLetter(cps[i]);
        appendUtf8(range.low, firstOfLetter(base));
        appendUtf8(head, base);
    }
    const char32_t last = baseLetter(cps.back());
    appendUtf8(range.low, firstOfLetter(last));
    // The next base letter: a character that is its own base letter. They are dense, so a
    // short look finds one; without one the stretch runs to the end.
    for (char32_t c = last + 1; c <= 0x10FFFF && c <= last + 4096; ++c) {
        if (!isSurrogate(c) && baseLetter(c) == c) {
            range.high = head;
            appendUtf8(range.high, c);
            range.bounded = true;
            break;
        }
    }
    return range;
}

} // namespace kinfile
