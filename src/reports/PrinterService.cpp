#include "PrinterService.h"

#include "TextWrap.h"
#include "ui/Fonts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace kinfile {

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

bool PrinterService::endDoc(QString& error)
{
    const QStringList lines = pendingLines();
    clearPending();
    std::unique_ptr<QPrinter> printer = openDefaultPrinter(QStringLiteral("Kinfile"), error);
    if (!printer)
        return false;
    return paintLines(lines, *printer, error);
}

std::unique_ptr<QPrinter> PrinterService::openDefaultPrinter(const QString& jobName, QString& error)
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        error = QStringLiteral("There is no default printer. Set up a printer and make it the "
                               "default, then try again.");
        return nullptr;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    if (!printer->isValid()) {
        error = printerFailedText(info.printerName());
        return nullptr;
    }
    printer->setDocName(jobName);
    printer->setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    return printer;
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
    const QFont font = arial(10);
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

QString printerFailedText(const QString& printerName)
{
    return QStringLiteral("The printer \"%1\" cannot print. Check that it is switched on and "
                          "connected, then try again.")
        .arg(printerName);
}

} // namespace kinfile
