// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "MailSender.h"
#include "store/ContactFields.h"

#include <QString>
#include <QStringList>

#include <cstdio>

namespace kinfile {

// add-address: the sender of a mail message as a new contact.

// The contact's fields for a sender: "Last, First" or "First [M.] Last" (a name of one word is
// the last name; no name at all, the address's local part), the address, and a single space
// in the area code and city, as the window fills an empty key field. Names longer than their
// fields are cut, and named in `cut`.
ContactFields contactOfSender(const MailSender& sender, QStringList& cut);

struct AddAddressResult
{
    bool ok = false;    // false: nothing done, `message` says why
    bool added = false; // false with ok: the address was in the book already
    QString message;
};

// Reads the message from `in` and adds its sender to the book at `bookPath`, unless a contact
// has that address already (letter case ignored). A book that is not there is made, readable
// by its owner alone; `defaultBook` makes its folder too.
AddAddressResult addSenderOfMessage(std::FILE* in, const QString& bookPath, bool defaultBook);

} // namespace kinfile
