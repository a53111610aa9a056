// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <type_traits>
#include <utility>

namespace kinfile {

// Why a call failed: an error number (a StoreErrorNumber where there is one, else 0), the
// text the user is shown in plain words, and what the database engine or the system said,
// for the details part of a message box.
struct Failure
{
    int number = 0;
    QString text;
    QString details = {};
};

// Reading the value of a failed Result is a fault of the caller. It ends the program, in every
// build, naming the failure, rather than hand back whatever the empty storage holds.
[[noreturn]] inline void failedResultRead(const Failure& failure)
{
    qFatal("Result: the value of a failure was read (%d: %s)", failure.number,
           qUtf8Printable(failure.text));
}

// What a fallible call between modules gives back: its value, or why there is none. Inside a
// module an exception may carry a failure; where a call leaves the module it becomes this
// (the store's StoreError through catchingStoreError in store/StoreError.h).
template <typename T> class [[nodiscard]] Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }

    T& value()
    {
        checkValue();
        return *m_value;
    }
    const T& value() const
    {
        checkValue();
        return *m_value;
    }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Failure& failure() const { return m_failure; }
    const QString& errorText() const { return m_failure.text; }

private:
    void checkValue() const
    {
        if (!m_value)
            failedResultRead(m_failure);
    }

    std::optional<T> m_value;
    Failure m_failure;
};

template <> class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failed(true), m_failure(std::move(failure)) {}

    bool ok() const { return !m_failed; }
    explicit operator bool() const { return ok(); }

    const Failure& failure() const { return m_failure; }
    const QString& errorText() const { return m_failure.text; }

private:
    bool m_failed = false;
    Failure m_failure;
};

// Inside a module, a failure may travel by an exception from the step that meets it to the
// call that gives it back as a Result. Carrier is that module's own type, an aggregate of
// one Failure, so that no other module can catch it: this gives the call's value, or throws
// Carrier{failure}.
template <typename Carrier, typename T> T valueOrThrow(Result<T> result)
{
    if (!result)
        throw Carrier{result.failure()};
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

// A failure with no error number of its own, only a text for the user.
inline Failure failure(QString text)
{
    return Failure{0, std::move(text)};
}

} // namespace kinfile
