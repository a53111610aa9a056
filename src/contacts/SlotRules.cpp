// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "SlotRules.h"

#include "store/ContactFields.h"

#include <QCoreApplication>
#include <QList>

namespace kinfile {

// Stateless rules for the contact window: phone text, record caption and the slot order of Enter.
QString FormatPhoneText(const QString& text)
{
    // Counting code points keeps a surrogate pair as one character, so the cut after the third
    // never splits it.
    const QList<uint> cps = text.toUcs4();
    if (cps.size() == 7) {
        const QString head =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), 3);
        const QString tail =
            QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()) + 3, 4);
        return head + QLatin1Char('-') + tail;
    }
    return text;
}

QString positionCaption(qint32 position)
{
    // Widened before the addition, so position 2147483647 cannot overflow.
    return QCoreApplication::translate("kinfile::SlotRules", "Record: %1")
        .arg(static_cast<qint64>(position) + 1);
}

int slotAfterEnter(int slot)
{
    // The last slot, or a number beyond it, wraps to 0.
    return slot >= FieldCount - 1 ? 0 : slot + 1;
}

} // namespace kinfile
