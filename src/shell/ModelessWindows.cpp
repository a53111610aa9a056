// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModelessWindows.h"

namespace kinfile {

// Keeps one guarded pointer per window name. Qt clears it when the window is destroyed, which is
// how show knows to make a new one; windows still open at the end are deleted here.
ModelessWindows::~ModelessWindows()
{
    for (const QPointer<QWidget>& w : std::as_const(m_windows))
        delete w.data();
}

QWidget* ModelessWindows::show(const QString& name, const std::function<QWidget*()>& create)
{
    // This reference points into the hash, so create must not add another name.
    QPointer<QWidget>& slot = m_windows[name];
    if (!slot) {
        slot = create();
        if (!slot)
            return nullptr;
        slot->setAttribute(Qt::WA_DeleteOnClose);
    }
    QWidget* w = slot.data();
    if (w->isMinimized())
        w->showNormal();
    else
        w->show();
    w->raise();
    w->activateWindow();
    return w;
}

QWidget* ModelessWindows::find(const QString& name) const
{
    return m_windows.value(name).data();
}

} // namespace kinfile
