// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/MessageService.h"

#include <QList>
#include <QString>

#include <functional>

namespace kinfile::test {

// Answers message boxes in advance and records every one that was shown.
class ScriptedMessages final : public MessageService
{
public:
    struct Shown
    {
        Shown(QString shownText, int shownStyle, QWidget* shownOver = nullptr,
              QString shownDetails = {})
            : text(std::move(shownText)), style(shownStyle), owner(shownOver),
              details(std::move(shownDetails))
        {
        }
        QString text;
        int style;
        QWidget* owner;          // the window it was shown over, when one was named
        bool ownerShown = false; // that window was on the screen then
        QString details;         // the details part, when the box has one
    };

    // The next box gets this answer; boxes with no answer queued get OK (or No for Yes/No).
    void queueAnswer(int answer) { m_answers.append(answer); }
    int show(const QString& text, int style) override;
    int showOver(QWidget* owner, const QString& text, int style) override;
    int showDetailed(const QString& text, const QString& details, int style) override;

    const QList<Shown>& shown() const { return m_shown; }
    QStringList texts() const;
    void clear()
    {
        m_shown.clear();
        m_answers.clear();
        onShow = nullptr;
    }

    // Called with each box's text while the box is up, for a test that looks around then.
    std::function<void(const QString&)> onShow;

private:
    int record(const Shown& shown);

    QList<int> m_answers;
    QList<Shown> m_shown;
};

} // namespace kinfile::test
