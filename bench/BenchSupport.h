// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the benchmark programs share: a clock, the median, a generator that makes the same
// books on every platform, a writer that fills a book fast, the table they print their
// figures in, and the frame of a benchmark's main.

#include "store/ContactTable.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kinfile::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2.0;
}

[[noreturn]] inline void fail(const std::string& what)
{
    throw std::runtime_error(what);
}

// The value of a call into the book; a failure ends the benchmark.
[[noreturn]] inline void failBook(const kinfile::Failure& failure)
{
    fail(failure.text.toStdString() +
         (failure.details.isEmpty() ? std::string() : "\n" + failure.details.toStdString()));
}
template <typename T> T must(kinfile::Result<T> result)
{
    if (!result)
        failBook(result.failure());
    return std::move(*result);
}
inline void must(const kinfile::Result<void>& result)
{
    if (!result)
        failBook(result.failure());
}

// splitmix64: small, fast, and the same sequence on every platform.
class Random final
{
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }

private:
    std::uint64_t m_state;
};

// ---- Generated books -----------------------------------------------------------------------

using SyllableList = std::span<const char* const>;

// `parts` syllables drawn at random, the first letter in capitals.
std::string word(Random& random, SyllableList syllables, std::size_t parts);

// `count` different words of two to `maxParts` syllables each: different syllables can join
// into the same word, and each word once keeps the keys built from them unique.
std::vector<std::string> uniqueWords(Random& random, SyllableList syllables, std::size_t count,
                                     std::size_t maxParts);

// `n` decimal digits drawn at random.
std::string digits(Random& random, int n);

// "first.last@example.com" in small letters.
std::string emailOf(const std::string& first, const std::string& last);

// Draws the parts of a key (a last name, a first name and a city by their places in lists of
// the given lengths, and an area code from 200 to 999) that no earlier draw gave.
class KeyDraws final
{
public:
    struct Key
    {
        std::size_t last, first, city, ac;
    };
    KeyDraws(std::size_t lastNames, std::size_t firstNames, std::size_t cities,
             std::size_t expected)
        : m_lastNames(lastNames), m_firstNames(firstNames), m_cities(cities)
    {
        m_drawn.reserve(expected);
    }
    Key next(Random& random);

private:
    std::size_t m_lastNames, m_firstNames, m_cities;
    std::unordered_set<std::uint64_t> m_drawn;
};

// A new, empty contact book at `pathWithoutExtension`; returns the file's path.
QString createBook(const QString& pathWithoutExtension);

// A field's position in Person, looked up by its name as the program is compiled: a name
// that is not there stops the build.
consteval int col(std::string_view name)
{
    for (std::size_t i = 0; i < kinfile::PersonFields.size(); ++i) {
        if (name == std::string_view(kinfile::PersonFields[i].name))
            return static_cast<int>(i);
    }
    throw "Person has no such field";
}

// Fills a book in one transaction. The generator is not the program: it skips the syncs and
// keeps the index in memory, so call syncToDisk before measuring anything that writes.
class BookWriter final
{
public:
    enum class OnDuplicateKey
    {
        Fail,
        Skip
    };

    explicit BookWriter(const QString& path, OnDuplicateKey onDuplicate = OnDuplicateKey::Fail);
    ~BookWriter();
    BookWriter(const BookWriter&) = delete;
    BookWriter& operator=(const BookWriter&) = delete;

    void set(int column, std::string value) { m_row[std::size_t(column)] = std::move(value); }
    void setNull(int column) { m_row[std::size_t(column)].reset(); }
    const std::string& text(int column) const { return *m_row[std::size_t(column)]; }

    // Adds the row as set, and makes every field Null again for the next. False when the
    // key was there already and the writer skips duplicates.
    bool add();
    void commit();
    kinfile::Database& database() { return *m_db; }

private:
    std::unique_ptr<kinfile::Database> m_db;
    sqlite3_stmt* m_insert = nullptr;
    std::array<std::optional<std::string>, kinfile::PersonFields.size()> m_row;
};

// A book written with the syncs off waits in the page cache; the first durable save measured
// would pay for writing it all out, so it goes to the disk before.
void syncToDisk(const QString& path);

// SQLite will not read an index whose collation it lacks, so a bare connection gets this
// stand-in for kf_nocase, which folds ASCII only (the generated names are ASCII).
void registerAsciiNocase(sqlite3* db);

// ---- Running -------------------------------------------------------------------------------

// --sizes (books of how many contacts, comma separated) and --reps (repetitions of each
// figure), with their defaults.
QCommandLineOption sizesOptionOf(const char* defaults);
QCommandLineOption repsOptionOf(const char* defaults);
// --no-verdict: a missed target is still shown but no longer sets the exit code, which then
// tells only a failed check. The tests run each benchmark once on a tiny book, on a machine
// that may be busy: there a speed verdict says nothing, a failed check does.
QCommandLineOption noVerdictOption();

// "--sizes" as given: whole numbers of at least `least`, separated by commas.
std::vector<int> parseSizes(const QString& text, int least);

// The peak resident memory of this process in kB (VmHWM), or -1 where it cannot be read.
long peakMemoryKb();

// Runs this program again with `args`, so that what it measures has a process (and a peak
// memory) of its own; returns what it wrote to standard output.
QByteArray runSelf(const QStringList& args);

// main's frame: runs `body` and turns a failure into a line on standard error and exit code 1.
int runGuarded(const char* program, const std::function<int()>& body);

// ---- Reporting -----------------------------------------------------------------------------

std::string fixed(double value, int decimals);
// "1.23x": `value` in times `of`; "-" where there is nothing to divide by.
std::string times(double value, double of, int decimals);

// The "result" column: each target's verdict, and at the end whether the program met them
// all, so that `make bench` can name the benchmarks that missed one.
class Targets final
{
public:
    static constexpr const char* None = "-";
    const char* verdict(bool met)
    {
        m_allMet = m_allMet && met;
        return met ? "met" : "NOT MET";
    }
    bool allMet() const { return m_allMet; }
    int exitCode() const { return m_allMet ? 0 : 1; }

private:
    bool m_allMet = true;
};

// A table on standard output: right-aligned columns unless marked left, two spaces apart.
class Table final
{
public:
    struct Column
    {
        std::string header;
        int width;
        bool left = false;
    };

    explicit Table(std::vector<Column> columns) : m_columns(std::move(columns)) {}
    void printHeader() const;
    void printRow(const std::vector<std::string>& cells) const;

private:
    std::vector<Column> m_columns;
};

} // namespace kinfile::bench
