// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "UsingHelpPage.h"

namespace kinfile {

QUrl usingHelpUrl()
{
    // Without slashes, the scheme is kinfile and the path is exactly using-help, which
    // internalPage compares. Change both together, or the page is reported as not found.
    return QUrl(QStringLiteral("kinfile:using-help"));
}

QString usingHelpPage()
{
    // The text describes behaviour that lives in HelpViewer, such as Esc, Enter, the arrow keys,
    // filtering and the topics page, so a change there needs one here. The pieces join into a
    // single literal with nothing between them; each must carry its own space where a word
    // follows.
    return QStringLiteral(
        "<html><head><title>Using Help</title></head><body>"
        "<h1 style=\"color:#004080\">Using Help</h1>"
        "<p>The help window shows one page of help at a time on its right. On its left are two "
        "tabs, <b>Contents</b> and <b>Index</b>, with which you find the page you want.</p>"
        "<h2 style=\"color:#004080\">Contents</h2>"
        "<p>The Contents tab lists the topics of the help as a tree. Click a topic to show its "
        "page. Click the arrow beside a topic to open or close the topics under it. Press "
        "<b>F1</b> in the contact window, or click <b>Contents</b> at the top of this window, to "
        "go to the first page of the help.</p>"
        "<h2 style=\"color:#004080\">Index</h2>"
        "<p>The Index tab lists keywords in alphabetical order. Type the first letters of a word "
        "in the keyword box above the list: the list narrows to the keywords that contain what "
        "you typed, and the best match is selected. Use the Up and Down keys to move through the "
        "list, and press <b>Enter</b>, or double-click a keyword, to show its topic. When a "
        "keyword has several topics, a page lists them; click the one you want. Press "
        "<b>Shift+F1</b> in the contact window to come straight to the Index tab.</p>"
        "<h2 style=\"color:#004080\">Moving between pages</h2>"
        "<p>Underlined words are links: click one to go to the page it names. <b>Back</b> "
        "(Alt+Left) returns to the page you saw before, and <b>Forward</b> (Alt+Right) goes on "
        "again.</p>"
        "<h2 style=\"color:#004080\">Closing help</h2>"
        "<p>Close the help window with the close box of its title bar or with <b>Esc</b>. There "
        "is one help window: choosing an item of the Help menu again brings it to the front.</p>"
        "<h2 style=\"color:#004080\">When help cannot be shown</h2>"
        "<p>The help pages are kept in the file <b>kinfile.hlp</b> in the program's folder. When "
        "that file is missing or damaged, the help window says so and names the file; this page "
        "can still be read. Restore kinfile.hlp from your copy of Kinfile.</p>"
        "</body></html>");
}

} // namespace kinfile
