// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>

// A window's menu item or menu by its object name, as a user would find it in the menu bar.
inline QAction* menuItem(const QWidget* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

inline QMenu* menuNamed(const QWidget* window, const char* name)
{
    return window->findChild<QMenu*>(QString::fromLatin1(name));
}

// The windows the contact window's menu opens, as rows (item, window) of a data-driven test.
inline void addMenuWindowRows()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("window");
    QTest::newRow("Dialer Setup") << "mnuToolDialSetup"
                                  << "frmDialSet";
    QTest::newRow("Dialer") << "mnuToolDial"
                            << "frmDialer";
    QTest::newRow("Print Reports") << "mnuFileRpt"
                                   << "frmReport";
    QTest::newRow("About") << "mnuHelpAbout"
                           << "frmAbout";
    QTest::newRow("Synchronize Contacts") << "mnuToolsSync"
                                          << "frmSync";
    QTest::newRow("Help") << "mnuHelpContents"
                          << "HelpViewer";
}
