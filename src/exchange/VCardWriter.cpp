// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardWriter.h"

namespace kinfile {

namespace {

// Serializes cards into a byte array, one property after another between BEGIN and END.
// appendProperty() takes the first source it finds: the original bytes, a kept head with the
// current value, or the single parts. Original bytes are copied with their own folds, while built
// lines go through appendFolded().
constexpr qsizetype FoldWidth = 75;

// Double quotes are dropped, as they would end the quoted form early, and line breaks become
// blanks.
void appendParameterValue(QByteArray& out, const QString& value)
{
    QString v = value;
    v.remove(QLatin1Char('"'));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const bool quote = v.contains(QLatin1Char(';')) || v.contains(QLatin1Char(':')) ||
                       v.contains(QLatin1Char(','));
    if (quote)
        out += '"';
    out += v.toUtf8();
    if (quote)
        out += '"';
}

} // namespace

void appendFolded(QByteArray& out, QByteArrayView line)
{
    qsizetype start = 0;
    qsizetype width = FoldWidth;
    // 160 ASCII bytes are cut into 75, 74 and 11.
    while (line.size() - start > width) {
        qsizetype cut = start + width;
        // Never between the bytes of one character: back up to the start of a sequence.
        while (cut > start && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut;
        // Only continuation bytes were found, so this is not valid UTF-8; cutting at full width
        // keeps the loop moving.
        if (cut == start)
            cut = start + width;
        out += line.sliced(start, cut - start);
        out += "\r\n ";
        start = cut;
        width = FoldWidth - 1; // the leading space counts
    }
    out += line.sliced(start);
    out += "\r\n";
}

void appendProperty(QByteArray& out, const VCardProperty& property)
{
    if (!property.original.isEmpty()) {
        out += property.original;
        return;
    }
    QByteArray line;
    line.reserve(property.name.size() + property.value.size() + 16);
    if (!property.originalHead.isEmpty()) {
        line += property.originalHead;
        line += ':';
        line += property.value.toUtf8();
        appendFolded(out, line);
        return;
    }
    if (!property.group.isEmpty()) {
        line += property.group.toUtf8();
        line += '.';
    }
    line += property.name.toUtf8();
    for (const VCardParameter& p : property.parameters) {
        // Written anew, the value is plain UTF-8 text.
        if (p.name == u"CHARSET")
            continue;
        // The value is written decoded, so an encoding such as QUOTED-PRINTABLE would no longer be
        // true of it.
        if (p.name == u"ENCODING" && !property.isBinary())
            continue;
        line += ';';
        line += p.name.toUtf8();
        if (p.values.isEmpty())
            continue;
        line += '=';
        for (qsizetype i = 0; i < p.values.size(); ++i) {
            if (i > 0)
                line += ',';
            appendParameterValue(line, p.values[i]);
        }
    }
    line += ':';
    // Nothing is escaped here: the value must already carry its escapes, and a bare line break
    // would split the property.
    line += property.value.toUtf8();
    appendFolded(out, line);
}

void appendVCard(QByteArray& out, const VCard& card)
{
    out += "BEGIN:VCARD\r\n";
    for (const VCardProperty& p : card.properties)
        appendProperty(out, p);
    out += "END:VCARD\r\n";
}

QByteArray writeVCard(const VCard& card)
{
    QByteArray out;
    appendVCard(out, card);
    return out;
}

} // namespace kinfile
