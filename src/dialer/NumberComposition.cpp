// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "NumberComposition.h"

namespace kinfile {

namespace {
// Builds the numbers offered for dialing from a local number, and checks a finished number against
// a fixed set of characters. ComposeNumber starts from the bare number on each call and adds "1-"
// last, so that it stands in front of the area code.
constexpr qsizetype LocalLength = 8;
}

QString AddLongDistancePrefix(const QString& number)
{
    return QStringLiteral("1-") + number;
}

QString InsertAreaCode(const QString& number, const QString& areaCode)
{
    // "1-555-1234" with area code "212" becomes "1-212-555-1234".
    return number.left(2) + areaCode + QLatin1Char('-') + number.right(LocalLength);
}

QString StripToLocalNumber(const QString& number)
{
    return number.right(LocalLength);
}

QString ComposeNumber(const QString& localNumber, const QString& areaCode, NumberKind kind,
                      bool longDistance, bool useAreaCode)
{
    if (kind == NumberKind::Data && localNumber.isEmpty())
        return localNumber;
    QString number = localNumber;
    // "555-1234" has exactly 8 characters and takes the area code; "55-1234" does not.
    if (useAreaCode && !areaCode.isEmpty() && localNumber.size() >= LocalLength)
        number = areaCode + QLatin1Char('-') + number;
    if (longDistance)
        number = AddLongDistancePrefix(number);
    return number;
}

bool isDialable(const QString& number)
{
    static const QString allowed = QStringLiteral(" -().,*#");
    for (const QChar c : number) {
        if (!(c >= u'0' && c <= u'9') && !allowed.contains(c))
            return false;
    }
    // An empty text passes too, so the caller has to test for that itself.
    return true;
}

} // namespace kinfile
