// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "Criterion.h"

#include "StoreError.h"

namespace kinfile {

namespace {

// Puts the reason first and quotes at most the first 200 characters of the condition, so a very
// long text still gives a short message.
[[noreturn]] void syntaxError(const QString& text, const QString& why)
{
    throw StoreError(StoreErrorNumber::CriterionSyntax,
                     QStringLiteral("%1: %2").arg(why, text.left(200)));
}

// A digit cannot begin a plain name, so a field such as 2ndPhone has to be written in brackets.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

// Reads the text once from left to right, with i at the next unread character. For [Last Name]
// like 'O''Brien' the field is Last Name and the pattern O'Brien.
Criterion parseCriterion(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    auto skipSpace = [&] {
        while (i < n && text[i].isSpace())
            ++i;
    };

    Criterion c;
    skipSpace();
    if (i < n && text[i] == QLatin1Char('[')) {
        // The first closing bracket ends the name, so a bracketed name can hold spaces but no
        // closing bracket.
        const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            syntaxError(text, StoreError::tr("the field name has no closing bracket"));
        c.field = text.mid(i + 1, close - i - 1);
        i = close + 1;
    } else {
        const qsizetype start = i;
        if (i < n && isNameStart(text[i])) {
            while (i < n && isNameChar(text[i]))
                ++i;
        }
        c.field = text.mid(start, i - start);
    }
    if (c.field.trimmed().isEmpty())
        syntaxError(text, StoreError::tr("the condition does not begin with a field name"));

    const qsizetype beforeKeyword = i;
    skipSpace();
    // Space before Like is required even after a bracket: [City]Like 'A' is refused.
    if (i == beforeKeyword ||
        text.mid(i, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) != 0)
        syntaxError(text, StoreError::tr("the field name is not followed by Like"));
    i += 4;
    const qsizetype afterKeyword = i;
    skipSpace();
    // Like'A' passes without a space because the quote itself ends the word, while Likewise 'A'
    // stops here.
    if (i == afterKeyword && i < n && text[i] != QLatin1Char('\'') && text[i] != QLatin1Char('"'))
        syntaxError(text, StoreError::tr("the field name is not followed by Like"));

    if (i >= n || (text[i] != QLatin1Char('\'') && text[i] != QLatin1Char('"')))
        syntaxError(text, StoreError::tr("Like is not followed by a quoted pattern"));
    // Only the kind of quote that opened the pattern can close it; the other kind is an ordinary
    // character inside.
    const QChar quote = text[i++];
    QString pattern;
    bool closed = false;
    while (i < n) {
        if (text[i] == quote) {
            if (i + 1 < n && text[i + 1] == quote) {
                pattern.append(quote);
                i += 2;
                continue;
            }
            ++i;
            closed = true;
            break;
        }
        pattern.append(text[i++]);
    }
    if (!closed)
        syntaxError(text, StoreError::tr("the pattern has no closing quote"));
    skipSpace();
    if (i != n)
        syntaxError(text, StoreError::tr("there is text after the pattern"));

    c.pattern = pattern;
    return c;
}

} // namespace kinfile
