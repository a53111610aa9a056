// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// The program's own directory, where it keeps its database and finds its files.
QString programDirectory();

// The user's documents folder, or the home folder when there is none.
QString documentsDirectory();

// The machine's total physical memory in bytes.
quint64 totalPhysicalMemory();

} // namespace kinfile
