// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace kinfile {

// One piece of a line of a template: literal text, a field of Person, or (in the page header
// and footer only) one of the page's own values.
struct TemplatePiece
{
    enum class Kind
    {
        Text,
        Field,
        Title,
        Date,
        Page,
        Pages
    };
    Kind kind = Kind::Text;
    QString text; // the literal text, or the field's name
};

using TemplateLine = QList<TemplatePiece>;

struct ReportColumn
{
    QString heading;
    double width = 1;          // a share of the page's width, against the other columns
    QList<TemplateLine> lines; // the lines of each cell
    int lineNumber = 0;        // where the template defines it
};

// A report template: what the report shows, never how to query for it. Templates name
// fields; the engine checks each name against the table before it reads a row.
struct ReportTemplate
{
    QString path;
    QString title;
    bool landscape = false;
    std::array<TemplateLine, 3> header; // left, centre, right
    std::array<TemplateLine, 3> footer;
    QStringList sortFields;
    QList<ReportColumn> columns;

    struct FieldUse
    {
        QString name;
        int lineNumber;
    };
    QList<FieldUse> fieldUses; // every field the template names, in the order it names them

    // Reads and parses the file; a text for the user (naming the file, and the line when the
    // fault is on one) when it is missing, unreadable or not valid.
    static Result<ReportTemplate> load(const QString& path);
    static Result<ReportTemplate> parse(const QString& text, const QString& path);

    // Checks every field name against the table's fields (without regard to letter case)
    // and spells each as the table does. A failure, with a text naming the line, when the
    // table has no such field.
    Result<void> resolveFields(const QString& tableName, const QStringList& tableFields);

    // The distinct fields the report reads, sort fields included, as the table spells them.
    QStringList usedFields() const;
};

// The text of a fault on a line of a template.
QString templateFaultText(const QString& path, int lineNumber, const QString& fault);

} // namespace kinfile
