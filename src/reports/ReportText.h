// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ReportTemplate.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kinfile {

// The text rules of a report: how a cell line and a header or footer read, apart from how
// they are laid out or painted.

// A piece of a cell line, with its field as an index into the values of a row.
struct LinePiece
{
    bool isField = false;
    QString text; // the literal text; unused for a field
    int field = -1;
};
using CellLine = std::vector<LinePiece>;

// Turns a template line into a cell line, each field named by its place in `fields`.
CellLine compileLine(const TemplateLine& line, const QStringList& fields);

// The text of a cell line for one row, or false when the line is left out. A field with no
// value shows as nothing, and so does the text around it: text between two fields shows only
// when there is a value before it and the next field has one; text before the first field or
// after the last shows when the line has any value at all. A line whose fields are all empty
// is left out; a line without fields always shows.
bool composeLine(const CellLine& line, const QStringList& values, QString& out);

// A header or footer part for one page. `pages` of 0 or less is not known yet; it shows as
// "000", as wide as a number of pages usually is.
QString pageText(const TemplateLine& line, const QString& title, const QString& date, int page,
                 int pages);

} // namespace kinfile
