// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Splash.h"

#include "ui/CenterForm.h"
#include "ui/Pictures.h"
#include "ui/Twips.h"

#include <QPainter>

namespace kinfile {

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Splash"));
    setFixedSize(twips(4800), twips(5370));
    setAttribute(Qt::WA_ShowWithoutActivating);
    Form_Load();
}

void Splash::Form_Load()
{
    CenterForm(*this);
}

void Splash::paintEvent(QPaintEvent*)
{
    // Start-up often ends before the window manager has shown the splash screen at all, so
    // the picture is made when it is first drawn, not when the window is made.
    if (m_picture.isNull())
        m_picture = builtInPicture("splash.png");
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    // Drawn at its own size from the top left corner.
    p.drawPixmap(0, 0, m_picture);
}

} // namespace kinfile
