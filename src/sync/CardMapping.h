// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"
#include "store/SyncState.h"

#include <QByteArray>
#include <QString>

namespace kinfile {

// The link between a card on the server and the twelve fields of a contact, for sync,
// through the vCard mapping of the exchange folder: a card written back changes only the
// properties whose fields changed, and every other line stays as the server sent it.
namespace CardMapping {

// The contact a card gives, as the book will keep it (an empty text is Null); fails, with
// the reason, when the book cannot take the card (not a vCard, or no name at all).
Result<ContactFields> fields(const QByteArray& card);

QString uid(const QByteArray& card);

// A new vCard 3.0 for a contact, with the given UID.
QByteArray newCard(const ContactFields& fields, const QString& uid);

// The card changed so that it reads back as `now`, property by property.
QByteArray patch(const QByteArray& card, const ContactFields& now);

} // namespace CardMapping

} // namespace kinfile
