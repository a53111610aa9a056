// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QBuffer>
#include <QByteArray>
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

// The input as a device open for reading, as the readers take a file.
inline void openForReading(QBuffer& buffer, const QByteArray& bytes)
{
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
}

inline void openForReading(QBuffer& buffer, const std::uint8_t* data, std::size_t size)
{
    openForReading(buffer,
                   QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
}
