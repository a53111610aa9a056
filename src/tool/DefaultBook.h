// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// The book kinfile-tool works on when no --book is given: the same book the contact window
// opens, kinfile.mdb in the book folder of the kinfile program the tool stands beside (its
// own folder when this user can write it).
QString defaultBookPath(const QString& toolDirectory);

} // namespace kinfile
