// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QList>
#include <QWidget>

namespace kinfile::test {

// The program's top-level windows on the screen now, of the given class.
template <typename Window = QWidget> QList<Window*> visibleWindows()
{
    QList<Window*> shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(w); window && window->isVisible())
            shown.append(window);
    return shown;
}

} // namespace kinfile::test
