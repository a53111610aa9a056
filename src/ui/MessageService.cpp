// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "MessageService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>

namespace kinfile {

namespace {

// A short text makes a box narrower than its title bar needs, and the title is cut to "...":
// the box is made wide enough for the title, the window icon and three buttons. The box lays
// itself out afresh as its parts are set, so this comes last.
void widenForTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
    titleFont.setBold(true);
    const int room = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) +
                     6 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

// A standard button's words come from Qt's own translation; where that is not installed (the
// package only recommends it), the program's own keep the box in one language.
void nameButton(QPushButton* button, const char* qtText, const char* ownText)
{
    const QString own = QCoreApplication::translate("kinfile::MessageService", ownText);
    if (QCoreApplication::translate("QPlatformTheme", qtText) == QLatin1String(qtText) &&
        own != QLatin1String(ownText))
        button->setText(own);
}

} // namespace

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
    // Between two boxes in a row no window may be active: the second stands over the window
    // the first stood over, not alone in the middle of the screen.
    static QPointer<QWidget> lastOwner;
    if (!parent && lastOwner && lastOwner->isVisible())
        parent = lastOwner;
    if (parent)
        lastOwner = parent->window();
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
        nameButton(yes, "&Yes", QT_TRANSLATE_NOOP("kinfile::MessageService", "&Yes"));
        nameButton(no, "&No", QT_TRANSLATE_NOOP("kinfile::MessageService", "&No"));
        box.setDefaultButton((style & MessageStyle::DefaultButton2) ? no : yes);
        box.setEscapeButton(no);
        widenForTitle(box);
        box.exec();
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    nameButton(box.addButton(QMessageBox::Ok), "OK",
               QT_TRANSLATE_NOOP("kinfile::MessageService", "OK"));
    widenForTitle(box);
    box.exec();
    return MessageAnswer::Ok;
}

} // namespace kinfile
