// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "HelpBrowser.h"

#include <QDesktopServices>
#include <QHelpEngineCore>

namespace kinfile {

namespace {

QString pageNotFound(const QUrl& url)
{
    const QString title = HelpBrowser::tr("Page not found");
    return QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1><p>%2</p>"
                          "</body></html>")
        .arg(title,
             HelpBrowser::tr("The help file holds no page %1.").arg(url.path().toHtmlEscaped()));
}

} // namespace

HelpBrowser::HelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("page"));
    setOpenExternalLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& resource)
{
    // Style sheets and pictures come with names relative to the page.
    const QUrl name = resource.isRelative() ? source().resolved(resource) : resource;
    if (name.scheme() == u"kinfile") {
        const QString page = m_pages ? m_pages(name) : QString();
        return page.isEmpty() ? pageNotFound(name) : page;
    }
    if (name.scheme() == u"qthelp") {
        const QByteArray bytes = m_engine ? m_engine->fileData(name) : QByteArray();
        if (bytes.isEmpty() && type == QTextDocument::HtmlResource)
            return pageNotFound(name);
        return bytes;
    }
    // A help page is never allowed to pull in files of the machine or of the network.
    return {};
}

void HelpBrowser::doSetSource(const QUrl& name, QTextDocument::ResourceType type)
{
    const QString scheme = name.scheme();
    if (scheme == u"http" || scheme == u"https" || scheme == u"mailto") {
        QDesktopServices::openUrl(name);
        return;
    }
    if (scheme != u"qthelp" && scheme != u"kinfile")
        return;
    QTextBrowser::doSetSource(name, type);
}

} // namespace kinfile
