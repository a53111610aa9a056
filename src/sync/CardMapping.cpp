// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CardMapping.h"

#include "exchange/VCardMapping.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QCoreApplication>

namespace kinfile::CardMapping {

namespace {

// Converts between the bytes of a vCard and a contact's fields. Reading goes through read(), which
// takes the first card and makes a failure of broken or empty input; fields() passes that failure
// on, uid() gives an empty text and patch() returns the bytes unchanged. Written cards leave
// through withCrLf().
Result<VCard> read(const QByteArray& bytes)
{
    VCard card;
    ExchangeProblem problem;
    switch (VCardReader::readFirst(bytes, card, problem)) {
    case VCardReader::Result::Card:
        return card;
    case VCardReader::Result::Broken:
        return failure(problem.reason);
    case VCardReader::Result::End:
        break;
    }
    return failure(QCoreApplication::translate("kinfile::CardMapping", "it is not a vCard"));
}

// Cards read from an XML answer come with bare line feeds; a card goes out with CRLF.
QByteArray withCrLf(QByteArray card)
{
    // Existing CRLF pairs are reduced first; otherwise the second step would turn them into CR CR
    // LF.
    card.replace("\r\n", "\n");
    card.replace("\n", "\r\n");
    return card;
}

} // namespace

Result<ContactFields> fields(const QByteArray& bytes)
{
    const auto card = read(bytes);
    if (!card)
        return card.failure();
    const CardContact contact = contactFromCard(*card);
    if (!contact.hasName)
        return failure(QCoreApplication::translate("kinfile::CardMapping", "it has no name"));
    return contact.fields.emptyAsNull();
}

QString uid(const QByteArray& bytes)
{
    const auto card = read(bytes);
    const VCardProperty* p = card ? card->find(u"UID") : nullptr;
    return p ? p->text().trimmed() : QString();
}

QByteArray newCard(const ContactFields& contact, const QString& id)
{
    VCard card = cardFromContact(contact);
    // A UID that is already there is overwritten, so that the card does not end up with two.
    if (VCardProperty* p = card.find(u"UID"))
        p->setText(id);
    else
        card.properties.append(VCardProperty(QStringLiteral("UID"), id));
    return withCrLf(writeVCard(card));
}

QByteArray patch(const QByteArray& bytes, const ContactFields& now)
{
    auto card = read(bytes);
    if (!card)
        return bytes;
    // Changes the card that was read instead of building a new one, so properties that
    // applyContact() leaves alone are still there to be written.
    applyContact(*card, now);
    return withCrLf(writeVCard(*card));
}

} // namespace kinfile::CardMapping
