// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>

namespace kinfile {

// A picture of resources/ that the program shows at start (the splash, the title bar's icon,
// the buttons' pointer), compiled in as decoded pixels. A null pixmap for any other name.
QPixmap builtInPicture(const char* name);

} // namespace kinfile
