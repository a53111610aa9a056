// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "store/ContactFields.h"

#include <QString>

#include <array>
#include <functional>

namespace kinfile {

// The contact window's twelve boxes, in the window's order, by the field each shows: the
// voice number comes before the data number there, unlike the table.
inline constexpr std::array<Field, FieldCount> BoxFields = {
    Field::FName, Field::MI,    Field::LName, Field::Address, Field::City,   Field::State,
    Field::Zip,   Field::Email, Field::AC,    Field::VPhone,  Field::DPhone, Field::Comments};

// The box that shows field f, so that code names the field it means rather than a box number.
constexpr int boxOf(Field f)
{
    for (int box = 0; box < FieldCount; ++box) {
        if (BoxFields[static_cast<std::size_t>(box)] == f)
            return box;
    }
    return -1;
}

// The field that box `box` shows.
constexpr Field fieldOfBox(int box)
{
    return BoxFields[static_cast<std::size_t>(box)];
}

// The contact that the boxes show, box i holding boxText(i). An empty box is Null, as the
// window saves it; any other text, a single space included, is kept as it is.
inline ContactFields contactFromBoxes(const std::function<QString(int box)>& boxText)
{
    ContactFields contact;
    for (int box = 0; box < FieldCount; ++box) {
        const QString text = boxText(box);
        if (!text.isEmpty())
            contact[BoxFields[static_cast<std::size_t>(box)]] = text;
    }
    return contact;
}

// The text that box `box` shows for the contact; Null shows as an empty box.
inline QString boxText(const ContactFields& contact, int box)
{
    return contact.text(BoxFields[static_cast<std::size_t>(box)]);
}

} // namespace kinfile
