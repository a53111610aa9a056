// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// The command values that a help request carries, as the Windows help engine numbers them.
namespace HelpCommands {
inline constexpr int Contents = 3;       // the file's contents topic
inline constexpr int HelpOnHelp = 4;     // the viewer's own page on using help
inline constexpr int PartialKey = 0x105; // the keyword search, with the keyword box left empty
} // namespace HelpCommands

// Shows a help file at the place a command names, in the program's one help viewer.
class HelpService
{
public:
    virtual ~HelpService() = default;
    virtual void showHelp(const QString& helpFile, int command) = 0;
};

} // namespace kinfile
