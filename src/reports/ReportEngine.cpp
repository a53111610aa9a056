// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportEngine.h"

#include "ReportOutput.h"
#include "ReportPreview.h"
#include "ReportRenderer.h"
#include "ReportTemplate.h"
#include "ui/MessageService.h"

namespace kinfile {

// Keeps the report's settings until an action of 1, or a direct call to printReport, starts a run.
// The run loads the template, checks it against data file 0 and hands the renderer to the chosen
// destination. Every failure comes back to printReport, which stores its text and shows it.
ReportEngine::ReportEngine(const Environment& env, QObject* parent) : QObject(parent), m_env(env) {}

void ReportEngine::setDataFiles(int index, const QString& path)
{
    if (index < 0)
        return;
    // Fills the gap with empty paths: index 2 on an empty list appends three entries, then the
    // last is replaced.
    while (m_dataFiles.size() <= index)
        m_dataFiles.append(QString());
    m_dataFiles[index] = path;
}

void ReportEngine::setAction(qint16 action)
{
    if (action == 1)
        printReport();
}

bool ReportEngine::printReport()
{
    m_lastError.clear();
    const Result<void> done = run();
    if (done)
        return true;
    m_lastError = done.errorText();
    m_env.messages->showDetailed(m_lastError, done.failure().details, MessageStyle::Critical);
    return false;
}

Result<void> ReportEngine::run()
{
    Result<ReportTemplate> report = ReportTemplate::load(m_reportFileName);
    if (!report)
        return report.failure();
    ReportRenderer renderer(std::move(*report), dataFiles(0), m_env.busyTimeoutMs);
    // Checked before the destination is looked at, so an unreadable book fails before any window
    // or file question appears.
    if (Result<void> checked = renderer.check(); !checked)
        return checked;

    switch (m_destination) {
    case ToWindow: {
        // Has no parent and deletes itself on closing; m_preview, a QPointer, then becomes null.
        auto* preview = new ReportPreview(m_env, std::move(renderer));
        m_preview = preview;
        preview->show();
        preview->raise();
        preview->activateWindow();
        return {};
    }
    case ToPrinter:
        return printReportOnDefaultPrinter(m_env, renderer);
    case ToFile:
        return saveReportAsPdf(m_env, renderer);
    default:
        return failure(tr("The report cannot go to destination %1: it goes to 0 (a window), 1 "
                          "(the printer) or 2 (a file).")
                           .arg(m_destination));
    }
}

} // namespace kinfile
