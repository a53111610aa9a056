// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ThreeStateCheckBox.h"

namespace kinfile {

// Translates between Qt's check states and the numbers 0, 1 and 2, and replaces Qt's click cycle.
ThreeStateCheckBox::ThreeStateCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setTristate(true);
}

int ThreeStateCheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grayed;
    default:
        return Unchecked;
    }
}

void ThreeStateCheckBox::setValue(int value)
{
    // Any value other than 1 and 2 unchecks the box.
    setCheckState(value == Checked  ? Qt::Checked
                  : value == Grayed ? Qt::PartiallyChecked
                                    : Qt::Unchecked);
}

void ThreeStateCheckBox::nextCheckState()
{
    // Qt's own cycle for a tristate box passes through the partly checked state; here a click
    // never leads to it.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

} // namespace kinfile
