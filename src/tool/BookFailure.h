// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QDir>
#include <QString>

#include <utility>

namespace kinfile {

// A command that meets a failure of the book ends with it, told by the book's name and the
// failure's number. fromBook reads a store call's Result and carries its failure to that
// end, inside the tool.
struct BookFailure
{
    Failure failure;
};

template <typename T> T fromBook(Result<T> result)
{
    return valueOrThrow<BookFailure>(std::move(result));
}

// The line that tells a failure of the book `bookPath`: the book, the store's words, and on
// the next line what the engine said.
inline QString bookFailureText(const QString& bookPath, const Failure& failure)
{
    return QDir::toNativeSeparators(bookPath) + QStringLiteral(": ") + failure.text +
           (failure.details.isEmpty() ? QString() : QLatin1Char('\n') + failure.details);
}

} // namespace kinfile
