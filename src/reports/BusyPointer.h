// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/ScreenPointer.h"

namespace kinfile {

// The hourglass while a report is laid out, and the pointer that was there before after it.
class BusyPointer final
{
public:
    BusyPointer() : m_before(screenPointer()) { setScreenPointer(ScreenPointer::Hourglass); }
    ~BusyPointer() { setScreenPointer(m_before); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;

private:
    int m_before;
};

} // namespace kinfile
