// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "FuzzSupport.h"
#include "store/ContactFields.h"
#include "store/TextFold.h"

// Fields that an import may hand to the book: the key fields present, none longer than its
// column.
inline void checkFitsBook(const kinfile::ContactFields& fields)
{
    for (int i = 0; i < kinfile::FieldCount; ++i) {
        const auto f = static_cast<kinfile::Field>(i);
        const kinfile::FieldValue& v = fields[f];
        if (kinfile::isKeyField(f))
            FUZZ_CHECK(v.has_value());
        if (v && kinfile::fieldSize(f) > 0)
            FUZZ_CHECK(kinfile::codePointCount(*v) <= kinfile::fieldSize(f));
    }
}
