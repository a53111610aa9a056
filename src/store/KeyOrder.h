// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QVariant>
#include <QVariantList>

namespace kinfile {

// The order of the primary index: field by field, letter case ignored, Null first. Keys of a
// table without a primary key are its rowids.
int compareKeyValues(const QVariant& a, const QVariant& b);
int compareKeys(const QVariantList& a, const QVariantList& b);

// A row of the record set, with the key that places it.
struct RowRef
{
    qint64 rowid = 0;
    QVariantList key;
};

} // namespace kinfile
