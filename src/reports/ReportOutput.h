#pragma once

#include <QString>

namespace kinfile {

struct Environment;
class ReportRenderer;

// Where a report's PDF is proposed to go: in `folder`, under the template's
// name with ".pdf" in place of its extension.
QString proposedPdfPath(const QString& folder, const QString& templatePath);

// Asks where to save the report, then writes it there as a PDF. False, with a text for the
// user, when it cannot be written; true when it is written or the user cancels.
bool saveReportAsPdf(const Environment& env, const ReportRenderer& renderer, QString& error);

// Prints the report on the default printer, as one job.
bool printReportOnDefaultPrinter(const Environment& env, const ReportRenderer& renderer,
                                 QString& error);

} // namespace kinfile
