// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>

namespace kinfile {

struct Environment;
class ReportRenderer;

// Where a report's PDF is proposed to go: in `folder`, under the template's
// name with ".pdf" in place of its extension.
QString proposedPdfPath(const QString& folder, const QString& templatePath);

// Asks where to save the report, then writes it there as a PDF. Fails, with a text for the
// user, when it cannot be written; succeeds when it is written or the user cancels.
Result<void> saveReportAsPdf(const Environment& env, const ReportRenderer& renderer);

// Prints the report on the default printer, as one job.
Result<void> printReportOnDefaultPrinter(const Environment& env, const ReportRenderer& renderer);

} // namespace kinfile
