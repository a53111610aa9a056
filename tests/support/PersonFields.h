#pragma once

#include "store/ContactTable.h"

namespace kinfile::test {

// Field positions in Person as plain numbers, as insertContacts and the store take them.
using namespace kinfile::PersonColumn;

} // namespace kinfile::test
