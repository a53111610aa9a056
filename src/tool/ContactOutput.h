// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactScan.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdio>

namespace kinfile {

// How kinfile-tool's lookups print a contact. Everything is written as UTF-8, one contact a
// line where a line is asked for: tabs and line breaks inside a field become blanks, so that
// a field can never start another line or column of its own.

// Collects the output and writes it in large pieces.
class OutputBuffer final
{
public:
    explicit OutputBuffer(std::FILE* out) : m_out(out) {}
    ~OutputBuffer() { flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void append(const QByteArray& bytes);
    // False when the stream could not take everything written so far.
    bool flush();

private:
    std::FILE* m_out;
    QByteArray m_pending;
    bool m_failed = false;
};

// The field with every tab, line break and other control character made a blank.
QByteArray oneLine(QByteArrayView field);
QString oneLineText(const QString& text);

// First name, middle initial and last name, each trimmed, those with a value joined by one
// blank, into `out`.
void fullNameUtf8(const ContactBytes& row, QByteArray& out);

// A line of the template of find's --format: {FIELD} for one of the twelve fields by its
// name (letter case ignored), {Name} for the full name, \t, \n and \\ for a tab, a line
// break and a backslash, \{ or {{ for a brace.
class ContactTemplate final
{
public:
    static QString defaultFind();
    static ContactTemplate parse(const QString& text);

    bool ok() const { return m_error.isEmpty(); }
    const QString& error() const { return m_error; }
    // The contact as the template says, ended by a line break.
    QByteArray apply(const ContactBytes& row) const;

private:
    struct Part
    {
        QByteArray literal;
        int field = -1; // -1: the literal; FullName: the full name
    };
    static constexpr int FullName = 1000;
    QList<Part> m_parts;
    QString m_error;
};

// The contact's twelve fields as the contact window shows them, in its slots' order and under
// their captions, one a line; the lines of Comments after the first are indented under it.
QByteArray contactInFull(const ContactBytes& row);

// Appends the line of mutt's query format: address, name, and the city as the comment, tab
// apart.
void appendQueryLine(QByteArray& out, const ContactBytes& row);

} // namespace kinfile
