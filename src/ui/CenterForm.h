// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace kinfile {

struct CenterPosition
{
    float left;
    float top;
};

// The place that puts a window of the given outer size in the middle of the screen, in
// twips. Nothing is clamped: a window larger than the screen gets a negative left or top.
CenterPosition centerPosition(double screenWidth, double screenHeight, double windowWidth,
                              double windowHeight);

// Places a window in the middle of its screen.
void CenterForm(QWidget& window);

} // namespace kinfile
