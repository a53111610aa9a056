// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "EnterPressesButton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace kinfile {

EnterPressesButton::EnterPressesButton(QObject* parent) : QObject(parent)
{
    if (qApp)
        qApp->installEventFilter(this);
}

EnterPressesButton::~EnterPressesButton()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool EnterPressesButton::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    // Key presses reach a button only when it has the focus. A default button (in the message
    // boxes) takes Enter itself already.
    if (!button || button->isDefault() || button->autoDefault() || !button->isEnabled())
        return false;
    if (!key->isAutoRepeat())
        button->click();
    return true;
}

} // namespace kinfile
