/*
 * Doubling quotes keeps typed text inside the literal: LName and O'B give LName Like 'O''B*'.
 */
#include "FindCriterion.h"

namespace kinfile {

QString buildFindCriterion(const QString& fieldName, const QString& findText)
{
    QString literal = findText;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return fieldName + QStringLiteral(" Like '") + literal + QStringLiteral("*'");
}

} // namespace kinfile
