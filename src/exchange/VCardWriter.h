// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "VCard.h"

#include <QByteArray>
#include <QByteArrayView>

namespace kinfile {

// Writes vCards. A property that still has the bytes it was read from is written as those
// bytes; any other is written in 3.0 form, UTF-8, lines folded at 75 octets without
// splitting a character. Lines end with CRLF.

void appendProperty(QByteArray& out, const VCardProperty& property);
void appendVCard(QByteArray& out, const VCard& card);
QByteArray writeVCard(const VCard& card);

// Appends one logical line, folded: no line longer than 75 octets, continuation lines
// beginning with a space, a UTF-8 sequence never split.
void appendFolded(QByteArray& out, QByteArrayView line);

} // namespace kinfile
