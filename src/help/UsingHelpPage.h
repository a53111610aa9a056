// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QUrl>

namespace kinfile {

// The viewer's own page on using it. It is built into the program, so it can be read even
// when the help file is missing.
QUrl usingHelpUrl();
QString usingHelpPage();

} // namespace kinfile
