// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFailure.h"

#include "store/StoreError.h"

#include <QStringList>

namespace kinfile {

QString describeContact(const QString& lastName, const QString& firstName, const QString& areaCode,
                        const QString& city)
{
    QStringList name;
    for (const QString& part : {lastName, firstName}) {
        if (!part.trimmed().isEmpty())
            name.append(part.trimmed());
    }
    QStringList place;
    if (!areaCode.trimmed().isEmpty())
        place.append(QStringLiteral("area code ") + areaCode.trimmed());
    if (!city.trimmed().isEmpty())
        place.append(city.trimmed());

    QString text = name.isEmpty()
                       ? QStringLiteral("with no name")
                       : QLatin1Char('"') + name.join(QStringLiteral(", ")) + QLatin1Char('"');
    if (!place.isEmpty())
        text += QStringLiteral(" (") + place.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

QString recordRefusal(int number)
{
    using namespace StoreErrorNumber;
    switch (number) {
    case DuplicateKey:
        return QStringLiteral(
            "another contact already has this last name, first name, area code and city.");
    case KeyFieldNull:
        return QStringLiteral(
            "none of its last name, first name, area code and city may be empty.");
    case TextTooLong:
        return QStringLiteral("a text is longer than its field holds.");
    default:
        return {};
    }
}

} // namespace kinfile
