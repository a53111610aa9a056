// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ContactTable.h"
#include "TextFold.h"

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace kinfile {

// The twelve fields of a contact, in the table's own order. A field with no value is
// std::nullopt (the file's Null); an empty text is a value of its own.
using Field = PersonColumn::Field;
inline constexpr int FieldCount = int(PersonFields.size());
// Every field, in the table's order.
inline constexpr std::array<Field, FieldCount> AllFields = {
    Field::FName, Field::MI,    Field::LName, Field::Address, Field::City,   Field::State,
    Field::Zip,   Field::Email, Field::AC,    Field::DPhone,  Field::VPhone, Field::Comments};

using FieldValue = std::optional<QString>;

struct ContactFields
{
    std::array<FieldValue, FieldCount> values;

    FieldValue& operator[](Field f) { return values[static_cast<std::size_t>(f)]; }
    const FieldValue& operator[](Field f) const { return values[static_cast<std::size_t>(f)]; }
    bool operator==(const ContactFields&) const = default;

    // The field's text, or the empty text for Null.
    QString text(Field f) const { return (*this)[f].value_or(QString()); }
    // The same texts in every field, an empty text and Null taken as one.
    bool sameTexts(const ContactFields& other) const;
    // The contact as a book keeps it when written through the sync or the contact window,
    // which store an empty text as Null.
    ContactFields emptyAsNull() const;
    // "First Last" for messages, or "(no name)".
    QString displayName() const;
};

// The field's caption as the contact window shows it above its box, in the user's language
// ("First Name"; the e-mail's keeps the trailing space it has there). kinfile-tool shows the
// same captions.
QString fieldCaption(Field f);
// The field's name as the table has it ("FName"), and its size in characters (0: no limit).
QString fieldName(Field f);
int fieldSize(Field f);
// The fields of the key: last name, first name, area code, city.
inline constexpr std::array<Field, 4> KeyFields = {Field::LName, Field::FName, Field::AC,
                                                   Field::City};
bool isKeyField(Field f);

// Lengths as the file counts them: codePointCount (store/TextFold.h).
// The first n code points of text, never splitting a surrogate pair.
QString leftCodePoints(QStringView text, qsizetype n);

} // namespace kinfile
