#pragma once

#include <QString>

namespace kinfile::test {

// A text written in the test's source as UTF-8 (the build allows no implicit conversion).
inline QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace kinfile::test
