// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The contact window's phone and position texts, the Find condition and the dialer's number
// composition, on any texts (lone surrogates and NULs included) and any numbers.
#include "FuzzSupport.h"
#include "contacts/FindCriterion.h"
#include "contacts/SlotRules.h"
#include "dialer/NumberComposition.h"
#include "store/Criterion.h"
#include "store/StoreError.h"

#include <QList>

#include <array>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>

using namespace kinfile;

namespace {

// The field of a Find condition is picked from these twelve names, so only the text searched for
// is arbitrary.
constexpr std::array<const char*, 12> FieldNames = {"FName", "MI",     "LName",  "Address",
                                                    "City",  "State",  "Zip",    "Email",
                                                    "AC",    "VPhone", "DPhone", "Comments"};

// Makes a string in one of two ways, because decoding UTF-8 replaces malformed bytes and so can't
// give a lone surrogate; taking the bytes as UTF-16 units can.
QString text(FuzzedDataProvider& in)
{
    const bool utf16 = in.ConsumeBool();
    const std::string bytes = in.ConsumeRandomLengthString();
    if (!utf16)
        return QString::fromStdString(bytes);
    // The size is halved because a QChar takes two bytes; an odd last byte is dropped, so 5 bytes
    // give 2 units.
    return QString(reinterpret_cast<const QChar*>(bytes.data()),
                   static_cast<qsizetype>(bytes.size() / 2));
}

// Both from and count are in code points, not UTF-16 units, so a cut can't split a surrogate pair.
QString fromUcs4(const QList<uint>& cps, qsizetype from, qsizetype count)
{
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()) + from, count);
}

void phoneText(const QString& t)
{
    const QString shown = FormatPhoneText(t);
    const QList<uint> cps = t.toUcs4();
    // Exactly seven characters are split; any other text, empty or short, stays as typed.
    if (cps.size() == 7)
        FUZZ_CHECK(shown == fromUcs4(cps, 0, 3) + QLatin1Char('-') + fromUcs4(cps, 3, 4));
    else
        FUZZ_CHECK(shown == t);
}

void findCondition(const QString& field, const QString& findText)
{
    const QString condition = buildFindCriterion(field, findText);
    try {
        const Criterion c = parseCriterion(condition);
        FUZZ_CHECK(c.field == field);
        // The round trip has to keep the text exactly, quotes and wildcards included, with one
        // star added: "Sm" comes back as "Sm*".
        FUZZ_CHECK(c.pattern == findText + QLatin1Char('*'));
    } catch (const StoreError&) {
        FUZZ_CHECK(!"the Find condition does not parse back");
    }
}

void composition(const QString& local, const QString& area, NumberKind kind, bool longDistance,
                 bool useAreaCode)
{
    const QString number = ComposeNumber(local, area, kind, longDistance, useAreaCode);
    // Without a local number a data call has nothing to dial, whatever the prefixes; a voice call
    // goes on and may be just "1-".
    if (kind == NumberKind::Data && local.isEmpty()) {
        FUZZ_CHECK(number.isEmpty());
        return;
    }
    // Built from the inside out, so that "1-" ends up before the area code: "555-1234" with area
    // "212" gives "212-555-1234", then "1-212-555-1234". Under eight units the area code is left
    // out.
    QString expected = local;
    if (useAreaCode && !area.isEmpty() && local.size() >= 8)
        expected = area + QLatin1Char('-') + expected;
    if (longDistance)
        expected = QStringLiteral("1-") + expected;
    FUZZ_CHECK(number == expected);
    if (local.size() >= 8)
        FUZZ_CHECK(StripToLocalNumber(number) == local.right(8));
    // The area code goes in after a "1-" already present, so both ways of composing must agree.
    if (local.size() == 8)
        FUZZ_CHECK(InsertAreaCode(AddLongDistancePrefix(local), area) ==
                   QStringLiteral("1-") + area + QLatin1Char('-') + local);
}

void dialable(const QString& number)
{
    if (!isDialable(number))
        return;
    // Nothing that ends the dial command, starts another or names a modem command.
    for (const QChar c : number)
        FUZZ_CHECK(c.unicode() >= 0x20 && c.unicode() < 0x7f && !c.isLetter() && c != u';');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    // The provider takes numbers from the end of the data and strings from the front; reordering
    // these calls changes what saved inputs mean.
    const qint32 position = in.ConsumeIntegral<qint32>();
    const int slot = in.ConsumeIntegral<int>();
    const char* field = in.PickValueInArray(FieldNames);
    const NumberKind kind = in.ConsumeBool() ? NumberKind::Voice : NumberKind::Data;
    const bool longDistance = in.ConsumeBool();
    const bool useAreaCode = in.ConsumeBool();
    const QString a = text(in);
    const QString b = text(in);

    const QString caption = positionCaption(position);
    FUZZ_CHECK(caption.startsWith(QLatin1String("Record: ")));
    // Widened before adding, as the highest qint32 plus one would overflow.
    FUZZ_CHECK(caption.mid(8).toLongLong() == static_cast<qint64>(position) + 1);
    const int next = slotAfterEnter(slot);
    // Any slot may be passed, but the result is checked only for 0 to 11, where 11 wraps to 0.
    if (slot >= 0 && slot <= 11)
        FUZZ_CHECK(next == (slot + 1) % 12);

    phoneText(a);
    findCondition(QString::fromLatin1(field), a);
    composition(a, b, kind, longDistance, useAreaCode);
    dialable(a);
    dialable(ComposeNumber(a, b, kind, longDistance, useAreaCode));
    return 0;
}
