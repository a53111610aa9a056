// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ReportTemplate.h"
#include "base/Result.h"

#include <QPageLayout>
#include <QString>

class QPagedPaintDevice;

namespace kinfile {

// Lays a template's report out on pages and paints it, reading the records from the
// contact book each time it paints, in the template's sort order. Contact data is painted
// as plain text: nothing in it is ever taken as markup.
class ReportRenderer final
{
public:
    ReportRenderer(ReportTemplate report, QString dataFile, int busyTimeoutMs = 2000);

    const ReportTemplate& report() const { return m_report; }
    const QString& dataFile() const { return m_dataFile; }

    // Opens the book and checks the template's fields against its table. A failure, with a
    // text for the user, when the book cannot be read or a field is not there.
    Result<void> check();

    // Paints every page on the device. The first page is the one the device is on.
    Result<void> render(QPagedPaintDevice& device) const;
    // The number of pages the last render painted.
    int pageCount() const { return m_pageCount; }

    // The page the report is laid out for: A4, or Letter where the locale measures in inches;
    // upright or on its side as the template says; 15 mm margins.
    QPageLayout pageLayout() const;

private:
    ReportTemplate m_report;
    QString m_dataFile;
    int m_busyTimeoutMs;
    mutable int m_pageCount = 0;
};

// Writes the report as a PDF file, replacing the file only once the whole of it is written.
Result<void> writeReportPdf(const ReportRenderer& renderer, const QString& path);

} // namespace kinfile
