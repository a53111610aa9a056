// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "FailureMessage.h"

#include "store/StoreError.h"
#include "ui/MessageService.h"

#include <QCoreApplication>

namespace kinfile {

// Turns a failure into the text and details of a message box and shows it. failureMessage() joins
// the parts with blank lines in a fixed order: what did not happen, the failure itself, the repair
// hint for a damaged book, then the advice. showFailure() hands the result to the message service
// as a critical box.
QString repairHint()
{
    return QCoreApplication::translate("kinfile::FailureMessage", RepairHint);
}

FailureMessage failureMessage(const QString& what, const Failure& failure, const QString& file,
                              const QString& advice)
{
    // Number 0 means that no store error number applies.
    QString text = failure.number != 0 ? plainErrorText(failure.number, file) : failure.text;
    if (!what.isEmpty())
        text = what + QStringLiteral("\n\n") + text;
    // Damage found while reading: the user learns what mends it.
    if (failure.number == StoreErrorNumber::Damaged)
        text += QStringLiteral("\n\n") + repairHint();
    if (!advice.isEmpty())
        text += QStringLiteral("\n\n") + advice;
    return {text, failure.details};
}

void showFailure(MessageService& messages, const QString& what, const Failure& failure,
                 const QString& file, const QString& advice)
{
    const FailureMessage message = failureMessage(what, failure, file, advice);
    messages.showDetailed(message.text, message.details, MessageStyle::Critical);
}

} // namespace kinfile
