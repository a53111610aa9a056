// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCheckBox>

namespace kinfile {

// A check box with the states 0 unchecked, 1 checked and 2 grayed. Only the program grays
// it; a grayed box still takes clicks, and a click checks an unchecked or grayed box and
// unchecks a checked one.
class ThreeStateCheckBox final : public QCheckBox
{
    Q_OBJECT
public:
    static constexpr int Unchecked = 0;
    static constexpr int Checked = 1;
    static constexpr int Grayed = 2;

    explicit ThreeStateCheckBox(const QString& text, QWidget* parent = nullptr);

    int value() const;
    void setValue(int value);

protected:
    void nextCheckState() override;
};

} // namespace kinfile
