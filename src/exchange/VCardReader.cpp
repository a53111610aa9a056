// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardReader.h"

#include "store/Utf8Text.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>

namespace kinfile {

namespace {

// Turns a byte stream into cards in three layers. readPhysical() and peekPhysical() fetch single
// lines with one line of look-ahead, nextLogical() joins folded lines, and nextLines() collects
// the logical lines between BEGIN and END. decode() then makes properties of them, so gathering
// and decoding can be run as separate steps or together through next(). The VERSION met while
// gathering is kept in m_version and decides how the following lines are unfolded. Warnings from
// both steps pile up in one list until takeWarnings() empties it.
constexpr qsizetype ChunkSize = 64 * 1024;

// Where the name and parameters end: the first colon outside double quotes.
qsizetype headEnd(const QByteArray& text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted)
            return i;
    }
    return -1;
}

// Searches the name and parameters for the word as a plain substring in any letter case, so
// nextLogical() can choose its unfolding rule before any parameter is parsed. Without a colon the
// whole text counts as the head.
bool headMentions(const QByteArray& text, const char* word)
{
    const qsizetype end = headEnd(text);
    const QByteArrayView head(text.constData(), end < 0 ? text.size() : end);
    if (!head.contains(';'))
        return false; // no parameters
    const qsizetype n = qsizetype(qstrlen(word));
    for (qsizetype i = 0; i + n <= head.size(); ++i) {
        if (qstrnicmp(head.data() + i, n, word, n) == 0)
            return true;
    }
    return false;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// "=41" becomes 4 * 16 + 1 = 65, the letter A. An "=" not followed by two hex digits is kept as it
// stands, so malformed text loses nothing but a lone "=" at the very end.
QByteArray decodeQuotedPrintable(QByteArrayView in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '=' && i + 2 < in.size()) {
            const int hi = hexDigit(in[i + 1]);
            const int lo = hexDigit(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += char(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        if (c == '=' && i + 1 == in.size())
            break; // a soft break left at the very end
        out += c;
    }
    return out;
}

// RFC 6868: ^n line break, ^^ caret, ^' double quote, in parameter values.
QString decodeCaret(const QString& v)
{
    // Most values hold no caret, and those are returned without building a new string.
    if (!v.contains(QLatin1Char('^')))
        return v;
    QString out;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] == QLatin1Char('^') && i + 1 < v.size()) {
            const QChar n = v[i + 1];
            if (n == QLatin1Char('n') || n == QLatin1Char('N')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (n == QLatin1Char('^') || n == QLatin1Char('\'')) {
                out += n == QLatin1Char('^') ? QLatin1Char('^') : QLatin1Char('"');
                // Both characters of a pair are consumed at once, so "^^n" gives "^n" and not a
                // caret with a line break. A caret before any other character, or at the end, is
                // copied unchanged.
                ++i;
                continue;
            }
        }
        out += v[i];
    }
    return out;
}

// Splits at `sep` outside double quotes.
QList<QByteArrayView> splitOutsideQuotes(QByteArrayView text, char sep)
{
    QList<QByteArrayView> parts;
    bool quoted = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == sep && !quoted) {
            parts.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    // The remainder is added even when it is empty, so the list always has at least one part and
    // decodeProperty() may call front() on it. The parts are views into `text`, which has to
    // outlive them.
    parts.append(text.sliced(start));
    return parts;
}

// The enclosing quotes come off before the carets are decoded; the other way round, a quote
// produced by ^' at either end could be taken for an enclosing one.
QString parameterText(QByteArrayView v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
        v = v.sliced(1, v.size() - 2);
    return decodeCaret(textFromUtf8(v));
}

// Adds one parameter, or merges its values into an entry that already has the name. TEL;HOME;VOICE
// therefore ends as a single TYPE with the values HOME and VOICE, just as TYPE=HOME,VOICE does.
// Blank text, as between two semicolons, adds nothing.
void parseParameter(QByteArrayView text, QList<VCardParameter>& parameters)
{
    text = text.trimmed();
    if (text.isEmpty())
        return;
    const qsizetype eq = text.indexOf('=');
    VCardParameter p;
    if (eq < 0) {
        // 2.1: a bare value names its parameter by what it is.
        const QString v = QString::fromUtf8(text).toUpper();
        if (v == u"QUOTED-PRINTABLE" || v == u"BASE64" || v == u"8BIT" || v == u"7BIT" || v == u"B")
            p.name = QStringLiteral("ENCODING");
        else
            p.name = QStringLiteral("TYPE");
        p.values.append(textFromUtf8(text));
    } else {
        p.name = QString::fromUtf8(text.first(eq).trimmed()).toUpper();
        // Commas inside quotes do not separate values here, so a quoted value with a comma stays
        // whole, except for TYPE, which is split again below.
        for (QByteArrayView v : splitOutsideQuotes(text.sliced(eq + 1), ',')) {
            const QString value = parameterText(v);
            // TYPE="voice,cell" is a list all the same.
            if (p.name == u"TYPE")
                p.values += value.split(QLatin1Char(','), Qt::SkipEmptyParts);
            else
                p.values.append(value);
        }
    }
    for (VCardParameter& existing : parameters) {
        if (existing.name == p.name) {
            existing.values += p.values;
            return;
        }
    }
    parameters.append(std::move(p));
}

// Falls back to Latin-1 where Qt offers no decoder under this name. Either way some text comes
// out, so a badly encoded property is kept.
QString decodeWindows1252(QByteArrayView bytes)
{
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

// The sizes are compared first because a view has no terminating null; the comparison then stays
// within both texts.
bool equalsNoCase(QByteArrayView a, const char* b)
{
    const qsizetype n = qsizetype(qstrlen(b));
    return a.size() == n && qstrnicmp(a.data(), n, b, n) == 0;
}

bool isGroupChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// "BEGIN:VCARD" or "END:VCARD" (keyword "BEGIN:" or "END:"), in any letter case, blanks around
// the value allowed, and with a group as any other property may have one
// ("home.begin:vcard", which some programs write and others read).
bool isBeginOrEnd(QByteArrayView text, const char* keyword)
{
    const qsizetype colon = text.indexOf(':');
    if (colon < 0 || !equalsNoCase(text.sliced(colon + 1).trimmed(), "VCARD"))
        return false;
    QByteArrayView name = text.first(colon);
    // "home.begin" splits into the group "home" and the name "begin". The group's characters are
    // checked so that a dot inside a parameter, as in "NOTE;X=a.BEGIN:VCARD", does not turn a
    // property into the start of a card.
    if (const qsizetype dot = name.lastIndexOf('.'); dot >= 0) {
        const QByteArrayView group = name.first(dot);
        if (group.isEmpty() || !std::all_of(group.begin(), group.end(), isGroupChar))
            return false;
        name = name.sliced(dot + 1);
    }
    const qsizetype n = qsizetype(qstrlen(keyword)) - 1; // without the colon
    return name.size() == n && qstrnicmp(name.data(), n, keyword, n) == 0;
}

// The name of the property on a line, without its group, and its value.
QByteArrayView propertyName(const QByteArray& text, QByteArrayView* value)
{
    const qsizetype colon = headEnd(text);
    if (colon < 0)
        return {};
    *value = QByteArrayView(text).sliced(colon + 1);
    QByteArrayView name = QByteArrayView(text).first(colon);
    // Parameters are cut off before the dot is looked for, since a parameter value may hold dots
    // of its own. With no colon in the line, the function has already returned an empty name and
    // left *value untouched.
    const qsizetype semicolon = name.indexOf(';');
    if (semicolon >= 0)
        name = name.first(semicolon);
    name = name.trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    return dot >= 0 ? name.sliced(dot + 1) : name;
}

// Escapes a line as a text value: backslash, comma, semicolon.
void appendEscapedBytes(QByteArray& out, QByteArrayView text)
{
    // Working byte by byte is sound for UTF-8, where these three ASCII values never occur inside a
    // longer sequence.
    for (const char c : text) {
        if (c == '\\' || c == ',' || c == ';')
            out += '\\';
        out += c;
    }
}

} // namespace

VCardReader::VCardReader(QIODevice* device) : VCardReader(device, Options{}) {}

// The reader lives only for this call, so its warnings are gone with it; the caller gets the
// result, the card and the problem.
VCardReader::Result VCardReader::readFirst(const QByteArray& bytes, VCard& card,
                                           ExchangeProblem& problem, const Options& options)
{
    // QBuffer wants a pointer to a modifiable array, hence the named copy. It shares its bytes
    // with the argument, as nothing writes to it, and is declared first so that it outlives the
    // buffer.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    VCardReader reader(&buffer, options);
    return reader.next(card, problem);
}

VCardReader::Result VCardReader::readFirst(const QByteArray& bytes, VCard& card,
                                           ExchangeProblem& problem)
{
    return readFirst(bytes, card, problem, Options{});
}

VCardReader::VCardReader(QIODevice* device, const Options& options)
    : m_device(device), m_options(options)
{
    m_chunk.resize(ChunkSize);
}

bool VCardReader::looksLikeVCard(const QByteArray& head)
{
    QByteArray text = head;
    // The mark has to go before trimming, which removes only whitespace and would stop at it.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    text = text.trimmed();
    const qsizetype end = text.indexOf('\n');
    return isBeginOrEnd(QByteArrayView(text).first(end < 0 ? text.size() : end), "BEGIN:");
}

// Reads one line without its line end, in as many rounds as the chunk size demands. Bytes beyond
// the limit are still read from the device and dropped, so the next call starts at the next line.
bool VCardReader::readPhysical(QByteArray& line, bool& tooLong)
{
    line.truncate(0); // keeps its room
    tooLong = false;
    if (m_atEnd)
        return false;
    // The two extra bytes are for CR and LF, which are chopped only after the line is complete.
    const qsizetype cap = m_options.maxPropertyBytes + 2;
    bool any = false;
    for (;;) {
        const qint64 n = m_device->readLine(m_chunk.data(), m_chunk.size());
        if (n <= 0) {
            // If bytes of this line have already come, the input ended without a final line break,
            // and what is there counts as a complete line. The next call then finds the end.
            if (!any) {
                // A pipe may have nothing yet; wait for it before calling the input done.
                if (n == 0 && m_device->waitForReadyRead(-1))
                    continue;
                m_atEnd = true;
                return false;
            }
            break;
        }
        any = true;
        // Counts everything taken from the device, including line ends and the bytes that are
        // dropped.
        m_bytesRead += n;
        const bool ended = m_chunk[n - 1] == '\n';
        // A line too long keeps its start, so that it is seen and named, not taken as blank.
        if (line.size() + n <= cap) {
            line.append(m_chunk.constData(), n);
        } else {
            line.append(m_chunk.constData(), std::max<qint64>(0, cap - line.size()));
            tooLong = true;
        }
        if (ended)
            break;
    }
    ++m_line;
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    // The cap above leaves room for a CRLF; a line that ends in LF alone must not use it.
    if (line.size() > m_options.maxPropertyBytes)
        tooLong = true;
    // A byte order mark starts the file, and every file joined to it (cat a.vcf b.vcf):
    // no property line begins with U+FEFF, and a folded line begins with a blank.
    if (line.startsWith("\xEF\xBB\xBF"))
        line.remove(0, 3);
    return true;
}

// Repeated calls give the same line until a caller sets m_havePeek to false, which is how a line
// is consumed. Whoever uses m_peek must do that, or the line will be read twice.
bool VCardReader::peekPhysical()
{
    if (!m_havePeek) {
        m_havePeek = readPhysical(m_peek, m_peekTooLong);
        m_peekLine = m_line;
    }
    return m_havePeek;
}

// Builds one logical line from a first physical line and all its continuations. The line that
// stops the loop stays in m_peek and starts the next logical line. Only the end of the input gives
// false.
bool VCardReader::nextLogical(Logical& logical)
{
    if (!peekPhysical())
        return false;
    logical.text.truncate(0);
    logical.text.append(m_peek);
    logical.tooLong = m_peekTooLong;
    logical.line = m_peekLine;
    logical.raw.truncate(0);
    if (m_options.keepOriginal) {
        logical.raw.append(m_peek);
        logical.raw += "\r\n";
    }
    m_havePeek = false;

    // The rules are fixed here from the first physical line. The 2.1 rules depend on m_version, so
    // they take effect only for lines after VERSION:2.1 in the same card.
    const bool quotedPrintable = headMentions(logical.text, "QUOTED-PRINTABLE");
    const bool oldStyle = m_version == u"2.1";
    const bool oldBase64 = oldStyle && headMentions(logical.text, "BASE64");
    // Adds a continuation and consumes the peeked line. The text gets `part`, which may lack the
    // folding blank, while raw gets the whole line, so that it can be written back exactly. A part
    // that would pass the limit is dropped, but its line is consumed all the same and the reader
    // stays in step.
    auto append = [&](QByteArrayView part) {
        if (logical.text.size() + part.size() > m_options.maxPropertyBytes)
            logical.tooLong = true;
        else
            logical.text += part;
        if (m_options.keepOriginal && !logical.tooLong) {
            logical.raw += m_peek;
            logical.raw += "\r\n";
        }
        logical.tooLong = logical.tooLong || m_peekTooLong;
        m_havePeek = false;
    };
    for (;;) {
        // "Caf=C3=" followed by "=A9" joins to "Caf=C3=A9". This is tested before the folding rule
        // because a quoted-printable continuation keeps its leading blanks.
        if (quotedPrintable && logical.text.endsWith('=')) {
            logical.text.chop(1);
            // A soft break right before the card's end breaks nothing: the END is its own.
            if (!peekPhysical() || isBeginOrEnd(m_peek, "END:") || isBeginOrEnd(m_peek, "BEGIN:"))
                break;
            append(m_peek);
            continue;
        }
        if (!peekPhysical())
            break;
        // In 2.1 the blank belongs to the text, while later versions insert it when folding: "a"
        // and " b" join to "a b" under 2.1 and to "ab" otherwise.
        if (!m_peek.isEmpty() && (m_peek[0] == ' ' || m_peek[0] == '\t')) {
            append(oldStyle ? QByteArrayView(m_peek) : QByteArrayView(m_peek).sliced(1));
            continue;
        }
        // 2.1 base64 runs on in lines of their own up to a blank line.
        if (oldBase64 && !m_peek.isEmpty() && !m_peek.contains(':')) {
            append(m_peek);
            continue;
        }
        // The blank line that closes the base64 data is consumed with it and kept in raw, so
        // writing the property back keeps its terminator.
        if (oldBase64 && m_peek.isEmpty()) {
            append(QByteArrayView());
        }
        break;
    }
    // Once the limit is passed raw is no longer complete, and a partial copy must not be written
    // back as the original.
    if (logical.tooLong)
        logical.raw.clear();
    return true;
}

// The name is taken from the properties decoded so far, so it is empty for a line ahead of FN and
// N. Text outside a card passes null and has no name.
void VCardReader::warn(int line, const VCard* card, const QString& reason)
{
    m_warnings.append(ExchangeProblem{line, card ? cardDisplayName(*card) : QString(), reason});
}

QList<ExchangeProblem> VCardReader::takeWarnings()
{
    return std::exchange(m_warnings, {});
}

// Splits a logical line into group, name, parameters and decoded value. It gives false for a line
// without a colon or with an empty name, and decode() then leaves the line out with a warning.
bool VCardReader::decodeProperty(const Logical& logical, VCardProperty& property)
{
    const qsizetype colon = headEnd(logical.text);
    if (colon < 0)
        return false;
    const QByteArrayView head = QByteArrayView(logical.text).first(colon);
    const QByteArrayView rawValue = QByteArrayView(logical.text).sliced(colon + 1);

    const QList<QByteArrayView> parts = splitOutsideQuotes(head, ';');
    QByteArrayView name = parts.front().trimmed();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot >= 0) {
        property.group = QString::fromUtf8(name.first(dot));
        name = name.sliced(dot + 1);
    }
    if (name.isEmpty())
        return false;
    property.name = QString::fromLatin1(name);
    for (const char c : name) {
        if (c >= 'a' && c <= 'z') {
            property.name = property.name.toUpper();
            break;
        }
    }
    for (qsizetype i = 1; i < parts.size(); ++i)
        parseParameter(parts[i], property.parameters);
    property.line = logical.line;
    property.original = logical.raw;

    // This return comes before the value is set, so such a property has its content only in
    // `original`, which is empty when keepOriginal is off. X-KINFILE- properties go on and are
    // decoded as text.
    if (property.isBinary() && !property.name.startsWith(u"X-KINFILE-"))
        return true; // kept as bytes only

    // Declared at this level because `value` may become a view into it and is used until the end
    // of the function.
    QByteArray bytes;
    QByteArrayView value = rawValue;
    bool quotedPrintable = false;
    for (const QString& e : property.parameterValues(u"ENCODING")) {
        if (e.compare(u"QUOTED-PRINTABLE", Qt::CaseInsensitive) == 0)
            quotedPrintable = true;
    }
    // Quoted-printable is undone first, as CHARSET describes the bytes underneath it.
    if (quotedPrintable) {
        bytes = decodeQuotedPrintable(rawValue);
        value = bytes;
    }
    const QStringList charsets = property.parameterValues(u"CHARSET");
    const QString charset = charsets.isEmpty() ? QString() : charsets.front().trimmed();
    if (charset.isEmpty() || charset.compare(u"UTF-8", Qt::CaseInsensitive) == 0 ||
        charset.compare(u"US-ASCII", Qt::CaseInsensitive) == 0) {
        // A property without CHARSET is treated as UTF-8, whatever the card's version, and only
        // bytes that fail this check go to the fallback.
        if (value.isValidUtf8()) {
            property.value = textFromUtf8(value);
        } else {
            property.value = decodeWindows1252(value);
            m_warnings.append(
                ExchangeProblem{logical.line, QString(),
                                QCoreApplication::translate(
                                    "kinfile::VCardReader",
                                    "the %1 text is not valid UTF-8; it was read as Latin-1")
                                    .arg(property.name)});
        }
    } else {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) {
            property.value = decoder.decode(value);
        } else {
            property.value = decodeWindows1252(value);
            m_warnings.append(ExchangeProblem{
                logical.line, QString(),
                QCoreApplication::translate(
                    "kinfile::VCardReader",
                    "the character set %1 is not known; the %2 text was read as Latin-1")
                    .arg(charset, property.name)});
        }
    }
    if (quotedPrintable) {
        // Line breaks encoded as =0D=0A stand for \n of the newer versions.
        property.value.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
        // The pairs are already replaced, so each CR or LF still here is a break of its own. In
        // the reverse order a CRLF would count as two breaks.
        property.value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        property.value.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
    }
    return true;
}

// Gives back the line that readEmbeddedCard() read too far, before anything new. Swapping avoids a
// copy and leaves m_pushedBack free for the next use.
bool VCardReader::takeLogical(Logical& logical)
{
    if (m_havePushedBack) {
        m_havePushedBack = false;
        std::swap(logical, m_pushedBack);
        return true;
    }
    return nextLogical(logical);
}

// A 2.1 AGENT carries a whole card on the lines after it: they become its value, escaped as
// the newer versions write an AGENT, so that the outer card reads on after the inner END.
void VCardReader::readEmbeddedCard(Logical& agent)
{
    // The slot is free here, because the AGENT line itself came through takeLogical(), which
    // empties it.
    if (!nextLogical(m_pushedBack))
        return;
    // An AGENT that is merely empty has an ordinary property after it; that line is handed to the
    // next takeLogical().
    if (!isBeginOrEnd(m_pushedBack.text, "BEGIN:")) {
        m_havePushedBack = true;
        return;
    }
    // Counts open cards, as an embedded card may hold another one: BEGIN, BEGIN, END, END goes 1,
    // 2, 1, 0 and stops at the last. The loop runs on even when the property is too long, or the
    // inner END would close the outer card.
    int depth = 0;
    Logical& inner = m_pushedBack;
    bool first = true;
    do {
        if (isBeginOrEnd(inner.text, "BEGIN:"))
            ++depth;
        else if (isBeginOrEnd(inner.text, "END:"))
            --depth;
        // The separator is a backslash and an n, added unescaped, while the lines themselves are
        // escaped: "N:A;B" is added as "N:A\;B".
        if (!first)
            agent.text += "\\n";
        first = false;
        appendEscapedBytes(agent.text, inner.text);
        if (m_options.keepOriginal)
            agent.raw += inner.raw;
        agent.tooLong =
            agent.tooLong || inner.tooLong || agent.text.size() > m_options.maxPropertyBytes;
    } while (depth > 0 && nextLogical(inner));
    if (agent.tooLong)
        agent.raw.clear();
}

// A broken card is handed over too, as far as it could be read: nextLines() has decoded it into
// m_broken to find its name. At the end of the input `card` is left as it was.
VCardReader::Result VCardReader::next(VCard& card, ExchangeProblem& problem)
{
    const Result r = nextLines(m_lines, problem);
    if (r == Result::Card)
        decode(m_lines, card);
    else if (r == Result::Broken)
        std::swap(card, m_broken);
    return r;
}

VCardReader::Result VCardReader::nextLines(VCardLines& lines, ExchangeProblem& problem)
{
    // Only the count goes back to zero. The old Line objects stay, and their buffers are filled
    // again.
    lines.count = 0;
    lines.firstLine = lines.lastLine = 0;
    bool inCard = false;
    // The previous call met this card's BEGIN while its own card was still open and consumed it,
    // so this call starts inside the card.
    if (m_pendingBegin) {
        m_pendingBegin = false;
        inCard = true;
        lines.firstLine = m_pendingBeginLine;
        m_version.clear();
        ++m_cardsSeen;
    }
    // The name of a card that cannot be taken, from what there is of it.
    auto brokenName = [&] {
        // Covers only the `count` lines accepted so far, not the BEGIN that interrupted the card.
        // Decoding may also add warnings about those lines.
        decode(lines, m_broken);
        return cardDisplayName(m_broken);
    };
    // takeLogical() writes straight into the slot after the accepted lines, so that slot has to
    // exist before each call.
    if (lines.lines.size() <= lines.count)
        lines.lines.resize(lines.count + 1);
    while (takeLogical(lines.lines[lines.count])) {
        Logical& logical = lines.lines[lines.count];
        if (logical.text.trimmed().isEmpty())
            continue;
        const bool begin = isBeginOrEnd(logical.text, "BEGIN:");
        const bool end = isBeginOrEnd(logical.text, "END:");
        // One stretch of stray text gives one warning. The flag is a member, so it also holds from
        // one call to the next, until a BEGIN clears it.
        if (!inCard) {
            if (begin) {
                inCard = true;
                m_inJunk = false;
                lines.firstLine = logical.line;
                m_version.clear();
                ++m_cardsSeen;
            } else if (!m_inJunk) {
                m_inJunk = true;
                warn(logical.line, nullptr,
                     QCoreApplication::translate(
                         "kinfile::VCardReader",
                         "text outside a card was left out (up to the next BEGIN:VCARD)"));
            }
            continue;
        }
        if (begin) {
            // The card before this one never ended: report it and start over here.
            m_pendingBegin = true;
            m_pendingBeginLine = logical.line;
            problem = ExchangeProblem{
                lines.firstLine, brokenName(),
                QCoreApplication::translate("kinfile::VCardReader",
                                            "the card has no END (another card begins at line %1)")
                    .arg(logical.line)};
            return Result::Broken;
        }
        if (end) {
            lines.lastLine = logical.line;
            return Result::Card;
        }
        if (!logical.tooLong) {
            QByteArrayView value;
            const QByteArrayView name = propertyName(logical.text, &value);
            // Has to be set before the next line is taken, since nextLogical() unfolds by it.
            if (equalsNoCase(name, "VERSION"))
                m_version = QString::fromLatin1(value.trimmed());
            else if (equalsNoCase(name, "AGENT") && value.trimmed().isEmpty())
                readEmbeddedCard(logical);
        }
        // Only this step makes the line part of the card. Blank lines and text outside cards leave
        // the count alone, so their slot is overwritten. Lines that are too long are counted as
        // well, so that decode() can warn about them under the card's name.
        ++lines.count;
        if (lines.lines.size() <= lines.count)
            lines.lines.resize(lines.count + 1);
    }
    // The input ended with the card still open. The next call finds nothing more and returns End.
    if (inCard) {
        problem = ExchangeProblem{
            lines.firstLine, brokenName(),
            QCoreApplication::translate("kinfile::VCardReader",
                                        "the card has no END (the file ends inside it)")};
        return Result::Broken;
    }
    return Result::End;
}

// Never touches the device or the reading position. It does add to m_warnings, as nextLines() may,
// so the two must not run at the same time on one reader.
void VCardReader::decode(const VCardLines& lines, VCard& card)
{
    card.properties.clear(); // keeps its room for the next card
    card.firstLine = lines.firstLine;
    card.lastLine = lines.lastLine;
    for (qsizetype i = 0; i < lines.count; ++i) {
        const Logical& logical = lines.lines[i];
        if (logical.tooLong) {
            warn(logical.line, &card,
                 QCoreApplication::translate("kinfile::VCardReader",
                                             "a property longer than %1 MB was left out")
                     .arg(m_options.maxPropertyBytes / (1024 * 1024)));
            continue;
        }
        // A new object for each line, because decodeProperty() appends parameters and sets the
        // group only when there is one; a reused object would carry over the last line's.
        VCardProperty property;
        if (!decodeProperty(logical, property)) {
            warn(logical.line, &card,
                 QCoreApplication::translate("kinfile::VCardReader",
                                             "a line that is not a property was left out: \"%1\"")
                     .arg(QString::fromUtf8(logical.text.left(40))));
            continue;
        }
        card.properties.append(std::move(property));
    }
}

// Prefers FN and falls back to N when FN is missing or blank. The result has at most 80 characters
// and is empty when neither gives a name, so callers must cope with that.
QString cardDisplayName(const VCard& card)
{
    if (const VCardProperty* fn = card.find(u"FN")) {
        const QString t = fn->text().simplified();
        if (!t.isEmpty())
            return t.left(80);
    }
    if (const VCardProperty* n = card.find(u"N")) {
        // N lists family, given and additional names, so "Roe", "Jane", "Q" becomes "Jane Q Roe".
        // value() gives an empty string for a missing part, and simplified() removes the spare
        // blanks.
        const QStringList c = n->components();
        const QString t =
            (c.value(1) + QLatin1Char(' ') + c.value(2) + QLatin1Char(' ') + c.value(0))
                .simplified();
        if (!t.isEmpty())
            return t.left(80);
    }
    return QString();
}

} // namespace kinfile
