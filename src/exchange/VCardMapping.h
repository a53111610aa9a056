// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "LabelledLines.h"
#include "VCard.h"
#include "store/ContactFields.h"

#include <QByteArrayView>
#include <QStringList>

#include <array>

namespace kinfile {

struct VCardLines;

// The mapping between a vCard and the twelve fields of a contact.
//
// From a card: N gives the names (MI is the first letter of the additional names; FN, then
// ORG, stand in for a card without N); the preferred or first ADR gives Address, City,
// State and Zip; the preferred or first EMAIL gives Email; the preferred or first voice (or
// untyped, or cell) number gives VPhone and the data, modem or fax number DPhone, a North
// American number giving AC as well; the first NOTE gives Comments. Whatever has no field of
// its own or does not fit its field goes into Comments as labelled lines after the note
// ("Phone (work): +49 1234 56789"); binary data (PHOTO, LOGO, SOUND, KEY) is left out and
// counted. A key field with no value gets a single space.
//
// X-KINFILE-<FIELD> properties carry a field's exact text where the standard properties
// cannot (a text with a carriage return, a number the phone rule would rewrite); writing a
// contact adds them only where needed, so that writing and reading give back every field.

struct CardContact
{
    ContactFields fields;
    QStringList extraLines;         // the labelled lines that were added to Comments
    QList<LineSource> extraSources; // where each of them came from
    int binaryLeftOut = 0;          // PHOTO, LOGO, SOUND, KEY and other base64 values
    bool hasName = false;           // false: no N, FN or ORG with any text; the book cannot take it
    // For each field, the index in card.properties of the property it came from, or -1.
    std::array<int, FieldCount> source{};
};

CardContact contactFromCard(const VCard& card);
// The same, with labelled lines of the caller's own that go into Comments after the card's.
CardContact contactFromCard(const VCard& card, const QStringList& moreLines);

// Changes `card` so that it reads back as `fields`, property by property: a property whose
// fields did not change keeps its exact bytes, and properties the fields have no part in
// (photos, birthdays, other numbers, groups, X- properties) stay as they are. A property
// made here goes at the end.
void applyContact(VCard& card, const ContactFields& fields);

// A new vCard 3.0 for the contact: VERSION, UID, N, FN, ADR, EMAIL, TEL, NOTE.
VCard cardFromContact(const ContactFields& fields);

// The fields as the book's UTF-8, for writing a contact without making texts of them; a
// null view is Null.
using Utf8Fields = std::array<QByteArrayView, FieldCount>;
// Appends the card cardFromContact would write, byte for byte, when the fields need nothing
// but the plain properties (the common case); false, with nothing appended, otherwise.
bool appendPlainVCard(QByteArray& out, const Utf8Fields& fields);

// A card's fields straight from its lines, as UTF-8, for the common card that has only
// the properties the book's own fields come from (N, FN, ADR, EMAIL, TEL, NOTE and
// bookkeeping), each once, with nothing to decode, label or cut. The buffers keep their room
// from one card to the next.
struct PlainContact
{
    std::array<QByteArray, FieldCount> bytes;
    Utf8Fields fields; // views of bytes; a null view is Null
};
// True, with `contact` filled as contactFromCard would fill it from the decoded card, when
// the card is such a card; false otherwise, and the card takes the general way.
bool plainContactFromLines(const VCardLines& lines, PlainContact& contact);

// "urn:uuid:..." derived from the contact's key as the book compares it (letter case
// ignored), so that the same contact always gets the same UID.
QString contactUid(const ContactFields& fields);

// A telephone number as the contact window keeps it.
struct PhoneParts
{
    QString areaCode; // three digits, or empty
    QString number;   // "555-1234" for a North American number, else the text as written
};
// "(905) 555-1234", "905-555-1234", "+1 905 555 1234" and "tel:+1-905-555-1234" give
// "905" and "555-1234"; seven digits give "555-1234"; anything else stays as it is.
PhoneParts splitPhoneNumber(QStringView text);
// The other way: "(905) 555-1234", or the number alone.
QString joinPhoneNumber(QStringView areaCode, QStringView number);

} // namespace kinfile
