// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the report tests share: a printer that records its jobs and prints them to PDF files,
// the shipped templates, and PDF text read back with pdftotext.

#include "reports/PrinterService.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace kinfile::test {

class RecordingPrinter final : public PrinterService
{
public:
    explicit RecordingPrinter(QString outputDir) : m_outputDir(std::move(outputDir)) {}

    Result<void> endDoc() override
    {
        jobs.append(pendingLines());
        return PrinterService::endDoc();
    }

    Result<std::unique_ptr<PrintJob>> openDefaultPrinter(const QString& jobName) override
    {
        if (!failWith.isEmpty())
            return failure(failWith);
        auto job = std::make_unique<PrintJob>();
        job->printerName = QStringLiteral("Office Laser");
        job->title = jobName;
        job->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        job->printer->setOutputFormat(QPrinter::PdfFormat);
        job->spoolFile = m_outputDir + QStringLiteral("/spooled-%1.pdf").arg(m_opened++);
        job->printer->setOutputFileName(job->spoolFile);
        job->printer->setDocName(jobName);
        return job;
    }

    QString askSaveFileName(const QString& proposedPath) override
    {
        proposals.append(proposedPath);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }

    QList<QStringList> jobs;  // the lines of each document the line printer ended
    QStringList printedFiles; // one PDF per job that reached the printer
    QStringList jobNames;
    QString failWith;        // when set, the printer is not there, with this text
    QString refuseWith;      // when set, the queue refuses every job with this reason
    QStringList proposals;   // what each save question proposed
    QStringList saveAnswers; // the answers to the save questions; empty: cancel

protected:
    Result<void> spool(const QString& printerName, const QString& file,
                       const QString& title) override
    {
        (void)printerName;
        if (!refuseWith.isEmpty())
            return failure(refuseWith);
        printedFiles.append(file);
        jobNames.append(title);
        return {};
    }

private:
    QString m_outputDir;
    int m_opened = 0;
};

// The templates as the build ships them beside the program.
inline QString shippedTemplate(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).filePath(name);
}

inline bool copyShippedTemplates(const QString& programDir)
{
    for (const char* name : {"mailaddr.rpt", "phnemail.rpt"}) {
        if (!QFile::copy(shippedTemplate(QString::fromLatin1(name)),
                         programDir + QLatin1Char('/') + QString::fromLatin1(name)))
            return false;
    }
    return true;
}

// The text of a PDF laid out as on the page; empty when it cannot be read.
inline QString pdfText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace kinfile::test
