// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

struct sqlite3;

namespace kinfile {

// SQL's own LIKE ('%' any run, '_' one character, an optional ESCAPE character) with the
// book's rule for letters: letter case and accents are ignored for all of Unicode, as Find
// ignores them, so that `LIKE 'MÜ%'` finds "Müller" in another SQLite tool as it does in the
// program. SQLite's built-in LIKE folds ASCII only.
bool sqlLikeMatches(const unsigned char* pattern, std::size_t patternLength,
                    const unsigned char* text, std::size_t textLength, char32_t escape,
                    bool hasEscape);

// Replaces like(X, Y) and like(X, Y, E) on this connection. Returns an SQLite result code.
int registerSqlLike(sqlite3* db);

} // namespace kinfile
