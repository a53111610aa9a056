#include "PrinterService.h"

#include "TextWrap.h"
#include "ui/Fonts.h"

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

const Cups* cups()
{
    static const Cups loaded = [] {
        Cups c;
        QLibrary library(QStringLiteral("cups"), 2);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        c.printFile = reinterpret_cast<decltype(&cupsPrintFile2)>(library.resolve("cupsPrintFile2"));
        c.lastErrorString =
            reinterpret_cast<decltype(&cupsLastErrorString)>(library.resolve("cupsLastErrorString"));
        return c;
    }();
    return loaded.printFile && loaded.lastErrorString ? &loaded : nullptr;
}

} // namespace

void PrinterService::print(const QString& text)
{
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

PrintJob::PrintJob() = default;
PrintJob::~PrintJob() = default;

bool PrinterService::endDoc(QString& error)
{
    const QStringList lines = pendingLines();
    clearPending();
    std::unique_ptr<PrintJob> job = openDefaultPrinter(QStringLiteral("Kinfile"), error);
    if (!job)
        return false;
    if (!paintLines(lines, *job->printer, error))
        return false;
    return submit(*job, error);
}

std::unique_ptr<PrintJob> PrinterService::openDefaultPrinter(const QString& jobName, QString& error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        error = QStringLiteral("There is no default printer. Set up a printer and make it the "
                               "default, then try again.");
        return nullptr;
    }
    auto job = std::make_unique<PrintJob>();
    job->printerName = info.printerName();
    job->title = jobName;
    job->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!job->printer->isValid()) {
        error = printerFailedText(info.printerName());
        return nullptr;
    }
    // The pages are written to a file first and queued by submit(), which hears the queue's
    // answer; the printer's own page stays the page they are laid out on.
    const QPageLayout layout = job->printer->pageLayout();
    job->spoolDir = std::make_unique<QTemporaryDir>();
    if (!job->spoolDir->isValid()) {
        error = printerFailedText(info.printerName());
        return nullptr;
    }
    job->spoolFile = job->spoolDir->filePath(QStringLiteral("job.pdf"));
    job->printer->setOutputFormat(QPrinter::PdfFormat);
    job->printer->setOutputFileName(job->spoolFile);
    job->printer->setPageLayout(layout);
    job->printer->setDocName(jobName);
    job->printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return job;
}

bool PrinterService::submit(PrintJob& job, QString& error)
{
    QString reason;
    if (!spool(job.printerName, job.spoolFile, job.title, reason)) {
        error = printerRefusedText(job.printerName, reason);
        return false;
    }
    return true;
}

bool PrinterService::spool(const QString& printerName, const QString& file, const QString& title,
                           QString& reason)
{
    const Cups* printing = cups();
    if (!printing) {
        reason = QStringLiteral("The printing system (CUPS) could not be loaded.");
        return false;
    }
    const QByteArray name = printerName.toUtf8();
    const QByteArray path = QFile::encodeName(file);
    const QByteArray jobTitle = title.toUtf8();
    const int id = printing->printFile(CUPS_HTTP_DEFAULT, name.constData(), path.constData(),
                                       jobTitle.constData(), 0, nullptr);
    if (id > 0)
        return true;
    reason = QString::fromUtf8(printing->lastErrorString());
    return false;
}

QString PrinterService::askSaveFileName(const QString& proposedPath)
{
    QFileDialog dialog(nullptr, QStringLiteral("Kinfile: Save Report"),
                       QFileInfo(proposedPath).absolutePath(), QStringLiteral("PDF files (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(QFileInfo(proposedPath).fileName());
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

bool paintLines(const QStringList& lines, QPagedPaintDevice& device, QString& error)
{
    QPainter painter;
    if (!painter.begin(&device)) {
        error = QStringLiteral("The printer could not start the job.");
        return false;
    }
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
        error = QStringLiteral("The printer failed while printing. Some lines may not have been "
                               "printed.");
    return ok;
}

QString printerRefusedText(const QString& printerName, const QString& reason)
{
    QString text = QStringLiteral("The printer \"%1\" did not take the job, so nothing was "
                                  "printed.")
                       .arg(printerName);
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\n\n") + reason.trimmed();
    return text;
}

QString printerFailedText(const QString& printerName)
{
    return QStringLiteral("The printer \"%1\" cannot print. Check that it is switched on and "
                          "connected, then try again.")
        .arg(printerName);
}

} // namespace kinfile
