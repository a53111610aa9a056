// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"
#include "VCardMappingShared.h"
#include "VCardWriter.h"
#include "store/TextFold.h"

#include <QCryptographicHash>
#include <QUuid>

#include <cstring>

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

// A code point of valid UTF-8 that a text holds as it is: no surrogate, nothing above
// U+10FFFF; 0 for anything else.
char32_t textCodePoint(QByteArrayView v, qsizetype& i)
{
    std::size_t at = std::size_t(i);
    const char32_t c =
        nextCodePoint(reinterpret_cast<const unsigned char*>(v.data()), std::size_t(v.size()), at);
    i = qsizetype(at);
    return c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) ? 0 : c;
}

// The name part as the display name takes it: trimmed as a text is, Unicode blanks too. The
// bytes are trimmed of ASCII blanks; a text trims the same when what is left neither starts
// nor ends with another blank.
bool trimsLikeText(QByteArrayView v)
{
    if (v.isNull() || isAscii(v))
        return true;
    const QByteArrayView t = v.trimmed();
    if (t.isEmpty())
        return true;
    qsizetype i = 0;
    const char32_t first = textCodePoint(t, i);
    qsizetype start = t.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(t[start]) & 0xC0) == 0x80)
        --start;
    const char32_t last = textCodePoint(t, start);
    return first != 0 && last != 0 && start == t.size() && !QChar::isSpace(first) &&
           !QChar::isSpace(last);
}

// Appends the key field folded as contactUid folds it, code point by code point, as UTF-8;
// false for bytes that are not text.
bool appendFoldedKey(QByteArray& key, QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size();) {
        const char c = v[i];
        if (static_cast<unsigned char>(c) < 0x80) {
            key += (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
            ++i;
            continue;
        }
        const char32_t code = textCodePoint(v, i);
        if (code == 0)
            return false;
        const char32_t f = foldCodePoint(code);
        // contactUid takes each code point through QString::fromUcs4, which reads U+FEFF as
        // a byte order mark and leaves it out; the UID stays the one it always was.
        if (f == 0xFEFF)
            continue;
        if (f < 0x80) {
            key += char(f);
            continue;
        }
        if (f < 0x800) {
            key += char(0xC0 | (f >> 6));
        } else if (f < 0x10000) {
            key += char(0xE0 | (f >> 12));
            key += char(0x80 | ((f >> 6) & 0x3F));
        } else {
            key += char(0xF0 | (f >> 18));
            key += char(0x80 | ((f >> 12) & 0x3F));
            key += char(0x80 | ((f >> 6) & 0x3F));
        }
        key += char(0x80 | (f & 0x3F));
    }
    return true;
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

// QUuid::createUuidV5(uidNamespace(), key) as text without braces, with one hash kept from one
// contact to the next: a million contacts would otherwise make a million hashes and texts.
void appendUuidV5(QByteArray& out, QByteArrayView key)
{
    static thread_local QCryptographicHash sha1(QCryptographicHash::Sha1);
    static const QByteArray ns = uidNamespace().toRfc4122();
    sha1.reset();
    sha1.addData(ns);
    sha1.addData(key);
    const QByteArrayView digest = sha1.resultView();
    unsigned char b[16];
    std::memcpy(b, digest.data(), sizeof b);
    b[6] = (b[6] & 0x0F) | 0x50; // version 5
    b[8] = (b[8] & 0x3F) | 0x80; // the variant of RFC 4122
    static constexpr char hex[] = "0123456789abcdef";
    char text[36];
    int at = 0;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text[at++] = '-';
        text[at++] = hex[b[i] >> 4];
        text[at++] = hex[b[i] & 0x0F];
    }
    out.append(text, sizeof text);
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
        // Read back trimmed, as a text: Unicode blanks at its ends would be lost.
        if (!trimsLikeText(email))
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
    // The key as the book compares it, folded.
    static thread_local QByteArray key; // keeps its room from one contact to the next
    key.truncate(0);
    for (const Field k : KeyFields) {
        if (!appendFoldedKey(key, at(k)))
            return false;
        key += '\x1F';
    }

    out += "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:urn:uuid:";
    appendUuidV5(out, key);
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
