// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FindCriterion.h"

namespace kinfile {

QString buildFindCriterion(const QString& fieldName, const QString& findText)
{
    QString literal = findText;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return fieldName + QStringLiteral(" Like '") + literal + QStringLiteral("*'");
}

} // namespace kinfile
