// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextOrderFunctions.h"

#include "LikePattern.h"
#include "TextFold.h"
#include "Utf8Text.h"

// Built into the store against SQLite itself, and into the loadable extension against the
// routines the loading program hands over.
#ifdef KINFILE_SQLITE_EXTENSION
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT3
#else
#include <sqlite3.h>
#endif

#include <QString>

namespace kinfile {

namespace {

int foldedCollation(void*, int aLength, const void* a, int bLength, const void* b)
{
    return compareFolded(static_cast<const unsigned char*>(a), static_cast<std::size_t>(aLength),
                         static_cast<const unsigned char*>(b), static_cast<std::size_t>(bLength));
}

void deletePattern(void* p)
{
    delete static_cast<LikePattern*>(p);
}

// kf_like(value, pattern): 1 when the value matches; a Null value matches nothing.
// The compiled pattern is kept with the statement, so a scan compiles it once.
void likeFunction(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    if (const auto* compiled =
            static_cast<const LikePattern*>(sqlite3_value_pointer(argv[1], "kf_pattern"))) {
        const unsigned char* text = sqlite3_value_text(argv[0]);
        sqlite3_result_int(context, compiled->matchesUtf8(text, static_cast<std::size_t>(
                                                                    sqlite3_value_bytes(argv[0]))));
        return;
    }
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    auto* pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 1));
    if (!pattern) {
        const auto* p = sqlite3_value_text(argv[1]);
        const int n = sqlite3_value_bytes(argv[1]);
        pattern =
            new LikePattern(textFromUtf8(QByteArrayView(reinterpret_cast<const char*>(p), n)));
        sqlite3_set_auxdata(context, 1, pattern, deletePattern);
        // SQLite may have dropped it at once; fetch it back so we never use a freed pointer.
        pattern = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 1));
        if (!pattern) {
            LikePattern once(textFromUtf8(QByteArrayView(reinterpret_cast<const char*>(p), n)));
            const unsigned char* text = sqlite3_value_text(argv[0]);
            sqlite3_result_int(context, once.matchesUtf8(text, static_cast<std::size_t>(
                                                                   sqlite3_value_bytes(argv[0]))));
            return;
        }
    }
    const unsigned char* text = sqlite3_value_text(argv[0]);
    const auto length = static_cast<std::size_t>(sqlite3_value_bytes(argv[0]));
    sqlite3_result_int(context, pattern->matchesUtf8(text, length) ? 1 : 0);
}

} // namespace

int registerTextOrder(sqlite3* db)
{
    int rc = sqlite3_create_collation(db, "kf_nocase", SQLITE_UTF8, nullptr, foldedCollation);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function(db, "kf_like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                     likeFunction, nullptr, nullptr);
    return rc;
}

} // namespace kinfile
