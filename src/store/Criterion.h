// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// A search condition of the form  Field Like 'pattern'. The field is a plain name or a
// name in brackets; the pattern is a quoted literal in which a doubled quote stands for
// one. The store reads the condition itself and never hands its text to SQL.
struct Criterion
{
    QString field;
    QString pattern;
};

// Throws StoreError CriterionSyntax when the text is not such a condition.
Criterion parseCriterion(const QString& text);

} // namespace kinfile
