// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ScriptedMessages.h"

#include <QStringList>
#include <QWidget>

namespace kinfile::test {

// Turns each kind of message box into a Shown entry and hands it to record, which stores it and
// returns an answer without opening a window.
int ScriptedMessages::show(const QString& text, int style)
{
    return showOver(nullptr, text, style);
}

int ScriptedMessages::showOver(QWidget* owner, const QString& text, int style)
{
    Shown shown{text, style, owner, QString()};
    shown.ownerShown = owner && owner->isVisible();
    return record(shown);
}

int ScriptedMessages::showDetailed(const QString& text, const QString& details, int style)
{
    return record({text, style, nullptr, details});
}

int ScriptedMessages::record(const Shown& shown)
{
    // Stored before the hook runs, so onShow finds this box in shown(), and an answer it queues
    // can still serve this box.
    m_shown.append(shown);
    if (onShow)
        onShow(shown.text);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // Only the low three bits of the style are compared, so flags in higher bits do not hide a
    // Yes/No box.
    return (shown.style & 0x7) == MessageStyle::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
}

QStringList ScriptedMessages::texts() const
{
    QStringList out;
    for (const Shown& s : m_shown)
        out.append(s.text);
    return out;
}

} // namespace kinfile::test
