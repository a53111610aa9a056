// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

namespace kinfile {

// Message-box style flags and answers, as the program's handlers speak of them.
namespace MessageStyle {
inline constexpr int OkOnly = 0;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton2 = 256;
} // namespace MessageStyle

namespace MessageAnswer {
inline constexpr int Ok = 1;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MessageAnswer

// Every message box of the program goes through this one service, so that tests can
// answer them in advance instead of waiting on a modal box.
class MessageService
{
public:
    virtual ~MessageService() = default;
    // Shows `text` (plain text) under the program's title and returns the answer.
    virtual int show(const QString& text, int style) = 0;
    // The same, over `owner`'s window: for a message about a window that may not be the
    // active one yet (one that reports a failure while it opens).
    virtual int showOver(QWidget* owner, const QString& text, int style)
    {
        (void)owner;
        return show(text, style);
    }
    // The same with `details` (what the database engine or the system said) in the details
    // part of the box, shown on request; the text itself says what happened in plain words.
    virtual int showDetailed(const QString& text, const QString& details, int style)
    {
        (void)details;
        return show(text, style);
    }
};

// The real one: a modal QMessageBox titled "Kinfile".
class DialogMessageService final : public MessageService
{
public:
    int show(const QString& text, int style) override;
    int showOver(QWidget* owner, const QString& text, int style) override;
    int showDetailed(const QString& text, const QString& details, int style) override;

private:
    static int exec(QWidget* parent, const QString& text, const QString& details, int style);
};

} // namespace kinfile
