// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SqlLike.h"

#include "store/TextFold.h"

#include <sqlite3ext.h>
// Matches LIKE patterns by base letter and puts that matcher in place of SQLite's like() on one
// connection. registerSqlLike hands SQLite the callback sqlLike, which checks the arguments, reads
// them as UTF-8 byte ranges and passes them to sqlLikeMatches. The matcher makes no SQLite calls
// and keeps nothing between calls. The SQLite calls here go through the extension's table of API
// pointers, so the entry point must have set that up before registerSqlLike runs.
SQLITE_EXTENSION_INIT3

namespace kinfile {

bool sqlLikeMatches(const unsigned char* pattern, std::size_t patternLength,
                    const unsigned char* text, std::size_t textLength, char32_t escape,
                    bool hasEscape)
{
    // One pass with a single point to go back to: the text after the last '%' is tried one
    // character further on at each mismatch, so a match costs at most pattern times text.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t p = 0;
    std::size_t t = 0;
    std::size_t afterStar = none;
    std::size_t starText = 0;
    for (;;) {
        if (p < patternLength) {
            std::size_t pNext = p;
            char32_t pc = nextCodePoint(pattern, patternLength, pNext);
            bool literal = false;
            // The escape is compared as an exact code point, without folding, and before '%' and
            // '_' get their special meaning.
            if (hasEscape && pc == escape) {
                if (pNext >= patternLength)
                    return false; // an escape with nothing after it matches nothing, as in SQLite
                pc = nextCodePoint(pattern, patternLength, pNext);
                literal = true;
            }
            // "a%c" against "abcc": the '%' sets starText to 1, 'c' fails on 'b' and starText
            // moves to 2. There 'c' matches but text is left over, so starText moves to 3, where
            // pattern and text end together.
            if (!literal && pc == U'%') {
                afterStar = pNext;
                starText = t;
                p = pNext;
                continue;
            }
            if (t < textLength) {
                std::size_t tNext = t;
                const char32_t tc = nextCodePoint(text, textLength, tNext);
                if ((!literal && pc == U'_') || baseLetter(pc) == baseLetter(tc)) {
                    p = pNext;
                    t = tNext;
                    continue;
                }
            }
        } else if (t >= textLength) {
            return true;
        }
        // Reached on a mismatch and also when the pattern ends before the text. Without a '%', or
        // once it has taken the whole text, nothing is left to try.
        if (afterStar == none || starText >= textLength)
            return false;
        nextCodePoint(text, textLength, starText);
        t = starText;
        p = afterStar;
    }
}

namespace {

void sqlLike(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    // like(X, Y) is "Y LIKE X": the pattern comes first.
    const unsigned char* pattern = sqlite3_value_text(argv[0]);
    // The length is asked for after the text, because reading the text may convert the value to
    // UTF-8.
    const auto patternLength = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    // A new limit of -1 reads the current one without changing it.
    const int limit =
        sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
    if (patternLength > static_cast<std::size_t>(limit)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = 0;
    bool hasEscape = false;
    if (argc == 3) {
        const unsigned char* e = sqlite3_value_text(argv[2]);
        const auto eLength = static_cast<std::size_t>(sqlite3_value_bytes(argv[2]));
        std::size_t i = 0;
        if (eLength > 0)
            escape = nextCodePoint(e, eLength, i);
        // If i stops short of eLength, a second character follows the first.
        if (eLength == 0 || i != eLength) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        hasEscape = true;
    }
    const unsigned char* text = sqlite3_value_text(argv[1]);
    const auto textLength = static_cast<std::size_t>(sqlite3_value_bytes(argv[1]));
    sqlite3_result_int(context,
                       sqlLikeMatches(pattern, patternLength, text, textLength, escape, hasEscape));
}

} // namespace

int registerSqlLike(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function(db, "like", 2, flags, nullptr, sqlLike, nullptr, nullptr);
    // SQLite keeps a separate function for each argument count, so the ESCAPE form is registered
    // on its own.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "like", 3, flags, nullptr, sqlLike, nullptr, nullptr);
    return rc;
}

} // namespace kinfile
