// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

struct Environment;

// Tells the user that there is no database file and creates a new, empty one in the book's
// folder, making that folder first when it is not the program's own. When creation fails the
// user is told why, any part of a file that was made is removed so that the next start tries
// again, and false comes back.
bool CreateContactDatabase(const Environment& env);

} // namespace kinfile
