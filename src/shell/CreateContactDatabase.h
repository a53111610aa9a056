#pragma once

namespace kinfile {

struct Environment;

// Tells the user that there is no database file and creates a new, empty one in the
// program's directory. When creation fails the user is told why, any part of a file that
// was made is removed so that the next start tries again, and false comes back.
bool CreateContactDatabase(const Environment& env);

} // namespace kinfile
