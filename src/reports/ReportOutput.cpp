#include "ReportOutput.h"

#include "BusyPointer.h"
#include "PrinterService.h"
#include "ReportRenderer.h"
#include "common/Environment.h"

#include <QFileInfo>
#include <QPrinter>

namespace kinfile {

QString proposedPdfPath(const QString& folder, const QString& templatePath)
{
    QString name = QFileInfo(templatePath).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("report");
    return folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

bool saveReportAsPdf(const Environment& env, const ReportRenderer& renderer, QString& error)
{
    const QString path =
        env.printers->askSaveFileName(proposedPdfPath(env.outputFolder(), renderer.report().path));
    if (path.isEmpty())
        return true;
    const BusyPointer busy;
    return writeReportPdf(renderer, path, error);
}

bool printReportOnDefaultPrinter(const Environment& env, const ReportRenderer& renderer,
                                 QString& error)
{
    std::unique_ptr<PrintJob> job =
        env.printers->openDefaultPrinter(renderer.report().title, error);
    if (!job)
        return false;
    const QPageLayout layout = renderer.pageLayout();
    job->printer->setPageOrientation(layout.orientation());
    const BusyPointer busy;
    if (!renderer.render(*job->printer, error))
        return false;
    return env.printers->submit(*job, error);
}

} // namespace kinfile
