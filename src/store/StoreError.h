// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QCoreApplication>
#include <QString>

#include <exception>
#include <type_traits>

namespace kinfile {

// Error numbers of the record store. The contact window and the commands test the
// first five; the others give every other failure a number and a text of its own.
namespace StoreErrorNumber {
inline constexpr int NoCurrentRecord = 3021;
inline constexpr int DuplicateKey = 3022;
inline constexpr int FileNotFound = 3024;
inline constexpr int KeyFieldNull = 3058;
inline constexpr int TextTooLong = 3163;

inline constexpr int EngineFailure = 3000;
inline constexpr int DiskFull = 3026;
inline constexpr int IoError = 3043;
inline constexpr int Damaged = 3049;
inline constexpr int ReadOnly = 3051;
inline constexpr int UnknownCriterionField = 3070;
inline constexpr int CriterionSyntax = 3077;
inline constexpr int TableNotFound = 3078;
inline constexpr int InvalidBookmark = 3159;
inline constexpr int RecordDeleted = 3167;
inline constexpr int ChangedElsewhere = 3197;
inline constexpr int DatabaseExists = 3204;
inline constexpr int Locked = 3260;
inline constexpr int ItemNotFound = 3265;
inline constexpr int NotADatabase = 3343;
inline constexpr int NotOpen = 3420;
inline constexpr int InvalidDefinition = 3421;
} // namespace StoreErrorNumber

// The standard text of an error number: one plain sentence, the same for every
// occurrence of that number. Unknown numbers get a generic text that names them.
QString standardErrorText(int number);

// The failure told to the user in plain words. A failure of the file (missing, locked,
// read-only, damaged, not a database) names `file`; the others are the standard text. The
// engine's own words are never part of it: they are the error's detail.
QString plainErrorText(int number, const QString& file);

// A failure of the record store: its number, and the details of this occurrence
// (which file, which field, what the engine said).
class StoreError final : public std::exception
{
    Q_DECLARE_TR_FUNCTIONS(kinfile::StoreError)

public:
    explicit StoreError(int number, QString detail = {});

    int number() const noexcept { return m_number; }
    QString standardText() const { return standardErrorText(m_number); }
    const QString& detail() const noexcept { return m_detail; }
    // The standard text followed by the details, as the store's own message.
    QString message() const;

    const char* what() const noexcept override { return m_what.constData(); }

private:
    int m_number;
    QString m_detail;
    QByteArray m_what;
};

// The failure that carries a StoreError out of the store: its number, its standard text, and
// the details of this occurrence.
Failure failureOf(const StoreError& error);

// A failure of the record store by its number: its standard text, and the details of this
// occurrence.
inline Failure storeFailure(int number, QString detail = {})
{
    return Failure{number, standardErrorText(number), std::move(detail)};
}

// Runs `work`, which may throw StoreError, and gives its value, or the failure, as a Result.
// The calls that other modules make into the store go through it: no StoreError leaves the
// store.
template <typename Work> auto catchingStoreError(Work&& work) -> Result<std::invoke_result_t<Work>>
{
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            return {};
        } else {
            return work();
        }
    } catch (const StoreError& e) {
        return failureOf(e);
    }
}

} // namespace kinfile
