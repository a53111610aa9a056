// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"

#include "VCardReader.h"
#include "VCardWriter.h"
#include "store/TextFold.h"
#include "store/Utf8Text.h"

#include <QBuffer>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <tuple>

namespace kinfile {

namespace {

// Maps a vCard to the fields of a contact and back. contactFromCard notes for each field which
// property it came from; applyContact uses those indexes to change just the properties whose
// fields differ, reads the card again, and adds an X-KINFILE- property for each field that did not
// come back exactly. appendPlainVCard and plainContactFromLines do the same work on bytes for
// simple contacts and return false for the rest. The two ways must keep the same rules for names,
// phones, blank keys and UIDs, so a change to one needs its match in the other.
constexpr QStringView KinfilePrefix = u"X-KINFILE-";

// Properties that say nothing a user typed: the card's own bookkeeping.
bool isBookkeeping(const QString& name)
{
    // Names in this set get no labelled line in the comments. FN and N are here because
    // contactFromCard has taken the name from them by then, and X-ABLABEL because typeLabel shows
    // it with the property it belongs to.
    static const QSet<QString> names = {
        QStringLiteral("VERSION"),     QStringLiteral("PRODID"),    QStringLiteral("REV"),
        QStringLiteral("UID"),         QStringLiteral("KIND"),      QStringLiteral("CLIENTPIDMAP"),
        QStringLiteral("NAME"),        QStringLiteral("PROFILE"),   QStringLiteral("SOURCE"),
        QStringLiteral("SORT-STRING"), QStringLiteral("X-ABLABEL"), QStringLiteral("X-ABUID"),
        QStringLiteral("X-ABADR"),     QStringLiteral("FN"),        QStringLiteral("N"),
    };
    return names.contains(name) || name.startsWith(KinfilePrefix);
}

QString propertyLabel(const QString& name)
{
    static const QList<std::pair<QString, QString>> labels = {
        {QStringLiteral("ORG"), QStringLiteral("Organization")},
        {QStringLiteral("TITLE"), QStringLiteral("Title")},
        {QStringLiteral("ROLE"), QStringLiteral("Role")},
        {QStringLiteral("BDAY"), QStringLiteral("Birthday")},
        {QStringLiteral("ANNIVERSARY"), QStringLiteral("Anniversary")},
        {QStringLiteral("URL"), QStringLiteral("URL")},
        {QStringLiteral("NICKNAME"), QStringLiteral("Nickname")},
        {QStringLiteral("CATEGORIES"), QStringLiteral("Categories")},
        {QStringLiteral("IMPP"), QStringLiteral("Chat")},
        {QStringLiteral("LABEL"), QStringLiteral("Address label")},
        {QStringLiteral("GEO"), QStringLiteral("Position")},
        {QStringLiteral("TZ"), QStringLiteral("Time zone")},
        {QStringLiteral("LANG"), QStringLiteral("Language")},
        {QStringLiteral("GENDER"), QStringLiteral("Gender")},
        {QStringLiteral("RELATED"), QStringLiteral("Related")},
        {QStringLiteral("MEMBER"), QStringLiteral("Member")},
        {QStringLiteral("MAILER"), QStringLiteral("Mailer")},
        {QStringLiteral("AGENT"), QStringLiteral("Agent")},
        {QStringLiteral("FBURL"), QStringLiteral("Free/busy")},
        {QStringLiteral("CALURI"), QStringLiteral("Calendar")},
        {QStringLiteral("NOTE"), QStringLiteral("Note")},
    };
    for (const auto& [n, label] : labels) {
        if (n == name)
            return label;
    }
    // A name without a label, such as an X- property, serves as its own label.
    return name;
}

// "work, cell", or the Apple label of the property's group ("Mobile").
QString typeLabel(const VCardProperty& p, const VCard& card)
{
    if (const VCardProperty* label = card.findInGroup(u"X-ABLABEL", p.group)) {
        QString t = label->text();
        // Apple wraps its built-in labels: in "_$!<Mobile>!$_", 14 characters long, dropping four
        // at each end leaves the 6 of "Mobile".
        if (t.startsWith(u"_$!<") && t.endsWith(u">!$_"))
            t = t.mid(4, t.size() - 8);
        // A blank label falls through to the TYPE values.
        if (!t.trimmed().isEmpty())
            return t.trimmed();
    }
    QStringList types;
    for (const QString& v : p.parameterValues(u"TYPE")) {
        const QString t = v.trimmed().toLower();
        // These types tell the reader nothing new: the preference already shows in the order, and
        // a TEL is taken as voice unless it says otherwise.
        if (t.isEmpty() || t == u"pref" || t == u"internet" || t == u"x400" ||
            (t == u"voice" && p.name == u"TEL"))
            continue;
        if (!types.contains(t))
            types.append(t);
    }
    return types.join(QStringLiteral(", "));
}

// With a type the line reads "Phone (work): 555-1234", without one "Phone: 555-1234".
QString labelled(const QString& label, const QString& type, const QString& value)
{
    QString line = label;
    if (!type.isEmpty())
        line += QStringLiteral(" (") + type + QLatin1Char(')');
    return line + QStringLiteral(": ") + value;
}

QString joinNonEmpty(const QStringList& parts, const QString& separator)
{
    QStringList kept;
    for (const QString& p : parts) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            kept.append(t);
    }
    return kept.join(separator);
}

QString singleLine(QString text)
{
    // The pair goes first; otherwise CR LF would turn into two separators.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    text.replace(QLatin1Char('\n'), QStringLiteral(", "));
    text.replace(QLatin1Char('\r'), QStringLiteral(", "));
    return text;
}

bool fits(Field f, const QString& value)
{
    // A field size of 0 means no limit. Length is counted in code points, so a character outside
    // the basic plane counts once and not as two UTF-16 units.
    const int size = fieldSize(f);
    return size == 0 || codePointCount(value) <= size;
}

// The order of preference: PREF first, then the order of the card.
QList<int> byPreference(const VCard& card, QStringView name)
{
    QList<int> indexes;
    for (int i = 0; i < card.properties.size(); ++i) {
        if (card.properties[i].name == name)
            indexes.append(i);
    }
    // The sort must be stable, so that properties of equal preference stay in the order of the
    // card. The result holds indexes into `properties`, which contactFromCard records as sources.
    std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
        return card.properties[a].preference() < card.properties[b].preference();
    });
    return indexes;
}

// Voice numbers can fill VPhone and Data numbers DPhone; numbers of kind Other go to the labelled
// lines.
enum class PhoneKind
{
    Voice,
    Data,
    Other
};

// The order of the tests decides when a number has several types: FAX with VOICE is Data, CELL
// with TEXT is Voice, and TEXT alone is Other. A number without a known type is Voice. plainTypes
// repeats this order.
PhoneKind phoneKind(const VCardProperty& p)
{
    for (const auto* t : {u"FAX", u"MODEM", u"DATA", u"BBS", u"ISDN"}) {
        if (p.hasType(t))
            return PhoneKind::Data;
    }
    if (p.hasType(u"VOICE") || p.hasType(u"CELL"))
        return PhoneKind::Voice;
    for (const auto* t : {u"PAGER", u"VIDEO", u"TEXTPHONE", u"TEXT", u"MSG"}) {
        if (p.hasType(t))
            return PhoneKind::Other;
    }
    return PhoneKind::Voice;
}

QString phoneText(const VCardProperty& p)
{
    QString t = p.text().trimmed();
    // A tel: URI is cut at its first semicolon and keeps its extension alone of the parameters:
    // "tel:555-1234;ext=12" becomes "555-1234 x12".
    if (t.startsWith(u"tel:", Qt::CaseInsensitive)) {
        t = t.mid(4);
        const qsizetype semicolon = t.indexOf(QLatin1Char(';'));
        if (semicolon >= 0) {
            const QString rest = t.mid(semicolon + 1);
            t = t.left(semicolon);
            for (const QString& param : rest.split(QLatin1Char(';'))) {
                if (param.startsWith(u"ext=", Qt::CaseInsensitive))
                    t += QStringLiteral(" x") + param.mid(4);
            }
        }
    }
    return t;
}

// An AGENT that holds a card, told by the card's name, numbers and e-mail addresses; any
// other AGENT (a URI, a name) as it is.
QString agentText(const QString& text)
{
    if (!text.startsWith(u"BEGIN:VCARD", Qt::CaseInsensitive))
        return text;
    // QBuffer works on this array without copying it, so it must outlive the buffer and the
    // reader.
    QByteArray bytes = text.toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    VCardReader::Options options;
    // The inner card is read for its text and not written back, so the exact bytes need not be
    // kept.
    options.keepOriginal = false;
    VCardReader reader(&buffer, options);
    VCard card;
    ExchangeProblem problem;
    // When no card can be read from the text, it is shown itself, with its line breaks and runs of
    // blanks turned into single spaces.
    if (reader.next(card, problem) != VCardReader::Result::Card)
        return text.simplified();
    QStringList parts = {cardDisplayName(card)};
    for (const VCardProperty* tel : card.all(u"TEL"))
        parts.append(phoneText(*tel));
    for (const VCardProperty* email : card.all(u"EMAIL"))
        parts.append(email->text());
    return joinNonEmpty(parts, QStringLiteral(", "));
}

// The first letter of the additional names; a blank text stays one space.
FieldValue middleInitial(const QString& additional)
{
    // Empty and blank differ: an empty text gives no middle initial, while blanks give one space,
    // so that a stored initial of one space survives a round trip.
    if (additional.isEmpty())
        return std::nullopt;
    const QString t = additional.trimmed();
    if (t.isEmpty())
        return QStringLiteral(" ");
    return leftCodePoints(t, 1);
}

QString fieldLabel(Field f)
{
    switch (f) {
    case Field::FName:
        return QStringLiteral("First name");
    case Field::MI:
        return QStringLiteral("Middle name");
    case Field::LName:
        return QStringLiteral("Last name");
    case Field::Address:
        return QStringLiteral("Address");
    case Field::City:
        return QStringLiteral("City");
    case Field::State:
        return QStringLiteral("State");
    case Field::Zip:
        return QStringLiteral("Zip");
    case Field::Email:
        return QStringLiteral("E-mail");
    case Field::AC:
        return QStringLiteral("Area code");
    case Field::DPhone:
        return QStringLiteral("Data phone");
    case Field::VPhone:
        return QStringLiteral("Voice phone");
    case Field::Comments:
        return QStringLiteral("Comments");
    }
    return QString();
}

bool needsBase64(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These are the characters that escapeText drops or, for a carriage return, turns into
        // `\n`. Text that holds one comes back exactly only when it is encoded.
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7F)
            return true;
    }
    return false;
}

// The digits of a North American number written in one of the usual ways, from the trimmed
// ASCII text: 10 (area code and number) or 7 (the number alone) digits in `digits`, or 0 when
// the text is to stay as it is written.
int northAmericanDigits(QByteArrayView t, char (&digits)[10])
{
    // Room for a leading 1 and ten digits. Further digits are counted but not stored, so a longer
    // number is refused by its count without writing past the end.
    char all[11];
    int count = 0;
    bool plus = false;
    for (const char c : t) {
        if (c >= '0' && c <= '9') {
            if (count < 11)
                all[count] = c;
            ++count;
        } else if (c == '+' && count == 0 && !plus) {
            // One plus sign is accepted, and just before the first digit.
            plus = true;
        } else if (!(c == ' ' || c == '-' || c == '.' || c == '(' || c == ')' || c == '/')) {
            // Any other character, such as the "x" of an extension, leaves the text as written.
            return 0;
        }
    }
    int start = 0;
    // "1-212-555-1234" has 11 digits; the leading 1 is skipped and the ten after it are judged
    // like a number written without it.
    if (count == 11 && all[0] == '1') {
        start = 1;
        count = 10;
    } else if (plus) {
        // A plus sign with anything but 1 and ten digits is taken as a number from elsewhere.
        return 0;
    }
    auto leading = [](char c) { return c >= '2' && c <= '9'; };
    // Area code and exchange must each start with 2 to 9. So "212-555-1234" is split, while
    // "212-155-1234" stays as it is written.
    if (count == 10 && leading(all[start]) && leading(all[start + 3])) {
        std::copy(all + start, all + start + 10, digits);
        return 10;
    }
    // Nine characters leave room for seven digits and two marks; a number spread out more than
    // that stays as it is written.
    if (count == 7 && t.size() <= 9) {
        std::copy(all, all + 7, digits);
        return 7;
    }
    return 0;
}

bool isBlankKey(Field f, const FieldValue& v)
{
    // A key field holds one space in place of nothing, so for such a field the space counts as
    // blank too.
    return !v || v->isEmpty() || (isKeyField(f) && *v == u" ");
}

} // namespace

// Gives "212" and "555-1234" for "(212) 555-1234", and no area code with "555-1234" for "5551234".
// Any other text comes back trimmed as the number, without an area code.
PhoneParts splitPhoneNumber(QStringView text)
{
    const QString t = text.trimmed().toString();
    // Checked before toLatin1(), which would replace the characters that Latin-1 does not have.
    for (const QChar c : t) {
        if (c.unicode() >= 0x80)
            return PhoneParts{QString(), t};
    }
    // Filled just when the count returned is 10 or 7, the two cases that read it.
    char d[10];
    switch (northAmericanDigits(t.toLatin1(), d)) {
    case 10:
        return PhoneParts{QString::fromLatin1(d, 3), QString::fromLatin1(d + 3, 3) +
                                                         QLatin1Char('-') +
                                                         QString::fromLatin1(d + 6, 4)};
    case 7:
        return PhoneParts{QString(), QString::fromLatin1(d, 3) + QLatin1Char('-') +
                                         QString::fromLatin1(d + 3, 4)};
    default:
        return PhoneParts{QString(), t};
    }
}

QString joinPhoneNumber(QStringView areaCode, QStringView number)
{
    const QStringView ac = areaCode.trimmed();
    // The area code is put in front only where the number has none of its own, is eight characters
    // long and already stands as splitPhoneNumber would write it. "212" and "555-1234" give "(212)
    // 555-1234"; with "555-1234 x5" the number goes alone, and applyContact's check at the end
    // takes care of the area code.
    const PhoneParts local = splitPhoneNumber(number);
    if (ac.isEmpty() || !local.areaCode.isEmpty() || local.number.size() != 8 ||
        local.number != number.trimmed())
        return number.toString();
    return QStringLiteral("(") + ac.toString() + QStringLiteral(") ") + number.toString();
}

CardContact contactFromCard(const VCard& card)
{
    return contactFromCard(card, QStringList());
}

CardContact contactFromCard(const VCard& card, const QStringList& moreLines)
{
    CardContact r;
    // -1 means that no property gave the field; 0 is a valid index.
    r.source.fill(-1);
    ContactFields& f = r.fields;
    QStringList& extra = r.extraLines;
    auto src = [&](Field field) -> int& { return r.source[static_cast<std::size_t>(field)]; };

    // Names: N, else FN, else ORG.
    auto setName = [&](Field field, const QString& value, int index) {
        const QString v = value;
        if (v.isEmpty())
            return;
        src(field) = index;
        if (fits(field, v)) {
            f[field] = v;
        } else {
            // A name that is too long fills the field as far as it fits, and the whole of it goes
            // to a labelled line so that nothing is lost.
            f[field] = leftCodePoints(v, fieldSize(field));
            extra.append(labelled(fieldLabel(field), QString(), v));
        }
    };
    auto setMiddle = [&](const QString& additional, int index) {
        f[Field::MI] = middleInitial(additional);
        if (f[Field::MI])
            src(Field::MI) = index;
        const QString t = additional.trimmed();
        // The field takes one character, so "Marie" gives "M" and the line "Middle name: Marie"; a
        // single letter needs no line.
        if (codePointCount(t) > 1)
            extra.append(labelled(fieldLabel(Field::MI), QString(), t));
    };
    int nIndex = -1;
    int fnIndex = -1;
    int orgIndex = -1;
    for (int i = 0; i < card.properties.size(); ++i) {
        const QString& n = card.properties[i].name;
        // The first property of each name counts, and later ones are passed over.
        if (n == u"N" && nIndex < 0)
            nIndex = i;
        else if (n == u"FN" && fnIndex < 0)
            fnIndex = i;
        else if (n == u"ORG" && orgIndex < 0)
            orgIndex = i;
    }
    QStringList nParts;
    if (nIndex >= 0)
        nParts = card.properties[nIndex].components();
    // Looks at the last, first and additional names alone. An N that holds just a prefix or suffix
    // does not count as a name, and FN or ORG gets its turn.
    if (nIndex >= 0 && !joinNonEmpty(nParts.mid(0, 3), QString()).isEmpty()) {
        setName(Field::LName, nParts.value(0), nIndex);
        setName(Field::FName, nParts.value(1), nIndex);
        setMiddle(nParts.value(2), nIndex);
        if (!nParts.value(3).trimmed().isEmpty())
            extra.append(
                labelled(QStringLiteral("Name prefix"), QString(), nParts.value(3).trimmed()));
        if (!nParts.value(4).trimmed().isEmpty())
            extra.append(
                labelled(QStringLiteral("Name suffix"), QString(), nParts.value(4).trimmed()));
        r.hasName = true;
    } else if (fnIndex >= 0 && !card.properties[fnIndex].text().trimmed().isEmpty()) {
        // Splits at blanks: "Ann Marie Smith" gives the last name "Smith", the first name "Ann"
        // and the middle name "Marie". A single word becomes the last name.
        const QStringList words =
            card.properties[fnIndex].text().simplified().split(QLatin1Char(' '));
        setName(Field::LName, words.back(), fnIndex);
        if (words.size() > 1) {
            setName(Field::FName, words.front(), fnIndex);
            setMiddle(words.mid(1, words.size() - 2).join(QLatin1Char(' ')), fnIndex);
        }
        r.hasName = true;
    } else if (orgIndex >= 0) {
        const QString org =
            joinNonEmpty(card.properties[orgIndex].components(), QStringLiteral(", "));
        if (!org.isEmpty()) {
            setName(Field::LName, org, orgIndex);
            r.hasName = true;
            // -2 differs from the -1 of a card without ORG, and makes the loop over the remaining
            // properties skip ORG.
            orgIndex = -2; // taken as the name, not a labelled line
        }
    }

    // Address.
    const QList<int> addresses = byPreference(card, u"ADR");
    for (int k = 0; k < addresses.size(); ++k) {
        const VCardProperty& p = card.properties[addresses[k]];
        const QStringList c = p.components();
        if (k == 0) {
            // The components of ADR by position: 2 is the street, 3 the city, 4 the state and 5
            // the postal code. value() gives an empty text for those that are missing.
            const std::array<std::pair<Field, QString>, 4> parts = {{
                {Field::Address, singleLine(c.value(2))},
                {Field::City, c.value(3)},
                {Field::State, c.value(4)},
                {Field::Zip, c.value(5)},
            }};
            for (const auto& [field, value] : parts) {
                // Recorded even when the component is empty, so that a city added later goes into
                // this ADR and not into a second one.
                src(field) = addresses[k];
                if (value.isEmpty())
                    continue;
                if (fits(field, value))
                    f[field] = value;
                else
                    extra.append(labelled(fieldLabel(field), typeLabel(p, card), value));
            }
            if (!c.value(0).trimmed().isEmpty())
                extra.append(labelled(QStringLiteral("PO box"), QString(), c.value(0).trimmed()));
            if (!c.value(1).trimmed().isEmpty())
                extra.append(
                    labelled(QStringLiteral("Extended address"), QString(), c.value(1).trimmed()));
            if (!c.value(6).trimmed().isEmpty())
                extra.append(labelled(QStringLiteral("Country"), QString(), c.value(6).trimmed()));
        } else {
            extra.append(labelled(QStringLiteral("Address"), typeLabel(p, card),
                                  singleLine(joinNonEmpty(c, QStringLiteral(", ")))));
        }
    }

    // E-mail.
    const QList<int> emails = byPreference(card, u"EMAIL");
    for (int k = 0; k < emails.size(); ++k) {
        const VCardProperty& p = card.properties[emails[k]];
        const QString v = p.text().trimmed();
        if (v.isEmpty())
            continue;
        // The first address that is not empty claims the field, even when it is too long for it.
        // Later addresses then become labelled lines and do not take its place, so the source
        // still names the preferred one.
        if (!f[Field::Email] && src(Field::Email) < 0) {
            src(Field::Email) = emails[k];
            if (fits(Field::Email, v)) {
                f[Field::Email] = v;
                continue;
            }
        }
        extra.append(labelled(QStringLiteral("E-mail"), typeLabel(p, card), v));
    }

    // Telephone numbers: voice numbers first, so that they give the area code.
    const QList<int> phones = byPreference(card, u"TEL");
    QList<int> ordered;
    // Goes through the numbers once for each kind, which keeps the order of preference within a
    // kind.
    for (const PhoneKind kind : {PhoneKind::Voice, PhoneKind::Data, PhoneKind::Other}) {
        for (int i : phones) {
            if (phoneKind(card.properties[i]) == kind)
                ordered.append(i);
        }
    }
    QString areaCode;
    for (int i : ordered) {
        const VCardProperty& p = card.properties[i];
        const QString text = phoneText(p);
        if (text.isEmpty())
            continue;
        const PhoneKind kind = phoneKind(p);
        const Field field = kind == PhoneKind::Data ? Field::DPhone : Field::VPhone;
        if (kind != PhoneKind::Other && !f[field]) {
            const PhoneParts parts = splitPhoneNumber(text);
            // A contact has one area code for both phones. After a voice number (212) 555-1234, a
            // fax number (646) 555-9876 does not fit and becomes a labelled line with its own area
            // code, while a fax number without one still fits.
            const bool areaFits =
                parts.areaCode.isEmpty() || areaCode.isEmpty() || parts.areaCode == areaCode;
            if (areaFits && fits(field, parts.number)) {
                f[field] = parts.number;
                src(field) = i;
                // The first number taken that has an area code sets it, which may be the data
                // number when the voice number has none.
                if (!parts.areaCode.isEmpty() && areaCode.isEmpty()) {
                    areaCode = parts.areaCode;
                    src(Field::AC) = i;
                }
                continue;
            }
        }
        extra.append(labelled(QStringLiteral("Phone"), typeLabel(p, card), text));
    }
    if (!areaCode.isEmpty())
        f[Field::AC] = areaCode;

    // The first note is the comments; everything else that has no field is labelled after it.
    std::optional<QString> note;
    for (int i = 0; i < card.properties.size(); ++i) {
        const VCardProperty& p = card.properties[i];
        const QString& n = p.name;
        // These have been dealt with above, or need no line.
        if (n == u"ADR" || n == u"EMAIL" || n == u"TEL" || isBookkeeping(n) ||
            (n == u"ORG" && orgIndex == -2))
            continue;
        // Binary data cannot be shown as text; it is counted, so that the caller can tell how much
        // was left out.
        if (p.isBinary()) {
            ++r.binaryLeftOut;
            continue;
        }
        // A second NOTE goes on to become a labelled line.
        if (n == u"NOTE" && !note) {
            note = p.text();
            src(Field::Comments) = i;
            continue;
        }
        QString value;
        // These two are structured: the parts are joined with commas, so ORG "Acme;Sales" reads
        // "Acme, Sales". Other values are taken as one text.
        if (n == u"ORG" || n == u"GEO")
            value = joinNonEmpty(p.components(), QStringLiteral(", "));
        else if (n == u"AGENT")
            value = agentText(p.text().trimmed());
        else
            value = p.text().trimmed();
        if (!value.isEmpty())
            extra.append(labelled(propertyLabel(n), typeLabel(p, card), value));
    }
    extra += moreLines;
    // An empty note counts as none, so the labelled lines do not start with a line break. Its
    // index stays recorded, and applyContact can reuse the property.
    if (note && note->isEmpty())
        note.reset();
    if (note || !extra.isEmpty()) {
        QString comments = note.value_or(QString());
        if (!extra.isEmpty()) {
            if (note)
                comments += QLatin1Char('\n');
            comments += extra.join(QLatin1Char('\n'));
        }
        f[Field::Comments] = comments;
    }

    // A key field must not be empty, so it gets one space. This comes before the exact texts
    // below, which may still set another value.
    for (const Field k : KeyFields) {
        if (!f[k] || f[k]->isEmpty())
            f[k] = QStringLiteral(" ");
    }

    // Exact texts written by this program where the standard properties could not carry them.
    for (const VCardProperty& p : card.properties) {
        if (!p.name.startsWith(KinfilePrefix))
            continue;
        const QStringView which = QStringView(p.name).mid(KinfilePrefix.size());
        for (int i = 0; i < FieldCount; ++i) {
            const Field field = static_cast<Field>(i);
            if (fieldName(field).compare(which, Qt::CaseInsensitive) != 0)
                continue;
            // Tells a field without a value from one that holds an empty text, which would
            // otherwise look alike in a card.
            if (p.parameterValues(u"X-VALUE").contains(QStringLiteral("NULL"), Qt::CaseInsensitive))
                f[field] = std::nullopt;
            else if (p.hasParameter(u"ENCODING"))
                f[field] = textFromUtf8(QByteArray::fromBase64(p.value.trimmed().toLatin1()));
            else
                f[field] = p.text();
            // Any exact key field, even a blank one, marks the card as having a name, which
            // applyContact relies on for contacts without one.
            if (isKeyField(field))
                r.hasName = true;
        }
    }
    return r;
}

void applyContact(VCard& card, const ContactFields& fields)
{
    // Old exact texts go first. Left in, they would override the standard properties in the
    // reading below and hide which of those need a change.
    card.properties.removeIf(
        [](const VCardProperty& p) { return p.name.startsWith(KinfilePrefix); });
    // The indexes in `source` refer to the list as it stands now. Until the last step properties
    // are therefore added at the end only, and those to be removed are collected in `removed`.
    const CardContact current = contactFromCard(card);
    auto differs = [&](Field f) { return current.fields[f] != fields[f]; };
    auto source = [&](Field f) { return current.source[static_cast<std::size_t>(f)]; };
    // A blank key is written as an empty component, since reading turns an empty key back into one
    // space.
    auto component = [&](Field f) { return isBlankKey(f, fields[f]) ? QString() : fields.text(f); };
    QList<int> removed;
    auto append = [&](const QString& name, const QString& type) -> VCardProperty& {
        VCardProperty p(name, QString());
        if (!type.isEmpty())
            p.parameters.append(VCardParameter{QStringLiteral("TYPE"), {type}});
        card.properties.append(std::move(p));
        // The reference holds until the next append, which may move the list.
        return card.properties.back();
    };

    if (differs(Field::LName) || differs(Field::FName) || differs(Field::MI)) {
        int n = -1;
        for (int i = 0; i < card.properties.size(); ++i) {
            if (card.properties[i].name == u"N") {
                n = i;
                break;
            }
        }
        QStringList parts;
        if (n >= 0) {
            parts = card.properties[n].components();
        }
        // Padding to five makes the indexes below valid; a prefix and suffix already in N stay
        // where they are.
        while (parts.size() < 5)
            parts.append(QString());
        // True when there is no N or the last name did not come from it, for example when FN gave
        // the name. All three parts are then written, as N does not yet hold them.
        const bool fresh = n < 0 || source(Field::LName) != n;
        if (fresh || differs(Field::LName))
            parts[0] = component(Field::LName);
        if (fresh || differs(Field::FName))
            parts[1] = component(Field::FName);
        // An unchanged initial leaves the component alone, so "Marie" is not cut to "M" when just
        // the last name changes.
        if (fresh || differs(Field::MI))
            parts[2] = fields.text(Field::MI);
        VCardProperty& np = n >= 0 ? card.properties[n] : append(QStringLiteral("N"), QString());
        // `np` has to be finished with here, because adding an FN below may move the list.
        np.setComponents(parts);
        const QString display = joinNonEmpty(
            {fields.text(Field::FName), fields.text(Field::MI), fields.text(Field::LName)},
            QStringLiteral(" "));
        VCardProperty* fn = card.find(u"FN");
        if (!fn)
            fn = &append(QStringLiteral("FN"), QString());
        // An FN that already says this keeps its bytes as read.
        if (fn->text() != display)
            fn->setText(display);
    }

    const std::array<Field, 4> addressFields = {Field::Address, Field::City, Field::State,
                                                Field::Zip};
    if (std::any_of(addressFields.begin(), addressFields.end(), differs)) {
        // The four address fields share one ADR, so the source of any of them would do.
        const int a = source(Field::Address);
        const bool empty = std::all_of(addressFields.begin(), addressFields.end(),
                                       [&](Field f) { return isBlankKey(f, fields[f]); });
        // The property goes as a whole when all four fields are blank.
        if (empty && a >= 0) {
            removed.append(a);
        } else if (!empty) {
            VCardProperty& p =
                a >= 0 ? card.properties[a] : append(QStringLiteral("ADR"), QString());
            QStringList parts = p.components();
            while (parts.size() < 7)
                parts.append(QString());
            for (int k = 0; k < 4; ++k) {
                // Offset 2 skips the PO box and the extended address. Components whose fields did
                // not change stay, among them texts too long for their field, which
                // contactFromCard moved to a labelled line.
                if (a < 0 || differs(addressFields[k]))
                    parts[k + 2] = component(addressFields[k]);
            }
            p.setComponents(parts);
        }
    }

    auto setSimple = [&](Field f, int index, const QString& name, const QString& type,
                         const QString& text) {
        if (isBlankKey(f, fields[f])) {
            // Removal waits until the end: taking the property out here would shift the indexes
            // still to be used.
            if (index >= 0)
                removed.append(index);
            return;
        }
        VCardProperty& p = index >= 0 ? card.properties[index] : append(name, type);
        p.setText(text);
    };
    if (differs(Field::Email))
        setSimple(Field::Email, source(Field::Email), QStringLiteral("EMAIL"),
                  QStringLiteral("INTERNET"), fields.text(Field::Email));
    // Each TEL carries the area code within its number, so a new area code rewrites both phones.
    if (differs(Field::VPhone) || differs(Field::AC))
        setSimple(Field::VPhone, source(Field::VPhone), QStringLiteral("TEL"),
                  QStringLiteral("VOICE"),
                  joinPhoneNumber(fields.text(Field::AC), fields.text(Field::VPhone)));
    if (differs(Field::DPhone) || differs(Field::AC))
        setSimple(Field::DPhone, source(Field::DPhone), QStringLiteral("TEL"),
                  QStringLiteral("FAX"),
                  joinPhoneNumber(fields.text(Field::AC), fields.text(Field::DPhone)));

    if (differs(Field::Comments)) {
        // The labelled lines the card gave stay with their own properties.
        const QString extras = current.extraLines.join(QLatin1Char('\n'));
        FieldValue note = fields[Field::Comments];
        // Takes off the labelled lines that contactFromCard had added. "Met in Rome", a line break
        // and "Title: Engineer" leave "Met in Rome", since the title still stands in its own
        // property. When those lines were edited neither test matches, and the whole text becomes
        // the note.
        if (note && !extras.isEmpty()) {
            if (*note == extras)
                note.reset();
            else if (note->endsWith(QLatin1Char('\n') + extras))
                note = note->chopped(extras.size() + 1);
        }
        const int index = source(Field::Comments);
        if (!note || note->isEmpty()) {
            if (index >= 0)
                removed.append(index);
        } else {
            VCardProperty& p =
                index >= 0 ? card.properties[index] : append(QStringLiteral("NOTE"), QString());
            p.setText(*note);
        }
    }

    // Each index must come once and in rising order, so that removing from the back leaves the
    // smaller indexes pointing at the same properties.
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (auto it = removed.crbegin(); it != removed.crend(); ++it)
        card.properties.removeAt(*it);

    // Reading the finished card shows what the standard properties could not carry, such as an
    // area code without a phone; just those fields get an exact text.
    const CardContact written = contactFromCard(card);
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = static_cast<Field>(i);
        // A contact without any name still reads back as one: its last name says so.
        const bool keepName = f == Field::LName && !written.hasName;
        if (written.fields[f] == fields[f] && !keepName)
            continue;
        VCardProperty p(KinfilePrefix.toString() + fieldName(f).toUpper(), QString());
        // The marker is a parameter, because an empty value alone would read back as an empty
        // text.
        if (!fields[f]) {
            p.parameters.append(
                VCardParameter{QStringLiteral("X-VALUE"), {QStringLiteral("NULL")}});
        } else if (needsBase64(*fields[f])) {
            p.parameters.append(VCardParameter{QStringLiteral("ENCODING"), {QStringLiteral("b")}});
            // Set directly and not through setText(), since base64 has no character that needs
            // escaping.
            p.value = QString::fromLatin1(fields[f]->toUtf8().toBase64());
        } else {
            p.setText(*fields[f]);
        }
        card.properties.append(std::move(p));
    }
}

VCard cardFromContact(const ContactFields& fields)
{
    VCard card;
    card.properties.append(VCardProperty(QStringLiteral("VERSION"), QStringLiteral("3.0")));
    card.properties.append(VCardProperty(QStringLiteral("UID"), contactUid(fields)));
    // The card holds no contact data yet, so every field that differs from a blank contact is
    // written as a new property.
    applyContact(card, fields);
    return card;
}

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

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
        // Carriage return is refused too: escaping would turn it into a line feed.
        if ((u < 0x20 && u != '\t' && !(lineFeeds && u == '\n')) || u == 0x7F)
            return false;
    }
    return true;
}

bool isAscii(QByteArrayView v)
{
    for (const char c : v) {
        if (static_cast<unsigned char>(c) >= 0x80)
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
    // QString trims Unicode blanks and the byte view ASCII blanks alone. A name that ends in a
    // no-break space gives two different results and is refused.
    return v.isNull() || isAscii(v) || QString::fromUtf8(v).trimmed().toUtf8() == v.trimmed();
}

void appendEscaped(QByteArray& out, QByteArrayView v)
{
    // Copies the runs between special characters whole. Other control characters are not looked
    // for, because the callers pass text that isPlainText has accepted or part of it.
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

const QUuid& uidNamespace()
{
    // This value must not change: the UIDs are derived from it, and the same contact would get a
    // different one.
    static const QUuid ns(QStringLiteral("5488b2af-8205-42e3-be7b-3e6355752ec0"));
    return ns;
}

} // namespace

// Writes the card of a simple contact directly as bytes. The tests come before the first write, so
// on false `out` is unchanged. They let through just what contactFromCard would read back as it
// was, since no exact texts are written here.
bool appendPlainVCard(QByteArray& out, const Utf8Fields& f)
{
    auto at = [&](Field field) { return f[static_cast<std::size_t>(field)]; };
    for (int i = 0; i < FieldCount; ++i) {
        const QByteArrayView v = f[std::size_t(i)];
        if (v.isNull())
            continue;
        // A null view is a field without a value and is left out. An empty text would read back as
        // none, so it is refused; line feeds are allowed in the comments alone.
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
        // Blanks are refused because reading trims the address.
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
    // The area code travels inside a TEL, so without a phone there would be nothing to carry it.
    // One space stands for no area code.
    if (areaCode != " " && !(threeDigits && phones))
        return false;
    // With an area code in front, northAmericanDigits also wants the number to start with 2 to 9.
    // "(212) 155-1234" would not be split on reading.
    if (threeDigits && ((!voice.isNull() && (voice[0] < '2' || voice[0] > '9')) ||
                        (!data.isNull() && (data[0] < '2' || data[0] > '9'))))
        return false;
    // The key as the book compares it, folded; ASCII keys fold byte by byte.
    QByteArray key;
    // Must build the same key as contactUid, each field folded and followed by the separator, or
    // one contact would get two UIDs. Other alphabets need foldCodePoint, so they are refused.
    for (const Field k : KeyFields) {
        const QByteArrayView v = at(k);
        if (!isAscii(v))
            return false;
        for (const char c : v)
            key += (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
        key += '\x1F';
    }

    // Nothing can fail from here on, so a card once begun is also ended.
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
    // A middle initial of one space is written as it is, not dropped like a blank key;
    // middleInitial reads it back as one space.
    component(middle, false);
    line += ";;";
    appendFolded(out, line);
    line.truncate(0);
    line.append("FN:");
    bool any = false;
    // Builds the same text as the display name in applyContact: the parts that are not blank,
    // trimmed, with one space between them.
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
    // City is a key field, so one space there means no city and does not call for an ADR by
    // itself.
    if (!address.isNull() || city != " " || !state.isNull() || !zip.isNull()) {
        line.truncate(0);
        // PO box and extended address stay empty. With the four fields and the empty country at
        // the end this makes seven components.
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
        // Gives "TEL;TYPE=VOICE:(212) 555-1234". Digits, hyphen, brackets and space need no
        // escaping.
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
    // "é" is two bytes, C3 A9. The second has the top bits 10 and is not counted, so the text has
    // length 1.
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
    // Parts that the value does not have stay empty, as components().value() gives them.
    parts.fill(QByteArrayView(""));
    std::size_t count = 0;
    qsizetype start = 0;
    // Runs one step past the end, so that the last part is closed without a semicolon; an empty
    // value gives one empty part.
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
    // An empty `v` gives no part and true, so a property without parameters passes plainTypes.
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
        // Quoted values and other odd characters are refused here, which leaves them to the full
        // reader.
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
        // More than five characters means that something follows "TYPE=".
        return p.size() > 5 && qstrnicmp(p.data(), 5, "TYPE=", 5) == 0 &&
               eachPart(p.sliced(5), ',', takeType);
    });
    // The same order as in phoneKind: Data before Voice before Other, and Voice when no type is
    // known. `kind` is left alone when the parameters are not plain.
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
    // Working on bytes is enough, since the characters looked for are ASCII and do not occur
    // inside a longer UTF-8 sequence.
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

// Reads a simple card straight from its lines, without building a VCard. Whatever would need a
// labelled line, a cut or a choice between properties gives false. `contact` may be partly filled
// by then, so its content counts just when the result is true.
bool plainContactFromLines(const VCardLines& lines, PlainContact& contact)
{
    QByteArrayView n, adr, email, voice, data, note;
    bool haveN = false, haveAdr = false, haveEmail = false, haveVoice = false, haveData = false,
         haveNote = false;
    for (qsizetype i = 0; i < lines.count; ++i) {
        const VCardLines::Line& line = lines.lines[i];
        if (line.tooLong)
            return false;
        const QByteArrayView text(line.text);
        const qsizetype colon = text.indexOf(':');
        // Refuses a line without a colon and one without a name.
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
        // Without a semicolon `nameEnd + 1` lies past the end; the minimum keeps the slice within
        // the head and gives no parameters.
        const QByteArrayView parameters = head.sliced(std::min(nameEnd + 1, head.size()));
        if (nameEnd + 1 == head.size())
            return false; // an empty parameter
        for (const char c : name) {
            // This also refuses a grouped name such as "item1.TEL", whose dot is not a name
            // character.
            if (!isNameChar(c))
                return false;
        }
        // With a backslash in it a value could not be split at each semicolon. NOTE is not split,
        // so it may hold escapes.
        const bool plainValue = !value.contains('\\');
        // True the first time and false after that, so a repeated property is refused.
        auto once = [](bool& seen) { return !std::exchange(seen, true); };
        // The values of these are not used; FN can be passed over because an N with a name,
        // required below, comes before it.
        if (equalsNoCase(name, "VERSION") || equalsNoCase(name, "PRODID") ||
            equalsNoCase(name, "REV") || equalsNoCase(name, "UID") || equalsNoCase(name, "FN")) {
            if (!parameters.isEmpty())
                return false;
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
            // One voice and one data number have a field. A second of either kind, or one of kind
            // Other, would have to become a labelled line.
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
    // Without N the name would have to come from FN or ORG, which is left to contactFromCard.
    if (!haveN)
        return false;

    // Empties the buffers left from an earlier contact. set() appends to them, so each field may
    // be given a text just once below.
    for (QByteArray& b : contact.bytes)
        b.truncate(0);
    contact.fields.fill(QByteArrayView());
    auto set = [&](Field f, QByteArrayView v) {
        QByteArray& b = contact.bytes[static_cast<std::size_t>(f)];
        b.append(v.isEmpty() ? QByteArrayView("") : v);
        // The view points into `contact.bytes`, so a field is valid as long as its buffer is not
        // changed.
        contact.fields[static_cast<std::size_t>(f)] = QByteArrayView(b.constData(), b.size());
    };
    // A field that takes the text as it stands, or false when it would not fit.
    auto setFitting = [&](Field f, QByteArrayView v) {
        if (v.isEmpty())
            return true;
        // Counted in code points like fits(), so that both ways of reading agree on what fits.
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
        // Bytes outside ASCII prove nothing here, since they could be Unicode blanks.
        return std::any_of(v.begin(), v.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x80 && !isAsciiSpace(c);
        });
    });
    if (!named || !setFitting(Field::LName, name[0]) || !setFitting(Field::FName, name[1]))
        return false;
    if (!name[2].isEmpty()) {
        const QByteArrayView middle = trimmedAscii(name[2]);
        if (!isAscii(name[2]) || middle.size() > 1)
            return false;
        set(Field::MI, middle.isEmpty() ? QByteArrayView(" ") : middle);
    }

    if (haveAdr) {
        std::array<QByteArrayView, 7> parts;
        // A PO box, an extended address or a country would each be a labelled line.
        if (!splitPlain(adr, parts) || !isBlankAscii(parts[0]) || !isBlankAscii(parts[1]) ||
            !isBlankAscii(parts[6]))
            return false;
        if (!setFitting(Field::Address, parts[2]) || !setFitting(Field::City, parts[3]) ||
            !setFitting(Field::State, parts[4]) || !setFitting(Field::Zip, parts[5]))
            return false;
    }
    if (haveEmail) {
        if (!isAscii(email) || !setFitting(Field::Email, trimmedAscii(email)))
            return false;
    }

    // Voice first: its area code is the contact's.
    QByteArrayView areaCode;
    // These stand outside the loop body, and the tuples below hold pointers to them, so each
    // number is written into its own buffer.
    char voiceDigits[8];
    char dataDigits[8];
    for (const auto& [number, digits, field] : {std::tuple{voice, voiceDigits, Field::VPhone},
                                                std::tuple{data, dataDigits, Field::DPhone}}) {
        const QByteArrayView t = trimmedAscii(number);
        if (t.isEmpty())
            continue;
        // A tel: URI needs the parameter handling of phoneText.
        if (!isAscii(t) || (t.size() >= 4 && qstrnicmp(t.data(), 4, "tel:", 4) == 0))
            return false;
        char all[10];
        const int kind = northAmericanDigits(t, all);
        QByteArrayView local = t;
        if (kind > 0) {
            // For "2125551234" this skips "212" and copies "555", a hyphen and "1234" to give
            // "555-1234". With seven digits it starts at the first.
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
                // Points at the contact's own copy, because `all` ends with this round and the
                // next number is compared with this code.
                areaCode = contact.fields[static_cast<std::size_t>(Field::AC)];
            }
        }
        if (!setFitting(field, local))
            return false;
    }

    if (haveNote && !note.isEmpty()) {
        QByteArray& b = contact.bytes[static_cast<std::size_t>(Field::Comments)];
        appendUnescaped(b, note);
        // A note that is empty leaves the field null, which stands for no comments.
        if (!b.isEmpty())
            contact.fields[static_cast<std::size_t>(Field::Comments)] =
                QByteArrayView(b.constData(), b.size());
    }

    for (const Field k : KeyFields) {
        // True for a field not set at all as well; both become one space, as in contactFromCard.
        if (contact.fields[static_cast<std::size_t>(k)].isEmpty())
            set(k, " ");
    }
    return true;
}

// Derives the UID from the folded key fields alone, so contacts that differ just in letter case
// there or in other fields get the same UID. appendPlainVCard must arrive at the same value.
QString contactUid(const ContactFields& fields)
{
    const QUuid& ns = uidNamespace();
    QString key;
    for (const Field f : KeyFields) {
        for (const char32_t c : fields.text(f).toUcs4()) {
            const char32_t folded = foldCodePoint(c);
            key += QString::fromUcs4(&folded, 1);
        }
        // Ends each field, so that "ab" and "c" do not give the same key as "a" and "bc".
        key += QChar(0x1F);
    }
    return QStringLiteral("urn:uuid:") +
           QUuid::createUuidV5(ns, key).toString(QUuid::WithoutBraces);
}

} // namespace kinfile
