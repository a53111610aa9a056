// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// ReportTemplate::parse on any text that load() would hand it (valid UTF-8): either a text for
// the user or a template that keeps the promises the renderer relies on.
#include "FuzzSupport.h"
#include "reports/ReportTemplate.h"

#include <QStringDecoder>

#include <cmath>

using namespace kinfile;

namespace {

const QStringList PersonFields = {
    QStringLiteral("FName"),   QStringLiteral("MI"),     QStringLiteral("LName"),
    QStringLiteral("Address"), QStringLiteral("City"),   QStringLiteral("State"),
    QStringLiteral("Zip"),     QStringLiteral("Email"),  QStringLiteral("AC"),
    QStringLiteral("VPhone"),  QStringLiteral("DPhone"), QStringLiteral("Comments")};

// True for an empty line too: only a field piece makes it fail.
bool onlyPageValues(const TemplateLine& line)
{
    for (const TemplatePiece& piece : line) {
        if (piece.kind == TemplatePiece::Kind::Field)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString text = decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    // The error state is set by the decoding above, so it can be asked only afterwards. Input that
    // is not UTF-8 is skipped, not counted as a failure.
    if (decode.hasError())
        return 0;

    const QString path = QStringLiteral("fuzz.rpt");
    Result<ReportTemplate> t = ReportTemplate::parse(text, path);
    if (!t) {
        // A refusal has to name the template, so the made-up path must turn up in its text.
        FUZZ_CHECK(t.errorText().contains(path));
        return 0;
    }
    FUZZ_CHECK(!t->title.isEmpty());
    FUZZ_CHECK(!t->columns.isEmpty());
    // One more than the newlines: an empty text has one line, and "a\nb" has two. It is the upper
    // bound for the line numbers below, which start at 1.
    const qsizetype lineCount = text.count(QLatin1Char('\n')) + 1;
    for (const ReportColumn& column : std::as_const(t->columns)) {
        // Zero, negative, infinite and NaN widths all fail here; 1000 itself is allowed.
        FUZZ_CHECK(std::isfinite(column.width) && column.width > 0 && column.width <= 1000);
        FUZZ_CHECK(!column.lines.isEmpty());
        FUZZ_CHECK(column.lineNumber >= 1 && column.lineNumber <= lineCount);
        for (const TemplateLine& line : column.lines) {
            for (const TemplatePiece& piece : line) {
                // Columns take text and fields only, whereas the header and footer checked below
                // must hold no field.
                FUZZ_CHECK(piece.kind == TemplatePiece::Kind::Text ||
                           piece.kind == TemplatePiece::Kind::Field);
                FUZZ_CHECK(!piece.text.isEmpty());
            }
        }
    }
    // Header and footer have three parts each, checked in pairs by the same index.
    for (std::size_t i = 0; i < 3; ++i)
        FUZZ_CHECK(onlyPageValues(t->header[i]) && onlyPageValues(t->footer[i]));
    for (const ReportTemplate::FieldUse& use : std::as_const(t->fieldUses))
        FUZZ_CHECK(!use.name.isEmpty() && use.lineNumber >= 1 && use.lineNumber <= lineCount);

    // A template may parse and still name an unknown field, so failing here is a valid outcome,
    // provided the error names the path. After success each used name must match the list exactly,
    // as contains is case-sensitive: "lname" would fail where "LName" passes.
    if (const Result<void> resolved = t->resolveFields(QStringLiteral("Person"), PersonFields)) {
        for (const QString& name : t->usedFields())
            FUZZ_CHECK(PersonFields.contains(name));
    } else {
        FUZZ_CHECK(resolved.errorText().contains(path));
    }
    return 0;
}
