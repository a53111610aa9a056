// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportOutput.h"

#include "BusyPointer.h"
#include "PrinterService.h"
#include "ReportRenderer.h"
#include "windowkit/Environment.h"

#include <QFileInfo>
#include <QPrinter>

namespace kinfile {

// Takes a renderer to its PDF file or to the default printer, with PrinterService supplying the
// file question and the print job. Both paths return failures for the caller to show.
QString proposedPdfPath(const QString& folder, const QString& templatePath)
{
    // Drops only the last extension: "book.list.rpt" gives "book.list", while ".rpt" gives an
    // empty name and so the fallback.
    QString name = QFileInfo(templatePath).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("report");
    return folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

Result<void> saveReportAsPdf(const Environment& env, const ReportRenderer& renderer)
{
    PrinterService& printers = *env.moduleServices.get<PrinterService>();
    const QString path =
        printers.askSaveFileName(proposedPdfPath(env.outputFolder(), renderer.report().path));
    if (path.isEmpty())
        return {};
    // Starts after the question is answered, so the busy pointer does not cover the dialog.
    const BusyPointer busy;
    return writeReportPdf(renderer, path);
}

Result<void> printReportOnDefaultPrinter(const Environment& env, const ReportRenderer& renderer)
{
    PrinterService& printers = *env.moduleServices.get<PrinterService>();
    Result<std::unique_ptr<PrintJob>> job = printers.openDefaultPrinter(renderer.report().title);
    if (!job)
        return job.failure();
    PrintJob& opened = **job;
    const QPageLayout layout = renderer.pageLayout();
    // Only the orientation comes from the report; this call leaves the printer's paper size and
    // margins as they are.
    opened.printer->setPageOrientation(layout.orientation());
    const BusyPointer busy;
    if (Result<void> rendered = renderer.render(*opened.printer); !rendered)
        return rendered;
    // Reached only after every page has rendered, so a failed report is not queued.
    return printers.submit(opened);
}

} // namespace kinfile
