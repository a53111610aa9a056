// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTextBrowser>

#include <functional>

class QHelpEngineCore;

namespace kinfile {

// The page pane of the help viewer: pages of the help file come through the help engine,
// the viewer's own pages from `internalPage`, and nothing is loaded from anywhere else.
class HelpBrowser final : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void setHelpEngine(QHelpEngineCore* engine) { m_engine = engine; }
    // Serves the pages of the "kinfile:" scheme; an empty text means there is no such page.
    void setInternalPages(std::function<QString(const QUrl&)> pages) { m_pages = std::move(pages); }

    QVariant loadResource(int type, const QUrl& resource) override;

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;

private:
    QHelpEngineCore* m_engine = nullptr;
    std::function<QString(const QUrl&)> m_pages;
};

} // namespace kinfile
