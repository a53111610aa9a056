// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ContactFields.h"
#include "ExchangeProblem.h"

#include <QByteArray>
#include <QList>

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
    QList<ExchangeProblem> takeWarnings();
    qint64 bytesRead() const { return m_bytesRead; }

private:
    bool fill();
    int get();  // the next byte, or -1 at the end
    int peek(); // without taking it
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
    QList<ExchangeProblem> m_warnings;
};

// The header of the book's twelve field names, and one contact as a record; CRLF line ends.
QByteArray csvHeader();
void appendCsvRecord(QByteArray& out, const ContactFields& fields);

} // namespace kinfile
