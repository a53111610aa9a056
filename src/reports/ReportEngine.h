// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ReportPreview.h"
#include "windowkit/Environment.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace kinfile {

// Runs a report template against a contact book. It takes four members, as the report
// dialog sets them: the template's file name, the destination (0 a preview window, 1 the
// default printer, 2 a PDF file), the data files (data file 0 is the book), and the
// action: setting it to 1 runs the report at once. A failure is told to the user in a
// message box and kept as the last error; nothing else depends on it.
class ReportEngine final : public QObject
{
    Q_OBJECT
public:
    static constexpr qint16 ToWindow = 0;
    static constexpr qint16 ToPrinter = 1;
    static constexpr qint16 ToFile = 2;

    explicit ReportEngine(const Environment& env, QObject* parent = nullptr);

    void setReportFileName(const QString& path) { m_reportFileName = path; }
    void setDestination(qint16 destination) { m_destination = destination; }
    qint16 destination() const { return m_destination; }
    void setDataFiles(int index, const QString& path);
    QString dataFiles(int index) const { return m_dataFiles.value(index); }
    void setAction(qint16 action);

    // Runs the report to the destination. False when it failed.
    bool printReport();
    const QString& lastErrorString() const { return m_lastError; }
    // The preview window of the last run to a window, while it is open.
    ReportPreview* lastPreview() const { return m_preview; }

private:
    Result<void> run();

    Environment m_env;
    QString m_reportFileName;
    qint16 m_destination = ToWindow;
    QStringList m_dataFiles;
    QString m_lastError;
    QPointer<ReportPreview> m_preview;
};

} // namespace kinfile
