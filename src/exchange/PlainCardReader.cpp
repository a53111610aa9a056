// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"
#include "VCardMappingShared.h"
#include "VCardReader.h"
#include "store/TextFold.h"

#include <algorithm>
#include <tuple>

// The common card read straight from its lines, as the general reader would read it.

namespace kinfile {

using namespace mapping;

namespace {

bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

QByteArrayView trimmedAscii(QByteArrayView v)
{
    while (!v.isEmpty() && isAsciiSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isAsciiSpace(v.back()))
        v.chop(1);
    return v;
}

bool isBlankAscii(QByteArrayView v)
{
    return trimmedAscii(v).isEmpty();
}

// Code points of valid UTF-8: every byte that does not continue a sequence.
qsizetype utf8CodePoints(QByteArrayView v)
{
    qsizetype n = 0;
    for (const char c : v)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

bool isNameChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '-';
}

bool equalsNoCase(QByteArrayView a, const char* b)
{
    const qsizetype n = qsizetype(qstrlen(b));
    return a.size() == n && qstrnicmp(a.data(), n, b, n) == 0;
}

// Splits a value with no backslash at its semicolons; false when it has more than `most`.
template <std::size_t N> bool splitPlain(QByteArrayView v, std::array<QByteArrayView, N>& parts)
{
    parts.fill(QByteArrayView(""));
    std::size_t count = 0;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= v.size(); ++i) {
        if (i < v.size() && v[i] != ';')
            continue;
        if (count == N)
            return false;
        parts[count++] = v.sliced(start, i - start);
        start = i + 1;
    }
    return true;
}

// Calls `take` with each part of `v` between separators; false as soon as `take` is.
template <typename Take> bool eachPart(QByteArrayView v, char separator, Take take)
{
    qsizetype start = 0;
    while (start < v.size()) {
        qsizetype end = v.indexOf(separator, start);
        if (end < 0)
            end = v.size();
        if (!take(v.sliced(start, end - start)))
            return false;
        start = end + 1;
    }
    return true;
}

// The TYPE parameters of a property written plainly: "TYPE=a,b" only, any number of times.
// False for any other parameter.
bool plainTypes(QByteArrayView parameters, PhoneKind* kind)
{
    bool data = false, voice = false, other = false;
    auto takeType = [&](QByteArrayView type) {
        if (type.isEmpty() || !std::all_of(type.begin(), type.end(), isNameChar))
            return false;
        for (const char* t : {"FAX", "MODEM", "DATA", "BBS", "ISDN"})
            data = data || equalsNoCase(type, t);
        voice = voice || equalsNoCase(type, "VOICE") || equalsNoCase(type, "CELL");
        for (const char* t : {"PAGER", "VIDEO", "TEXTPHONE", "TEXT", "MSG"})
            other = other || equalsNoCase(type, t);
        return true;
    };
    const bool plain = eachPart(parameters, ';', [&](QByteArrayView p) {
        return p.size() > 5 && qstrnicmp(p.data(), 5, "TYPE=", 5) == 0 &&
               eachPart(p.sliced(5), ',', takeType);
    });
    if (plain && kind)
        *kind = data    ? PhoneKind::Data
                : voice ? PhoneKind::Voice
                : other ? PhoneKind::Other
                        : PhoneKind::Voice;
    return plain;
}

// Undoes the escapes of a text value, as unescapeText does.
void appendUnescaped(QByteArray& out, QByteArrayView v)
{
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c != '\\' || i + 1 == v.size()) {
            out += c;
            continue;
        }
        const char n = v[i + 1];
        if (n == '\\' || n == ',' || n == ';' || n == ':') {
            out += n;
            ++i;
        } else if (n == 'n' || n == 'N') {
            out += '\n';
            ++i;
        } else {
            out += c;
        }
    }
}

} // namespace

namespace {

// Whether UTF-8 already trimmed of ASCII blanks is trimmed as a text is: it neither starts nor
// ends with another blank (nor with a mark a reader may take for a byte order mark).
bool trimsAsText(QByteArrayView t)
{
    if (t.isEmpty())
        return true;
    const auto* bytes = reinterpret_cast<const unsigned char*>(t.data());
    std::size_t i = 0;
    const char32_t first = nextCodePoint(bytes, std::size_t(t.size()), i);
    std::size_t start = std::size_t(t.size()) - 1;
    while (start > 0 && (bytes[start] & 0xC0) == 0x80)
        --start;
    const char32_t last = nextCodePoint(bytes, std::size_t(t.size()), start);
    return first <= 0x10FFFF && last <= 0x10FFFF && first != 0xFEFF && !QChar::isSpace(first) &&
           !QChar::isSpace(last);
}

} // namespace

bool plainContactFromLines(const VCardLines& lines, PlainContact& contact)
{
    QByteArrayView n, adr, email, voice, data, note, fn;
    bool haveN = false, haveAdr = false, haveEmail = false, haveVoice = false, haveData = false,
         haveNote = false;
    for (qsizetype i = 0; i < lines.count; ++i) {
        const VCardLines::Line& line = lines.lines[i];
        if (line.tooLong)
            return false;
        const QByteArrayView text(line.text);
        const qsizetype colon = text.indexOf(':');
        if (colon <= 0)
            return false;
        const QByteArrayView head = text.first(colon);
        const QByteArrayView value = text.sliced(colon + 1);
        if (!value.isValidUtf8())
            return false;
        qsizetype nameEnd = head.indexOf(';');
        if (nameEnd < 0)
            nameEnd = head.size();
        const QByteArrayView name = head.first(nameEnd);
        const QByteArrayView parameters = head.sliced(std::min(nameEnd + 1, head.size()));
        if (nameEnd + 1 == head.size())
            return false; // an empty parameter
        for (const char c : name) {
            if (!isNameChar(c))
                return false;
        }
        const bool plainValue = !value.contains('\\');
        auto once = [](bool& seen) { return !std::exchange(seen, true); };
        if (equalsNoCase(name, "VERSION") || equalsNoCase(name, "PRODID") ||
            equalsNoCase(name, "REV") || equalsNoCase(name, "UID") || equalsNoCase(name, "FN")) {
            if (!parameters.isEmpty())
                return false;
            if (equalsNoCase(name, "FN")) {
                if (!fn.isNull() || value.contains('\\'))
                    return false;
                fn = value;
            }
        } else if (equalsNoCase(name, "N")) {
            if (!parameters.isEmpty() || !plainValue || !once(haveN))
                return false;
            n = value;
        } else if (equalsNoCase(name, "ADR")) {
            if (!plainTypes(parameters, nullptr) || !plainValue || !once(haveAdr))
                return false;
            adr = value;
        } else if (equalsNoCase(name, "EMAIL")) {
            if (!plainTypes(parameters, nullptr) || !plainValue || !once(haveEmail))
                return false;
            email = value;
        } else if (equalsNoCase(name, "TEL")) {
            PhoneKind kind = PhoneKind::Voice;
            if (!plainTypes(parameters, &kind) || !plainValue)
                return false;
            if (kind == PhoneKind::Voice && once(haveVoice))
                voice = value;
            else if (kind == PhoneKind::Data && once(haveData))
                data = value;
            else
                return false;
        } else if (equalsNoCase(name, "NOTE")) {
            if (!parameters.isEmpty() || !once(haveNote))
                return false;
            note = value;
        } else {
            return false;
        }
    }
    if (!haveN)
        return false;

    for (QByteArray& b : contact.bytes)
        b.truncate(0);
    contact.fields.fill(QByteArrayView());
    auto set = [&](Field f, QByteArrayView v) {
        QByteArray& b = contact.bytes[static_cast<std::size_t>(f)];
        b.append(v.isEmpty() ? QByteArrayView("") : v);
        contact.fields[static_cast<std::size_t>(f)] = QByteArrayView(b.constData(), b.size());
    };
    // A field that takes the text as it stands, or false when it would not fit.
    auto setFitting = [&](Field f, QByteArrayView v) {
        if (v.isEmpty())
            return true;
        if (fieldSize(f) > 0 && utf8CodePoints(v) > fieldSize(f))
            return false;
        set(f, v);
        return true;
    };

    // N: a name there must be, seen as such by an ASCII letter of it; the middle name
    // one letter, and no prefix or suffix, which would be labelled lines.
    std::array<QByteArrayView, 5> name;
    if (!splitPlain(n, name) || !isBlankAscii(name[3]) || !isBlankAscii(name[4]))
        return false;
    const bool named = std::any_of(name.begin(), name.begin() + 3, [](QByteArrayView v) {
        return std::any_of(v.begin(), v.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !isAsciiSpace(c);
        });
    });
    if (!named || !setFitting(Field::LName, name[0]) || !setFitting(Field::FName, name[1]))
        return false;
    // A display name that says more than the name is told in Comments: the general way.
    if (!fn.isNull() && !trimmedAscii(fn).isEmpty()) {
        const QByteArrayView family = trimmedAscii(name[0]), given = trimmedAscii(name[1]),
                             additional = trimmedAscii(name[2]);
        auto joined = [](std::initializer_list<QByteArrayView> parts) {
            QByteArray out;
            for (const QByteArrayView p : parts) {
                if (p.isEmpty())
                    continue;
                if (!out.isEmpty())
                    out += ' ';
                out += p;
            }
            return out;
        };
        const QByteArrayView shown = trimmedAscii(fn);
        if (shown != joined({given, additional, family}) && shown != joined({given, family}) &&
            shown != joined({family, given, additional}) && shown != joined({family, given}))
            return false;
    }
    if (!name[2].isEmpty()) {
        const QByteArrayView middle = trimmedAscii(name[2]);
        if (!isAscii(name[2]) || middle.size() > 1)
            return false;
        set(Field::MI, middle.isEmpty() ? QByteArrayView(" ") : middle);
    }

    if (haveAdr) {
        std::array<QByteArrayView, 7> parts;
        if (!splitPlain(adr, parts) || !isBlankAscii(parts[0]) || !isBlankAscii(parts[1]) ||
            !isBlankAscii(parts[6]))
            return false;
        if (!setFitting(Field::Address, parts[2]) || !setFitting(Field::City, parts[3]) ||
            !setFitting(Field::State, parts[4]) || !setFitting(Field::Zip, parts[5]))
            return false;
    }
    if (haveEmail) {
        // The general way trims the address as a text: Unicode blanks at its ends go too.
        const QByteArrayView address = trimmedAscii(email);
        if ((!isAscii(address) && !trimsAsText(address)) || !setFitting(Field::Email, address))
            return false;
    }

    // Voice first: its area code is the contact's.
    QByteArrayView areaCode;
    char voiceDigits[8];
    char dataDigits[8];
    for (const auto& [number, digits, field] : {std::tuple{voice, voiceDigits, Field::VPhone},
                                                std::tuple{data, dataDigits, Field::DPhone}}) {
        const QByteArrayView t = trimmedAscii(number);
        if (t.isEmpty())
            continue;
        if (!isAscii(t) || (t.size() >= 4 && qstrnicmp(t.data(), 4, "tel:", 4) == 0))
            return false;
        char all[10];
        const int kind = northAmericanDigits(t, all);
        QByteArrayView local = t;
        if (kind > 0) {
            const char* from = kind == 10 ? all + 3 : all;
            std::copy(from, from + 3, digits);
            digits[3] = '-';
            std::copy(from + 3, from + 7, digits + 4);
            local = QByteArrayView(digits, 8);
        }
        if (kind == 10) {
            const QByteArrayView code(all, 3);
            if (!areaCode.isEmpty() && areaCode != code)
                return false; // a second area code goes to Comments
            if (areaCode.isEmpty()) {
                set(Field::AC, code);
                areaCode = contact.fields[static_cast<std::size_t>(Field::AC)];
            }
        }
        if (!setFitting(field, local))
            return false;
    }

    if (haveNote && !note.isEmpty()) {
        QByteArray& b = contact.bytes[static_cast<std::size_t>(Field::Comments)];
        appendUnescaped(b, note);
        if (!b.isEmpty())
            contact.fields[static_cast<std::size_t>(Field::Comments)] =
                QByteArrayView(b.constData(), b.size());
    }

    for (const Field k : KeyFields) {
        if (contact.fields[static_cast<std::size_t>(k)].isEmpty())
            set(k, " ");
    }
    return true;
}

} // namespace kinfile
