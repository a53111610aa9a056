// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QString>

namespace kinfile {

// QString::fromUtf8 drops a byte order mark at the very start of its input. A stored or
// exchanged text keeps every character it holds (a name may begin with U+FEFF), so the mark
// is put back.
inline QString textFromUtf8(QByteArrayView bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text.prepend(QChar(0xFEFF));
    return text;
}

} // namespace kinfile
