// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

namespace kinfile {

// The program's icon, as every window shows it in its title bar.
QIcon programIcon();

} // namespace kinfile
