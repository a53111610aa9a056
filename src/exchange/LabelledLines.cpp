// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "LabelledLines.h"

#include <QStringList>

namespace kinfile {

namespace {

QStringView prefixOf(const LabelledLine& line)
{
    return QStringView(line.text).left(line.source.prefixLength);
}

QString valueOf(const LabelledLine& line)
{
    return line.text.mid(line.source.prefixLength);
}

// The non-empty components of `parts` replaced by `values` in order, when there are as many;
// else the values as the components from the first on.
QStringList refilled(QStringList parts, const QStringList& values, int leading)
{
    QList<int> filled;
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i].trimmed().isEmpty())
            filled.append(i);
    }
    if (filled.size() == values.size()) {
        for (int k = 0; k < filled.size(); ++k)
            parts[filled[k]] = values[k];
        return parts;
    }
    QStringList out(leading);
    out += values;
    while (out.size() < parts.size())
        out.append(QString());
    return out;
}

} // namespace

CommentsReading readComments(const QString& comments, const QList<LabelledLine>& lines)
{
    CommentsReading r;
    r.values.resize(lines.size());
    if (lines.isEmpty()) {
        r.note = comments;
        return r;
    }
    const QStringList text = comments.split(QLatin1Char('\n'));
    QList<bool> taken(text.size(), false);
    QList<bool> found(lines.size(), false);
    // Lines as they were first, so that a line that only moved is no change at all.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (!taken[k] && text[k] == lines[i].text) {
                taken[k] = found[i] = true;
                r.values[i] = valueOf(lines[i]);
                break;
            }
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (found[i] || lines[i].source.prefixLength == 0)
            continue;
        for (qsizetype k = 0; k < text.size(); ++k) {
            if (!taken[k] && text[k].startsWith(prefixOf(lines[i]))) {
                taken[k] = found[i] = true;
                r.values[i] = text[k].mid(lines[i].source.prefixLength).trimmed();
                break;
            }
        }
    }
    QStringList free;
    for (qsizetype k = 0; k < text.size(); ++k) {
        if (!taken[k])
            free.append(text[k]);
    }
    // Empty lines left where the labelled block was are no part of the note.
    while (!free.isEmpty() && free.back().isEmpty())
        free.removeLast();
    r.note = free.join(QLatin1Char('\n'));
    return r;
}

void applyLines(VCard& card, const QList<LabelledLine>& lines, const CommentsReading& reading,
                QList<int>& removed)
{
    using Part = LineSource::Part;
    for (qsizetype i = 0; i < lines.size() && i < reading.values.size(); ++i) {
        const LineSource& s = lines[i].source;
        if (s.property < 0 || s.property >= card.properties.size() || s.part == Part::None ||
            s.part == Part::Shown)
            continue;
        const std::optional<QString>& now = reading.values[i];
        if (now && *now == valueOf(lines[i]))
            continue;
        VCardProperty& p = card.properties[s.property];
        if (s.part == Part::Parameter) {
            if (now && !now->isEmpty())
                p.setParameter(s.parameter, {*now});
            else
                p.removeParameter(s.parameter);
            continue;
        }
        // A card has a display name whatever the user deleted; it follows the name fields.
        if (p.name == u"FN" && (!now || now->isEmpty()))
            continue;
        if (s.part == Part::Component) {
            QStringList parts = p.components();
            while (parts.size() <= s.component)
                parts.append(QString());
            parts[s.component] = now.value_or(QString());
            p.setComponents(parts);
            continue;
        }
        if (!now || now->isEmpty()) {
            removed.append(s.property);
            // An Apple label names the property of its group, and goes with it.
            if (!p.group.isEmpty()) {
                for (int k = 0; k < card.properties.size(); ++k) {
                    const VCardProperty& other = card.properties[k];
                    if (k != s.property && other.group.compare(p.group, Qt::CaseInsensitive) == 0 &&
                        other.name == u"X-ABLABEL")
                        removed.append(k);
                }
            }
            continue;
        }
        switch (s.part) {
        case Part::Text:
            // A number written as a tel: address stays one.
            if (p.name == u"TEL" && p.text().trimmed().startsWith(u"tel:", Qt::CaseInsensitive))
                p.setText(QStringLiteral("tel:") + *now);
            else
                p.setText(*now);
            break;
        case Part::Components:
            p.setComponents(refilled(p.components(), now->split(QStringLiteral(", ")),
                                     p.name == u"ADR" ? 2 : 0));
            break;
        case Part::Component:
        case Part::Parameter:
        case Part::Shown:
        case Part::None:
            break;
        }
    }
}

} // namespace kinfile
