// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScreenPointer.h"

#include <QApplication>
#include <QCursor>

namespace kinfile {

// One value, not a stack: setting the hourglass twice and the default once leaves the
// default, as the program's handlers expect.
void setScreenPointer(int pointer)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (pointer == ScreenPointer::Hourglass)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

int screenPointer()
{
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor ? ScreenPointer::Hourglass : ScreenPointer::Default;
}

} // namespace kinfile
