// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ContactFields.h"

#include "ContactTable.h"

#include <QCoreApplication>

namespace kinfile {

// Answers questions about a contact's field values and about the fields themselves. The lookups
// for caption, name and size use the numeric value of a Field as an index into Captions or
// PersonFields, so both tables must keep the order of the enum. The methods of ContactFields leave
// the object as it is; emptyAsNull works on a copy.
QString ContactFields::displayName() const
{
    // The outer trim drops the joining space when one name is missing: an empty first name and
    // "Berg" give " Berg", then "Berg".
    const QString name =
        (text(Field::FName).trimmed() + QLatin1Char(' ') + text(Field::LName).trimmed()).trimmed();
    return name.isEmpty() ? QCoreApplication::translate("kinfile::ContactFields", "(no name)")
                          : name;
}

bool ContactFields::sameTexts(const ContactFields& other) const
{
    for (const Field f : AllFields) {
        if (text(f) != other.text(f))
            return false;
    }
    return true;
}

ContactFields ContactFields::emptyAsNull() const
{
    ContactFields c = *this;
    for (FieldValue& v : c.values) {
        // Only a value that is present and has no characters becomes Null; one made of blanks is
        // kept.
        if (v && v->isEmpty())
            v.reset();
    }
    return c;
}

namespace {

// The captions in the table's order (the data phone before the voice phone).
constexpr std::array<const char*, FieldCount> Captions = {
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "First Name"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "M.I"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Last Name"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Address"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "City"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "State"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Zip"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "E-mail "),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Area Code"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Data Phone"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Voice Phone"),
    QT_TRANSLATE_NOOP("kinfile::FieldCaptions", "Comments"),
};
// Stops the build if the two phone fields change places in AllFields, since their captions would
// then be swapped.
static_assert(AllFields[9] == Field::DPhone && AllFields[10] == Field::VPhone);

} // namespace

QString fieldCaption(Field f)
{
    return QCoreApplication::translate("kinfile::FieldCaptions",
                                       Captions[static_cast<std::size_t>(f)]);
}

QString fieldName(Field f)
{
    return QLatin1StringView(PersonFields[static_cast<std::size_t>(f)].name);
}

int fieldSize(Field f)
{
    return PersonFields[static_cast<std::size_t>(f)].size;
}

bool isKeyField(Field f)
{
    return f == Field::LName || f == Field::FName || f == Field::AC || f == Field::City;
}

QString leftCodePoints(QStringView text, qsizetype n)
{
    qsizetype i = 0;
    for (qsizetype count = 0; i < text.size() && count < n; ++count) {
        // A surrogate pair is two units but one code point, so it is never cut in half. For "a", a
        // pair and "b" with n = 2, i goes from 1 to 3 and both units stay. A lone surrogate counts
        // as one.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return text.left(i).toString();
}

} // namespace kinfile
