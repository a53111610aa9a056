// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// VCardReader on any bytes: it ends, and every card it gives maps onto fields that fit the
// book; a card patched with the fields it gave, and a new card made from them, read back as
// the same fields, the export's quick way writes what the general one does, and the
// import's quick way reads what the general one does.
#include "FuzzFields.h"
#include "FuzzSupport.h"
#include "exchange/VCardMapping.h"
#include "exchange/VCardReader.h"
#include "exchange/VCardWriter.h"

#include <QBuffer>

using namespace kinfile;

namespace {

ContactFields readBack(const QByteArray& bytes)
{
    QBuffer buffer;
    openForReading(buffer, bytes);
    VCardReader reader(&buffer);
    VCard card;
    ExchangeProblem problem;
    FUZZ_CHECK(reader.next(card, problem) == VCardReader::Result::Card);
    VCard more;
    FUZZ_CHECK(reader.next(more, problem) == VCardReader::Result::End);
    const CardContact back = contactFromCard(card);
    FUZZ_CHECK(back.hasName);
    return back.fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QBuffer buffer;
    openForReading(buffer, data, size);
    VCardReader::Options options;
    options.maxPropertyBytes = 4096;
    VCardReader reader(&buffer, options);
    VCardLines lines;
    VCard card;
    PlainContact plain;
    ExchangeProblem problem;
    for (int cards = 0;; ++cards) {
        FUZZ_CHECK(cards <= int(size) + 1);
        const auto result = reader.nextLines(lines, problem);
        reader.takeWarnings();
        if (result == VCardReader::Result::End)
            break;
        if (result != VCardReader::Result::Card)
            continue;
        reader.decode(lines, card);
        const bool warned = !reader.takeWarnings().isEmpty();
        const CardContact mapped = contactFromCard(card);
        checkFitsBook(mapped.fields);
        if (plainContactFromLines(lines, plain)) {
            FUZZ_CHECK(!warned && mapped.hasName && mapped.binaryLeftOut == 0);
            for (std::size_t i = 0; i < plain.fields.size(); ++i) {
                const FieldValue& v = mapped.fields.values[i];
                FUZZ_CHECK(plain.fields[i].isNull() == !v.has_value());
                if (v)
                    FUZZ_CHECK(QString::fromUtf8(plain.fields[i]) == *v);
            }
        }
        if (!mapped.hasName)
            continue;
        const QByteArray fresh = writeVCard(cardFromContact(mapped.fields));
        FUZZ_CHECK(readBack(fresh) == mapped.fields);
        // The export's quick way writes the same bytes whenever it takes the contact.
        std::array<QByteArray, FieldCount> bytes;
        Utf8Fields utf8;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            if (const FieldValue& v = mapped.fields.values[i]) {
                bytes[i] = v->toUtf8();
                utf8[i] =
                    QByteArrayView(bytes[i].isNull() ? "" : bytes[i].constData(), bytes[i].size());
            }
        }
        QByteArray quick;
        if (appendPlainVCard(quick, utf8))
            FUZZ_CHECK(quick == fresh);
        VCard patched = card;
        applyContact(patched, mapped.fields);
        FUZZ_CHECK(readBack(writeVCard(patched)) == mapped.fields);
    }
    return 0;
}
