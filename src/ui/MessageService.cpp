// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MessageService.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace kinfile {

int DialogMessageService::show(const QString& text, int style)
{
    return exec(QApplication::activeWindow(), text, QString(), style);
}

int DialogMessageService::showOver(QWidget* owner, const QString& text, int style)
{
    return exec(owner ? owner->window() : QApplication::activeWindow(), text, QString(), style);
}

int DialogMessageService::showDetailed(const QString& text, const QString& details, int style)
{
    return exec(QApplication::activeWindow(), text, details, style);
}

int DialogMessageService::exec(QWidget* parent, const QString& text, const QString& details,
                               int style)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Kinfile"));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    if (!details.isEmpty())
        box.setDetailedText(details);

    switch (style & 0x70) {
    case MessageStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageStyle::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageStyle::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageStyle::Information:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }

    if ((style & 0x7) == MessageStyle::YesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton((style & MessageStyle::DefaultButton2) ? no : yes);
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.addButton(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

} // namespace kinfile
