// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// The rules of the contact window's slots and caption that need no window.

// Seven characters become 3 + "-" + 4; any other text stays as it is, so that a number one
// digit short or an extension is kept for the user to finish, and an empty box that the focus
// only passed through is no edit. The characters themselves are not examined.
QString FormatPhoneText(const QString& text);

// "Record: " and the 0-based position plus one.
QString positionCaption(qint32 position);

// The slot that Enter moves to: the next one, and the first after the last.
int slotAfterEnter(int slot);

} // namespace kinfile
