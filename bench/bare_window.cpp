// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor of the start-up benchmark: the least a Qt Widgets program does to put a window
// named "Kinfile" on the screen.

#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("Kinfile"));
    label.setWindowTitle(QStringLiteral("Kinfile"));
    label.show();
    return QApplication::exec();
}
