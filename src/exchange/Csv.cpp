// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Csv.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QStringDecoder>

namespace kinfile {

namespace {

constexpr qsizetype ChunkSize = 64 * 1024;
// What is kept to be read again after a quote that never closes, and read again in all: a
// file with many such quotes is read at most a few times over, never without end.
constexpr qsizetype MaxKeptBytes = 64 * 1024 * 1024;
constexpr qint64 MaxReplayedBytes = 256 * 1024 * 1024;

void appendCsvField(QByteArray& out, const FieldValue& value)
{
    if (!value)
        return;
    const QByteArray bytes = value->toUtf8();
    // The empty text must be quoted, or it would be read back as Null. Blanks at either end are
    // quoted so that programs that trim bare fields leave them alone.
    bool quote = bytes.isEmpty() || bytes.front() == ' ' || bytes.back() == ' ' ||
                 bytes.front() == '\t' || bytes.back() == '\t';
    for (const char c : bytes) {
        if (c == ',' || c == '"' || c == '\r' || c == '\n' || c == ';') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out += bytes;
        return;
    }
    out += '"';
    for (const char c : bytes) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

} // namespace

CsvReader::CsvReader(QIODevice* device) : CsvReader(device, Options{}) {}

CsvReader::CsvReader(QIODevice* device, const Options& options)
    : m_device(device), m_options(options)
{
}

bool CsvReader::fill()
{
    if (m_atEnd)
        return false;
    if (m_pos >= m_buffer.size()) {
        m_buffer.resize(ChunkSize);
        m_pos = 0;
        qint64 n = m_device->read(m_buffer.data(), ChunkSize);
        // A device that has nothing to give yet is waited for without a time limit. If still
        // nothing comes, m_atEnd makes the end final and later calls do not ask again.
        if (n == 0 && m_device->waitForReadyRead(-1))
            n = m_device->read(m_buffer.data(), ChunkSize);
        if (n <= 0) {
            m_buffer.clear();
            m_atEnd = true;
            return false;
        }
        m_buffer.resize(n);
        m_bytesRead += n;
    }
    return true;
}

int CsvReader::get()
{
    if (m_pos >= m_buffer.size() && !fill())
        return -1;
    const char c = m_buffer[m_pos++];
    if (m_keeping) {
        if (m_kept.size() < MaxKeptBytes)
            m_kept += c;
        else
            m_keptTooMuch = true;
    }
    return static_cast<unsigned char>(c);
}

bool CsvReader::replayFrom(int line)
{
    m_keeping = false;
    if (m_keptTooMuch || m_replayed + m_kept.size() > MaxReplayedBytes) {
        m_kept.clear();
        return false;
    }
    // What is left of the buffer was kept too; the input is at its end.
    m_replayed += m_kept.size();
    m_buffer = std::exchange(m_kept, {});
    m_pos = 0;
    m_line = line;
    return true;
}

int CsvReader::peek()
{
    if (m_pos >= m_buffer.size() && !fill())
        return -1;
    return static_cast<unsigned char>(m_buffer[m_pos]);
}

void CsvReader::detectSeparator()
{
    // The first line decides: whichever of comma, semicolon and tab it has most of, outside
    // quotes. Most header lines hold no quotes and fit in the first chunk.
    fill();
    if (m_buffer.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    int counts[3] = {0, 0, 0};
    bool quoted = false;
    for (qsizetype i = m_pos; i < m_buffer.size() && (quoted || m_buffer[i] != '\n'); ++i) {
        const char c = m_buffer[i];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == ',')
            ++counts[0];
        else if (!quoted && c == ';')
            ++counts[1];
        else if (!quoted && c == '\t')
            ++counts[2];
    }
    // The comma wins its ties, and the semicolon wins over the tab: 2 commas and 2 semicolons give
    // the comma; 1 comma, 3 semicolons and 3 tabs give the semicolon.
    if (counts[1] > counts[0] && counts[1] >= counts[2])
        m_separator = ';';
    else if (counts[2] > counts[0] && counts[2] > counts[1])
        m_separator = '\t';
}

QString CsvReader::decode(const QByteArray& bytes, int line)
{
    // A field that begins with U+FEFF keeps it, as a vCard value does; only the file's own
    // byte order mark (passed over before the first record) is not text.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder cp1252("windows-1252");
    text = cp1252.isValid() ? cp1252.decode(bytes) : QString::fromLatin1(bytes);
    if (!m_latin1Warned) {
        m_latin1Warned = true;
        m_warnings.append(ExchangeProblem{
            line, QString(),
            QCoreApplication::translate(
                "kinfile::CsvReader",
                "the text is not valid UTF-8; fields that are not were read as Latin-1")});
    }
    return text;
}

bool CsvReader::next(QList<FieldValue>& fields, int& line)
{
    if (!m_started) {
        m_started = true;
        detectSeparator();
    }
    for (;;) {
        fields.clear();
        m_broken.reset();
        line = m_line;
        if (peek() < 0)
            return false;
        QByteArray field;
        bool quoted = false; // the field began with a quote
        bool inQuotes = false;
        bool tooLong = false;
        qsizetype atLineEnd = -1; // the field's size where its quote's line ended
        int quoteLine = 0;
        auto push = [&] {
            if (quoted || !field.isEmpty())
                fields.append(decode(field, line));
            else
                fields.append(std::nullopt);
            field.clear();
            quoted = false;
        };
        auto add = [&](char c) {
            if (field.size() < m_options.maxFieldBytes)
                field += c;
            else
                tooLong = true;
        };
        for (;;) {
            const int c = get();
            if (c < 0) {
                if (inQuotes && atLineEnd >= 0 && replayFrom(quoteLine + 1)) {
                    // The quote runs to the end of the file: it is this record's fault,
                    // and the rows after its line are rows of their own.
                    field.truncate(atLineEnd);
                    if (field.endsWith('\r'))
                        field.chop(1);
                    m_broken = ExchangeProblem{
                        line, QString(),
                        QCoreApplication::translate(
                            "kinfile::CsvReader",
                            "row %1: a quote opened on line %2 never closes; the rows after that "
                            "line were read as if it closed there")
                            .arg(m_record + 1)
                            .arg(quoteLine)};
                } else if (inQuotes) {
                    m_warnings.append(ExchangeProblem{
                        line, QString(),
                        QCoreApplication::translate(
                            "kinfile::CsvReader",
                            "a quoted field has no closing quote; the file ends inside it")});
                }
                m_keeping = false;
                m_kept.clear();
                break;
            }
            if (inQuotes) {
                if (c == '"') {
                    if (peek() == '"') {
                        get();
                        add('"');
                    } else {
                        inQuotes = false;
                        if (atLineEnd >= 0) {
                            m_keeping = false;
                            m_kept.clear();
                        }
                    }
                } else {
                    if (c == '\n') {
                        if (atLineEnd < 0) {
                            // Keep what follows, to read it again should the quote not close.
                            atLineEnd = field.size();
                            quoteLine = m_line;
                            m_keeping = true;
                            m_keptTooMuch = false;
                            m_kept.clear();
                        }
                        ++m_line;
                    }
                    add(char(c));
                }
                continue;
            }
            if (c == '"' && field.isEmpty() && !quoted) {
                quoted = inQuotes = true;
                atLineEnd = -1;
            } else if (c == m_separator) {
                push();
            } else if (c == '\r' || c == '\n') {
                if (c == '\r' && peek() == '\n')
                    get();
                ++m_line;
                break;
            } else {
                add(char(c));
            }
        }
        push();
        if (tooLong)
            m_warnings.append(
                ExchangeProblem{line, QString(),
                                QCoreApplication::translate(
                                    "kinfile::CsvReader", "a field longer than %1 MB was cut short")
                                    .arg(m_options.maxFieldBytes / (1024 * 1024))});
        if (fields.size() == 1 && !fields[0])
            continue; // a blank line
        ++m_record;
        return true;
    }
}

QList<ExchangeProblem> CsvReader::takeWarnings()
{
    return std::exchange(m_warnings, {});
}

QByteArray csvHeader()
{
    QByteArray out;
    for (int i = 0; i < FieldCount; ++i) {
        if (i > 0)
            out += ',';
        out += fieldName(static_cast<Field>(i)).toLatin1();
    }
    out += "\r\n";
    return out;
}

void appendCsvRecord(QByteArray& out, const ContactFields& fields)
{
    for (int i = 0; i < FieldCount; ++i) {
        if (i > 0)
            out += ',';
        appendCsvField(out, fields.values[static_cast<std::size_t>(i)]);
    }
    out += "\r\n";
}

} // namespace kinfile
