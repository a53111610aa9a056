// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QWidget>

namespace kinfile {

// The picture shown while the program starts: no title bar, no taskbar entry.
class Splash final : public QWidget
{
    Q_OBJECT
public:
    explicit Splash(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Form_Load();

    QPixmap m_picture;
};

} // namespace kinfile
