// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>

#include <cmath>

namespace kinfile::test {

// Empty when the window's frame stands in the middle of its screen, give or take the pixel of
// rounding; otherwise where the frame is, for the failure's message.
inline QString centringFault(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return QStringLiteral("the window has no screen");
    const QRect area = screen->geometry();
    const QRect outer = window.frameGeometry();
    const double dx = outer.left() - area.left() - (area.width() - outer.width()) / 2.0;
    const double dy = outer.top() - area.top() - (area.height() - outer.height()) / 2.0;
    if (std::abs(dx) <= 1 && std::abs(dy) <= 1)
        return {};
    return QStringLiteral("frame %1,%2 %3x%4 is %5,%6 from the centre of %7x%8")
        .arg(outer.left())
        .arg(outer.top())
        .arg(outer.width())
        .arg(outer.height())
        .arg(dx)
        .arg(dy)
        .arg(area.width())
        .arg(area.height());
}

} // namespace kinfile::test
