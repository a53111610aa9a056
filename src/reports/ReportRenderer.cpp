// SPDX-FileCopyrightText: 2026 The Kinfile developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ReportRenderer.h"

#include "FaceRuns.h"
#include "ReportText.h"
#include "TextWrap.h"
#include "store/ContactTable.h"
#include "store/Database.h"
#include "store/SortedRows.h"
#include "ui/Fonts.h"
#include "windowkit/FailureMessage.h"

#include <QCoreApplication>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kinfile {

namespace {

// A failure of the book met while the pages are laid out, carried to where the report
// returns it.
struct BookFailed
{
    Failure failure;
};

// Unwraps a result or throws BookFailed, so the layout loops can read rows without passing
// failures up by hand. Call it only under the try block in render, which turns the exception back
// into a Result.
template <typename T> T fromBook(Result<T> result)
{
    return valueOrThrow<BookFailed>(std::move(result));
}

const QColor Ink(0x00, 0x00, 0x00);
const QColor SoftInk(0x55, 0x55, 0x55);
const QColor HeaderRule(0x33, 0x33, 0x33);
const QColor HeadingBand(0xE6, 0xE6, 0xE6);
const QColor RowRule(0xD0, 0xD0, 0xD0);

QFont withWeight(QFont font, bool bold, bool italic = false)
{
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

struct Styles
{
    // The metrics are measured against the device, so all sizes come out in its units. pt is the
    // number of those units in one point: at 1200 dots per inch, 1200 / 72 gives about 16.7.
    explicit Styles(const QPaintDevice* device)
        : title(withWeight(forPrint(arial(14)), true)), small(forPrint(arial(8.5))),
          heading(withWeight(forPrint(arial(9)), true)), body(forPrint(arial(10))),
          note(withWeight(forPrint(arial(10)), false, true)), titleFm(title, device),
          smallFm(small, device), headingFm(heading, device), bodyFm(body, device),
          pt(device->logicalDpiY() / 72.0)
    {
    }
    QFont title, small, heading, body, note;
    // These must stay declared after the fonts: members are initialised in declaration order, and
    // each metric is built from its font.
    QFontMetricsF titleFm, smallFm, headingFm, bodyFm;
    qreal pt;
};

struct CompiledColumn
{
    QString heading;
    std::vector<CellLine> lines;
    // Position, width and wrapped heading depend on the device, so the PageFlow constructor fills
    // them in; the heading and the compiled lines come from render.
    qreal x = 0;
    qreal width = 0;
    QStringList headingLines;
};

bool isEmptyLine(const std::array<TemplateLine, 3>& parts)
{
    return std::all_of(parts.begin(), parts.end(),
                       [](const TemplateLine& l) { return l.isEmpty(); });
}

// One pass over the rows: lays each out and, with a painter, paints it. The same code
// counts the pages first, so that every footer can say how many there are.
class PageFlow
{
public:
    // Works out the page geometry once, so that the counting and the painting pass break pages at
    // the same places. It also writes positions, widths and wrapped headings into the caller's
    // columns, which must match report.columns in number and order.
    PageFlow(const ReportTemplate& report, QPagedPaintDevice& device, QDate date,
             std::vector<CompiledColumn>& columns)
        : m_report(report), m_device(device), m_styles(&device), m_columns(columns),
          m_date(QLocale().toString(date, QLocale::LongFormat))
    {
        const qreal pt = m_styles.pt;
        m_width = device.width();
        m_height = device.height();
        m_pad = 2.5 * pt;
        m_lineHeight = m_styles.bodyFm.lineSpacing();

        const qreal gutter = 8 * pt;
        double shares = 0;
        for (const ReportColumn& c : report.columns)
            shares += c.width;
        const qreal inset = 3 * pt; // text clear of the edges of the heading band
        // What is left for text after both insets and the gutters between columns. With a width of
        // 500, pt 1 and three columns: 500 - 6 - 16 = 478. The lower bound of one unit per column
        // keeps the widths positive on a very narrow page.
        const qreal usable = std::max<qreal>(
            m_width - 2 * inset - gutter * qreal(columns.size() - 1), qreal(columns.size()));
        qreal x = inset;
        int headingLines = 1;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            CompiledColumn& c = columns[i];
            c.x = x;
            // A column's width is its share of the total: 2, 1 and 1 over 478 units give 239,
            // 119.5 and 119.5, starting at 3, 250 and 377.5.
            c.width = usable * report.columns.at(static_cast<qsizetype>(i)).width / shares;
            x += c.width + gutter;
            c.headingLines =
                wrapText(c.heading, m_styles.heading, m_styles.headingFm, c.width, &device);
            // The tallest heading sets the band's height for all columns.
            headingLines = std::max(headingLines, static_cast<int>(c.headingLines.size()));
        }

        m_hasHeader = !isEmptyLine(report.header);
        m_hasFooter = !isEmptyLine(report.footer);
        const qreal headerBottom = m_hasHeader ? m_styles.titleFm.height() + 3 * pt : 0;
        m_headerRule = headerBottom;
        m_bandTop = m_hasHeader ? headerBottom + 8 * pt : 0;
        // Three points of padding lie above and below the headings: two lines with a spacing of 11
        // units, at pt 1, make 22 + 6 = 28.
        m_bandHeight = headingLines * m_styles.headingFm.lineSpacing() + 2 * 3 * pt;
        m_bodyTop = m_bandTop + m_bandHeight + 1.5 * pt;
        // Without a footer the body runs to the page's bottom. With one, a height of 800, small
        // text 10 high and pt 1 put the rule at 786 and the end of the body at 782.
        m_footerRule = m_hasFooter ? m_height - m_styles.smallFm.height() - 4 * pt : m_height;
        m_bodyBottom = m_footerRule - (m_hasFooter ? 4 * pt : 0);
    }

    // Lays out (and with a painter, paints) every row the statement gives. The number of
    // pages, or -1 when the device failed to start a page.
    int run(SortedRows& rows, int fieldCount, QPainter* painter, int totalPages)
    {
        // Resets everything a pass changes, since render runs the same object twice. startPage
        // comes last because it may already paint the frame, which needs the painter, the page
        // number and the total.
        m_painter = painter;
        m_totalPages = totalPages;
        m_page = 1;
        m_ok = true;
        startPage();

        QStringList values;
        std::vector<QStringList> cells(m_columns.size());
        QString composed;
        qint64 records = 0;
        // The second pass reads the same rows again, so each pass must go back to the start first.
        fromBook(rows.rewind());
        while (fromBook(rows.next())) {
            ++records;
            values.clear();
            // A field of blanks only (as saving writes into an empty key field) has no value.
            for (int f = 0; f < fieldCount; ++f) {
                const QString value = rows.text(f);
                values.append(value.trimmed().isEmpty() ? QString() : value);
            }
            // Starts at one, so a row whose cells are all empty still takes up a line.
            int lines = 1;
            for (std::size_t c = 0; c < m_columns.size(); ++c) {
                QStringList& cell = cells[c];
                cell.clear();
                for (const CellLine& line : m_columns[c].lines) {
                    // A line that composeLine turns down adds nothing to the cell, so the lines
                    // below it move up.
                    if (composeLine(line, values, composed))
                        cell += wrapText(composed, m_styles.body, m_styles.bodyFm,
                                         m_columns[c].width, &m_device);
                }
                lines = std::max(lines, static_cast<int>(cell.size()));
            }
            placeRow(cells, lines);
        }
        // An empty book still yields one page, with its frame and this note in place of rows.
        if (records == 0 && m_painter) {
            m_painter->setFont(m_styles.note);
            m_painter->setPen(SoftInk);
            drawTextInFaces(
                *m_painter,
                QPointF(m_columns.front().x, m_bodyTop + m_pad + m_styles.bodyFm.ascent()),
                QCoreApplication::translate("kinfile::ReportRenderer",
                                            "There are no contacts in the book."));
        }
        // Only the painting pass can give -1, because the counting pass does not ask the device
        // for pages.
        return m_ok ? m_page : -1;
    }

private:
    void placeRow(const std::vector<QStringList>& cells, int lines)
    {
        // Take a body from 100 to 700, lines of 12 and padding of 3. A row of 4 lines is 54 high;
        // at 660 it would end at 714, so it moves to a new page. A row of 60 lines is 726 high and
        // fits on no page; at 400 it starts there, places 24 lines, and the other 36 go on the
        // next page.
        const qreal rowHeight = lines * m_lineHeight + 2 * m_pad;
        const bool fitsOnAPage = m_bodyTop + rowHeight <= m_bodyBottom;
        const bool fewLinesLeft = m_y + 3 * m_lineHeight + 2 * m_pad > m_bodyBottom;
        // A row that fits on a page is never split; one that does not starts where it is.
        if (m_y + rowHeight > m_bodyBottom && m_rowsOnPage > 0 && (fitsOnAPage || fewLinesLeft))
            newPage();
        // A row taller than a page goes on over as many pages as it needs.
        int from = 0;
        for (;;) {
            // At least one line is placed each time round; with zero, a body too low for a line
            // would keep the loop adding pages forever.
            const int fit =
                std::max(1, static_cast<int>((m_bodyBottom - m_y - 2 * m_pad) / m_lineHeight));
            const int to = std::min(lines, from + fit);
            if (m_painter)
                paintRow(cells, from, to);
            // Moves on by the same amount with or without a painter; any difference here would
            // make the counted pages disagree with the painted ones.
            m_y += (to - from) * m_lineHeight + 2 * m_pad;
            ++m_rowsOnPage;
            if (to == lines)
                return;
            newPage();
            from = to;
        }
    }

    void paintRow(const std::vector<QStringList>& cells, int from, int to)
    {
        QPainter& p = *m_painter;
        p.setFont(m_styles.body);
        p.setPen(Ink);
        const qreal ascent = m_styles.bodyFm.ascent();
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const QStringList& cell = cells[c];
            // Cells can be shorter than the row, so each stops at its own end. Subtracting from
            // puts the continued part of a split row at the top of its new page.
            for (int k = from; k < to && k < cell.size(); ++k)
                drawTextInFaces(
                    p, QPointF(m_columns[c].x, m_y + m_pad + (k - from) * m_lineHeight + ascent),
                    cell.at(k));
        }
        const qreal bottom = m_y + (to - from) * m_lineHeight + 2 * m_pad;
        p.setPen(QPen(RowRule, 0.4 * m_styles.pt));
        p.drawLine(QPointF(0, bottom), QPointF(m_width, bottom));
    }

    void newPage()
    {
        // newPage stands first so that it is called even after an earlier failure, while m_ok,
        // once false, stays false for the rest of the pass.
        if (m_painter)
            m_ok = m_device.newPage() && m_ok;
        ++m_page;
        startPage();
    }

    void startPage()
    {
        m_y = m_bodyTop;
        m_rowsOnPage = 0;
        if (m_painter)
            paintFrame();
    }

    // The header, the column headings and the footer of the current page.
    void paintFrame()
    {
        QPainter& p = *m_painter;
        const qreal pt = m_styles.pt;
        const QString& title = m_report.title;
        auto text = [&](const TemplateLine& line) {
            return pageText(line, title, m_date, m_page, m_totalPages);
        };

        if (m_hasHeader) {
            const qreal baseline = m_styles.titleFm.ascent();
            // The right part is cut and measured before the left, which gets what remains: a width
            // of 500, a right part of 100 and pt 1 leave 500 - 100 - 12 = 388 for the title.
            const QString right =
                m_styles.smallFm.elidedText(text(m_report.header[2]), Qt::ElideRight, m_width / 3);
            const QString centre =
                m_styles.smallFm.elidedText(text(m_report.header[1]), Qt::ElideRight, m_width / 3);
            const qreal rightWidth = m_styles.smallFm.horizontalAdvance(right);
            const QString left = m_styles.titleFm.elidedText(
                text(m_report.header[0]), Qt::ElideRight, m_width - rightWidth - 12 * pt);
            p.setPen(Ink);
            p.setFont(m_styles.title);
            drawTextInFaces(p, QPointF(0, baseline), left);
            p.setFont(m_styles.small);
            p.setPen(SoftInk);
            drawTextInFaces(
                p, QPointF((m_width - m_styles.smallFm.horizontalAdvance(centre)) / 2, baseline),
                centre);
            drawTextInFaces(p, QPointF(m_width - rightWidth, baseline), right);
            p.setPen(QPen(HeaderRule, 0.8 * pt));
            p.drawLine(QPointF(0, m_headerRule), QPointF(m_width, m_headerRule));
        }

        p.fillRect(QRectF(0, m_bandTop, m_width, m_bandHeight), HeadingBand);
        p.setFont(m_styles.heading);
        p.setPen(Ink);
        const qreal headingAscent = m_styles.headingFm.ascent();
        for (const CompiledColumn& c : m_columns) {
            for (qsizetype k = 0; k < c.headingLines.size(); ++k)
                drawTextInFaces(p,
                                QPointF(c.x, m_bandTop + 3 * pt +
                                                 k * m_styles.headingFm.lineSpacing() +
                                                 headingAscent),
                                c.headingLines.at(k));
        }

        if (m_hasFooter) {
            // Text is drawn from its baseline, so this leaves just the descent between it and the
            // page's bottom edge.
            const qreal baseline = m_height - m_styles.smallFm.descent();
            const QString left =
                m_styles.smallFm.elidedText(text(m_report.footer[0]), Qt::ElideRight, m_width / 3);
            const QString centre =
                m_styles.smallFm.elidedText(text(m_report.footer[1]), Qt::ElideRight, m_width / 3);
            const QString right =
                m_styles.smallFm.elidedText(text(m_report.footer[2]), Qt::ElideRight, m_width / 3);
            p.setPen(QPen(RowRule, 0.6 * pt));
            p.drawLine(QPointF(0, m_footerRule), QPointF(m_width, m_footerRule));
            p.setFont(m_styles.small);
            p.setPen(SoftInk);
            drawTextInFaces(p, QPointF(0, baseline), left);
            drawTextInFaces(
                p, QPointF((m_width - m_styles.smallFm.horizontalAdvance(centre)) / 2, baseline),
                centre);
            drawTextInFaces(
                p, QPointF(m_width - m_styles.smallFm.horizontalAdvance(right), baseline), right);
        }
    }

    // The report, the device and the columns are held by reference and must outlive this object.
    const ReportTemplate& m_report;
    QPagedPaintDevice& m_device;
    Styles m_styles;
    std::vector<CompiledColumn>& m_columns;
    QString m_date;

    qreal m_width = 0, m_height = 0, m_pad = 0, m_lineHeight = 0;
    bool m_hasHeader = false, m_hasFooter = false;
    qreal m_headerRule = 0, m_bandTop = 0, m_bandHeight = 0, m_bodyTop = 0, m_footerRule = 0,
          m_bodyBottom = 0;

    // Null during the counting pass, which then touches neither painter nor device pages.
    QPainter* m_painter = nullptr;
    int m_totalPages = 0;
    int m_page = 1;
    int m_rowsOnPage = 0;
    qreal m_y = 0;
    bool m_ok = true;
};

// A failure of the book as the report tells it: which book, then the failure in plain words.
Failure bookFault(const QString& dataFile, const Failure& failure)
{
    const FailureMessage message = failureMessage({}, failure, QString());
    // Both texts go into one arg call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return Failure{
        failure.number,
        QCoreApplication::translate("kinfile::ReportRenderer",
                                    "The report cannot read the contact book \"%1\".\n%2")
            .arg(dataFile, message.text),
        message.details};
}

// The book, its table, and the template with its field names spelt as the table spells them.
struct OpenBook
{
    std::unique_ptr<Database> db;
    ReportTemplate report;
};

// Opens the book, finds its table and fits a copy of the template to the table's field names; the
// caller's template stays as it was. Trouble with the book is reworded by bookFault, while a field
// that cannot be resolved is returned as it is, being a matter of the template.
Result<OpenBook> openBook(const ReportTemplate& report, const QString& dataFile, int busyTimeoutMs)
{
    if (dataFile.isEmpty())
        return failure(QCoreApplication::translate("kinfile::ReportRenderer",
                                                   "The report has no contact book to read."));
    OpenBook book;
    book.report = report;
    Result<std::unique_ptr<Database>> opened = Database::open(dataFile, OpenOptions{busyTimeoutMs});
    if (!opened)
        return bookFault(dataFile, opened.failure());
    book.db = std::move(*opened);
    const Result<TableInfo> table = book.db->table(QString::fromLatin1(PersonTable));
    if (!table)
        return bookFault(dataFile, table.failure());
    QStringList names;
    for (const FieldInfo& field : table->fields)
        names.append(field.name);
    if (Result<void> resolved = book.report.resolveFields(table->name, names); !resolved)
        return resolved.failure();
    return book;
}

} // namespace

ReportRenderer::ReportRenderer(ReportTemplate report, QString dataFile, int busyTimeoutMs)
    : m_report(std::move(report)), m_dataFile(std::move(dataFile)), m_busyTimeoutMs(busyTimeoutMs)
{
}

// Opens the book only to prove that it can be read and the fields resolve, then keeps the resolved
// template. The database closes on return, and render opens it again for itself.
Result<void> ReportRenderer::check()
{
    Result<OpenBook> book = openBook(m_report, m_dataFile, m_busyTimeoutMs);
    if (!book)
        return book.failure();
    m_report = book->report;
    return {};
}

QPageLayout ReportRenderer::pageLayout() const
{
    const QPageSize size(QLocale().measurementSystem() == QLocale::ImperialUSSystem
                             ? QPageSize::Letter
                             : QPageSize::A4);
    // Margins of 15 mm on each side leave 180 by 267 mm of an upright A4 sheet.
    return QPageLayout(size, m_report.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

Result<void> ReportRenderer::render(QPagedPaintDevice& device) const
{
    Result<OpenBook> book = openBook(m_report, m_dataFile, m_busyTimeoutMs);
    if (!book)
        return book.failure();
    const ReportTemplate& report = book->report;
    // This list fixes the field positions: the lines are compiled against it, the rows are opened
    // with it, and run collects the values in its order. All three must use the same list.
    const QStringList fields = report.usedFields();

    std::vector<CompiledColumn> columns;
    for (const ReportColumn& column : report.columns) {
        CompiledColumn compiled;
        compiled.heading = column.heading;
        for (const TemplateLine& line : column.lines)
            compiled.lines.push_back(compileLine(line, fields));

        columns.push_back(std::move(compiled));
    }

    const QDate date = QDate::currentDate();
    try {
        // One snapshot for both passes: the pages counted are the pages painted.
        const std::unique_ptr<SortedRows> sorted = fromBook(SortedRows::open(
            *book->db, QString::fromLatin1(PersonTable), fields, report.sortFields));
        SortedRows& rows = *sorted;
        PageFlow flow(report, device, date, columns);
        // Counts the pages before painting begins; the zero total is not seen, as nothing is drawn
        // in this pass.
        const int pages = flow.run(rows, static_cast<int>(fields.size()), nullptr, 0);

        QPainter painter;
        // Beginning to paint also opens the device's first page, so PageFlow asks for a new page
        // only from the second on.
        if (!painter.begin(&device))
            return failure(QCoreApplication::translate(
                "kinfile::ReportRenderer",
                "The report's pages could not be started on the printer or file."));
        const int painted = flow.run(rows, static_cast<int>(fields.size()), &painter, pages);
        // Ended before either outcome is examined, because finishing the output can fail even when
        // every page was started.
        const bool ended = painter.end();
        if (painted < 0 || !ended)
            return failure(QCoreApplication::translate(
                "kinfile::ReportRenderer",
                "The report's pages could not all be printed or written."));
        m_pageCount = painted;
    } catch (const BookFailed& e) {
        return bookFault(m_dataFile, e.failure);
    }
    return {};
}

Result<void> writeReportPdf(const ReportRenderer& renderer, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed report
    // leaves an existing PDF untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failure(QCoreApplication::translate("kinfile::ReportRenderer",
                                                   "The file \"%1\" cannot be written: %2.")
                           .arg(path, file.errorString()));
    {
        // Lives in an inner block so that it is destroyed before commit closes the file it writes
        // to.
        QPdfWriter writer(&file);
        writer.setPageLayout(renderer.pageLayout());
        writer.setTitle(renderer.report().title);
        writer.setCreator(QStringLiteral("Kinfile"));
        if (Result<void> rendered = renderer.render(writer); !rendered) {
            file.cancelWriting();
            return rendered;
        }
    }
    // Also fails when an earlier write went wrong, for instance on a full disk, so success is
    // reported only for a complete file.
    if (!file.commit())
        return failure(QCoreApplication::translate("kinfile::ReportRenderer",
                                                   "The file \"%1\" could not be written: %2.")
                           .arg(path, file.errorString()));
    return {};
}

} // namespace kinfile
