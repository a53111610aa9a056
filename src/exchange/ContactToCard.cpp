// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "VCardMapping.h"
#include "VCardMappingShared.h"
#include "store/TextFold.h"
#include "store/Utf8Text.h"

#include <QUuid>

#include <algorithm>

// A contact into a card: the general way, which keeps what the card had around the fields.

namespace kinfile {

using namespace mapping;

namespace {

// Writes a contact's fields into a vCard while leaving the rest of the card alone. applyContact
// reads the card with contactFromCard, changes the properties whose fields differ, then reads the
// result again and adds KinfilePrefix properties for values that did not come back the same.
// Positions from the first reading are used throughout, so new properties go at the end and the
// gathered deletions wait until the edits are done. cardFromContact runs the same steps on a card
// holding just VERSION and UID, the UID computed from the key fields by contactUid.
bool needsBase64(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != '\t' && u != '\n') || u == 0x7F)
            return true;
    }
    return false;
}

// Null, empty and, in a key field alone, a single space all count as blank; a single space in
// another field is a value.
bool isBlankKey(Field f, const FieldValue& v)
{
    return !v || v->isEmpty() || (isKeyField(f) && *v == u" ");
}

// "Boston 2" for a card's "Boston": the city of a contact whose key another contact had, made
// unique by the book (as sync and repair do). The number is the book's own, so the card keeps
// its locality.
bool withBookSuffix(const FieldValue& cardCity, const FieldValue& bookCity)
{
    if (!cardCity || !bookCity)
        return false;
    const qsizetype space = bookCity->lastIndexOf(QLatin1Char(' '));
    if (space <= 0)
        return false;
    const QStringView digits = QStringView(*bookCity).mid(space + 1);
    bool number = false;
    // A failed toInt gives 0, so "Boston East" stops here, as do "Boston 1" and "Boston 02".
    if (digits.toInt(&number) < 2 || !number || digits.startsWith(u'0'))
        return false;
    // The city may have been shortened to fit its number, so the card's city is cut the same way
    // before comparing: for " 12" the room is the field size less 3.
    const qsizetype room = fieldSize(Field::City) - (digits.size() + 1);
    return QStringView(*bookCity).left(space) ==
           leftCodePoints(*cardCity, std::max<qsizetype>(0, room));
}

} // namespace

void applyContact(VCard& card, const ContactFields& fields)
{
    // Must come before the reading below: old values would otherwise be read back as current ones,
    // and removing them later would shift the positions in current.source.
    card.properties.removeIf(
        [](const VCardProperty& p) { return p.name.startsWith(KinfilePrefix); });
    const CardContact current = contactFromCard(card);
    // Null and empty differ here, though both leave a property blank; the last loop records which
    // it was.
    auto differs = [&](Field f) {
        return current.fields[f] != fields[f] &&
               !(f == Field::City && withBookSuffix(current.fields[f], fields[f]));
    };
    auto source = [&](Field f) { return current.source[static_cast<std::size_t>(f)]; };
    auto component = [&](Field f) { return isBlankKey(f, fields[f]) ? QString() : fields.text(f); };
    QList<int> removed;
    auto append = [&](const QString& name, const QString& type) -> VCardProperty& {
        VCardProperty p(name, QString());
        if (!type.isEmpty())
            p.parameters.append(VCardParameter{QStringLiteral("TYPE"), {type}});
        // Appending keeps earlier positions valid, but the returned reference lasts only until the
        // list changes again.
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
        // Parts 3 and 4, the prefixes and suffixes, are padded if absent and otherwise kept.
        while (parts.size() < 5)
            parts.append(QString());
        // If the last name was not read from this N, its parts say nothing about the current
        // fields, so all three are written even when just one differs.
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
        // The four fields share one ADR, which goes only when all of them are blank; one blank
        // field merely empties its part.
        if (empty && a >= 0) {
            removed.append(a);
        } else if (!empty) {
            VCardProperty& p =
                a >= 0 ? card.properties[a] : append(QStringLiteral("ADR"), QString());
            QStringList parts = p.components();
            while (parts.size() < 7)
                parts.append(QString());
            // ADR starts with post office box and extended address, so street, city, state and zip
            // are parts 2 to 5; those two and the country in part 6 stay.
            for (int k = 0; k < 4; ++k) {
                if (a < 0 || differs(addressFields[k]))
                    parts[k + 2] = component(addressFields[k]);
            }
            p.setComponents(parts);
        }
    }

    // Name and type serve only a new property; an existing one is edited in place under its own
    // name.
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
    // The area code is part of both numbers, so a change of it alone rewrites the voice and the
    // fax property.
    if (differs(Field::VPhone) || differs(Field::AC))
        setSimple(Field::VPhone, source(Field::VPhone), QStringLiteral("TEL"),
                  QStringLiteral("VOICE"),
                  joinPhoneNumber(fields.text(Field::AC), fields.text(Field::VPhone)));
    if (differs(Field::DPhone) || differs(Field::AC))
        setSimple(Field::DPhone, source(Field::DPhone), QStringLiteral("TEL"),
                  QStringLiteral("FAX"),
                  joinPhoneNumber(fields.text(Field::AC), fields.text(Field::DPhone)));

    if (differs(Field::Comments)) {
        // The labelled lines stand for their own properties, edited or deleted there; only
        // the free text is the note.
        QList<LabelledLine> lines;
        for (qsizetype i = 0; i < current.extraLines.size(); ++i)
            lines.append(LabelledLine{current.extraLines[i], current.extraSources.value(i)});
        const CommentsReading reading = readComments(fields.text(Field::Comments), lines);
        applyLines(card, lines, reading, removed);
        const std::optional<QString> note =
            reading.note.isEmpty() ? std::nullopt : std::optional<QString>(reading.note);
        // Still a position from the first reading, so nothing may be deleted from the card before
        // this point.
        const int index = source(Field::Comments);
        if (!note) {
            if (index >= 0)
                removed.append(index);
        } else {
            VCardProperty& p =
                index >= 0 ? card.properties[index] : append(QStringLiteral("NOTE"), QString());
            p.setText(*note);
        }
    }

    // Two fields may give the same position, and deleting from the back keeps the lower ones
    // right: 5, 3, 5 becomes 3, 5, then 5 goes before 3.
    std::sort(removed.begin(), removed.end());
    removed.erase(std::unique(removed.begin(), removed.end()), removed.end());
    for (auto it = removed.crbegin(); it != removed.crend(); ++it)
        card.properties.removeAt(*it);

    // Reading the finished card shows what plain properties could not carry, such as an area code
    // without a phone number.
    const CardContact written = contactFromCard(card);
    for (int i = 0; i < FieldCount; ++i) {
        const Field f = static_cast<Field>(i);
        // A contact without any name still reads back as one: its last name says so.
        const bool keepName = f == Field::LName && !written.hasName;
        if ((written.fields[f] == fields[f] && !keepName) ||
            (f == Field::City && withBookSuffix(written.fields[f], fields[f])))
            continue;
        VCardProperty p(KinfilePrefix.toString() + fieldName(f).toUpper(), QString());
        // Null is tested first because needsBase64 is given the dereferenced value; the marker
        // tells null from an empty text.
        if (!fields[f]) {
            p.parameters.append(
                VCardParameter{QStringLiteral("X-VALUE"), {QStringLiteral("NULL")}});
        } else if (needsBase64(*fields[f])) {
            // Control characters travel as Base64 of the UTF-8 bytes: "a" followed by U+0001
            // becomes "YQE=".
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

const QUuid& mapping::uidNamespace()
{
    // Changing this value would change the UID of every contact, and cards exported earlier would
    // no longer match by it.
    static const QUuid ns(QStringLiteral("5488b2af-8205-42e3-be7b-3e6355752ec0"));
    return ns;
}

// A name-based UUID, so the same key fields give the same UID each time, and keys that fold alike
// share one.
QString contactUid(const ContactFields& fields)
{
    const QUuid& ns = uidNamespace();
    QString key;
    for (const Field f : KeyFields) {
        for (const char32_t c : fields.text(f).toUcs4()) {
            const char32_t folded = foldCodePoint(c);
            key += QString::fromUcs4(&folded, 1);
        }
        // The separator keeps field borders in the key: "ab", "c" and "a", "bc" would otherwise
        // give one UID.
        key += QChar(0x1F);
    }
    return QStringLiteral("urn:uuid:") +
           QUuid::createUuidV5(ns, key).toString(QUuid::WithoutBraces);
}

} // namespace kinfile
