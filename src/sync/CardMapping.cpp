#include "CardMapping.h"

#include "store/ContactTable.h"

#include <QDateTime>
#include <QList>

namespace kinfile::CardMapping {

namespace {

enum Field { FName, MI, LName, Address, City, State, Zip, Email, AC, DPhone, VPhone, Comments };

constexpr const char* AreaCodeProperty = "X-KINFILE-AREA-CODE";

// One logical line of a card: the bytes it came as (folds and all), and its parts.
struct Line
{
    QByteArray raw;   // as received, with its line breaks
    QByteArray group; // "item1", or empty
    QByteArray name;  // upper case
    QList<QByteArray> params;
    QByteArray value; // unfolded, still escaped
    bool removed = false;
};

struct Card
{
    QList<Line> lines; // from BEGIN to END
    QByteArray before; // anything before BEGIN (kept as it was)
    QByteArray after;  // END and anything after it
    bool valid = false;
};

QByteArray paramName(const QByteArray& p)
{
    const qsizetype eq = p.indexOf('=');
    return (eq < 0 ? p : p.left(eq)).toUpper();
}

QList<QByteArray> types(const Line& l)
{
    QList<QByteArray> out;
    for (const QByteArray& p : l.params) {
        const qsizetype eq = p.indexOf('=');
        if (eq < 0) {
            out.append(p.toUpper());
        } else if (paramName(p) == "TYPE") {
            QByteArray v = p.mid(eq + 1);
            v.replace('"', QByteArray());
            for (const QByteArray& t : v.split(','))
                out.append(t.trimmed().toUpper());
        }
    }
    return out;
}

bool isPreferred(const Line& l)
{
    for (const QByteArray& p : l.params)
        if (paramName(p) == "PREF")
            return true;
    return types(l).contains("PREF");
}

bool isQuotedPrintable(const Line& l)
{
    for (const QByteArray& p : l.params) {
        const QByteArray u = p.toUpper();
        if (u == "QUOTED-PRINTABLE" || u == "ENCODING=QUOTED-PRINTABLE")
            return true;
    }
    return false;
}

QByteArray charsetOf(const Line& l)
{
    for (const QByteArray& p : l.params)
        if (paramName(p) == "CHARSET")
            return p.mid(p.indexOf('=') + 1).toUpper();
    return "UTF-8";
}

void splitLine(Line& l, const QByteArray& logical)
{
    // The name and parameters end at the first colon outside quotes.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < logical.size(); ++i) {
        if (logical[i] == '"')
            quoted = !quoted;
        else if (logical[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    const QByteArray head = colon < 0 ? logical : logical.left(colon);
    l.value = colon < 0 ? QByteArray() : logical.mid(colon + 1);
    QList<QByteArray> parts;
    QByteArray part;
    quoted = false;
    for (char c : head) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted) {
            parts.append(part);
            part.clear();
        } else {
            part.append(c);
        }
    }
    parts.append(part);
    QByteArray name = parts.takeFirst();
    const qsizetype dot = name.indexOf('.');
    if (dot >= 0) {
        l.group = name.left(dot);
        name = name.mid(dot + 1);
    }
    l.name = name.trimmed().toUpper();
    l.params = parts;
}

Card parse(const QByteArray& bytes)
{
    Card card;
    QByteArray text = bytes;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.mid(3);
    // Physical lines, each with its own line break kept for the raw copy.
    QList<QByteArray> physical;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype nl = text.indexOf('\n', start);
        if (nl < 0)
            nl = text.size() - 1;
        physical.append(text.mid(start, nl - start + 1));
        start = nl + 1;
    }
    const auto stripped = [](QByteArray s) {
        while (s.endsWith('\n') || s.endsWith('\r'))
            s.chop(1);
        return s;
    };
    bool inCard = false;
    for (qsizetype i = 0; i < physical.size(); ++i) {
        Line line;
        line.raw = physical[i];
        QByteArray logical = stripped(physical[i]);
        splitLine(line, logical);
        const bool qp = isQuotedPrintable(line);
        while (i + 1 < physical.size()) {
            const QByteArray& next = physical[i + 1];
            if (!next.isEmpty() && (next[0] == ' ' || next[0] == '\t')) {
                logical += stripped(next).mid(1);
            } else if (qp && logical.endsWith('=')) {
                logical.chop(1);
                logical += stripped(next);
            } else {
                break;
            }
            line.raw += next;
            ++i;
        }
        splitLine(line, logical);
        if (!inCard) {
            if (line.name == "BEGIN" && line.value.trimmed().toUpper() == "VCARD") {
                inCard = true;
                card.lines.append(line);
            } else {
                card.before += line.raw;
            }
            continue;
        }
        if (line.name == "END" && line.value.trimmed().toUpper() == "VCARD") {
            card.valid = true;
            for (qsizetype j = i; j < physical.size(); ++j)
                card.after += physical[j];
            return card;
        }
        if (!stripped(line.raw).trimmed().isEmpty())
            card.lines.append(line);
    }
    return card;
}

QString decodeValue(const Line& l)
{
    QByteArray v = l.value;
    if (isQuotedPrintable(l)) {
        QByteArray out;
        for (qsizetype i = 0; i < v.size(); ++i) {
            if (v[i] == '=' && i + 2 < v.size()) {
                bool ok = false;
                const int b = v.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    out.append(char(b));
                    i += 2;
                    continue;
                }
            }
            out.append(v[i]);
        }
        v = out;
    }
    const QByteArray cs = charsetOf(l);
    if (cs == "ISO-8859-1" || cs == "WINDOWS-1252" || cs == "LATIN1")
        return QString::fromLatin1(v);
    return QString::fromUtf8(v);
}

// Splits a structured value at unescaped semicolons and removes the escapes.
QStringList components(const QString& value)
{
    QStringList out;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            cur += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else if (c == QLatin1Char(';')) {
            out.append(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.append(cur);
    return out;
}

QString unescaped(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
            const QChar n = value[++i];
            out += (n == QLatin1Char('n') || n == QLatin1Char('N')) ? QChar(QLatin1Char('\n')) : n;
        } else {
            out += value[i];
        }
    }
    return out;
}

QString escaped(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\'), out += c;
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

// A content line folded at 75 octets, never inside a UTF-8 sequence.
QByteArray folded(const QByteArray& line)
{
    QByteArray out;
    int width = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        qsizetype len = 1;
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        if (width + len > 75) {
            out += "\r\n ";
            width = 1;
        }
        out += line.mid(i, len);
        width += int(len);
        i += len - 1;
    }
    return out + "\r\n";
}

QByteArray render(const Line& l)
{
    QByteArray head = l.group.isEmpty() ? l.name : l.group + '.' + l.name;
    for (const QByteArray& p : l.params) {
        const QByteArray n = paramName(p);
        if (n == "ENCODING" || n == "CHARSET" || p.toUpper() == "QUOTED-PRINTABLE")
            continue;
        head += ';' + p;
    }
    return folded(head + ':' + l.value);
}

bool blank(const QString& s)
{
    return s.trimmed().isEmpty();
}

QString fieldText(const QString& s)
{
    return blank(s) ? QString() : s;
}

QString fit(const QString& text, int size)
{
    QString s = text;
    s.remove(QLatin1Char('\r'));
    if (size <= 0)
        return s;
    s = s.simplified();
    const QList<uint> cps = s.toUcs4();
    if (cps.size() <= size)
        return s;
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), size).trimmed();
}

struct Phone
{
    QString ac;
    QString number;
};

Phone splitPhone(const QString& value)
{
    QString v = value.trimmed();
    if (v.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        v = v.mid(4);
    QString digits;
    for (QChar c : v)
        if (c.isDigit())
            digits += c;
    const bool international = v.startsWith(QLatin1Char('+'));
    if (digits.size() == 11 && digits.startsWith(QLatin1Char('1')))
        digits = digits.mid(1);
    else if (international)
        return {QString(), v};
    if (digits.size() == 10)
        return {digits.left(3), digits.mid(3, 3) + QLatin1Char('-') + digits.mid(6)};
    if (digits.size() == 7)
        return {QString(), digits.left(3) + QLatin1Char('-') + digits.mid(3)};
    return {QString(), v};
}

QString composePhone(const QString& ac, const QString& number, bool uri)
{
    const QString a = fieldText(ac).trimmed();
    const QString n = fieldText(number).trimmed();
    if (uri)
        return QStringLiteral("tel:") + (a.isEmpty() ? n : QStringLiteral("+1-") + a + QLatin1Char('-') + n);
    return a.isEmpty() ? n : QStringLiteral("(") + a + QStringLiteral(") ") + n;
}

bool isDataPhone(const Line& l)
{
    const QList<QByteArray> t = types(l);
    return t.contains("FAX") || t.contains("MODEM") || t.contains("DATA") || t.contains("ISDN");
}

// The preferred line of a name, else the first of those that say they are voice numbers
// (for TEL), else the first.
int pick(const Card& c, const char* name, bool (*accept)(const Line&) = nullptr)
{
    int best = -1;
    int bestScore = -1;
    for (int i = 0; i < c.lines.size(); ++i) {
        const Line& l = c.lines[i];
        if (l.removed || l.name != name || (accept && !accept(l)))
            continue;
        const int score = (isPreferred(l) ? 2 : 0) + (types(l).contains("VOICE") ? 1 : 0);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

bool voiceLine(const Line& l)
{
    return !isDataPhone(l);
}

struct Names
{
    QString family, given, additional;
};

Names namesOf(const Card& c)
{
    Names n;
    const int ni = pick(c, "N");
    if (ni >= 0) {
        const QStringList parts = components(decodeValue(c.lines[ni]));
        n.family = parts.value(0).trimmed();
        n.given = parts.value(1).trimmed();
        n.additional = parts.value(2).trimmed();
    }
    if (n.family.isEmpty() && n.given.isEmpty()) {
        const int fi = pick(c, "FN");
        if (fi >= 0) {
            const QString fn = unescaped(decodeValue(c.lines[fi])).simplified();
            const qsizetype space = fn.lastIndexOf(QLatin1Char(' '));
            n.family = space < 0 ? fn : fn.mid(space + 1);
            n.given = space < 0 ? QString() : fn.left(space);
        }
    }
    return n;
}

QString lineValue(const Card& c, int i)
{
    return i < 0 ? QString() : unescaped(decodeValue(c.lines[i]));
}

void setValue(Line& l, const QString& escapedValue)
{
    l.value = escapedValue.toUtf8();
    l.raw.clear(); // rewritten
}

Line newLine(const QByteArray& name, const QList<QByteArray>& params, const QString& escapedValue)
{
    Line l;
    l.name = name;
    l.params = params;
    setValue(l, escapedValue);
    return l;
}

} // namespace

std::optional<ContactFields> fields(const QByteArray& bytes, QString* why)
{
    const Card c = parse(bytes);
    if (!c.valid) {
        if (why)
            *why = QStringLiteral("it is not a vCard");
        return std::nullopt;
    }
    const Names n = namesOf(c);
    if (n.family.isEmpty() && n.given.isEmpty()) {
        if (why)
            *why = QStringLiteral("it has no name");
        return std::nullopt;
    }
    ContactFields f;
    f[FName] = n.given;
    f[LName] = n.family;
    f[MI] = n.additional;
    if (const int a = pick(c, "ADR"); a >= 0) {
        const QStringList parts = components(decodeValue(c.lines[a]));
        f[Address] = parts.value(2);
        f[City] = parts.value(3);
        f[State] = parts.value(4);
        f[Zip] = parts.value(5);
    }
    f[Email] = lineValue(c, pick(c, "EMAIL"));
    const Phone voice = splitPhone(lineValue(c, pick(c, "TEL", voiceLine)));
    const Phone data = splitPhone(lineValue(c, pick(c, "TEL", isDataPhone)));
    f[VPhone] = voice.number;
    f[DPhone] = data.number;
    f[AC] = voice.ac.isEmpty() ? data.ac : voice.ac;
    if (f[AC].isEmpty())
        f[AC] = lineValue(c, pick(c, AreaCodeProperty)).trimmed();
    f[Comments] = lineValue(c, pick(c, "NOTE"));
    for (std::size_t i = 0; i < f.size(); ++i)
        f[i] = fit(f[i], PersonFields[i].size);
    for (Field k : {LName, FName, AC, City})
        if (f[k].isEmpty())
            f[k] = QStringLiteral(" ");
    return f;
}

QString uid(const QByteArray& bytes)
{
    const Card c = parse(bytes);
    return lineValue(c, pick(c, "UID")).trimmed();
}

QString contactName(const ContactFields& f)
{
    QStringList parts;
    for (Field k : {FName, MI, LName})
        if (!blank(f[k]))
            parts.append(f[k].trimmed());
    return parts.isEmpty() ? QStringLiteral("(no name)") : parts.join(QLatin1Char(' '));
}

QByteArray newCard(const ContactFields& f, const QString& id)
{
    QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Kinfile//Kinfile//EN\r\n";
    card += folded("UID:" + escaped(id).toUtf8());
    card += "END:VCARD\r\n";
    // Everything else is written the way a later change would be.
    ContactFields empty;
    for (std::size_t i = 0; i < empty.size(); ++i)
        empty[i] = (i == LName || i == FName || i == AC || i == City) ? QStringLiteral(" ") : QString();
    card = patch(card, empty, f);
    // A card always has a formatted name, even when the contact has none.
    if (!card.contains("\nFN:"))
        card.replace("END:VCARD\r\n", folded("FN:" + escaped(contactName(f)).toUtf8()) + "END:VCARD\r\n");
    if (!card.contains("\nN:"))
        card.replace("END:VCARD\r\n", "N:;;;;\r\nEND:VCARD\r\n");
    return card;
}

QByteArray patch(const QByteArray& bytes, const ContactFields& before, const ContactFields& now)
{
    Card c = parse(bytes);
    if (!c.valid)
        return bytes;
    const auto changed = [&](Field k) { return fieldText(before[k]) != fieldText(now[k]); };
    const auto add = [&](Line l) { c.lines.append(l); };

    if (changed(LName) || changed(FName) || changed(MI)) {
        const int ni = pick(c, "N");
        QStringList parts = ni >= 0 ? components(decodeValue(c.lines[ni])) : QStringList();
        while (parts.size() < 5)
            parts.append(QString());
        if (changed(LName) || ni < 0)
            parts[0] = fieldText(now[LName]).trimmed();
        if (changed(FName) || ni < 0)
            parts[1] = fieldText(now[FName]).trimmed();
        if (changed(MI) || ni < 0)
            parts[2] = fieldText(now[MI]).trimmed();
        QStringList esc;
        for (const QString& p : parts)
            esc.append(escaped(p));
        if (ni >= 0)
            setValue(c.lines[ni], esc.join(QLatin1Char(';')));
        else
            add(newLine("N", {}, esc.join(QLatin1Char(';'))));
        QStringList shown;
        for (int i : {3, 1, 2, 0, 4})
            if (!parts[i].trimmed().isEmpty())
                shown.append(parts[i].trimmed());
        const QString fn = escaped(shown.join(QLatin1Char(' ')));
        if (const int fi = pick(c, "FN"); fi >= 0)
            setValue(c.lines[fi], fn);
        else if (!fn.isEmpty())
            add(newLine("FN", {}, fn));
    }

    if (changed(Address) || changed(City) || changed(State) || changed(Zip)) {
        const int ai = pick(c, "ADR");
        QStringList parts = ai >= 0 ? components(decodeValue(c.lines[ai])) : QStringList();
        while (parts.size() < 7)
            parts.append(QString());
        const std::array<std::pair<Field, int>, 4> map{{{Address, 2}, {City, 3}, {State, 4}, {Zip, 5}}};
        for (const auto& [field, index] : map)
            if (changed(field) || ai < 0)
                parts[index] = fieldText(now[field]);
        QStringList esc;
        bool any = false;
        for (const QString& p : parts) {
            esc.append(escaped(p));
            any = any || !blank(p);
        }
        if (ai >= 0 && !any)
            c.lines[ai].removed = true;
        else if (ai >= 0)
            setValue(c.lines[ai], esc.join(QLatin1Char(';')));
        else if (any)
            add(newLine("ADR", {}, esc.join(QLatin1Char(';'))));
    }

    if (changed(Email)) {
        const int ei = pick(c, "EMAIL");
        if (blank(now[Email])) {
            if (ei >= 0)
                c.lines[ei].removed = true;
        } else if (ei >= 0) {
            setValue(c.lines[ei], escaped(now[Email].trimmed()));
        } else {
            add(newLine("EMAIL", {"TYPE=INTERNET"}, escaped(now[Email].trimmed())));
        }
    }

    const auto phone = [&](Field number, bool (*accept)(const Line&), const QByteArray& type) {
        const int ti = pick(c, "TEL", accept);
        if (!changed(number)) {
            // A new area code is written into a number only where the book holds that number
            // as the card has it.
            if (!changed(AC) || ti < 0 || blank(now[number]))
                return;
            const Phone had = splitPhone(lineValue(c, ti));
            if (had.number != before[number])
                return;
        }
        if (blank(now[number])) {
            if (ti >= 0)
                c.lines[ti].removed = true;
            return;
        }
        if (ti >= 0) {
            const bool uri = QString::fromUtf8(c.lines[ti].value).startsWith(QLatin1String("tel:"), Qt::CaseInsensitive);
            setValue(c.lines[ti], escaped(composePhone(now[AC], now[number], uri)));
        } else {
            add(newLine("TEL", {"TYPE=" + type}, escaped(composePhone(now[AC], now[number], false))));
        }
    };
    phone(VPhone, voiceLine, "VOICE");
    phone(DPhone, isDataPhone, "FAX");

    // An area code with no number to carry it is kept in a property of its own, being part
    // of the contact's key.
    const bool ownAreaCode = !blank(now[AC]) && blank(now[VPhone]) && blank(now[DPhone]);
    const int xi = pick(c, AreaCodeProperty);
    if (ownAreaCode && (xi < 0 || changed(AC) || changed(VPhone) || changed(DPhone))) {
        if (xi >= 0)
            setValue(c.lines[xi], escaped(now[AC].trimmed()));
        else
            add(newLine(AreaCodeProperty, {}, escaped(now[AC].trimmed())));
    } else if (!ownAreaCode && xi >= 0 && (changed(AC) || changed(VPhone) || changed(DPhone))) {
        c.lines[xi].removed = true;
    }

    if (changed(Comments)) {
        const int ni = pick(c, "NOTE");
        if (blank(now[Comments])) {
            if (ni >= 0)
                c.lines[ni].removed = true;
        } else if (ni >= 0) {
            setValue(c.lines[ni], escaped(now[Comments]));
        } else {
            add(newLine("NOTE", {}, escaped(now[Comments])));
        }
    }

    bool any = false;
    for (const Line& l : c.lines)
        any = any || l.raw.isEmpty() || l.removed;
    if (any) {
        if (const int ri = pick(c, "REV"); ri >= 0)
            setValue(c.lines[ri], QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")));
    }

    QByteArray out = c.before;
    for (const Line& l : c.lines) {
        if (l.removed)
            continue;
        out += l.raw.isEmpty() ? render(l) : l.raw;
    }
    if (!out.endsWith('\n'))
        out += "\r\n";
    out += c.after.isEmpty() ? QByteArray("END:VCARD\r\n") : c.after;
    // Cards read from an XML answer come with bare line feeds; a card goes out with CRLF.
    out.replace("\r\n", "\n");
    out.replace("\n", "\r\n");
    return out;
}

} // namespace kinfile::CardMapping
