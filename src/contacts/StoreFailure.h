// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>

namespace kinfile {

class MessageService;
class StoreError;

// A contact named by its key as the user typed it: "Smith, Ann" (area code 555, Rome). Parts
// that hold only blanks are left out; with neither name it is "with no name".
QString describeContact(const QString& lastName, const QString& firstName, const QString& areaCode,
                        const QString& city);

// Why the store refused a contact's own values (its key, a text too long), as the end of a
// sentence "The contact ... was not saved: "; empty for failures that are not the record's.
QString recordRefusal(int number);

// Tells the user that `what` did not happen and why, in plain words naming `file`; what the
// engine said goes in the details part of the box only.
void showStoreFailure(MessageService& messages, const QString& what, const Failure& failure,
                      const QString& file);
void showStoreFailure(MessageService& messages, const QString& what, const StoreError& error,
                      const QString& file);

} // namespace kinfile
