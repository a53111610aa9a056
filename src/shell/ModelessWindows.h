// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kinfile {

// The windows opened from the contact window's menus. Each exists at most once: showing
// one that is open brings it to the front, and one that has closed is made anew. They are
// top-level windows of their own, so closing the contact window leaves them open.
class ModelessWindows final : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ModelessWindows() override;

    // Shows the window of that name, made by `create` when there is none. The window is
    // deleted when it closes (Qt::WA_DeleteOnClose is set on it). nullptr when `create` made
    // none.
    QWidget* show(const QString& name, const std::function<QWidget*()>& create);
    QWidget* find(const QString& name) const;

private:
    QHash<QString, QPointer<QWidget>> m_windows;
};

} // namespace kinfile
