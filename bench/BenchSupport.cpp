// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "BenchSupport.h"

#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/StoreError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <sqlite3.h>

#include <cstdio>
#include <unistd.h>

namespace kinfile::bench {

// Generates repeatable contact books, and carries the running and printing that benchmarks have in
// common. The random helpers draw from the caller's Random, so the same seed and the same order of
// calls give the same names, digits and keys. createBook makes the file that a BookWriter then
// opens: the constructor begins a transaction, set and add put rows into it, and commit has to
// follow to keep them. Problems are thrown as exceptions up to runGuarded, which turns them into
// an exit code.
std::string word(Random& random, SyllableList syllables, std::size_t parts)
{
    std::string w;
    for (std::size_t i = 0; i < parts; ++i)
        w += syllables[random.below(syllables.size())];
    // Plain ASCII arithmetic, so 'k' becomes 'K'. It needs at least one part and a syllable that
    // starts with a small ASCII letter.
    w[0] = static_cast<char>(w[0] - 'a' + 'A');
    return w;
}

std::vector<std::string> uniqueWords(Random& random, SyllableList syllables, std::size_t count,
                                     std::size_t maxParts)
{
    std::vector<std::string> words;
    std::unordered_set<std::string> seen;
    // Repeats are thrown away and drawn again, so the loop ends only if the syllables can form
    // `count` different words. `maxParts` must be at least 2, as the draw divides by maxParts - 1;
    // with 3 a word has 2 + 0 or 2 + 1 syllables.
    while (words.size() < count) {
        std::string w = word(random, syllables, 2 + random.below(maxParts - 1));
        if (seen.insert(w).second)
            words.push_back(std::move(w));
    }
    return words;
}

std::string digits(Random& random, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += static_cast<char>('0' + random.below(10));
    return s;
}

std::string emailOf(const std::string& first, const std::string& last)
{
    std::string email = first + '.' + last + "@example.com";
    std::transform(email.begin(), email.end(), email.begin(),
                   [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; });
    return email;
}

KeyDraws::Key KeyDraws::next(Random& random)
{
    Key k{};
    // The four parts are packed into one number to remember the draw: area code in the low 12
    // bits, city in the next 8, first name in the next 12, last name above. Parts 1, 2, 3 and 200
    // give 4297076936. Keys stay distinct while there are at most 256 cities and 4096 first names.
    // Once all combinations are drawn, this loop cannot end.
    do {
        k.last = random.below(m_lastNames);
        k.first = random.below(m_firstNames);
        k.city = random.below(m_cities);
        k.ac = 200 + random.below(800);
    } while (!m_drawn.insert((k.last << 32) | (k.first << 20) | (k.city << 12) | k.ac).second);
    return k;
}

QString createBook(const QString& pathWithoutExtension)
{
    must(kinfile::createContactBook(pathWithoutExtension));
    return pathWithoutExtension + QStringLiteral(".mdb");
}

BookWriter::BookWriter(const QString& path, OnDuplicateKey onDuplicate)
    : m_db(must(kinfile::Database::open(path)))
{
    // Set before BEGIN, because SQLite does not change the synchronous level inside a transaction.
    m_db->execute(QStringLiteral("PRAGMA synchronous=OFF"));
    // A negative size counts KiB, so this allows 256 MiB of pages.
    m_db->execute(QStringLiteral("PRAGMA cache_size=-262144"));
    m_db->execute(QStringLiteral("BEGIN"));
    QStringList columns;
    QStringList values;
    // Columns are listed in the order of PersonFields, the order col() counts in, so m_row[i]
    // belongs to placeholder i + 1.
    for (const kinfile::PersonFieldSpec& field : kinfile::PersonFields) {
        columns.append(QString::fromLatin1(field.name));
        values.append(QStringLiteral("?"));
    }
    const QByteArray sql =
        QStringLiteral("INSERT %1INTO Person (%2) VALUES (%3)")
            .arg(onDuplicate == OnDuplicateKey::Skip ? QStringLiteral("OR IGNORE ") : QString(),
                 columns.join(QStringLiteral(", ")), values.join(QLatin1Char(',')))
            .toUtf8();
    const int rc = sqlite3_prepare_v2(m_db->handle(), sql.constData(), -1, &m_insert, nullptr);
    if (rc != SQLITE_OK)
        kinfile::Database::fail(m_db->handle(), rc, QStringLiteral("preparing the insert"));
}

BookWriter::~BookWriter()
{
    // Runs before m_db is destroyed, so the statement is gone before its connection. Rows not
    // committed by now are not kept.
    sqlite3_finalize(m_insert);
}

bool BookWriter::add()
{
    sqlite3* h = m_db->handle();
    // SQLITE_STATIC lets SQLite read the strings in place. That holds because m_row is not touched
    // until the step and the reset are done, and the next call binds all the fields again.
    for (std::size_t i = 0; i < m_row.size(); ++i) {
        const int at = static_cast<int>(i) + 1;
        const int rc = m_row[i]
                           ? sqlite3_bind_text(m_insert, at, m_row[i]->data(),
                                               static_cast<int>(m_row[i]->size()), SQLITE_STATIC)
                           : sqlite3_bind_null(m_insert, at);
        if (rc != SQLITE_OK)
            kinfile::Database::fail(h, rc, QStringLiteral("binding a value"));
    }
    // The step's result is kept first, then the reset readies the statement for the next row
    // whether or not this one went in.
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE)
        kinfile::Database::fail(h, rc, QStringLiteral("adding a contact"));
    for (auto& field : m_row)
        field.reset();
    // An insert skipped by OR IGNORE also ends in SQLITE_DONE; it shows only in the count of
    // changed rows, which is then 0.
    return sqlite3_changes(h) > 0;
}

void BookWriter::commit()
{
    m_db->execute(QStringLiteral("COMMIT"));
}

void syncToDisk(const QString& path)
{
    QFile file(path);
    // On Linux fsync writes out the file's cached pages whoever wrote them, so a read-only handle
    // is enough.
    if (!file.open(QIODevice::ReadOnly) || ::fsync(file.handle()) != 0)
        fail("cannot write " + QFile::encodeName(path).toStdString() + " to the disk");
}

namespace {

int asciiNocase(void*, int aLength, const void* a, int bLength, const void* b)
{
    // Compares the common length first; on a tie the shorter text sorts first. "ann" against
    // "Anna" ties over three bytes and gives 3 - 4 = -1.
    const int c = sqlite3_strnicmp(static_cast<const char*>(a), static_cast<const char*>(b),
                                   std::min(aLength, bLength));
    return c != 0 ? c : aLength - bLength;
}

} // namespace

void registerAsciiNocase(sqlite3* db)
{
    sqlite3_create_collation(db, "kf_nocase", SQLITE_UTF8, nullptr, asciiNocase);
}

QCommandLineOption sizesOptionOf(const char* defaults)
{
    return {QStringLiteral("sizes"), QStringLiteral("Book sizes, comma separated."),
            QStringLiteral("list"), QString::fromLatin1(defaults)};
}

QCommandLineOption repsOptionOf(const char* defaults)
{
    return {QStringLiteral("reps"), QStringLiteral("Repetitions per figure."), QStringLiteral("n"),
            QString::fromLatin1(defaults)};
}

QCommandLineOption noVerdictOption()
{
    return {QStringLiteral("no-verdict"),
            QStringLiteral("Exit 0 on a missed target; only a failed check fails.")};
}

std::vector<int> parseSizes(const QString& text, int least)
{
    std::vector<int> sizes;
    // Empty parts are dropped, so "1000,,5000" gives two sizes, while "" or "," gives none and is
    // refused below.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < least)
            fail("--sizes takes numbers of at least " + std::to_string(least) +
                 ", separated by commas");
        sizes.push_back(n);
    }
    if (sizes.empty())
        fail("--sizes names no book size");
    return sizes;
}

long peakMemoryKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:   61440 kB" loses its six-character label and the blanks, and the
    // text before the next space gives 61440.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

QByteArray runSelf(const QStringList& args)
{
    QProcess child;
    // The child's errors go straight to this process's standard error, so only its figures are
    // left to be read below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForStarted(-1) || !child.waitForFinished(-1))
        fail("the measuring process did not run");
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        fail("the measuring process failed: " + args.join(QLatin1Char(' ')).toStdString());
    return child.readAllStandardOutput();
}

int runGuarded(const char* program, const std::function<int()>& body)
{
    try {
        return body();
    } catch (const kinfile::StoreError& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.message().toUtf8().constData());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", program, e.what());
    }
    return 1;
}

std::string fixed(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string times(double value, double of, int decimals)
{
    return of > 0 ? fixed(value / of, decimals) + 'x' : std::string("-");
}

void Table::printHeader() const
{
    std::vector<std::string> headers;
    for (const Column& c : m_columns)
        headers.push_back(c.header);
    printRow(headers);
}

void Table::printRow(const std::vector<std::string>& cells) const
{
    std::string line;
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        const std::string cell = i < cells.size() ? cells[i] : std::string();
        // The subtraction is done in int so that a cell wider than its column gives a negative
        // number and no padding; the cell is printed whole and pushes the rest of the line to the
        // right.
        const std::string pad(std::size_t(std::max(0, c.width - int(cell.size()))), ' ');
        if (i > 0)
            line += "  ";
        line += c.left ? cell + pad : pad + cell;
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    std::printf("%s\n", line.c_str());
}

} // namespace kinfile::bench
