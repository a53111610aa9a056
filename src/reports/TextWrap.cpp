// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "TextWrap.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>

namespace kinfile {

namespace {

// Splits a text into paragraphs at its line breaks, then takes each paragraph whole when its
// measured width fits, or else lets QTextLayout break it. Each control character is first swapped
// for one blank, so the measuring and the layout see the same text.
QString printable(QStringView paragraph)
{
    QString out = paragraph.toString();
    for (QChar& c : out) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    return out;
}

} // namespace

QStringList wrapText(const QString& text, const QFont& font, const QFontMetricsF& metrics,
                     qreal width, const QPaintDevice* device)
{
    QStringList lines;
    QString normalized = text;
    // The pair goes first: with a lone \r replaced before it, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    normalized.replace(QChar::LineSeparator, QLatin1Char('\n'));
    normalized.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));

    for (QStringView raw : QStringView(normalized).split(u'\n')) {
        const QString paragraph = printable(raw);
        // Most texts fit: measuring is far cheaper than a full layout.
        if (metrics.horizontalAdvance(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width decides how much text the line takes, so it is set before the line's start
            // and length are read.
            line.setLineWidth(width);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.append(piece);
        }
        layout.endLayout();
    }
    return lines;
}

} // namespace kinfile
