// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the readers and writers of VCardMapping share among themselves; not for other files.

#include <QByteArrayView>
#include <QStringList>
#include <QStringView>

class QUuid;

namespace kinfile::mapping {

// The properties that carry a field's exact text.
constexpr QStringView KinfilePrefix = u"X-KINFILE-";

enum class PhoneKind
{
    Voice,
    Data,
    Other
};

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline bool isAscii(QByteArrayView v)
{
    for (const char c : v) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// The trimmed parts that are not empty, joined.
QString joinNonEmpty(const QStringList& parts, const QString& separator);

// The digits of a North American number written in one of the usual ways, from the trimmed
// ASCII text: 10 (area code and number) or 7 (the number alone) digits in `digits`, or 0 when
// the text is to stay as it is written.
int northAmericanDigits(QByteArrayView t, char (&digits)[10]);

// The namespace of the UIDs derived from a contact's key.
const QUuid& uidNamespace();

} // namespace kinfile::mapping
