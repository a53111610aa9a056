// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct sqlite3;

namespace kinfile {

// The book's text order, the collation kf_nocase that every text column of Person uses, and
// its Like, kf_like(value, pattern). The program registers them on each connection, and the
// loadable extension kinfile_sqlite registers the same for other SQLite tools: this file is
// built into both. Returns an SQLite result code.
int registerTextOrder(sqlite3* db);

} // namespace kinfile
