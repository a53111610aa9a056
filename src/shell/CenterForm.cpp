/*
 * Moves a window to the middle of its screen, doing the sum in twips and turning the result back
 * into pixels.
 */
#include "CenterForm.h"

#include "ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace kinfile {

CenterPosition centerPosition(double screenWidth, double screenHeight, double windowWidth,
                              double windowHeight)
{
    CenterPosition p;
    p.left = static_cast<float>(screenWidth / 2 - windowWidth / 2);
    p.top = static_cast<float>(screenHeight / 2 - windowHeight / 2);
    return p;
}

void CenterForm(QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect outer = window.frameGeometry();
    const CenterPosition p = centerPosition(toTwips(area.width()), toTwips(area.height()),
                                            toTwips(outer.width()), toTwips(outer.height()));
    // At 15 twips to the pixel, a left of 11055 becomes 737. The area's own corner is added
    // because a second screen need not start at 0, 0.
    window.move(area.x() + static_cast<int>(std::lround(p.left / 15)),
                area.y() + static_cast<int>(std::lround(p.top / 15)));
}

} // namespace kinfile
