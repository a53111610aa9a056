// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"
#include "VCardMappingShared.h"
#include "VCardReader.h"
#include "store/Utf8Text.h"

#include <QSet>

#include <algorithm>
#include <tuple>

// A card's twelve fields: the general way, for any card the reader gives.

namespace kinfile {

using namespace mapping;

namespace {

// Properties that say nothing a user typed: the card's own bookkeeping.
bool isBookkeeping(const QString& name)
{
    // The rest (SOURCE, KIND, SORT-STRING, X-ABUID, ...) is told in Comments like any other
    // property without a field; the card itself is kept whole beside the contact.
    static const QSet<QString> names = {
        QStringLiteral("VERSION"), QStringLiteral("PRODID"),  QStringLiteral("REV"),
        QStringLiteral("UID"),     QStringLiteral("PROFILE"), QStringLiteral("X-ABLABEL"),
        QStringLiteral("FN"),      QStringLiteral("N"),
    };
    // FN and N are listed because the caller tells a differing display name or a second N before
    // it asks here; what still arrives adds nothing. Properties with this program's own prefix are
    // read by the last loop of contactFromCard instead.
    return names.contains(name) || name.startsWith(KinfilePrefix);
}

// Gives the words a property is introduced with in Comments. The comparison is exact, including
// case, and a name without an entry is its own label, so an unknown property is still told.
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
        {QStringLiteral("FN"), QStringLiteral("Display name")},
        {QStringLiteral("N"), QStringLiteral("Name")},
        {QStringLiteral("SOURCE"), QStringLiteral("Source")},
        {QStringLiteral("NAME"), QStringLiteral("Source name")},
        {QStringLiteral("KIND"), QStringLiteral("Kind")},
        {QStringLiteral("SORT-STRING"), QStringLiteral("Sort as")},
        {QStringLiteral("CLIENTPIDMAP"), QStringLiteral("Client PID map")},
    };
    for (const auto& [n, label] : labels) {
        if (n == name)
            return label;
    }
    return name;
}

// "work, cell", or the Apple label of the property's group ("Mobile").
QString typeLabel(const VCardProperty& p, const VCard& card)
{
    // A label found for the property's group wins over the TYPE values. If it is blank once
    // unwrapped, the types below are used.
    if (const VCardProperty* label = card.findInGroup(u"X-ABLABEL", p.group)) {
        QString t = label->text();
        // Apple wraps its built-in labels in four characters at each end: "_$!<Mobile>!$_" has 14,
        // so mid(4, 6) leaves "Mobile".
        if (t.startsWith(u"_$!<") && t.endsWith(u">!$_"))
            t = t.mid(4, t.size() - 8);
        if (!t.trimmed().isEmpty())
            return t.trimmed();
    }
    QStringList types;
    for (const QString& v : p.parameterValues(u"TYPE")) {
        const QString t = v.trimmed().toLower();
        // These types tell a reader nothing. "voice" is dropped for TEL alone, where a plain
        // number counts as voice anyway; on another property it stays.
        if (t.isEmpty() || t == u"pref" || t == u"internet" || t == u"x400" ||
            (t == u"voice" && p.name == u"TEL"))
            continue;
        // The types are already in lower case here, so "WORK" and "work" are told once.
        if (!types.contains(t))
            types.append(t);
    }
    return types.join(QStringLiteral(", "));
}

// The type, and for a property of another program's own (X-) its other parameters as well
// ("twitter; x-user=annsmith"), which would otherwise leave no trace.
QString typeAndParameters(const VCardProperty& p, const VCard& card)
{
    QStringList parts;
    if (const QString type = typeLabel(p, card); !type.isEmpty())
        parts.append(type);
    if (p.name.startsWith(u"X-")) {
        for (const VCardParameter& parameter : p.parameters) {
            // TYPE is already the first part, and the other two say how the value was written, not
            // what it means.
            if (parameter.name == u"TYPE" || parameter.name == u"CHARSET" ||
                parameter.name == u"ENCODING")
                continue;
            parts.append(parameter.name.toLower() + QLatin1Char('=') +
                         parameter.values.join(QLatin1Char(',')));
        }
    }
    return parts.join(QStringLiteral("; "));
}

// The value must stay last and unchanged: addLine finds where it starts by subtracting its length
// from that of the line. "Phone (work): 555-0100" has 22 characters and the value 8, so the value
// starts at 14.
QString labelled(const QString& label, const QString& type, const QString& value)
{
    QString line = label;
    if (!type.isEmpty())
        line += QStringLiteral(" (") + type + QLatin1Char(')');
    return line + QStringLiteral(": ") + value;
}

// Whether a display name says no more than the structured name: the parts in one of the
// usual orders.
bool namesAlike(const QString& display, const QStringList& n)
{
    const QString shown = display.simplified();
    // A missing or blank display name adds nothing to the structured one, so it counts as alike
    // and gets no line.
    if (shown.isEmpty())
        return true;
    // value() gives an empty string past the end of the list, so an N with fewer than five
    // components is fine.
    const QString family = n.value(0), given = n.value(1), additional = n.value(2),
                  prefix = n.value(3), suffix = n.value(4);
    const QString space = QStringLiteral(" ");
    for (const QStringList& order : {QStringList{prefix, given, additional, family, suffix},
                                     {given, additional, family},
                                     // as this program writes it, the middle name as its initial
                                     {given, leftCodePoints(additional.trimmed(), 1), family},
                                     {given, family},
                                     {family, given, additional},
                                     {family, given}}) {
        // Blank parts are dropped before comparing, so "Ann Smith" matches without a middle name.
        // Spacing is evened out on both sides, but case and punctuation must agree.
        if (joinNonEmpty(order, space).simplified() == shown)
            return true;
    }
    // The remaining form has a comma after the family name, as in "Smith, Ann Marie". The given
    // names are joined first so that no comma comes between them.
    return joinNonEmpty({family, joinNonEmpty({given, additional}, space)}, QStringLiteral(", "))
               .simplified() == shown;
}

// Folds line breaks so that a value takes one line in Comments or in the address field. "\r\n"
// must go first; replaced one character at a time it would leave two commas instead of one.
QString singleLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    text.replace(QLatin1Char('\n'), QStringLiteral(", "));
    text.replace(QLatin1Char('\r'), QStringLiteral(", "));
    return text;
}

// A field size of 0 means no limit. Length is counted in code points, not UTF-16 units, so a
// character stored as a surrogate pair counts once, in step with leftCodePoints, which does the
// cutting.
bool fits(Field f, const QString& value)
{
    const int size = fieldSize(f);
    return size == 0 || codePointCount(value) <= size;
}

// The order of preference: PREF first, then the order of the card.
QList<int> byPreference(const VCard& card, QStringView name)
{
    // Indexes are returned rather than properties, because the caller records them as the source
    // of a field or line.
    QList<int> indexes;
    for (int i = 0; i < card.properties.size(); ++i) {
        if (card.properties[i].name == name)
            indexes.append(i);
    }
    // The lowest preference() value comes first. The sort has to be stable, or properties of equal
    // preference would lose their order in the card.
    std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
        return card.properties[a].preference() < card.properties[b].preference();
    });
    return indexes;
}

// The order of the tests settles numbers with several types. FAX with VOICE is Data, because the
// data types are tried first; CELL with TEXT is Voice, because CELL is tried before TEXT. A number
// with none of these types is Voice.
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

// Turns a tel: URI into a number as a person would write it: "tel:+1-555-0100;ext=89" becomes
// "+1-555-0100 x89", and parameters other than ext are dropped. Text without the "tel:" is just
// trimmed, so a semicolon in it stays.
QString phoneText(const VCardProperty& p)
{
    QString t = p.text().trimmed();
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
    VCardReader::Options options;
    options.keepOriginal = false;
    VCard card;
    ExchangeProblem problem;
    // Text that begins like a card but cannot be read as one is told as it stands, with its line
    // breaks folded to spaces by simplified().
    if (VCardReader::readFirst(text.toUtf8(), card, problem, options) != VCardReader::Result::Card)
        return text.simplified();
    // The name may be blank; joinNonEmpty then leaves it out, so the text starts with the first
    // number or address.
    QStringList parts = {cardDisplayName(card)};
    for (const VCardProperty* tel : card.all(u"TEL"))
        parts.append(phoneText(*tel));
    for (const VCardProperty* email : card.all(u"EMAIL"))
        parts.append(email->text());
    return joinNonEmpty(parts, QStringLiteral(", "));
}

// A card for an organisation rather than a person: KIND:org (vCard 4), or Apple's
// X-ABShowAs:COMPANY.
bool isOrganisation(const VCard& card)
{
    for (const VCardProperty& p : card.properties) {
        const QString v = p.text().trimmed();
        if ((p.name == u"KIND" && v.compare(u"org", Qt::CaseInsensitive) == 0) ||
            (p.name == u"X-ABSHOWAS" && v.compare(u"COMPANY", Qt::CaseInsensitive) == 0))
            return true;
    }
    return false;
}

// The first letter of the additional names; a blank text stays one space.
FieldValue middleInitial(const QString& additional)
{
    // Null means that there was no additional name at all, which is kept apart from a blank one.
    if (additional.isEmpty())
        return std::nullopt;
    const QString t = additional.trimmed();
    if (t.isEmpty())
        return QStringLiteral(" ");
    return leftCodePoints(t, 1);
}

// Labels the line that tells a value in full when its field could not hold it.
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

} // namespace

namespace mapping {

// Trims each part and drops the blank ones, so separators never double: {"", " Ann ", "Smith"}
// with a space gives "Ann Smith". Nothing but blank parts gives an empty string, which callers use
// to test whether a property holds anything.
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

} // namespace mapping

CardContact contactFromCard(const VCard& card)
{
    return contactFromCard(card, QStringList());
}

// Fills the name, address, e-mail and phone fields in turn and collects what finds no field as
// labelled lines. Comments is then built from the first note and those lines, so it has to come
// after them. The exact texts written by this program come last and override what was worked out
// before. extraLines and extraSources run in parallel, one source for each line.
CardContact contactFromCard(const VCard& card, const QStringList& moreLines)
{
    CardContact r;
    // A source is an index into card.properties; -1 means that no property has been recorded for
    // the field.
    r.source.fill(-1);
    ContactFields& f = r.fields;
    QStringList& extra = r.extraLines;
    auto src = [&](Field field) -> int& { return r.source[static_cast<std::size_t>(field)]; };
    using Part = LineSource::Part;
    // A labelled line, and where it came from, so that an edit of it can go back.
    auto addLine = [&](const QString& label, const QString& type, const QString& value,
                       int property, Part part, int component = 0,
                       const QString& parameter = QString()) {
        const QString line = labelled(label, type, value);
        extra.append(line);
        // The fourth member is the position in the line where the value starts, after the label
        // and type.
        r.extraSources.append(
            LineSource{property, part, component, line.size() - value.size(), parameter});
    };
    // Declared ahead of the lambdas, which capture it by reference and compare against it. The
    // scan below must set it before they are called.
    int nIndex = -1;

    // Names: N, else FN, else ORG.
    auto setName = [&](Field field, const QString& value, int index) {
        const bool fromN = index == nIndex;
        const QString v = value;
        // An empty part leaves both the field and its source unset, so a later step can still fill
        // the field.
        if (v.isEmpty())
            return;
        src(field) = index;
        if (fits(field, v)) {
            f[field] = v;
        } else {
            // A name too long for its field is cut to fit, and the whole of it goes into a
            // labelled line so that nothing is lost. The component number follows the order of N:
            // 0 is the family name, 1 the given name.
            f[field] = leftCodePoints(v, fieldSize(field));
            addLine(fieldLabel(field), QString(), v, index, fromN ? Part::Component : Part::Shown,
                    field == Field::LName ? 0 : 1);
        }
    };
    auto setMiddle = [&](const QString& additional, int index) {
        f[Field::MI] = middleInitial(additional);
        if (f[Field::MI])
            src(Field::MI) = index;
        // The field holds just the initial, so a longer name is told in full: "Marie" gives "M"
        // and the line "Middle name: Marie". A single letter needs no line.
        const QString t = additional.trimmed();
        if (codePointCount(t) > 1)
            addLine(fieldLabel(Field::MI), QString(), t, index,
                    index == nIndex ? Part::Component : Part::Shown, 2);
    };
    int fnIndex = -1;
    int orgIndex = -1;
    // The first N, FN and ORG of the card are the ones names are taken from; later ones do not
    // replace them.
    for (int i = 0; i < card.properties.size(); ++i) {
        const QString& n = card.properties[i].name;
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
    // Family, given and additional names count here. An N with nothing but a prefix or suffix does
    // not name the contact, and FN or ORG is tried instead.
    const bool named = nIndex >= 0 && !joinNonEmpty(nParts.mid(0, 3), QString()).isEmpty();
    const QStringList orgParts =
        orgIndex >= 0 ? card.properties[orgIndex].components() : QStringList();
    const QString orgName = orgParts.isEmpty() ? QString() : orgParts.front().trimmed();
    const QString shown = fnIndex >= 0 ? card.properties[fnIndex].text().simplified() : QString();
    if (isOrganisation(card) && (!orgName.isEmpty() || !shown.isEmpty())) {
        // An organisation's name is not a person's: it goes whole into the last name.
        if (!orgName.isEmpty()) {
            setName(Field::LName, orgName, orgIndex);
            // The source was recorded by setName just above, so orgIndex is free to carry the
            // mark. If the ORG also has units, as in "Mill;Sales", it is not marked and the whole
            // of it is still labelled further down.
            if (joinNonEmpty(orgParts.mid(1), QString()).isEmpty())
                orgIndex = -2; // taken as the name, not a labelled line
        } else {
            setName(Field::LName, shown, fnIndex);
        }
        // The last name is taken by the organisation, so a person named in N is told in a line, in
        // spoken order: prefix, given, additional, family, suffix.
        if (named)
            addLine(QStringLiteral("Name"), QString(),
                    joinNonEmpty({nParts.value(3), nParts.value(1), nParts.value(2),
                                  nParts.value(0), nParts.value(4)},
                                 QStringLiteral(" ")),
                    nIndex, Part::Components);
        r.hasName = true;
    } else if (named) {
        setName(Field::LName, nParts.value(0), nIndex);
        setName(Field::FName, nParts.value(1), nIndex);
        setMiddle(nParts.value(2), nIndex);
        if (!nParts.value(3).trimmed().isEmpty())
            addLine(QStringLiteral("Name prefix"), QString(), nParts.value(3).trimmed(), nIndex,
                    Part::Component, 3);
        if (!nParts.value(4).trimmed().isEmpty())
            addLine(QStringLiteral("Name suffix"), QString(), nParts.value(4).trimmed(), nIndex,
                    Part::Component, 4);
        r.hasName = true;
    } else if (!shown.isEmpty()) {
        const QStringList words =
            card.properties[fnIndex].text().simplified().split(QLatin1Char(' '));
        // The last word is taken as the family name, the first as the given name and those between
        // as the middle: "Ann Marie Smith" gives Smith, Ann and M. A single word fills the last
        // name alone, and with two words the middle part is empty, so MI stays null.
        setName(Field::LName, words.back(), fnIndex);
        if (words.size() > 1) {
            setName(Field::FName, words.front(), fnIndex);
            setMiddle(words.mid(1, words.size() - 2).join(QLatin1Char(' ')), fnIndex);
        }
        r.hasName = true;
    } else if (orgIndex >= 0) {
        // All components go into the name here, "Mill;Sales" becoming "Mill, Sales", so no units
        // are left over to be labelled.
        const QString org =
            joinNonEmpty(card.properties[orgIndex].components(), QStringLiteral(", "));
        if (!org.isEmpty()) {
            setName(Field::LName, org, orgIndex);
            r.hasName = true;
            orgIndex = -2; // taken as the name, not a labelled line
        }
    }

    // Address.
    const QList<int> addresses = byPreference(card, u"ADR");
    for (int k = 0; k < addresses.size(); ++k) {
        const VCardProperty& p = card.properties[addresses[k]];
        const QStringList c = p.components();
        // The address as a label and its position, given as parameters of it (4.0).
        for (const auto& [parameter, label] :
             {std::pair{QStringLiteral("LABEL"), QStringLiteral("Address label")},
              std::pair{QStringLiteral("GEO"), QStringLiteral("Position")}}) {
            // Several values are joined back into one text. Unescaping comes before singleLine
            // because it can bring out line breaks that must be folded.
            const QString value =
                singleLine(unescapeText(p.parameterValues(parameter).join(QLatin1Char(','))));
            if (!value.trimmed().isEmpty())
                addLine(label, typeLabel(p, card), value.trimmed(), addresses[k], Part::Parameter,
                        0, parameter);
        }
        // The preferred address fills the fields. Its components are, from 0: PO box, extended
        // address, street, city, state, zip and country.
        if (k == 0) {
            const std::array<std::tuple<Field, QString, int>, 4> parts = {{
                {Field::Address, singleLine(c.value(2)), 2},
                {Field::City, c.value(3), 3},
                {Field::State, c.value(4), 4},
                {Field::Zip, c.value(5), 5},
            }};
            for (const auto& [field, value, component] : parts) {
                // The source is recorded even when the part is blank or too long, so the field
                // stays tied to this address.
                src(field) = addresses[k];
                if (value.isEmpty())
                    continue;
                // Unlike a name, a part that is too long is not cut: the field is left unset here
                // and the whole value goes into a line.
                if (fits(field, value))
                    f[field] = value;
                else
                    addLine(fieldLabel(field), typeLabel(p, card), value, addresses[k],
                            Part::Component, component);
            }
            if (!c.value(0).trimmed().isEmpty())
                addLine(QStringLiteral("PO box"), QString(), c.value(0).trimmed(), addresses[k],
                        Part::Component, 0);
            if (!c.value(1).trimmed().isEmpty())
                addLine(QStringLiteral("Extended address"), QString(), c.value(1).trimmed(),
                        addresses[k], Part::Component, 1);
            if (!c.value(6).trimmed().isEmpty())
                addLine(QStringLiteral("Country"), QString(), c.value(6).trimmed(), addresses[k],
                        Part::Component, 6);
        } else {
            // A further address is told as one line with all its components, since the fields hold
            // just one.
            addLine(QStringLiteral("Address"), typeLabel(p, card),
                    singleLine(joinNonEmpty(c, QStringLiteral(", "))), addresses[k],
                    Part::Components);
        }
    }

    // E-mail.
    const QList<int> emails = byPreference(card, u"EMAIL");
    for (int k = 0; k < emails.size(); ++k) {
        const VCardProperty& p = card.properties[emails[k]];
        const QString v = p.text().trimmed();
        if (v.isEmpty())
            continue;
        // The first address that is not blank claims the field, even if it turns out too long. Its
        // source is then set, so a shorter one after it gets a line rather than the field.
        if (!f[Field::Email] && src(Field::Email) < 0) {
            src(Field::Email) = emails[k];
            if (fits(Field::Email, v)) {
                f[Field::Email] = v;
                continue;
            }
        }
        addLine(QStringLiteral("E-mail"), typeLabel(p, card), v, emails[k], Part::Text);
    }

    // Telephone numbers: voice numbers first, so that they give the area code.
    const QList<int> phones = byPreference(card, u"TEL");
    // Sorted by kind, with the order of preference kept within each kind.
    QList<int> ordered;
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
        // Pagers and the like never take a field, and neither does a second number of a kind whose
        // field is filled; these fall through to a line.
        if (kind != PhoneKind::Other && !f[field]) {
            const PhoneParts parts = splitPhoneNumber(text);
            // Both numbers share one area code. If the voice number gave 212 and a fax number
            // splits into 646 and the rest, the fax would be shown under the wrong code, so it
            // goes whole into a line. A number without a code is accepted beside either.
            const bool areaFits =
                parts.areaCode.isEmpty() || areaCode.isEmpty() || parts.areaCode == areaCode;
            if (areaFits && fits(field, parts.number)) {
                f[field] = parts.number;
                src(field) = i;
                // The code may come from a later number than the first one taken, so its source is
                // recorded separately.
                if (!parts.areaCode.isEmpty() && areaCode.isEmpty()) {
                    areaCode = parts.areaCode;
                    src(Field::AC) = i;
                }
                continue;
            }
        }
        addLine(QStringLiteral("Phone"), typeLabel(p, card), text, i, Part::Text);
    }
    if (!areaCode.isEmpty())
        f[Field::AC] = areaCode;

    // A card with no name but an e-mail address or a number (a program's collected
    // addresses) is a contact all the same: the address, else the number, stands for its
    // name. It stays in its own field too, so nothing is labelled for it.
    if (!r.hasName) {
        QString stand;
        for (const int i : emails) {
            stand = card.properties[i].text().trimmed();
            if (!stand.isEmpty())
                break;
        }
        // The numbers are tried in the order built above, voice first, and just when no e-mail
        // address gave a text.
        for (qsizetype k = 0; stand.isEmpty() && k < ordered.size(); ++k)
            stand = phoneText(card.properties[ordered[k]]);
        if (!stand.isEmpty()) {
            // Written straight to the field instead of through setName, which would add a line for
            // a text that is too long. The source of the last name is left unset.
            f[Field::LName] = leftCodePoints(stand, fieldSize(Field::LName));
            r.hasName = true;
        }
    }

    // The first note is the comments; everything else that has no field is labelled after it.
    std::optional<QString> note;
    for (int i = 0; i < card.properties.size(); ++i) {
        const VCardProperty& p = card.properties[i];
        const QString& n = p.name;
        // A display name unlike the structured one, and a second N (another script's, with
        // ALTID), are told; the one the name came from is not.
        const bool otherName = (n == u"N" && i != nIndex && nIndex >= 0) ||
                               (n == u"FN" && r.hasName && i != fnIndex) ||
                               (n == u"FN" && i == fnIndex && nIndex >= 0 && r.hasName &&
                                !namesAlike(p.text(), nParts));
        if (otherName) {
            const QString value = n == u"N" ? joinNonEmpty(p.components(), QStringLiteral(", "))
                                            : p.text().simplified();
            if (!value.isEmpty())
                addLine(propertyLabel(n), typeAndParameters(p, card), value, i,
                        n == u"N" ? Part::Components : Part::Text);
            continue;
        }
        // These were dealt with above or carry nothing to tell; -2 marks an ORG that already
        // serves as the name.
        if (n == u"ADR" || n == u"EMAIL" || n == u"TEL" || isBookkeeping(n) ||
            (n == u"ORG" && orgIndex == -2))
            continue;
        // Pictures, sounds and other binary values cannot be told as text; they are counted so
        // that the caller can know of them.
        if (p.isBinary()) {
            ++r.binaryLeftOut;
            continue;
        }
        // The test is whether a note was seen, not whether it has text: an empty first NOTE still
        // takes the place, and later ones become "Note" lines. The text is not trimmed.
        if (n == u"NOTE" && !note) {
            note = p.text();
            src(Field::Comments) = i;
            continue;
        }
        QString value;
        if (n == u"ORG" || n == u"GEO")
            value = joinNonEmpty(p.components(), QStringLiteral(", "));
        else if (n == u"AGENT")
            value = agentText(p.text().trimmed());
        else
            value = p.text().trimmed();
        // An agent's text may be put together from the card inside it, so it is not marked as the
        // property's own text.
        const Part part = n == u"ORG" || n == u"GEO" ? Part::Components
                          : n == u"AGENT"            ? Part::Shown
                                                     : Part::Text;
        if (!value.isEmpty())
            addLine(propertyLabel(n), typeAndParameters(p, card), value, i, part);
    }
    extra += moreLines;
    // Lines handed in by the caller come from no property; an empty source for each keeps the two
    // lists the same length.
    for (qsizetype k = 0; k < moreLines.size(); ++k)
        r.extraSources.append(LineSource{});
    // An empty note counts as none. Otherwise the labelled lines would start below an empty first
    // line, and a card without such lines would get an empty Comments instead of a null one.
    if (note && note->isEmpty())
        note.reset();
    if (note || !extra.isEmpty()) {
        QString comments = note.value_or(QString());
        if (!extra.isEmpty()) {
            // The line break belongs between note and lines, so "Met in May" and a title give "Met
            // in May\nTitle: Manager", while lines alone start at once.
            if (note)
                comments += QLatin1Char('\n');
            comments += extra.join(QLatin1Char('\n'));
        }
        f[Field::Comments] = comments;
    }

    // A key field is never left null or empty by the steps above: it gets one space. This must run
    // before the exact texts are applied, or it would overwrite a key field they set to null or
    // empty.
    for (const Field k : KeyFields) {
        if (!f[k] || f[k]->isEmpty())
            f[k] = QStringLiteral(" ");
    }

    // Exact texts written by this program where the standard properties could not carry them.
    for (const VCardProperty& p : card.properties) {
        if (!p.name.startsWith(KinfilePrefix))
            continue;
        // What follows the prefix names the field, in either case; a name that matches no field
        // changes nothing.
        const QStringView which = QStringView(p.name).mid(KinfilePrefix.size());
        for (int i = 0; i < FieldCount; ++i) {
            const Field field = static_cast<Field>(i);
            if (fieldName(field).compare(which, Qt::CaseInsensitive) != 0)
                continue;
            // Null, encoded and plain texts are told apart by parameters. A text with ENCODING is
            // decoded from the raw value as base64 UTF-8. An exact Comments text replaces the one
            // built above, while extraLines stays as collected.
            if (p.parameterValues(u"X-VALUE").contains(QStringLiteral("NULL"), Qt::CaseInsensitive))
                f[field] = std::nullopt;
            else if (p.hasParameter(u"ENCODING"))
                f[field] = textFromUtf8(QByteArray::fromBase64(p.value.trimmed().toLatin1()));
            else
                f[field] = p.text();
            // A key field given this way makes the card count as named, even when the text is
            // blank or null.
            if (isKeyField(field))
                r.hasName = true;
        }
    }
    return r;
}

} // namespace kinfile
