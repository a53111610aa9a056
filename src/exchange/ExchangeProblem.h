// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// Something an import could not take, or took only in part: where (the line of the file,
// or of the row), whose (the contact's name, when known) and why.
struct ExchangeProblem
{
    int line = 0;
    QString name;
    QString reason;

    // "line 12: John Smith: the card has no END"
    QString text() const;
};

} // namespace kinfile
