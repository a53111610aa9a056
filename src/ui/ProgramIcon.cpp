// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramIcon.h"

#include "Pictures.h"

namespace kinfile {

QIcon programIcon()
{
    // The title bar's sizes only, decoded once: every window hands its icon to the window
    // manager in full, and the large picture cost more at start than a small window does.
    // The desktop's menus and launchers take the large one from the installed icon theme.
    static const QIcon icon = [] {
        QIcon i;
        for (const char* name : {"kinfile-16.png", "kinfile-32.png"})
            i.addPixmap(builtInPicture(name));
        return i;
    }();
    return icon;
}

} // namespace kinfile
