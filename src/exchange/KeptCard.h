// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "VCard.h"
#include "store/ContactFields.h"
#include "store/KeptCards.h"

#include <QByteArray>

#include <optional>

namespace kinfile {

struct VCardLines;

// The card a contact came from, kept by the store (store/KeptCards.h), as import keeps it
// and export writes it back: patched with the twelve fields, every other property as it came.
namespace KeptCardRules {

// The card as it came, from its lines as the reader gave them.
QByteArray cardBytes(const VCardLines& lines);
// Whether `card` is cardBytes(lines), without making it.
bool sameCard(QByteArrayView card, const VCardLines& lines);

// False for a card that is exactly what this program writes for the fields: it holds
// nothing the fields do not, so the contact goes out as one made here.
bool worthKeeping(const QByteArray& card, const ContactFields& fields);

// The kept card, read, when it still belongs to the contact: the key it was kept with is the
// contact's, or the contact keeps enough of what the card says to be the same person with a
// changed key. Nothing for a card that cannot be read or is another's.
std::optional<VCard> cardOf(const KeptCard& kept, const ContactFields& contact);

// The card as it goes out for the contact: every property the fields did not change as it came.
QByteArray patched(VCard card, const ContactFields& contact);

} // namespace KeptCardRules

} // namespace kinfile
