// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactTable.h"

namespace kinfile::test {

// Field positions in Person as plain numbers, as insertContacts and the store take them.
using namespace kinfile::PersonColumn;

} // namespace kinfile::test
