// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "CardMapping.h"

#include "exchange/VCardMapping.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

namespace kinfile::CardMapping {

namespace {

ContactFields toContact(const RowFields& row)
{
    ContactFields c;
    for (int i = 0; i < FieldCount; ++i) {
        const QString& text = row[std::size_t(i)];
        if (!text.isNull())
            c.values[std::size_t(i)] = text;
    }
    return c;
}

RowFields toRow(const ContactFields& c)
{
    RowFields row;
    for (int i = 0; i < FieldCount; ++i) {
        // The book keeps an empty text as Null.
        const FieldValue& v = c.values[std::size_t(i)];
        row[std::size_t(i)] = v && !v->isEmpty() ? *v : QString();
    }
    return row;
}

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
    return failure(QStringLiteral("it is not a vCard"));
}

// Cards read from an XML answer come with bare line feeds; a card goes out with CRLF.
QByteArray withCrLf(QByteArray card)
{
    card.replace("\r\n", "\n");
    card.replace("\n", "\r\n");
    return card;
}

} // namespace

Result<RowFields> fields(const QByteArray& bytes)
{
    const auto card = read(bytes);
    if (!card)
        return card.failure();
    const CardContact contact = contactFromCard(*card);
    if (!contact.hasName)
        return failure(QStringLiteral("it has no name"));
    return toRow(contact.fields);
}

QString uid(const QByteArray& bytes)
{
    const auto card = read(bytes);
    const VCardProperty* p = card ? card->find(u"UID") : nullptr;
    return p ? p->text().trimmed() : QString();
}

QByteArray newCard(const RowFields& row, const QString& id)
{
    VCard card = cardFromContact(toContact(row));
    if (VCardProperty* p = card.find(u"UID"))
        p->setText(id);
    else
        card.properties.append(VCardProperty(QStringLiteral("UID"), id));
    return withCrLf(writeVCard(card));
}

QByteArray patch(const QByteArray& bytes, const RowFields& now)
{
    auto card = read(bytes);
    if (!card)
        return bytes;
    applyContact(*card, toContact(now));
    return withCrLf(writeVCard(*card));
}

QString contactName(const RowFields& row)
{
    return toContact(row).displayName();
}

} // namespace kinfile::CardMapping
