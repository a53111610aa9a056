// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

#include <memory>

class QPagedPaintDevice;
class QPrinter;
class QTemporaryDir;

namespace kinfile {

// One job on the default printer: the pages are painted on `printer`, which writes them to a
// file of its own, and the job reaches the printer only when it is submitted.
struct PrintJob
{
    PrintJob();
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    std::unique_ptr<QPrinter> printer;
    QString printerName; // the queue the job goes to
    QString title;
    QString spoolFile; // the painted pages, handed to the queue
    std::unique_ptr<QTemporaryDir> spoolDir;
};

// The default printer, and the questions that printed output asks of the user.
//
// As a line printer it takes texts that stay on the line and texts that end it, and sends
// them as one print job when the document ends. Reports get the default printer ready for a
// job of their own, and ask here where a file is to go. Tests put a recording one in its
// place.
class PrinterService
{
public:
    PrinterService() = default;
    virtual ~PrinterService() = default;
    PrinterService(const PrinterService&) = delete;
    PrinterService& operator=(const PrinterService&) = delete;

    // Prints a text and stays on the line.
    virtual void print(const QString& text);
    // Prints a text and ends the line.
    virtual void printLine(const QString& text);
    // Sends the lines printed since the last end as one job on the default printer. Fails,
    // with a text for the user, when there is no default printer or it fails; the lines are
    // dropped either way, so the next document starts clean.
    virtual Result<void> endDoc();

    // The default printer, set up for one job under that name; a text for the user when there
    // is none or it cannot be used.
    virtual Result<std::unique_ptr<PrintJob>> openDefaultPrinter(const QString& jobName);

    // Hands a painted job to its printer. Fails, with a text for the user that names the
    // printer, when the printer's queue does not take it: then nothing is printed.
    Result<void> submit(PrintJob& job);

    // Asks where to save a PDF, proposing `proposedPath`. Empty when the user cancels.
    virtual QString askSaveFileName(const QString& proposedPath);

    // The lines printed and not yet sent, the line being printed last.
    QStringList pendingLines() const;

protected:
    void clearPending();
    // Puts the file in the printer's queue; the queue's reason when it refuses.
    virtual Result<void> spool(const QString& printerName, const QString& file,
                               const QString& title);

private:
    QStringList m_lines;
    QString m_open; // the line still being printed
    bool m_lineOpen = false;
};

// Lays out lines of text on pages, one after another, wrapping those that are too wide.
// Fails, with a text for the user, when the device cannot be painted on.
Result<void> paintLines(const QStringList& lines, QPagedPaintDevice& device);

// The text for a printer that could not take a job.
QString printerFailedText(const QString& printerName);

// The text for a job that the printer's queue refused.
QString printerRefusedText(const QString& printerName, const QString& reason);

} // namespace kinfile
