// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// parseCriterion on any text: a StoreError for what it cannot read, and for what it reads, a
// condition that writes out and reads back the same.
#include "FuzzSupport.h"
#include "store/Criterion.h"
#include "store/StoreError.h"

using namespace kinfile;

namespace {

QString writeOut(const Criterion& c)
{
    QString literal = c.pattern;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('[') + c.field + QStringLiteral("] Like '") + literal + QLatin1Char('\'');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = fromUtf8(data, size);
    Criterion c;
    try {
        c = parseCriterion(text);
    } catch (const StoreError& e) {
        FUZZ_CHECK(e.number() == StoreErrorNumber::CriterionSyntax);
        return 0;
    }
    FUZZ_CHECK(!c.field.trimmed().isEmpty());
    FUZZ_CHECK(!c.field.contains(QLatin1Char(']')));
    try {
        const Criterion back = parseCriterion(writeOut(c));
        FUZZ_CHECK(back.field == c.field);
        FUZZ_CHECK(back.pattern == c.pattern);
    } catch (const StoreError&) {
        FUZZ_CHECK(!"a criterion written out again does not parse");
    }
    return 0;
}
