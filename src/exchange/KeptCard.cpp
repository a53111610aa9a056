// SPDX-FileCopyrightText: 2027 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeptCard.h"

#include "VCardMapping.h"
#include "VCardReader.h"
#include "VCardWriter.h"

namespace kinfile::KeptCardRules {

namespace {

std::optional<VCard> read(const QByteArray& bytes)
{
    VCard card;
    ExchangeProblem problem;
    if (VCardReader::readFirst(bytes, card, problem) != VCardReader::Result::Card)
        return std::nullopt;
    return card;
}

} // namespace

QByteArray cardBytes(const VCardLines& lines)
{
    QByteArray out("BEGIN:VCARD\r\n");
    for (qsizetype i = 0; i < lines.count; ++i)
        out += lines.lines[i].raw;
    out += "END:VCARD\r\n";
    return out;
}

bool sameCard(QByteArrayView card, const VCardLines& lines)
{
    auto take = [&](QByteArrayView part) {
        if (!card.startsWith(part))
            return false;
        card = card.sliced(part.size());
        return true;
    };
    if (!take("BEGIN:VCARD\r\n"))
        return false;
    for (qsizetype i = 0; i < lines.count; ++i) {
        if (!take(lines.lines[i].raw))
            return false;
    }
    return take("END:VCARD\r\n") && card.isEmpty();
}

bool worthKeeping(const QByteArray& card, const ContactFields& fields)
{
    Utf8Fields utf8;
    std::array<QByteArray, FieldCount> bytes;
    for (int i = 0; i < FieldCount; ++i) {
        if (const FieldValue& v = fields.values[std::size_t(i)]) {
            bytes[std::size_t(i)] = v->isEmpty() ? QByteArray("") : v->toUtf8();
            utf8[std::size_t(i)] = bytes[std::size_t(i)];
        }
    }
    QByteArray ours;
    if (!appendPlainVCard(ours, utf8))
        ours = writeVCard(cardFromContact(fields));
    return ours != card;
}

std::optional<VCard> cardOf(const KeptCard& kept, const ContactFields& contact)
{
    std::optional<VCard> card = read(kept.vcard);
    if (!card)
        return std::nullopt;
    if (foldedContactKey(contact) == kept.key)
        return card;
    // A key changed here since: the same person still shows in most of the other fields.
    const ContactFields then = contactFromCard(*card).fields;
    int filled = 0;
    int shared = 0;
    for (const Field f : AllFields) {
        if (then.text(f).trimmed().isEmpty())
            continue;
        ++filled;
        shared += then.text(f) == contact.text(f);
    }
    if (shared * 2 >= std::max(2, filled))
        return card;
    return std::nullopt;
}

QByteArray patched(VCard card, const ContactFields& contact)
{
    applyContact(card, contact);
    return writeVCard(card);
}

} // namespace kinfile::KeptCardRules
