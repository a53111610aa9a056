// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>

namespace kinfile {

// Text comparison that ignores letter case for all of Unicode. Each code point is
// folded on its own (simple case folding), so that a comparison never allocates and
// "Ä" equals "ä" as "A" equals "a". SQLite's NOCASE and LIKE fold ASCII only.

char32_t foldCodePoint(char32_t c);

// The letter a character is made from, case folded: "Á", "á" and "A" all give "a". The text
// order compares these first.
char32_t baseLetter(char32_t c);

// Reads one code point of UTF-8 text at offset i and advances i. A byte that does not
// start a valid sequence comes back as a code point of its own above the Unicode range,
// so that every byte string still compares in one total order.
char32_t nextCodePoint(const unsigned char* text, std::size_t length, std::size_t& i);

// Compares two UTF-8 texts by their folded code points: <0, 0 or >0.
int compareFolded(const unsigned char* a, std::size_t aLength, const unsigned char* b,
                  std::size_t bLength);

int compareFolded(const QString& a, const QString& b);

// A text's length as the book counts it, in code points: a character outside the Basic
// Multilingual Plane counts once, as does a surrogate without its pair (it is stored as one
// replacement character).
qsizetype codePointCount(QStringView text);

} // namespace kinfile
