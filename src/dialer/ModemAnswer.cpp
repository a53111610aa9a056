// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ModemAnswer.h"

#include <QStringList>

namespace kinfile {

namespace {

// Splits the bytes from a modem into trimmed, non-empty lines, to be joined for display or
// searched for a final result. Nothing is kept between calls, so an answer that comes in pieces
// must be passed whole each time.
QStringList answerLines(const QByteArray& received)
{
    QStringList lines;
    QString line;
    auto endLine = [&] {
        line = line.trimmed();
        if (!line.isEmpty())
            lines.append(line);
        line.clear();
    };
    for (const char byte : received) {
        const auto c = static_cast<unsigned char>(byte);
        // A CR LF pair ends the line twice; the second time the line is empty and adds nothing.
        if (c == '\r' || c == '\n')
            endLine();
        else if (c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0))
            line.append(QChar(char16_t(c)));
    }
    endLine();
    return lines;
}

} // namespace

QString modemAnswerText(const QByteArray& received)
{
    return answerLines(received).join(QLatin1Char(' '));
}

bool modemAnswerComplete(const QByteArray& received)
{
    const QStringList lines = answerLines(received);
    // Whole lines are compared, so "OK" inside a longer line does not count.
    return lines.contains(QStringLiteral("OK")) || lines.contains(QStringLiteral("ERROR"));
}

} // namespace kinfile
