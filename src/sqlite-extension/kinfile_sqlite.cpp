// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A loadable SQLite extension that gives other SQLite tools (the sqlite3 shell, Python, a
// database browser) the book's text order kf_nocase and its Like kf_like, so that they can
// read, sort and write a contact book, and SQL's LIKE with the book's letter case rule:
//   sqlite3 -cmd ".load /usr/lib/kinfile/kinfile_sqlite" kinfile.mdb

#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

#include "SqlLike.h"
#include "store/TextOrderFunctions.h"

// SQLite finds this entry point from the file name kinfile_sqlite.so.
extern "C" __attribute__((visibility("default"))) int
sqlite3_kinfilesqlite_init(sqlite3* db, char** errorMessage, const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    int rc = kinfile::registerTextOrder(db);
    if (rc == SQLITE_OK)
        rc = kinfile::registerSqlLike(db);
    if (rc != SQLITE_OK && errorMessage)
        *errorMessage = sqlite3_mprintf("kinfile_sqlite: %s", sqlite3_errstr(rc));
    return rc;
}
