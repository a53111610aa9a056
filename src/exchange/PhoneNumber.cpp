// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"
#include "VCardMappingShared.h"

#include <algorithm>

// Telephone numbers as the contact window keeps them: area code and local number.

namespace kinfile {

using namespace mapping;

// Returns 10 or 7, the count of characters written to `digits`, or 0 with `digits` left untouched.
// After a 7 only the first seven are set.
int mapping::northAmericanDigits(QByteArrayView t, char (&digits)[10])
{
    char all[11];
    int count = 0;
    bool plus = false;
    for (const char c : t) {
        if (c >= '0' && c <= '9') {
            // Digits past the eleventh are counted but not stored, so an overlong number stays
            // within `all` and still fails the length tests below.
            if (count < 11)
                all[count] = c;
            ++count;
        } else if (c == '+' && count == 0 && !plus) {
            plus = true;
        } else if (!(c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/')) {
            return 0;
        }
    }
    int start = 0;
    // A leading 1 is dropped: "+1 212 555 1234" gives 2125551234. A plus before anything else ends
    // in 0.
    if (count == 11 && all[0] == '1') {
        start = 1;
        count = 10;
    } else if (plus) {
        return 0;
    }
    auto leading = [](char c) { return c >= '2' && c <= '9'; };
    // Area code and exchange must both begin with 2 to 9; testing the count first keeps unset
    // elements of `all` from being read.
    if (count == 10 && leading(all[start]) && leading(all[start + 3])) {
        std::copy(all + start, all + start + 10, digits);
        return 10;
    }
    // Leaves room for two separators at most, as in "555-1234".
    if (count == 7 && t.size() <= 9) {
        std::copy(all, all + 7, digits);
        return 7;
    }
    return 0;
}

PhoneParts splitPhoneNumber(QStringView text)
{
    const QString t = text.trimmed().toString();
    // Checked before toLatin1, which cannot carry every character; such text stays whole as the
    // number.
    for (const QChar c : t) {
        if (c.unicode() >= 0x80)
            return PhoneParts{QString(), t};
    }
    char d[10];
    switch (northAmericanDigits(t.toLatin1(), d)) {
    case 10:
        return PhoneParts{QString::fromLatin1(d, 3), QString::fromLatin1(d + 3, 3) +
                                                         QLatin1Char('-') +
                                                         QString::fromLatin1(d + 6, 4)};
    case 7:
        return PhoneParts{QString(), QString::fromLatin1(d, 3) + QLatin1Char('-') +
                                         QString::fromLatin1(d + 3, 4)};
    default:
        return PhoneParts{QString(), t};
    }
}

QString joinPhoneNumber(QStringView areaCode, QStringView number)
{
    const QStringView ac = areaCode.trimmed();
    const PhoneParts local = splitPhoneNumber(number);
    // "5551234" splits to "555-1234", which differs from what was given, so it is returned without
    // the area code.
    if (ac.isEmpty() || !local.areaCode.isEmpty() || local.number.size() != 8 ||
        local.number != number.trimmed())
        return number.toString();
    return QStringLiteral("(") + ac.toString() + QStringLiteral(") ") + number.toString();
}

} // namespace kinfile
