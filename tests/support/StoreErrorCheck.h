// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/StoreError.h"

#include <QString>
#include <QTest>

namespace kinfile::test {

// The number of the StoreError that f throws; 0 when it throws none.
template <class F> int errorOf(F f)
{
    try {
        f();
    } catch (const StoreError& e) {
        return e.number();
    }
    return 0;
}

// The value of a store call's Result; a failure is thrown as the StoreError it was, for the
// test's failOn to report.
template <class T> T orThrow(Result<T> result)
{
    if (!result)
        throw StoreError(result.failure().number, result.failure().details);
    return std::move(*result);
}
inline void orThrow(const Result<void>& result)
{
    if (!result)
        throw StoreError(result.failure().number, result.failure().details);
}

// Reports a StoreError that a test did not expect as a failure of that test, with its number
// and message, so that the remaining tests still run. Use in a function-try-block:
//     void TestX::someCase() try { ... } catch (const StoreError& e) { failOn(e); }
inline void failOn(const StoreError& e, const char* file = __builtin_FILE(),
                   int line = __builtin_LINE())
{
    const QString text =
        QStringLiteral("unexpected store error %1: %2").arg(e.number()).arg(e.message());
    QTest::qFail(qPrintable(text), file, line);
}

} // namespace kinfile::test
