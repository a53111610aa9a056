// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kinfile {

// A contact named by its key as the user typed it: "Smith, Ann" (area code 555, Rome). Parts
// that hold only blanks are left out; with neither name it is "with no name".
QString describeContact(const QString& lastName, const QString& firstName, const QString& areaCode,
                        const QString& city);

// Why the store refused a contact's own values (its key, a text too long), as the end of a
// sentence "The contact ... was not saved: "; empty for failures that are not the record's.
QString recordRefusal(int number);

} // namespace kinfile
