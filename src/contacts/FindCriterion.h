// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// The condition that finds every record whose field begins with the text, letter case
// ignored: the field name, " Like ", and the text with each quote doubled and a star after
// it, in quotes. The text always stays inside the literal.
QString buildFindCriterion(const QString& fieldName, const QString& findText);

} // namespace kinfile
