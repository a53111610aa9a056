// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "AboutTexts.h"

namespace kinfile {

QString AboutProgramText(const QString& productName, int major, int minor, int revision,
                         const QString& comments)
{
    return productName + QString::number(major) + QLatin1Char('.') + QString::number(minor) +
           QString::number(revision) + QStringLiteral("\r\n") + comments;
}

QString AboutMemoryText(quint64 totalBytes, const QLocale& locale)
{
    const quint64 kilobytes = totalBytes / 1024;
    QString figure;
    if (kilobytes > 0) {
        // Grouped by hand: the pattern asks for groups of three whatever the locale's own
        // grouping, and QLocale::c() would leave the separator out altogether.
        const QString digits = QString::number(kilobytes);
        const QString separator = locale.groupSeparator();
        for (qsizetype i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                figure += separator;
            figure += digits.at(i);
        }
    }
    return figure + QLatin1Char('K');
}

} // namespace kinfile
