// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

#include <cstddef>

namespace kinfile {

// The sizes that choose how a record set reads the file. The defaults suit books of any size;
// tests set small ones to reach every path on a small book.
struct RecordSetTuning
{
    // How many rows a find on a field outside the key reads in record order before it turns
    // to one scan of the whole table.
    int orderedFindWindow = 4096;
    // How far from either end a position is counted straight away; beyond that it is counted
    // from the nearest of the marks laid along the key order, this many rows apart.
    qint64 nearCount = 4096;
    qint64 countStep = 8192;
    // How many further matches a find on a key field notes, and how far past the first it
    // walks for them.
    qint64 lookAheadMatches = 8;
    qint64 lookAheadRows = 256;
    // How many positions of rows are remembered, so that going back to a record seen before
    // costs no count. 0 remembers none.
    std::size_t knownPositionLimit = 512;
};

} // namespace kinfile
