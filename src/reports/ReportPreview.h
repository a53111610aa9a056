// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ReportRenderer.h"
#include "windowkit/Environment.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;

namespace kinfile {

// The report on screen, page by page as it will print, with zoom, Print and Save as PDF.
// A window of its own: it stays open after the report dialog has closed.
class ReportPreview final : public QMainWindow
{
    Q_OBJECT
public:
    ReportPreview(const Environment& env, ReportRenderer renderer, QWidget* parent = nullptr);
    ~ReportPreview() override;

    QPrintPreviewWidget* view() const { return m_view; }
    int pageCount() const;

    QAction* actPrint = nullptr;
    QAction* actSavePdf = nullptr;
    QAction* actZoomIn = nullptr;
    QAction* actZoomOut = nullptr;

    void printReport();
    void saveAsPdf();

private:
    void paintPages(QPrinter* printer);
    void updatePageLabel();

    Environment m_env;
    ReportRenderer m_renderer;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    bool m_failed = false;
};

} // namespace kinfile
