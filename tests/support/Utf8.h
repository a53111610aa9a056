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
