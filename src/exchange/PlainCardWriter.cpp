// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"
#include "VCardMappingShared.h"
#include "VCardWriter.h"

#include <QUuid>

// The common contact written straight from its UTF-8, byte for byte as the general writer
// would write it.

namespace kinfile {

using namespace mapping;

namespace {

// "555-1234": what the phone rule reads back unchanged.
bool isLocalNumber(QByteArrayView v)
{
    return v.size() == 8 && isDigit(v[0]) && isDigit(v[1]) && isDigit(v[2]) && v[3] == '-' &&
           isDigit(v[4]) && isDigit(v[5]) && isDigit(v[6]) && isDigit(v[7]);
}

// Text that a vCard carries as it is: no control characters but tab (and line feed where
// allowed), so that escaping is all it needs.
bool isPlainText(QByteArrayView v, bool lineFeeds)
{
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        if ((u < 0x20 && u != '\t' && !(lineFeeds && u == '\n')) || u == 0x7F)
            return false;
    }
    return true;
}

bool isBlank(QByteArrayView v)
{
    return v.trimmed().isEmpty();
}

// The name part as the display name takes it: trimmed as a text is, Unicode blanks too.
bool trimsLikeText(QByteArrayView v)
{
    return v.isNull() || isAscii(v) || QString::fromUtf8(v).trimmed().toUtf8() == v.trimmed();
}

void appendEscaped(QByteArray& out, QByteArrayView v)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c != '\\' && c != ',' && c != ';' && c != '\n')
            continue;
        out.append(v.data() + start, i - start);
        out.append('\\');
        out.append(c == '\n' ? 'n' : c);
        start = i + 1;
    }
    out.append(v.data() + start, v.size() - start);
}

} // namespace

bool appendPlainVCard(QByteArray& out, const Utf8Fields& f)
{
    auto at = [&](Field field) { return f[static_cast<std::size_t>(field)]; };
    for (int i = 0; i < FieldCount; ++i) {
        const QByteArrayView v = f[std::size_t(i)];
        if (v.isNull())
            continue;
        if (v.isEmpty() || !isPlainText(v, static_cast<Field>(i) == Field::Comments))
            return false;
    }
    const QByteArrayView last = at(Field::LName), first = at(Field::FName), middle = at(Field::MI);
    const QByteArrayView city = at(Field::City), areaCode = at(Field::AC);
    if (last.isNull() || first.isNull() || city.isNull() || areaCode.isNull())
        return false;
    // The middle initial reads back as itself: one character that is not blank, or one space.
    if (!middle.isNull() && middle != " " &&
        !(middle.size() == 1 && middle[0] != ' ' && middle[0] != '\t'))
        return false;
    if (isBlank(last) && isBlank(first) && (middle.isNull() || isBlank(middle)))
        return false; // no name: it needs the exact last name
    if (!trimsLikeText(first) || !trimsLikeText(middle) || !trimsLikeText(last))
        return false;
    if (!at(Field::Address).isNull() && at(Field::Address).contains('\t'))
        return false;
    const QByteArrayView email = at(Field::Email);
    if (!email.isNull()) {
        if (!isAscii(email))
            return false;
        for (const char c : email) {
            if (c == ' ' || c == '\t')
                return false;
        }
    }
    const QByteArrayView voice = at(Field::VPhone), data = at(Field::DPhone);
    const bool phones = !voice.isNull() || !data.isNull();
    if ((!voice.isNull() && !isLocalNumber(voice)) || (!data.isNull() && !isLocalNumber(data)))
        return false;
    const bool threeDigits = areaCode.size() == 3 && areaCode[0] >= '2' && areaCode[0] <= '9' &&
                             isDigit(areaCode[1]) && isDigit(areaCode[2]);
    if (areaCode != " " && !(threeDigits && phones))
        return false;
    if (threeDigits && ((!voice.isNull() && (voice[0] < '2' || voice[0] > '9')) ||
                        (!data.isNull() && (data[0] < '2' || data[0] > '9'))))
        return false;
    // The key as the book compares it, folded; ASCII keys fold byte by byte.
    QByteArray key;
    for (const Field k : KeyFields) {
        const QByteArrayView v = at(k);
        if (!isAscii(v))
            return false;
        for (const char c : v)
            key += (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        key += '\x1F';
    }

    out += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:";
    out += QUuid::createUuidV5(uidNamespace(), key).toByteArray(QUuid::WithoutBraces);
    out += "\r\n";
    static thread_local QByteArray line; // keeps its room from one contact to the next
    line.reserve(256);
    auto component = [&](QByteArrayView v, bool keyField) {
        if (!v.isNull() && !(keyField && v == " "))
            appendEscaped(line, v);
    };
    line.truncate(0);
    line.append("N:");
    component(last, true);
    line += ';';
    component(first, true);
    line += ';';
    component(middle, false);
    line += ";;";
    appendFolded(out, line);
    line.truncate(0);
    line.append("FN:");
    bool any = false;
    for (const QByteArrayView part : {first, middle, last}) {
        const QByteArrayView t = part.isNull() ? QByteArrayView() : part.trimmed();
        if (t.isEmpty())
            continue;
        if (any)
            line += ' ';
        appendEscaped(line, t);
        any = true;
    }
    appendFolded(out, line);
    const QByteArrayView address = at(Field::Address), state = at(Field::State),
                         zip = at(Field::Zip);
    if (!address.isNull() || city != " " || !state.isNull() || !zip.isNull()) {
        line.truncate(0);
        line.append("ADR:;;");
        component(address, false);
        line += ';';
        component(city, true);
        line += ';';
        component(state, false);
        line += ';';
        component(zip, false);
        line += ';';
        appendFolded(out, line);
    }
    if (!email.isNull()) {
        line.truncate(0);
        line.append("EMAIL;TYPE=INTERNET:");
        appendEscaped(line, email);
        appendFolded(out, line);
    }
    for (const auto& [number, type] :
         {std::pair{voice, "TEL;TYPE=VOICE:"}, std::pair{data, "TEL;TYPE=FAX:"}}) {
        if (number.isNull())
            continue;
        line.truncate(0);
        line.append(type);
        if (threeDigits) {
            line += '(';
            line += areaCode;
            line += ") ";
        }
        line += number;
        appendFolded(out, line);
    }
    if (const QByteArrayView note = at(Field::Comments); !note.isNull()) {
        line.truncate(0);
        line.append("NOTE:");
        appendEscaped(line, note);
        appendFolded(out, line);
    }
    out += "END:VCARD\r\n";
    return true;
}

} // namespace kinfile
