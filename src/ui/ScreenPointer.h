// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kinfile {

// The application-wide mouse pointer: 0 lets each control show its own, 11 is the hourglass.
namespace ScreenPointer {
inline constexpr int Default = 0;
inline constexpr int Hourglass = 11;
} // namespace ScreenPointer

void setScreenPointer(int pointer);
int screenPointer();

} // namespace kinfile
