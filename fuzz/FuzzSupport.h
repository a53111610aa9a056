#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken property aborts, so that libFuzzer keeps the input as a crash and shows the stack.
#define FUZZ_CHECK(cond) ((cond) ? static_cast<void>(0) : fuzzFail(#cond, __FILE__, __LINE__))

[[noreturn]] inline void fuzzFail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property does not hold: %s\n", file, line, what);
    std::abort();
}

inline QString fromUtf8(const std::uint8_t* data, std::size_t size)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}
