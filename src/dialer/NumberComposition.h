// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// The dialer's rules for the numbers it offers. Lengths count characters; the first or the
// last n characters of a text shorter than n are the whole text.

// "1-" followed by the number.
QString AddLongDistancePrefix(const QString& number);

// The first 2 characters of the number (the "1-" that the long-distance prefix put there),
// the area code, "-", and the last 8 characters (the local number).
QString InsertAreaCode(const QString& number, const QString& areaCode);

// The last 8 characters: the local number of a composed one.
QString StripToLocalNumber(const QString& number);

enum class NumberKind
{
    Voice,
    Data
};

// The number to offer, built afresh from the record's own number and the two boxes, so that
// the order of the clicks and a record move in between cannot leave stray digits in it.
// The area code goes only in front of a full local number (8 characters or more); an
// empty data number stays empty, while an empty voice number still takes the prefix.
QString ComposeNumber(const QString& localNumber, const QString& areaCode, NumberKind kind,
                      bool longDistance, bool useAreaCode);

// True when every character is one a modem dials or skips over (digits, spaces and
// - ( ) . , * #), so that the number cannot end the dial command or start another one.
bool isDialable(const QString& number);

} // namespace kinfile
