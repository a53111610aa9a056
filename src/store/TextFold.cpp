// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextFold.h"

#include <QChar>
#include <QString>

#include <vector>

namespace kinfile {

// Folds, decodes and orders text one code point at a time. compareFolded takes code points from
// UTF-8 with nextCodePoint, ranks them by baseLetter and settles ties with foldCodePoint. Bytes
// that are not valid UTF-8 travel through the same path as values above 0x10FFFF, which the
// folding leaves alone.
char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
    // Values that nextCodePoint makes from invalid bytes, such as 0x1100FF for the byte 0xFF, are
    // not Unicode and must stay distinct.
    if (c > 0x10FFFF)
        return c;
    return QChar::toCaseFolded(c);
}

char32_t nextCodePoint(const unsigned char* text, std::size_t length, std::size_t& i)
{
    // Read without a check, so the caller makes sure that i is below length.
    const unsigned char b0 = text[i];
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    auto continuation = [&](std::size_t k) {
        return i + k < length && (text[i + k] & 0xC0) == 0x80;
    };
    char32_t c = 0;
    std::size_t n = 0;
    if ((b0 & 0xE0) == 0xC0 && continuation(1)) {
        c = ((b0 & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
        // Refuses overlong forms: C1 81 would decode to 0x41, a second spelling of "A". C3 81
        // gives 0xC1, "Á", and is taken.
        n = c >= 0x80 ? 2 : 0;
    } else if ((b0 & 0xF0) == 0xE0 && continuation(1) && continuation(2)) {
        c = ((b0 & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
        n = c >= 0x800 ? 3 : 0;
    } else if ((b0 & 0xF8) == 0xF0 && continuation(1) && continuation(2) && continuation(3)) {
        c = ((b0 & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
            (text[i + 3] & 0x3Fu);
        // The upper bound keeps decoded values apart from those made for invalid bytes, which
        // start at 0x110000.
        n = (c >= 0x10000 && c <= 0x10FFFF) ? 4 : 0;
    }
    if (n == 0) {
        // Not valid UTF-8: the byte stands for itself, above every real code point.
        ++i;
        return 0x110000u + b0;
    }
    i += n;
    return c;
}

namespace {

// The letter a character is made from, case folded: "Á" and "á" both give "a". Built once,
// for the Basic Multilingual Plane, from the canonical decompositions.
const std::vector<char32_t>& baseLetters()
{
    static const std::vector<char32_t> table = [] {
        std::vector<char32_t> t(0x10000);
        for (char32_t c = 0; c < 0x10000; ++c) {
            char32_t base = c;
            // Follows the first character of each decomposition, at most four steps, since that
            // character may itself decompose.
            for (int depth = 0; depth < 4 && base >= 0x80; ++depth) {
                if (QChar::decompositionTag(base) != QChar::Canonical)
                    break;
                const QString d = QChar::decomposition(base);
                if (d.isEmpty() || d.at(0).isSurrogate())
                    break;
                base = d.at(0).unicode();
            }
            t[c] = foldCodePoint(base);
        }
        return t;
    }();
    return table;
}

} // namespace

char32_t baseLetter(char32_t c)
{
    if (c < 0x80)
        return foldCodePoint(c);
    // The table has 0x10000 entries, so this test also guards the index.
    if (c < 0x10000)
        return baseLetters()[c];
    return foldCodePoint(c);
}

// Texts sort by their base letters first, so that "Álvarez" stands among the A's, and by
// their folded characters after that; they are equal only when the folded characters are.
int compareFolded(const unsigned char* a, std::size_t aLength, const unsigned char* b,
                  std::size_t bLength)
{
    std::size_t i = 0;
    std::size_t j = 0;
    int secondary = 0;
    while (i < aLength && j < bLength) {
        const unsigned char x = a[i];
        const unsigned char y = b[j];
        // For two ASCII bytes the folded letter is also the base letter, so equal ones leave no
        // secondary difference to record.
        if (x < 0x80 && y < 0x80) {
            if (x != y) {
                const unsigned char fx = (x >= 'A' && x <= 'Z') ? x + ('a' - 'A') : x;
                const unsigned char fy = (y >= 'A' && y <= 'Z') ? y + ('a' - 'A') : y;
                if (fx != fy)
                    return fx < fy ? -1 : 1;
            }
            ++i;
            ++j;
            continue;
        }
        const char32_t cx = nextCodePoint(a, aLength, i);
        const char32_t cy = nextCodePoint(b, bLength, j);
        const char32_t px = baseLetter(cx);
        const char32_t py = baseLetter(cy);
        if (px != py)
            return px < py ? -1 : 1;
        // Only the first difference counts, and only if all base letters match: "Álvarez" follows
        // "Alvarez", yet comes before "Azul" because l is below z.
        if (secondary == 0) {
            const char32_t fx = foldCodePoint(cx);
            const char32_t fy = foldCodePoint(cy);
            if (fx != fy)
                secondary = fx < fy ? -1 : 1;
        }
    }
    // Length outranks the secondary difference, so "Ál" comes before "Alva".
    if (i < aLength)
        return 1;
    if (j < bLength)
        return -1;
    return secondary;
}

int compareFolded(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    return compareFolded(
        reinterpret_cast<const unsigned char*>(x.constData()), static_cast<std::size_t>(x.size()),
        reinterpret_cast<const unsigned char*>(y.constData()), static_cast<std::size_t>(y.size()));
}

qsizetype codePointCount(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the second half of a surrogate pair: a letter and one pair are three units but
        // count as two.
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++n;
    }
    return n;
}

} // namespace kinfile
