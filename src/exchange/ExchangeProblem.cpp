/*
 * Builds one line of text, leaving out an unset line number or name.
 */
#include "ExchangeProblem.h"

namespace kinfile {

QString ExchangeProblem::text() const
{
    QString t;
    if (line > 0)
        t = QStringLiteral("line %1: ").arg(line);
    if (!name.isEmpty())
        t += name + QStringLiteral(": ");
    return t + reason;
}

} // namespace kinfile
