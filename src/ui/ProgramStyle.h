// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QProxyStyle>

namespace kinfile {

// The desktop's own style, but for one picture: the arrow of a menu bar too narrow for its
// menus is drawn here instead of read from Qt's files. Reading it was the program's only
// picture read at start, and the first one makes Qt load every image format plugin.
class ProgramStyle final : public QProxyStyle
{
    Q_OBJECT
public:
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

} // namespace kinfile
