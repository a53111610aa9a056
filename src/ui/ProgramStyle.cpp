// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ProgramStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygonF>

namespace kinfile {

namespace {

// Two small chevrons pointing right, in the text colour: ">>".
QIcon extensionArrow(const QColor& color)
{
    QIcon icon;
    for (int size : {8, 16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // A tenth of the size, but at least one pixel: 8 would give 0.8 and gets 1.0, while 32
        // gets 3.2.
        p.setPen(QPen(color, qMax(1.0, size / 10.0)));
        const double h = size / 4.0;
        // At size 16, h is 4: the chevrons start at x 4 and 8.8, have their tips at 8 and 12.8,
        // and span y 4 to 12.
        for (double x : {size * 0.25, size * 0.55}) {
            const QPointF points[] = {
                {x, size / 2.0 - h}, {x + h, size / 2.0}, {x, size / 2.0 + h}};
            p.drawPolyline(points, 3);
        }
        // The painter lets go of the pixmap before the icon takes its copy.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton)
        return extensionArrow(standardPalette().color(QPalette::WindowText));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace kinfile
