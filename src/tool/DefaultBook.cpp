// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "DefaultBook.h"

#include "store/BookFolder.h"

#include <QSettings>

namespace kinfile {

QString defaultBookPath(const QString& toolDirectory)
{
    // The tool stands in the program's folder, so the program's own rule finds the same book.
    const QSettings settings(QStringLiteral("Kinfile"), QStringLiteral("Kinfile"));
    return locateBookFolder(toolDirectory, settings).path + QStringLiteral("/kinfile.mdb");
}

} // namespace kinfile
