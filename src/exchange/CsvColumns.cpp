// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CsvColumns.h"

#include <QRegularExpression>

namespace kinfile {

namespace {

QStringList typesFromWords(const QString& text)
{
    QStringList types;
    const QStringList words =
        text.toLower().split(QRegularExpression(QStringLiteral("[\\s,/]+")), Qt::SkipEmptyParts);
    for (const QString& w : words) {
        if (w == u"fax")
            types.append(QStringLiteral("FAX"));
        else if (w == u"mobile" || w == u"cell" || w == u"cellular")
            types.append(QStringLiteral("CELL"));
        else if (w == u"pager")
            types.append(QStringLiteral("PAGER"));
        else if (w == u"business" || w == u"work" || w == u"company" || w == u"office")
            types.append(QStringLiteral("WORK"));
        else if (w == u"home" || w == u"private" || w == u"personal")
            types.append(QStringLiteral("HOME"));
        else if (w == u"data" || w == u"modem")
            types.append(QStringLiteral("MODEM"));
        else if (w == u"isdn")
            types.append(QStringLiteral("ISDN"));
        else if (w == u"voice")
            types.append(QStringLiteral("VOICE"));
    }
    types.removeDuplicates();
    return types;
}

bool isOneOf(const QString& n, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (n == QLatin1StringView(name))
            return true;
    }
    return false;
}

} // namespace

CsvColumns::Column CsvColumns::classify(const QString& name, bool foreign)
{
    Column c;
    c.name = name;
    const QString n = name.simplified().toLower();

    for (int i = 0; i < FieldCount; ++i) {
        // Yahoo's "Email" and "Comments" are words of its own header, not the book's fields.
        if (foreign && isOneOf(n, {"email", "address", "city", "state", "zip", "comments"}))
            break;
        if (n == fieldName(static_cast<Field>(i)).toLower()) {
            c.role = Role::Exact;
            c.field = static_cast<Field>(i);
            return c;
        }
    }
    if (n == u"area code") {
        c.role = Role::Exact;
        c.field = Field::AC;
        return c;
    }

    // "Phone 1 - Value", "E-mail 2 - Type", "Address 1 - City", "Organization 1 - Name".
    static const QRegularExpression numbered(QStringLiteral("^(.*?)\\s*(\\d+)\\s*-\\s*(.+)$"));
    if (const auto m = numbered.match(n); m.hasMatch()) {
        const QString base = m.captured(1);
        const QString part = m.captured(3);
        c.group = base + QLatin1Char(' ') + m.captured(2);
        // Google wrote "- Type" and now writes "- Label".
        const bool kind = part == u"type" || part == u"label";
        if (base == u"e-mail" || base == u"email") {
            c.role = kind ? Role::EmailType : part == u"value" ? Role::Email : Role::Other;
        } else if (base == u"phone") {
            c.role = kind ? Role::PhoneType : part == u"value" ? Role::Phone : Role::Other;
        } else if (base == u"address") {
            if (part == u"street")
                c.role = Role::Street;
            else if (part == u"extended address")
                c.role = Role::StreetMore;
            else if (part == u"city")
                c.role = Role::City;
            else if (part == u"region")
                c.role = Role::Region;
            else if (part == u"postal code")
                c.role = Role::Code;
            else if (part == u"country")
                c.role = Role::Country;
            else if (part == u"po box")
                c.role = Role::PoBox;
            else if (part == u"formatted" || kind)
                c.role = Role::Duplicate;
        } else if (base == u"organization" || base == u"organisation") {
            c.role = part == u"name" ? Role::Org : part == u"title" ? Role::Title : Role::Other;
        } else if (base == u"website") {
            c.role = part == u"value" ? Role::Url : kind ? Role::Duplicate : Role::Other;
        }
        return c;
    }

    if (isOneOf(n, {"first name", "given name", "firstname", "first", "forename"}))
        c.role = Role::Given;
    else if (isOneOf(n, {"last name", "family name", "surname", "lastname", "last"}))
        c.role = Role::Family;
    else if (isOneOf(n,
                     {"middle name", "additional name", "middle initial", "middle", "m.i", "m.i."}))
        c.role = Role::Middle;
    else if (isOneOf(n, {"name", "full name", "display name", "formatted name"}))
        c.role = Role::FullName;
    else if (isOneOf(n, {"name prefix", "title", "prefix"}))
        c.role = Role::Prefix;
    else if (isOneOf(n, {"name suffix", "suffix"}))
        c.role = Role::Suffix;
    else if (isOneOf(n, {"notes", "note", "comments"}))
        c.role = Role::Note;
    else if (isOneOf(n, {"company", "organization", "organisation", "company name",
                         "organization name", "organisation name"}))
        c.role = Role::Org;
    else if (isOneOf(n, {"job title", "position", "organization title", "organisation title"}))
        c.role = Role::Title;
    else if (isOneOf(n, {"birthday", "date of birth", "birth date"}))
        c.role = Role::Birthday;
    else if (isOneOf(n, {"web page", "website", "web site", "url", "home page", "homepage",
                         "web page 1", "web page 2", "personal website", "business website"}))
        c.role = Role::Url;
    // Outlook's e-mail type ("SMTP") and display name ("Ann Lee (ann@example.com)") say
    // nothing the address does not.
    else if (isOneOf(n, {"e-mail type", "e-mail display name", "e-mail 2 type",
                         "e-mail 2 display name", "e-mail 3 type", "e-mail 3 display name"}))
        c.role = Role::Duplicate;
    // Yahoo's and Apple's numbers are columns named after their kind alone.
    else if (isOneOf(n, {"home", "work", "other", "primary", "main", "iphone"})) {
        c.role = Role::Phone;
        c.group = n;
        c.types = typesFromWords(n);
    }
    if (c.role != Role::Other)
        return c;

    // "E-mail Address", "Primary Email", "Email Home" (Yahoo, Thunderbird, Outlook.com),
    // "Alternate Email 1".
    static const QRegularExpression email(
        QStringLiteral("^(?:(home|work|business|other|primary|secondary|personal|alternate) )?"
                       "e-?mail(?: (home|work|business|other|personal))?(?: (\\d+))?"
                       "(?: address)?$"));
    if (const auto m = email.match(n); m.hasMatch()) {
        c.role = Role::Email;
        c.group = n;
        c.types = typesFromWords(m.captured(1) + QLatin1Char(' ') + m.captured(2));
        return c;
    }
    static const QRegularExpression phone(
        QStringLiteral("\\b(phone|fax|mobile|pager|telephone|cell|tel|isdn|iphone)\\b"));
    if (phone.match(n).hasMatch()) {
        c.role = Role::Phone;
        c.group = n;
        c.types = typesFromWords(n);
        return c;
    }
    static const QList<std::pair<QString, Role>> addressParts = {
        {QStringLiteral("street 2"), Role::StreetMore},
        {QStringLiteral("street 3"), Role::StreetMore},
        {QStringLiteral("address 2"), Role::StreetMore}, // Thunderbird
        {QStringLiteral("address2"), Role::StreetMore},
        {QStringLiteral("street"), Role::Street},
        {QStringLiteral("address"), Role::Street},
        {QStringLiteral("po box"), Role::PoBox},
        {QStringLiteral("city"), Role::City},
        {QStringLiteral("town"), Role::City},
        {QStringLiteral("county"), Role::Region},
        {QStringLiteral("state"), Role::Region},
        {QStringLiteral("region"), Role::Region},
        {QStringLiteral("province"), Role::Region},
        {QStringLiteral("postal code"), Role::Code},
        {QStringLiteral("zip code"), Role::Code},
        {QStringLiteral("zipcode"), Role::Code},
        {QStringLiteral("post code"), Role::Code},
        {QStringLiteral("postcode"), Role::Code},
        {QStringLiteral("zip"), Role::Code},
        {QStringLiteral("country/region"), Role::Country},
        {QStringLiteral("country"), Role::Country},
    };
    for (const auto& [suffix, role] : addressParts) {
        if (n == suffix || n.endsWith(QLatin1Char(' ') + suffix)) {
            c.role = role;
            c.group = n.chopped(suffix.size()).trimmed();
            // Outlook's "Business Address PO Box" belongs with "Business Street".
            if (c.group.endsWith(u" address"))
                c.group.chop(8);
            c.types = typesFromWords(c.group);
            return c;
        }
    }
    return c;
}

CsvColumns::CsvColumns(const QList<FieldValue>& header)
{
    bool foreign = false;
    for (const FieldValue& name : header) {
        const Role role = classify(name.value_or(QString()).trimmed(), false).role;
        foreign = foreign || (role != Role::Exact && role != Role::Other);
    }
    for (const FieldValue& name : header) {
        Column c = classify(name.value_or(QString()).trimmed(), foreign);
        if (c.role == Role::Other && !c.name.isEmpty())
            m_unknown.append(c.name);
        if (c.role != Role::Other)
            m_recognized = true;
        m_columns.append(std::move(c));
    }
}

CardContact CsvColumns::contactFromRow(const QList<FieldValue>& row) const
{
    VCard card;
    QStringList more;
    QStringList n(5);
    bool haveN = false;
    QString fullName;
    struct Address
    {
        QString group;
        QStringList parts = QStringList(7);
        QStringList types;
    };
    QList<Address> addresses;
    QHash<QString, QString> typeTexts; // group -> "Work Fax"

    auto valueAt = [&](qsizetype i) -> QString {
        return i < row.size() && row[i] ? row[i]->trimmed() : QString();
    };
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.role == Role::EmailType || c.role == Role::PhoneType)
            typeTexts.insert(c.group, valueAt(i));
    }
    auto addProperty = [&](const QString& name, const QString& text, const QStringList& types) {
        VCardProperty p(name, QString());
        if (!types.isEmpty())
            p.parameters.append(VCardParameter{QStringLiteral("TYPE"), types});
        p.setText(text);
        card.properties.append(std::move(p));
    };
    auto address = [&](const Column& c) -> Address& {
        for (Address& a : addresses) {
            if (a.group == c.group)
                return a;
        }
        addresses.append(Address{c.group, QStringList(7), c.types});
        return addresses.back();
    };

    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        const QString v = valueAt(i);
        if (v.isEmpty() || c.role == Role::Exact)
            continue;
        switch (c.role) {
        case Role::Given:
            n[1] = v;
            haveN = true;
            break;
        case Role::Family:
            n[0] = v;
            haveN = true;
            break;
        case Role::Middle:
            n[2] = v;
            haveN = true;
            break;
        case Role::Prefix:
            n[3] = v;
            haveN = true;
            break;
        case Role::Suffix:
            n[4] = v;
            haveN = true;
            break;
        case Role::FullName:
            fullName = v;
            break;
        case Role::Street:
            address(c).parts[2] = v;
            break;
        case Role::StreetMore: {
            QString& street = address(c).parts[2];
            street = street.isEmpty() ? v : street + QStringLiteral(", ") + v;
            break;
        }
        case Role::City:
            address(c).parts[3] = v;
            break;
        case Role::Region:
            address(c).parts[4] = v;
            break;
        case Role::Code:
            address(c).parts[5] = v;
            break;
        case Role::Country:
            address(c).parts[6] = v;
            break;
        case Role::PoBox:
            address(c).parts[0] = v;
            break;
        case Role::Email:
            addProperty(QStringLiteral("EMAIL"), v,
                        c.types + typesFromWords(typeTexts.value(c.group)));
            break;
        case Role::Phone:
            addProperty(QStringLiteral("TEL"), v,
                        c.types + typesFromWords(typeTexts.value(c.group)));
            break;
        case Role::Note:
            addProperty(QStringLiteral("NOTE"), v, {});
            break;
        case Role::Org:
            addProperty(QStringLiteral("ORG"), v, {});
            break;
        case Role::Title:
            addProperty(QStringLiteral("TITLE"), v, {});
            break;
        case Role::Birthday:
            addProperty(QStringLiteral("BDAY"), v, {});
            break;
        case Role::Url:
            addProperty(QStringLiteral("URL"), v, {});
            break;
        case Role::EmailType:
        case Role::PhoneType:
        case Role::Duplicate:
        case Role::Exact:
            break;
        case Role::Other:
            more.append(QStringLiteral("%1: %2").arg(
                c.name.isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : c.name, v));
            break;
        }
    }
    for (qsizetype i = m_columns.size(); i < row.size(); ++i) {
        const QString v = valueAt(i);
        if (!v.isEmpty())
            more.append(QStringLiteral("Column %1: %2").arg(i + 1).arg(v));
    }
    if (haveN) {
        VCardProperty p(QStringLiteral("N"), QString());
        p.setComponents(n);
        card.properties.prepend(std::move(p));
    }
    if (!fullName.isEmpty()) {
        VCardProperty p(QStringLiteral("FN"), QString());
        p.setText(fullName);
        card.properties.prepend(std::move(p));
    }
    // A row with a company and no person's name (or the company's as its display name) is
    // the company's.
    if (!haveN) {
        const VCardProperty* org = card.find(u"ORG");
        const QString company = org ? org->text().simplified() : QString();
        if (!company.isEmpty() && (fullName.isEmpty() || fullName.simplified().compare(
                                                             company, Qt::CaseInsensitive) == 0))
            card.properties.append(VCardProperty(QStringLiteral("KIND"), QStringLiteral("org")));
    }
    for (const Address& a : addresses) {
        VCardProperty p(QStringLiteral("ADR"), QString());
        if (!a.types.isEmpty())
            p.parameters.append(VCardParameter{QStringLiteral("TYPE"), a.types});
        p.setComponents(a.parts);
        card.properties.append(std::move(p));
    }

    CardContact r = contactFromCard(card, more);
    // The book's own columns are taken as they are; what the other columns gave Comments
    // follows the book's own Comments.
    const FieldValue mappedComments = r.fields[Field::Comments];
    bool exactComments = false;
    QStringList overflow;
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        const Column& c = m_columns[i];
        if (c.role != Role::Exact)
            continue;
        FieldValue v = i < row.size() ? row[i] : std::nullopt;
        if ((c.field == Field::LName || c.field == Field::FName) && v)
            r.hasName = true;
        if (isKeyField(c.field) && !v)
            v = QStringLiteral(" ");
        if (v && fieldSize(c.field) > 0 && codePointCount(*v) > fieldSize(c.field)) {
            overflow.append(c.name + QStringLiteral(": ") + *v);
            v = isKeyField(c.field) ? std::optional(leftCodePoints(*v, fieldSize(c.field)))
                                    : std::nullopt;
        }
        if (c.field == Field::Comments)
            exactComments = true;
        r.fields[c.field] = v;
    }
    if (exactComments && mappedComments) {
        const QString own = r.fields.text(Field::Comments);
        r.fields[Field::Comments] =
            own.isEmpty() ? *mappedComments : own + QLatin1Char('\n') + *mappedComments;
    }
    if (!overflow.isEmpty()) {
        r.extraLines += overflow;
        const QString own = r.fields.text(Field::Comments);
        const QString lines = overflow.join(QLatin1Char('\n'));
        r.fields[Field::Comments] = own.isEmpty() ? lines : own + QLatin1Char('\n') + lines;
    }
    return r;
}

} // namespace kinfile
