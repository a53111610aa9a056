// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "Fonts.h"
#include "ProgramIcon.h"

#include <QString>
#include <QWidget>

#include <initializer_list>

namespace kinfile {

// What every form of the program has before its controls: its name, its title, the program's
// icon and the forms' face.
inline void setUpForm(QWidget& form, const QString& name, const QString& title)
{
    form.setObjectName(name);
    form.setWindowTitle(title);
    form.setWindowIcon(programIcon());
    form.setFont(msSansSerif(8.25, true));
}

// Tab moves through the controls in the order given.
inline void setTabChain(std::initializer_list<QWidget*> controls)
{
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

} // namespace kinfile
