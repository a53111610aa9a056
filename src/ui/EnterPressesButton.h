// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

namespace kinfile {

// Enter and Return press the push button that has the focus, as Space does, in every window
// of the program. No button becomes a default button by it: Enter anywhere else still does
// what that control does with it, which in a text box is nothing.
class EnterPressesButton final : public QObject
{
    Q_OBJECT
public:
    explicit EnterPressesButton(QObject* parent = nullptr);
    ~EnterPressesButton() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kinfile
