// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>

namespace kinfile {

class MessageService;

// What mends a book that the store found damaged, told after the failure; repairHint() gives
// it in the user's language.
inline constexpr char RepairHint[] =
    QT_TRANSLATE_NOOP("kinfile::FailureMessage", "Tools, Repair Database mends a damaged book.");
QString repairHint();

// A failure as the user is told it: the plain text of the message box, and its details.
struct FailureMessage
{
    QString text;
    QString details;
};

// The one recipe for telling a failure. `what` says what did not happen (may be empty); then
// the failure in plain words: a store error by its number, naming `file`, anything else by its
// own text; for a damaged book, what mends it; then `advice`, what the user can do about it
// (may be empty). The engine's or the system's own words go only into the details.
FailureMessage failureMessage(const QString& what, const Failure& failure, const QString& file,
                              const QString& advice = {});

// Shows that message as a critical message box.
void showFailure(MessageService& messages, const QString& what, const Failure& failure,
                 const QString& file, const QString& advice = {});

} // namespace kinfile
