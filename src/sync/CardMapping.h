#pragma once

#include "store/SyncState.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace kinfile {

// The link between a card on the server and the twelve fields of a contact, for sync.
// Reading takes N (or FN), the preferred or first ADR and EMAIL, a voice and a data TEL
// and NOTE; writing changes only the properties whose fields changed and leaves every
// other line of the card as the server sent it, byte for byte.
namespace CardMapping {

// The contact a card gives, its texts fitted to the fields' sizes and an empty key field
// given a single space; nothing, with the reason, when the book cannot take the card.
std::optional<ContactFields> fields(const QByteArray& card, QString* why);

QString uid(const QByteArray& card);

// A new vCard 3.0 for a contact.
QByteArray newCard(const ContactFields& fields, const QString& uid);

// The card with the properties of the fields that differ between `before` and `now`
// rewritten, added or removed.
QByteArray patch(const QByteArray& card, const ContactFields& before, const ContactFields& now);

// "First Last", for messages.
QString contactName(const ContactFields& fields);

} // namespace CardMapping

} // namespace kinfile
