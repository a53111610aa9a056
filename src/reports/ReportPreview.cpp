// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportPreview.h"

#include "BusyPointer.h"
#include "ReportOutput.h"
#include "ui/MessageService.h"
#include "ui/ProgramIcon.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

namespace kinfile {

// Shows a report by letting QPrintPreviewWidget ask for pages: its paintRequested signal leads to
// paintPages, which renders the book again onto the printer it passes. Page buttons and
// previewChanged keep the label in step with the view. Print and Save as PDF do not reuse the
// preview's pages; they pass the same renderer to the output functions, which render afresh. The
// first rendering failure is shown once and closes the window.
ReportPreview::ReportPreview(const Environment& env, ReportRenderer renderer, QWidget* parent)
    : QMainWindow(parent), m_env(env), m_renderer(std::move(renderer)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("ReportPreview"));
    // Closing destroys the window, so whoever opened it must hold no plain pointer to it
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Kinfile: %1").arg(m_renderer.report().title));
    setWindowIcon(programIcon());

    // The preview paints on a printer that never prints: without a printer on the machine
    // it is a PDF printer, with the report's own page.
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setPageLayout(m_renderer.pageLayout());
    m_printer->setDocName(m_renderer.report().title);

    m_view = new QPrintPreviewWidget(m_printer.get(), this);
    m_view->setObjectName(QStringLiteral("view"));
    setCentralWidget(m_view);
    connect(m_view, &QPrintPreviewWidget::paintRequested, this, &ReportPreview::paintPages);
    connect(m_view, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::updatePageLabel);

    auto* bar = addToolBar(tr("Preview"));
    bar->setObjectName(QStringLiteral("toolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The texts come in marked by QT_TR_NOOP, which only registers them for translation; tr(text)
    // looks them up here, at run time.
    auto add = [&](const char* name, const char* text, const QKeySequence& key) {
        QAction* action = bar->addAction(tr(text));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        return action;
    };
    QAction* previous = add("actPrevious", QT_TR_NOOP("< Previous"), QKeySequence(Qt::Key_PageUp));
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    bar->addWidget(m_pageLabel);
    QAction* next = add("actNext", QT_TR_NOOP("Next >"), QKeySequence(Qt::Key_PageDown));
    bar->addSeparator();
    actZoomOut = add("actZoomOut", QT_TR_NOOP("Zoom Out"), QKeySequence::ZoomOut);
    actZoomIn = add("actZoomIn", QT_TR_NOOP("Zoom In"), QKeySequence::ZoomIn);
    QAction* fitWidth = add("actFitWidth", QT_TR_NOOP("Fit Width"), QKeySequence());
    QAction* wholePage = add("actWholePage", QT_TR_NOOP("Whole Page"), QKeySequence());
    bar->addSeparator();
    actPrint = add("actPrint", QT_TR_NOOP("Print..."), QKeySequence::Print);
    actSavePdf = add("actSavePdf", QT_TR_NOOP("Save as PDF..."), QKeySequence::Save);
    bar->addSeparator();
    QAction* closeAction = add("actClose", QT_TR_NOOP("Close"), QKeySequence(Qt::Key_Escape));

    connect(previous, &QAction::triggered, m_view, [this] {
        // The widget ignores a page outside 1 to its page count, so stepping back from page 1 or
        // on from the last page needs no check here.
        m_view->setCurrentPage(m_view->currentPage() - 1);
        updatePageLabel();
    });
    connect(next, &QAction::triggered, m_view, [this] {
        m_view->setCurrentPage(m_view->currentPage() + 1);
        updatePageLabel();
    });
    connect(actZoomIn, &QAction::triggered, m_view, [this] { m_view->zoomIn(); });
    connect(actZoomOut, &QAction::triggered, m_view, [this] { m_view->zoomOut(); });
    connect(fitWidth, &QAction::triggered, m_view, &QPrintPreviewWidget::fitToWidth);
    connect(wholePage, &QAction::triggered, m_view, &QPrintPreviewWidget::fitInView);
    connect(actPrint, &QAction::triggered, this, &ReportPreview::printReport);
    connect(actSavePdf, &QAction::triggered, this, &ReportPreview::saveAsPdf);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);

    m_view->setZoomMode(QPrintPreviewWidget::FitToWidth);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen a 1024 by 768 area is assumed. The width is nine tenths of the area but at
    // most 860: a width of 1920 gives 860, one of 800 gives 720.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(860, area.width() * 9 / 10), area.height() * 9 / 10);
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_view->pageCount();
}

void ReportPreview::paintPages(QPrinter* printer)
{
    // The lambda limits the life of the busy pointer to the rendering, so it is gone before a
    // message box opens.
    const Result<void> rendered = [&] {
        const BusyPointer busy;
        return m_renderer.render(*printer);
    }();
    // The view may ask for pages again before the window closes; m_failed keeps a second failure
    // from raising a second message.
    if (rendered || m_failed)
        return;
    // A book that cannot be read any more leaves nothing to show.
    m_failed = true;
    m_env.messages->showDetailed(rendered.errorText(), rendered.failure().details,
                                 MessageStyle::Critical);
    // Closing waits for the event loop because this runs inside the view's own signal, and closing
    // deletes the window along with the view. With this as context, the timer does nothing if the
    // window has gone by then.
    QTimer::singleShot(0, this, &QWidget::close);
}

void ReportPreview::updatePageLabel()
{
    m_pageLabel->setText(tr("Page %1 of %2").arg(m_view->currentPage()).arg(m_view->pageCount()));
}

void ReportPreview::printReport()
{
    if (const Result<void> printed = printReportOnDefaultPrinter(m_env, m_renderer); !printed)
        m_env.messages->showDetailed(printed.errorText(), printed.failure().details,
                                     MessageStyle::Critical);
}

void ReportPreview::saveAsPdf()
{
    // A cancelled file question counts as success, so it brings up no message.
    if (const Result<void> saved = saveReportAsPdf(m_env, m_renderer); !saved)
        m_env.messages->showDetailed(saved.errorText(), saved.failure().details,
                                     MessageStyle::Critical);
}

} // namespace kinfile
