// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportText.h"

namespace kinfile {

// Turns template lines into the text that is shown. compileLine() swaps field names for indexes
// once, so that composeLine() can fill the same line from the values of one row after another;
// both must use the same field order. pageText() stands apart and fills a header or footer part
// from the page's own values.
CellLine compileLine(const TemplateLine& line, const QStringList& fields)
{
    CellLine out;
    for (const TemplatePiece& piece : line) {
        const bool isField = piece.kind == TemplatePiece::Kind::Field;
        // The search is exact as to letter case, so names should already be spelled as in the
        // list. A name not found gets -1, which composeLine() treats as an empty value.
        out.push_back({isField, isField ? QString() : piece.text,
                       isField ? static_cast<int>(fields.indexOf(piece.text)) : -1});
    }
    return out;
}

bool composeLine(const CellLine& line, const QStringList& values, QString& out)
{
    out.clear();
    auto valueOf = [&](const LinePiece& piece) -> const QString& {
        // Static, so the reference returned for a missing value stays valid after the call.
        static const QString none;
        return piece.field >= 0 && piece.field < values.size() ? values.at(piece.field) : none;
    };
    bool hasField = false;
    bool anyValue = false;
    for (const LinePiece& piece : line) {
        if (piece.isField) {
            hasField = true;
            anyValue = anyValue || !valueOf(piece).isEmpty();
        }
    }
    if (hasField && !anyValue)
        return false;
    bool shownBefore = false;
    bool fieldBefore = false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const LinePiece& piece = line[k];
        if (piece.isField) {
            fieldBefore = true;
            const QString& value = valueOf(piece);
            if (!value.isEmpty()) {
                out += value;
                shownBefore = true;
            }
            continue;
        }
        // Finds the next field, with or without a value. For "{A}, {B} {C}" with Smith, nothing
        // and Lee, the comma is dropped because B is empty, and the space shows because C has a
        // value: "Smith Lee".
        const LinePiece* nextField = nullptr;
        for (std::size_t a = k + 1; a < line.size() && !nextField; ++a) {
            if (line[a].isField)
                nextField = &line[a];
        }
        bool show;
        if (!hasField)
            show = true;
        else if (!fieldBefore)
            show = anyValue;
        else if (!nextField)
            show = shownBefore;
        else
            show = shownBefore && !valueOf(*nextField).isEmpty();
        if (show)
            out += piece.text;
    }
    return true;
}

QString pageText(const TemplateLine& line, const QString& title, const QString& date, int page,
                 int pages)
{
    QString out;
    for (const TemplatePiece& piece : line) {
        switch (piece.kind) {
        case TemplatePiece::Kind::Text:
        // Parsed headers and footers hold no fields; one placed there by other code would show its
        // name.
        case TemplatePiece::Kind::Field:
            out += piece.text;
            break;
        case TemplatePiece::Kind::Title:
            out += title;
            break;
        case TemplatePiece::Kind::Date:
            out += date;
            break;
        case TemplatePiece::Kind::Page:
            out += QString::number(page);
            break;
        case TemplatePiece::Kind::Pages:
            out += pages > 0 ? QString::number(pages) : QStringLiteral("000");
            break;
        }
    }
    return out;
}

} // namespace kinfile
