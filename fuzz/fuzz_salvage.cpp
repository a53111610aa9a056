// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The salvage reader on any bytes: as a whole file, or as the pages that follow a sound file
// header (so that the b-tree pages, the free list and the schema are what varies). It must
// never read outside the bytes it is given, nor fail on them, and every row it gives back has
// the number of values asked for.
// Input: a byte (its low bit: pages or whole file; the rest: the number of columns), the bytes.
#include "FuzzSupport.h"
#include "store/Salvage.h"

#include <QByteArray>

#include <cstring>

using namespace kinfile;

namespace {

// The first hundred bytes of a database file of 512-byte pages, with `pages` pages.
QByteArray header(quint32 pages)
{
    QByteArray h(100, '\0');
    std::memcpy(h.data(), "SQLite format 3", 16);
    h[16] = 2; // 512, big-endian
    h[17] = 0;
    h[18] = 1;
    h[19] = 1;
    h[21] = 64;
    h[22] = 32;
    h[23] = 32;
    for (int i = 0; i < 4; ++i)
        h[28 + i] = char(pages >> (24 - 8 * i));
    return h;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 20))
        return 0;
    const bool pages = data[0] & 1;
    const int columns = 1 + (data[0] >> 1) % 16;
    QByteArray file(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    if (pages) {
        // The input's first bytes take the free list fields of the header, so that they vary too.
        const qsizetype total = ((100 + file.size() + 511) / 512) * 512;
        QByteArray h = header(quint32(total / 512));
        for (int i = 0; i < 8 && i < file.size(); ++i)
            h[32 + i] = file[i];
        file = h + file;
        file.resize(total, '\0');
    }
    const SalvageResult result = salvageRows(file, columns);
    for (const SalvagedRow& row : result.rows) {
        FUZZ_CHECK(row.values.size() == columns);
        FUZZ_CHECK(result.pageSize > 0 && row.page >= 1 &&
                   qsizetype(row.page) * result.pageSize <= file.size());
    }
    FUZZ_CHECK(result.damagedCells >= 0 && result.unreadCells <= result.damagedCells);
    for (const SalvagedRow& row : result.rows)
        FUZZ_CHECK(row.lost.size() <= columns);
    // The key index is read from the same pages.
    for (const SalvagedKey& key : salvageKeys(file, 4))
        FUZZ_CHECK(key.values.size() == 4);
    return 0;
}
