// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "StoreFailure.h"

#include "store/StoreError.h"

#include <QCoreApplication>
#include <QStringList>

namespace kinfile {

// Words the store's refusals for the user: one function names the contact from its key texts, the
// other turns an error number into the reason, and neither reads the store or keeps state.
QString describeContact(const QString& lastName, const QString& firstName, const QString& areaCode,
                        const QString& city)
{
    QStringList name;
    // Last name goes first; skipping blank parts leaves no stray comma, so a blank last name with
    // "Ann" gives just "Ann".
    for (const QString& part : {lastName, firstName}) {
        if (!part.trimmed().isEmpty())
            name.append(part.trimmed());
    }
    QStringList place;
    if (!areaCode.trimmed().isEmpty())
        place.append(QCoreApplication::translate("kinfile::StoreFailure", "area code %1")
                         .arg(areaCode.trimmed()));
    if (!city.trimmed().isEmpty())
        place.append(city.trimmed());

    // The name in the quotation marks of the user's language.
    QString text = name.isEmpty()
                       ? QCoreApplication::translate("kinfile::StoreFailure", "with no name")
                       : QCoreApplication::translate("kinfile::StoreFailure", "\"%1\"")
                             .arg(name.join(QStringLiteral(", ")));
    // Without this test a contact with neither area code nor city would end in empty brackets.
    if (!place.isEmpty())
        text += QStringLiteral(" (") + place.join(QStringLiteral(", ")) + QLatin1Char(')');
    return text;
}

QString recordRefusal(int number)
{
    using namespace StoreErrorNumber;
    // Each reason starts in lower case and ends with a full stop, because it completes a sentence
    // that the caller began.
    switch (number) {
    case DuplicateKey:
        return QCoreApplication::translate(
            "kinfile::StoreFailure",
            "another contact already has this last name, first name, area code and city.");
    case KeyFieldNull:
        return QCoreApplication::translate(
            "kinfile::StoreFailure",
            "none of its last name, first name, area code and city may be empty.");
    case TextTooLong:
        return QCoreApplication::translate("kinfile::StoreFailure",
                                           "a text is longer than its field holds.");
    // Callers must test for this empty text, which any number without its own case gives.
    default:
        return {};
    }
}

} // namespace kinfile
