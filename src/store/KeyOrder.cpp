// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "KeyOrder.h"

#include "TextFold.h"

namespace kinfile {

// Puts keys in order: the first field that differs decides, and two fields compare as nulls, as
// integers or else as folded text.
int compareKeyValues(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    // As numbers 9 comes before 10.
    if (a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong) {
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return compareFolded(a.toString(), b.toString());
}

int compareKeys(const QVariantList& a, const QVariantList& b)
{
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        const int c = compareKeyValues(a.at(i), b.at(i));
        if (c != 0)
            return c;
    }
    // A key that begins the other one compares equal to it.
    return 0;
}

} // namespace kinfile
