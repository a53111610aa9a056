// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include <array>

namespace kinfile {

// The state that the windows share. It lives for the whole run, is never saved, and
// starts empty (the texts) or zero (the integer).
struct AppState
{
    QString DatabasePath;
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
