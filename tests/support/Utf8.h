// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/Utf8Text.h"

#include <QString>

namespace kinfile::test {

// A text written in the test's source as UTF-8 (the build allows no implicit conversion). A
// leading U+FEFF is kept, as the program keeps it.
inline QString s(const char* utf8)
{
    return textFromUtf8(utf8);
}

} // namespace kinfile::test
