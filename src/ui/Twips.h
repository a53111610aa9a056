// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>

namespace kinfile {

// Window measures are written in twips (1/1440 inch); 15 twips make one pixel at 96 dpi.
constexpr int twips(int n)
{
    return (2 * n + 15) / 30;
}

constexpr int toTwips(int pixels)
{
    return pixels * 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace kinfile
