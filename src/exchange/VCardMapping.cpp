#include "VCardMapping.h"

#include "VCardWriter.h"
#include "store/TextFold.h"
#include "store/Utf8Text.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace kinfile {

namespace {

constexpr QStringView KinfilePrefix = u"X-KINFILE-";

// Properties that say nothing a user typed: the card's own bookkeeping.
bool isBookkeeping(const QString& name)
{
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
    return name;
}

// "work, cell", or the Apple label of the property's group ("Mobile").
QString typeLabel(const VCardProperty& p, const VCard& card)
{
    if (const VCardProperty* label = card.findInGroup(u"X-ABLABEL", p.group)) {
        QString t = label->text();
        if (t.startsWith(u"_$!<") && t.endsWith(u">!$_"))
            t = t.mid(4, t.size() - 8);
        if (!t.trimmed().isEmpty())
            return t.trimmed();
    }
    QStringList types;
    for (const QString& v : p.parameterValues(u"TYPE")) {
        const QString t = v.trimmed().toLower();
        if (t.isEmpty() || t == u"pref" || t == u"internet" || t == u"x400" ||
            (t == u"voice" && p.name == u"TEL"))
            continue;
        if (!types.contains(t))
            types.append(t);
    }
    return types.join(QStringLiteral(", "));
}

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
    text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    text.replace(QLatin1Char('\n'), QStringLiteral(", "));
    text.replace(QLatin1Char('\r'), QStringLiteral(", "));
    return text;
}

bool fits(Field f, const QString& value)
{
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
    std::stable_sort(indexes.begin(), indexes.end(), [&](int a, int b) {
        return card.properties[a].preference() < card.properties[b].preference();
    });
    return indexes;
}

enum class PhoneKind
{
    Voice,
    Data,
    Other
};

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

// The first letter of the additional names; a blank text stays one space.
FieldValue middleInitial(const QString& additional)
{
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
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7F)
            return true;
    }
    return false;
}

bool isBlankKey(Field f, const FieldValue& v)
{
    return !v || v->isEmpty() || (isKeyField(f) && *v == u" ");
}

} // namespace

PhoneParts splitPhoneNumber(QStringView text)
{
    const QString t = text.trimmed().toString();
    QString digits;
    bool plus = false;
    for (const QChar c : t) {
        if (c.isDigit() && c.unicode() < 0x80)
            digits += c;
        else if (c == QLatin1Char('+') && digits.isEmpty() && !plus)
            plus = true;
        else if (!(c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('.') ||
                   c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('/')))
            return PhoneParts{QString(), t};
    }
    if (digits.size() == 11 && digits.front() == QLatin1Char('1'))
        digits.remove(0, 1);
    else if (plus)
        return PhoneParts{QString(), t};
    auto leading = [](QChar c) { return c >= QLatin1Char('2') && c <= QLatin1Char('9'); };
    if (digits.size() == 10 && leading(digits[0]) && leading(digits[3]))
        return PhoneParts{digits.left(3), digits.mid(3, 3) + QLatin1Char('-') + digits.mid(6)};
    if (digits.size() == 7 && !plus && t.size() <= 9)
        return PhoneParts{QString(), digits.left(3) + QLatin1Char('-') + digits.mid(3)};
    return PhoneParts{QString(), t};
}

QString joinPhoneNumber(QStringView areaCode, QStringView number)
{
    const QStringView ac = areaCode.trimmed();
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
            f[field] = leftCodePoints(v, fieldSize(field));
            extra.append(labelled(fieldLabel(field), QString(), v));
        }
    };
    auto setMiddle = [&](const QString& additional, int index) {
        f[Field::MI] = middleInitial(additional);
        if (f[Field::MI])
            src(Field::MI) = index;
        const QString t = additional.trimmed();
        if (codePointCount(t) > 1)
            extra.append(labelled(fieldLabel(Field::MI), QString(), t));
    };
    int nIndex = -1;
    int fnIndex = -1;
    int orgIndex = -1;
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
            orgIndex = -2; // taken as the name, not a labelled line
        }
    }

    // Address.
    const QList<int> addresses = byPreference(card, u"ADR");
    for (int k = 0; k < addresses.size(); ++k) {
        const VCardProperty& p = card.properties[addresses[k]];
        const QStringList c = p.components();
        if (k == 0) {
            const std::array<std::pair<Field, QString>, 4> parts = {{
                {Field::Address, singleLine(c.value(2))},
                {Field::City, c.value(3)},
                {Field::State, c.value(4)},
                {Field::Zip, c.value(5)},
            }};
            for (const auto& [field, value] : parts) {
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
            const bool areaFits =
                parts.areaCode.isEmpty() || areaCode.isEmpty() || parts.areaCode == areaCode;
            if (areaFits && fits(field, parts.number)) {
                f[field] = parts.number;
                src(field) = i;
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
        if (n == u"ADR" || n == u"EMAIL" || n == u"TEL" || isBookkeeping(n) ||
            (n == u"ORG" && orgIndex == -2))
            continue;
        if (p.isBinary()) {
            ++r.binaryLeftOut;
            continue;
        }
        if (n == u"NOTE" && !note) {
            note = p.text();
            src(Field::Comments) = i;
            continue;
        }
        QString value;
        if (n == u"ORG" || n == u"GEO")
            value = joinNonEmpty(p.components(), QStringLiteral(", "));
        else
            value = p.text().trimmed();
        if (!value.isEmpty())
            extra.append(labelled(propertyLabel(n), typeLabel(p, card), value));
    }
    extra += moreLines;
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
            if (p.parameterValues(u"X-VALUE").contains(QStringLiteral("NULL"), Qt::CaseInsensitive))
                f[field] = std::nullopt;
            else if (p.hasParameter(u"ENCODING"))
                f[field] = textFromUtf8(QByteArray::fromBase64(p.value.trimmed().toLatin1()));
            else
                f[field] = p.text();
            if (isKeyField(field))
                r.hasName = true;
        }
    }
    return r;
}

void applyContact(VCard& card, const ContactFields& fields)
{
    card.properties.removeIf(
        [](const VCardProperty& p) { return p.name.startsWith(KinfilePrefix); });
    const CardContact current = contactFromCard(card);
    auto differs = [&](Field f) { return current.fields[f] != fields[f]; };
    auto source = [&](Field f) { return current.source[static_cast<std::size_t>(f)]; };
    auto component = [&](Field f) { return isBlankKey(f, fields[f]) ? QString() : fields.text(f); };
    QList<int> removed;
    auto append = [&](const QString& name, const QString& type) -> VCardProperty& {
        VCardProperty p(name, QString());
        if (!type.isEmpty())
            p.parameters.append(VCardParameter{QStringLiteral("TYPE"), {type}});
        card.properties.append(std::move(p));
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
        while (parts.size() < 5)
            parts.append(QString());
        const bool fresh = n < 0 || source(Field::LName) != n;
        if (fresh || differs(Field::LName))
            parts[0] = component(Field::LName);
        if (fresh || differs(Field::FName))
            parts[1] = component(Field::FName);
        if (fresh || differs(Field::MI))
            parts[2] = fields.text(Field::MI);
        VCardProperty& np = n >= 0 ? card.properties[n] : append(QStringLiteral("N"), QString());
        np.setComponents(parts);
        const QString display = joinNonEmpty(
            {fields.text(Field::FName), fields.text(Field::MI), fields.text(Field::LName)},
            QStringLiteral(" "));
        VCardProperty* fn = card.find(u"FN");
        if (!fn)
            fn = &append(QStringLiteral("FN"), QString());
        if (fn->text() != display)
            fn->setText(display);
    }

    const std::array<Field, 4> addressFields = {Field::Address, Field::City, Field::State,
                                                Field::Zip};
    if (std::any_of(addressFields.begin(), addressFields.end(), differs)) {
        const int a = source(Field::Address);
        const bool empty = std::all_of(addressFields.begin(), addressFields.end(),
                                       [&](Field f) { return isBlankKey(f, fields[f]); });
        if (empty && a >= 0) {
            removed.append(a);
        } else if (!empty) {
            VCardProperty& p =
                a >= 0 ? card.properties[a] : append(QStringLiteral("ADR"), QString());
            QStringList parts = p.components();
            while (parts.size() < 7)
                parts.append(QString());
            for (int k = 0; k < 4; ++k) {
                if (a < 0 || differs(addressFields[k]))
                    parts[k + 2] = component(addressFields[k]);
            }
            p.setComponents(parts);
        }
    }

    auto setSimple = [&](Field f, int index, const QString& name, const QString& type,
                         const QString& text) {
        if (isBlankKey(f, fields[f])) {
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

    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (auto it = removed.crbegin(); it != removed.crend(); ++it)
        card.properties.removeAt(*it);

    const CardContact written = contactFromCard(card);
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = static_cast<Field>(i);
        // A contact without any name still reads back as one: its last name says so.
        const bool keepName = f == Field::LName && !written.hasName;
        if (written.fields[f] == fields[f] && !keepName)
            continue;
        VCardProperty p(KinfilePrefix.toString() + fieldName(f).toUpper(), QString());
        if (!fields[f]) {
            p.parameters.append(
                VCardParameter{QStringLiteral("X-VALUE"), {QStringLiteral("NULL")}});
        } else if (needsBase64(*fields[f])) {
            p.parameters.append(VCardParameter{QStringLiteral("ENCODING"), {QStringLiteral("b")}});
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

const QUuid& uidNamespace()
{
    static const QUuid ns(QStringLiteral("5488b2af-8205-42e3-be7b-3e6355752ec0"));
    return ns;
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

QString contactUid(const ContactFields& fields)
{
    const QUuid& ns = uidNamespace();
    QString key;
    for (const Field f : KeyFields) {
        for (const char32_t c : fields.text(f).toUcs4()) {
            const char32_t folded = foldCodePoint(c);
            key += QString::fromUcs4(&folded, 1);
        }
        key += QChar(0x1F);
    }
    return QStringLiteral("urn:uuid:") +
           QUuid::createUuidV5(ns, key).toString(QUuid::WithoutBraces);
}

} // namespace kinfile
