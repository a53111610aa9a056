// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PrinterService.h"

#include "TextWrap.h"
#include "ui/Fonts.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLibrary>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <cups/cups.h>

namespace kinfile {

namespace {

// The queue is reached through CUPS, loaded on the first job: linked to the program, it
// would bring some twenty libraries into every start.
struct Cups
{
    decltype(&cupsPrintFile2) printFile = nullptr;
    decltype(&cupsLastErrorString) lastErrorString = nullptr;
};

// Null when the library or either function is missing. The outcome of the first call is kept, so a
// failed load is not tried again while the program runs.
const Cups* cups()
{
    static const Cups loaded = [] {
        Cups c;
        QLibrary library(QStringLiteral("cups"), 2);
        // Keeps the library in memory, so the two pointers stay good after the local QLibrary is
        // gone.
        library.setLoadHints(QLibrary::PreventUnloadHint);
        c.printFile =
            reinterpret_cast<decltype(&cupsPrintFile2)>(library.resolve("cupsPrintFile2"));
        c.lastErrorString = reinterpret_cast<decltype(&cupsLastErrorString)>(
            library.resolve("cupsLastErrorString"));
        return c;
    }();
    return loaded.printFile && loaded.lastErrorString ? &loaded : nullptr;
}

} // namespace

void PrinterService::print(const QString& text)
{
    // For example, print("Name: ") and then printLine("Ann") give the single line "Name: Ann".
    m_open += text;
    m_lineOpen = true;
}

void PrinterService::printLine(const QString& text)
{
    m_lines.append(m_open + text);
    m_open.clear();
    m_lineOpen = false;
}

QStringList PrinterService::pendingLines() const
{
    QStringList lines = m_lines;
    // The flag, not the text, decides: after print("") the open line is empty but still counts as
    // a line.
    if (m_lineOpen)
        lines.append(m_open);
    return lines;
}

void PrinterService::clearPending()
{
    m_lines.clear();
    m_open.clear();
    m_lineOpen = false;
}

// Defined here, where QPrinter and QTemporaryDir are complete types, as the unique_ptr members
// need for their deletion.
PrintJob::PrintJob() = default;
PrintJob::~PrintJob() = default;

Result<void> PrinterService::endDoc()
{
    // Taken and cleared before the first step that can fail, so no failure leaves lines behind.
    const QStringList lines = pendingLines();
    clearPending();
    Result<std::unique_ptr<PrintJob>> job = openDefaultPrinter(QStringLiteral("Kinfile"));
    if (!job)
        return job.failure();
    if (Result<void> painted = paintLines(lines, *(*job)->printer); !painted)
        return painted;
    // The painter inside paintLines has ended by now, so the PDF is complete when it is queued.
    return submit(**job);
}

Result<std::unique_ptr<PrintJob>> PrinterService::openDefaultPrinter(const QString& jobName)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return failure(QCoreApplication::translate(
            "kinfile::PrinterService", "There is no default printer. Set up a printer and make "
                                       "it the default, then try again."));
    auto job = std::make_unique<PrintJob>();
    job->printerName = info.printerName();
    job->title = jobName;
    job->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!job->printer->isValid())
        return failure(printerFailedText(info.printerName()));
    // The pages are written to a file first and queued by submit(), which hears the queue's
    // answer; the printer's own page stays the page they are laid out on.
    const QPageLayout layout = job->printer->pageLayout();
    job->spoolDir = std::make_unique<QTemporaryDir>();
    if (!job->spoolDir->isValid())
        return failure(printerFailedText(info.printerName()));
    job->spoolFile = job->spoolDir->filePath(QStringLiteral("job.pdf"));
    job->printer->setOutputFormat(QPrinter::PdfFormat);
    job->printer->setOutputFileName(job->spoolFile);
    job->printer->setPageLayout(layout);
    job->printer->setDocName(jobName);
    job->printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return job;
}

Result<void> PrinterService::submit(PrintJob& job)
{
    if (Result<void> spooled = spool(job.printerName, job.spoolFile, job.title); !spooled)
        return failure(printerRefusedText(job.printerName, spooled.errorText()));
    return {};
}

Result<void> PrinterService::spool(const QString& printerName, const QString& file,
                                   const QString& title)
{
    const Cups* printing = cups();
    if (!printing)
        return failure(QCoreApplication::translate(
            "kinfile::PrinterService", "The printing system (CUPS) could not be loaded."));
    const QByteArray name = printerName.toUtf8();
    const QByteArray path = QFile::encodeName(file);
    const QByteArray jobTitle = title.toUtf8();
    const int id = printing->printFile(CUPS_HTTP_DEFAULT, name.constData(), path.constData(),
                                       jobTitle.constData(), 0, nullptr);
    if (id > 0)
        return {};
    return failure(QString::fromUtf8(printing->lastErrorString()));
}

QString PrinterService::askSaveFileName(const QString& proposedPath)
{
    QFileDialog dialog(
        nullptr, QCoreApplication::translate("kinfile::PrinterService", "Kinfile: Save Report"),
        QFileInfo(proposedPath).absolutePath(),
        QCoreApplication::translate("kinfile::PrinterService", "PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QFileInfo(proposedPath).fileName());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

Result<void> paintLines(const QStringList& lines, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return failure(QCoreApplication::translate("kinfile::PrinterService",
                                                   "The printer could not start the job."));
    const QFont font = forPrint(arial(10));
    painter.setFont(font);
    const QFontMetricsF metrics(font, &device);
    const qreal lineHeight = metrics.lineSpacing();
    const qreal width = device.width();
    qreal y = 0;
    bool ok = true;
    for (const QString& line : lines) {
        for (const QString& piece : wrapText(line, font, metrics, width, &device)) {
            if (y > 0 && y + lineHeight > device.height()) {
                ok = device.newPage() && ok;
                y = 0;
            }
            painter.drawText(QPointF(0, y + metrics.ascent()), piece);
            y += lineHeight;
        }
    }
    ok = painter.end() && ok;
    if (!ok)
        return failure(QCoreApplication::translate(
            "kinfile::PrinterService", "The printer failed while printing. Some lines may not "
                                       "have been printed."));
    return {};
}

QString printerRefusedText(const QString& printerName, const QString& reason)
{
    QString text =
        QCoreApplication::translate("kinfile::PrinterService",
                                    "The printer \"%1\" did not take the job, so nothing was "
                                    "printed.")
            .arg(printerName);
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\n\n") + reason.trimmed();
    return text;
}

QString printerFailedText(const QString& printerName)
{
    return QCoreApplication::translate(
               "kinfile::PrinterService",
               "The printer \"%1\" cannot print. Check that it is switched on and "
               "connected, then try again.")
        .arg(printerName);
}

} // namespace kinfile
