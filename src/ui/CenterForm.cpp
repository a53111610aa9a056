// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CenterForm.h"

#include "ui/Twips.h"

#include <QEvent>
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

namespace {

void place(QWidget& window);

// A window that has never been shown has no frame yet, so its outer size is not known
// until it is; placed again then, its frame is what ends up in the middle. A window manager
// puts its frame around the window some time after it shows: the window is placed once more
// when that frame first turns up.
class PlaceOnFirstShow final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        switch (event->type()) {
        case QEvent::Show:
            place(*window);
            if (hasFrame(*window))
                done(*window);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            if (window->isVisible() && hasFrame(*window)) {
                place(*window);
                done(*window);
            }
            break;
        case QEvent::Hide:
            done(*window);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static bool hasFrame(const QWidget& window)
    {
        return window.frameGeometry().size() != window.geometry().size();
    }
    void done(QWidget& window)
    {
        window.removeEventFilter(this);
        deleteLater();
    }
};

void place(QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect outer = window.frameGeometry();
    const CenterPosition p = centerPosition(toTwips(area.width()), toTwips(area.height()),
                                            toTwips(outer.width()), toTwips(outer.height()));
    window.move(area.x() + static_cast<int>(std::lround(p.left / 15)),
                area.y() + static_cast<int>(std::lround(p.top / 15)));
}

} // namespace

void CenterForm(QWidget& window)
{
    place(window);
    if (!window.testAttribute(Qt::WA_WState_Created) || !window.isVisible()) {
        auto* filter = new PlaceOnFirstShow(&window);
        window.installEventFilter(filter);
    }
}

} // namespace kinfile
