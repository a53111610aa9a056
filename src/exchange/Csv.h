// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ExchangeProblem.h"
#include "store/ContactFields.h"

#include <QByteArray>
#include <QList>

#include <optional>

class QIODevice;

namespace kinfile {

// CSV as RFC 4180 has it: fields separated by commas (or, when the first line says so, by
// semicolons or tabs), double quotes around fields with separators, quotes or line breaks,
// a quote doubled inside them; UTF-8 with or without a byte order mark. An empty field
// without quotes is Null, and "" is the empty text, so that a book written and read back
// keeps the difference.
class CsvReader final
{
public:
    struct Options
    {
        qsizetype maxFieldBytes = 8 * 1024 * 1024; // a longer field is cut, with a warning
    };

    explicit CsvReader(QIODevice* device);
    CsvReader(QIODevice* device, const Options& options);

    // The next record and the line it starts on; false at the end. Blank lines are passed over.
    bool next(QList<FieldValue>& fields, int& line);
    // Set when the record next() gave is broken: a quote in it never closes, so that the
    // rest of the file would be one field. Its rows after the quote's line are read again,
    // as if the quote had closed at that line's end; the broken record is the caller's to
    // leave out and name.
    const std::optional<ExchangeProblem>& brokenRecord() const { return m_broken; }
    QList<ExchangeProblem> takeWarnings();
    qint64 bytesRead() const { return m_bytesRead; }

private:
    bool fill();
    int get();                 // the next byte, or -1 at the end
    bool replayFrom(int line); // reads the bytes kept since a quote's line again
    int peek();                // without taking it
    QString decode(const QByteArray& bytes, int line);
    void detectSeparator();

    QIODevice* m_device;
    Options m_options;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_atEnd = false;
    bool m_started = false;
    char m_separator = ',';
    int m_line = 1;
    qint64 m_bytesRead = 0;
    bool m_latin1Warned = false;
    int m_record = 0; // records given, the header counted
    // The bytes after the line of a quote that is still open, in case it never closes.
    bool m_keeping = false;
    bool m_keptTooMuch = false;
    QByteArray m_kept;
    qint64 m_replayed = 0; // bytes read again, in all
    std::optional<ExchangeProblem> m_broken;
    QList<ExchangeProblem> m_warnings;
};

// The header of the book's twelve field names, and one contact as a record; CRLF line ends.
QByteArray csvHeader();
void appendCsvRecord(QByteArray& out, const ContactFields& fields);

} // namespace kinfile
