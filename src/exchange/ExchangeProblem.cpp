// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ExchangeProblem.h"

#include <QCoreApplication>

namespace kinfile {

QString ExchangeProblem::text() const
{
    QString t;
    if (line > 0)
        t = QCoreApplication::translate("kinfile::ExchangeProblem", "line %1: ").arg(line);
    if (!name.isEmpty())
        t += name + QStringLiteral(": ");
    return t + reason;
}

} // namespace kinfile
