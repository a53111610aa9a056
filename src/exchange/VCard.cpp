// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCard.h"

namespace kinfile {

// Answers questions about one property of a card and edits it, and holds the escaping that values
// share. A value is kept in its escaped form: text() unescapes it whole, while components() splits
// it first and unescapes each part after. An edit clears `original`, the bytes as read; a change
// of value first saves their head in `originalHead`, and a change of parameters drops that head
// too. Property and parameter names are compared exactly, so callers pass them in upper case.
QStringList VCardProperty::parameterValues(QStringView parameterName) const
{
    QStringList values;
    for (const VCardParameter& p : parameters) {
        if (p.name == parameterName)
            values += p.values;
    }
    return values;
}

bool VCardProperty::hasParameter(QStringView parameterName) const
{
    for (const VCardParameter& p : parameters) {
        if (p.name == parameterName)
            return true;
    }
    return false;
}

bool VCardProperty::hasType(QStringView type) const
{
    for (const VCardParameter& p : parameters) {
        if (p.name != u"TYPE")
            continue;
        for (const QString& v : p.values) {
            if (v.compare(type, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

int VCardProperty::preference() const
{
    // One worse than the lowest preference, so `n < best` also refuses numbers above 100. PREF=0
    // and PREF=101 are passed over, and of several valid numbers the smallest wins.
    int best = 101;
    for (const VCardParameter& p : parameters) {
        if (p.name == u"PREF") {
            for (const QString& v : p.values) {
                bool ok = false;
                const int n = v.toInt(&ok);
                if (ok && n >= 1 && n < best)
                    best = n;
                else if (!ok)
                    best = 1; // a bare PREF of 2.1
            }
        } else if (p.name == u"TYPE") {
            for (const QString& v : p.values) {
                if (v.compare(u"PREF", Qt::CaseInsensitive) == 0)
                    best = 1;
            }
        }
    }
    return best;
}

// The four names count as binary whatever their parameters say, so a PHOTO that holds a URI does
// too. For other names, ENCODING=b, ENCODING=base64 or VALUE=binary decides; quoted-printable does
// not count.
bool VCardProperty::isBinary() const
{
    if (name == u"PHOTO" || name == u"LOGO" || name == u"SOUND" || name == u"KEY")
        return true;
    for (const VCardParameter& p : parameters) {
        const bool encoding = p.name == u"ENCODING";
        if (!encoding && p.name != u"VALUE")
            continue;
        for (const QString& v : p.values) {
            if (encoding && (v.compare(u"b", Qt::CaseInsensitive) == 0 ||
                             v.compare(u"base64", Qt::CaseInsensitive) == 0))
                return true;
            if (!encoding && v.compare(u"binary", Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QString VCardProperty::text() const
{
    return unescapeText(value);
}

QStringList VCardProperty::components() const
{
    // Splitting must come before unescaping: `a\;b;c` gives "a;b" and "c", where the other order
    // would give three parts.
    QStringList parts = splitEscaped(value, QLatin1Char(';'));
    for (QString& p : parts)
        p = unescapeText(p);
    return parts;
}

namespace {

// The head of a property's lines: everything before the colon that is not in quotes.
QByteArray headOf(const QByteArray& original)
{
    QByteArray line = original;
    // Unfolds a copy, so that a name or parameter broken over two lines is seen whole; `original`
    // itself stays as it is.
    line.replace("\r\n ", "").replace("\r\n\t", "");
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        // A colon within a quoted parameter value does not end the head.
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            const QByteArray head = line.left(i);
            const QByteArray upper = head.toUpper();
            // A value written anew is plain UTF-8 text, whatever the encoding was.
            for (const char* word : {"ENCODING", "CHARSET", "QUOTED-PRINTABLE", "BASE64"}) {
                // Any of these words anywhere in the head gives an empty result, since the head
                // would announce an encoding that the new value no longer has.
                if (upper.contains(word))
                    return QByteArray();
            }
            return head;
        }
    }
    return QByteArray();
}

} // namespace

void VCardProperty::setText(const QString& text)
{
    value = escapeText(text);
    // The head has to be taken before `original` is cleared. On a second change `original` is
    // already empty, and the head saved the first time is kept.
    if (!original.isEmpty())
        originalHead = headOf(original);
    original.clear();
}

void VCardProperty::setComponents(const QStringList& components)
{
    QString v;
    for (qsizetype i = 0; i < components.size(); ++i) {
        if (i > 0)
            v += QLatin1Char(';');
        // Escaping each component before joining keeps a semicolon inside a component apart from
        // the separators: "a;b" and "c" become `a\;b;c`.
        v += escapeText(components[i]);
    }
    value = v;
    if (!original.isEmpty())
        originalHead = headOf(original);
    original.clear();
}

void VCardProperty::setParameter(const QString& parameterName, const QStringList& values)
{
    // Removes every parameter of that name, so the new one, added at the end, is the sole one. The
    // bytes are cleared again below because this call leaves them when it finds nothing to remove.
    removeParameter(parameterName);
    parameters.append(VCardParameter{parameterName, values});
    original.clear();
    originalHead.clear();
}

void VCardProperty::removeParameter(QStringView parameterName)
{
    const auto removed =
        parameters.removeIf([&](const VCardParameter& p) { return p.name == parameterName; });
    // When no parameter had that name nothing has changed, and the property keeps its bytes as
    // read.
    if (removed > 0) {
        original.clear();
        originalHead.clear();
    }
}

QString VCard::version() const
{
    const VCardProperty* v = find(u"VERSION");
    return v ? v->value.trimmed() : QString();
}

const VCardProperty* VCard::find(QStringView name) const
{
    for (const VCardProperty& p : properties) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

// The pointer leads into `properties`, so it holds just until a property is added or removed.
VCardProperty* VCard::find(QStringView name)
{
    for (VCardProperty& p : properties) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

QList<const VCardProperty*> VCard::all(QStringView name) const
{
    QList<const VCardProperty*> found;
    for (const VCardProperty& p : properties) {
        if (p.name == name)
            found.append(&p);
    }
    return found;
}

const VCardProperty* VCard::findInGroup(QStringView name, QStringView group) const
{
    // Without this, a property outside any group would match the first ungrouped property of that
    // name.
    if (group.isEmpty())
        return nullptr;
    for (const VCardProperty& p : properties) {
        if (p.name == name && p.group.compare(group, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void VCard::removeAll(QStringView name)
{
    properties.removeIf([&](const VCardProperty& p) { return p.name == name; });
}

QString escapeText(QStringView text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A vCard line holds no control characters: a carriage return ends a line like a
        // line feed, and the others are left out.
        if (c == QLatin1Char('\r')) {
            // Skips the line feed of a CR LF pair, so the pair gives one `\n` and not two.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1StringView("\\n");
            continue;
        }
        // Tab goes through as it is, and line feed goes on to the switch to be escaped.
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) ||
            c.unicode() == 0x7F)
            continue;
        switch (c.unicode()) {
        case '\\':
            out += QLatin1StringView("\\\\");
            break;
        case ',':
            out += QLatin1StringView("\\,");
            break;
        case ';':
            out += QLatin1StringView("\\;");
            break;
        case '\n':
            out += QLatin1StringView("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString unescapeText(QStringView text)
{
    if (!text.contains(QLatin1Char('\\')))
        return text.toString();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A backslash at the very end has nothing to escape and is kept as text.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar n = text[i + 1];
        switch (n.unicode()) {
        case '\\':
        case ',':
        case ';':
        case ':':
            out += n;
            ++i;
            break;
        case 'n':
        case 'N':
            out += QLatin1Char('\n');
            ++i;
            break;
        default:
            // Just the backslash is taken here; the character after it is read in the next round,
            // so `\x` stays `\x`.
            out += c; // not an escape: the backslash is text
        }
    }
    return out;
}

QStringList splitEscaped(QStringView text, QChar separator)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\')) {
            // Steps over the escaped character, so a separator after a backslash does not split
            // and a second backslash does not start an escape.
            ++i;
        } else if (text[i] == separator) {
            parts.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    // The last part is added even when empty: "a;" gives "a" and "", and an empty text gives one
    // empty part.
    parts.append(text.mid(start).toString());
    return parts;
}

} // namespace kinfile
