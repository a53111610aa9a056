// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

namespace kinfile {

// What FindField holds after the find dialog was cancelled: the Find button then does nothing.
inline constexpr qint16 FindCancelled = -2;

// The state that the windows share. It lives for the whole run, is never saved, and
// starts empty (the texts) or zero (the integer).
struct AppState
{
    QString DatabasePath;
    // The names of the fields the contact window's boxes show, in the boxes' order
    // (windowkit/ContactBoxes.h), as the book's table spells them: names, not a contact.
    std::array<QString, 12> FieldNames;
    QString FindText;
    qint16 FindField = 0;
    QString DialerPort;
    QString DialerSpeed;
    QString AreaCode;
    QString VoicePhone;
    QString DataPhone;
    QString DialNumber;
};

} // namespace kinfile
