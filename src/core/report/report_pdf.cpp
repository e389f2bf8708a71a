#include "core/report/report_pdf.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A face with Cyrillic letters wherever it is installed; Qt falls back when it is not.
QFont reportFont(qreal points)
{
    QFont font(u"DejaVu Sans"_s);
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    // No ligatures: a reader copying or searching the text would get "ﬀ" instead of "ff".
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Pieces laid out at the width of the page's body, for the writer's resolution.
class PieceLayout
{
public:
    PieceLayout(QPaintDevice &device, qreal width)
        : m_device(device)
        , m_width(width)
        , m_font(reportFont(9))
    { }

    std::unique_ptr<QTextDocument> document(const QString &html) const
    {
        auto document = std::make_unique<QTextDocument>();
        document->documentLayout()->setPaintDevice(&m_device);
        document->setDefaultFont(m_font);
        document->setDocumentMargin(0);
        document->setHtml(html);
        document->setTextWidth(m_width);
        return document;
    }

private:
    QPaintDevice &m_device;
    qreal m_width;
    QFont m_font;
};

// Where a piece's ink begins in its document, and how tall it is from there: a table stands a
// little below its document's top; its bottom border is left out of its height, as the next row's
// top border covers it (the rows read as one table).
struct Extent
{
    qreal offset = 0;
    qreal height = 0;
};

Extent extentOf(QTextDocument &document, qreal borderOverlap)
{
    const QList<QTextFrame *> frames = document.rootFrame()->childFrames();
    const qreal height = document.size().height();
    if (frames.size() != 1 || !qobject_cast<QTextTable *>(frames.first()))
        return {0, height};
    const qreal offset = document.documentLayout()->frameBoundingRect(frames.first()).top();
    return {offset, height - offset - borderOverlap};
}

// Where a piece goes: its page and its top in the page's body; a table's header drawn again
// atop a page is placed as a piece of its own.
struct Placement
{
    qsizetype piece = 0;
    int page = 0;
    qreal top = 0;
};

// Places the pieces on pages of `bodyHeight`, from their heights.
QList<Placement> placed(const QList<ReportPiece> &pieces, const QList<qreal> &heights,
                        qreal bodyHeight, qreal textGap, int *pages)
{
    QList<Placement> placements;
    placements.reserve(pieces.size());
    int page = 0;
    qreal top = 0;
    qsizetype header = -1; // of the table the rows belong to
    const auto newPage = [&] {
        ++page;
        top = 0;
    };
    for (qsizetype index = 0; index < pieces.size(); ++index) {
        const ReportPiece &piece = pieces.at(index);
        // A heading or a paragraph stands apart from what is above it (the first line's margin
        // of a document is not laid out).
        if (piece.kind == ReportPiece::Kind::Text && top > 0)
            top += textGap;
        if (piece.kind == ReportPiece::Kind::Text)
            header = -1;
        else if (piece.kind == ReportPiece::Kind::TableHeader)
            header = index;
        // What must stay on one page with it: the pieces it is kept with, and the first after.
        qreal together = heights.at(index);
        for (qsizetype next = index; next + 1 < pieces.size() && pieces.at(next).keepWithNext;
             ++next)
            together += heights.at(next + 1);
        if (top > 0 && top + together > bodyHeight && together <= bodyHeight)
            newPage();
        const bool continuesTable = piece.kind == ReportPiece::Kind::TableRow && header >= 0;
        if (top > 0 && top + heights.at(index) > bodyHeight) {
            newPage();
        }
        if (continuesTable && top == 0 && index != header + 1) {
            placements.append({header, page, 0});
            top = heights.at(header);
        }
        placements.append({index, page, top});
        top += heights.at(index);
        // A piece taller than a page runs on over the pages after it.
        while (top > bodyHeight) {
            top -= bodyHeight;
            ++page;
        }
    }
    *pages = page + 1;
    return placements;
}

} // namespace

ReportPdf::Written ReportPdf::write(const QString &path, const QList<ReportPiece> &pieces,
                                    const QString &title, const QString &header,
                                    const std::function<QString(int, int)> &footer)
{
    Written written;
    // Written beside the file and put in its place at the end: a report cut short leaves none.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        written.error = tr("The report cannot be written to %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString());
        return written;
    }
    {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(u"Halvion Ip Configurator"_s);
        writer.setResolution(300);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter));
        const QRectF area = writer.pageLayout().paintRectPixels(writer.resolution());
        const QFont headerFont = reportFont(8);
        const qreal lineHeight = QFontMetricsF(headerFont, &writer).height();
        const qreal headerHeight = lineHeight * 2.2;
        const qreal footerHeight = lineHeight * 2.2;
        const QSizeF body(area.width(), area.height() - headerHeight - footerHeight);
        const PieceLayout layout(writer, body.width());
        const qreal pixelsPerCssPixel = writer.logicalDpiY() / 96.0;

        // Every piece is laid out twice: once for its height (the pages must be counted before
        // the first one's footer is drawn), once to be drawn, so that only one is held at a time.
        QList<qreal> heights;
        QList<qreal> offsets;
        heights.reserve(pieces.size());
        offsets.reserve(pieces.size());
        for (const ReportPiece &piece : pieces) {
            const Extent extent = extentOf(*layout.document(piece.html), pixelsPerCssPixel);
            heights.append(extent.height);
            offsets.append(extent.offset);
        }
        int pages = 1;
        const QList<Placement> placements
                = placed(pieces, heights, body.height(), lineHeight * 0.8, &pages);

        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            written.error
                    = tr("The report cannot be written to %1.").arg(QDir::toNativeSeparators(path));
            return written;
        }
        const QPen rule(Qt::black, 2);
        const auto drawFrame = [&](int page) {
            painter.setFont(headerFont);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(0, 0, area.width(), lineHeight * 1.5),
                             Qt::AlignLeft | Qt::AlignVCenter, header);
            painter.setPen(rule);
            painter.drawLine(QPointF(0, lineHeight * 1.7), QPointF(area.width(), lineHeight * 1.7));
            const qreal footerTop = area.height() - footerHeight;
            painter.drawLine(QPointF(0, footerTop + lineHeight * 0.5),
                             QPointF(area.width(), footerTop + lineHeight * 0.5));
            painter.setPen(Qt::black);
            painter.drawText(
                    QRectF(0, footerTop + lineHeight * 0.7, area.width(), lineHeight * 1.5),
                    Qt::AlignRight | Qt::AlignVCenter, footer(page + 1, pages));
        };
        int page = 0;
        drawFrame(page);
        for (const Placement &placement : placements) {
            const std::unique_ptr<QTextDocument> document
                    = layout.document(pieces.at(placement.piece).html);
            const qreal height = heights.at(placement.piece);
            // Drawn slice by slice: one slice unless it runs on over pages.
            qreal drawn = 0;
            int slicePage = placement.page;
            qreal sliceTop = placement.top;
            while (drawn < height || drawn == 0) {
                while (page < slicePage) {
                    writer.newPage();
                    drawFrame(++page);
                }
                const qreal slice = std::min(height - drawn, body.height() - sliceTop);
                painter.save();
                const qreal offset = offsets.at(placement.piece);
                painter.translate(0, headerHeight + sliceTop - drawn - offset);
                QAbstractTextDocumentLayout::PaintContext context;
                // The piece's last slice keeps its bottom border, which its height leaves out.
                const qreal border = drawn + slice >= height ? 2 * pixelsPerCssPixel : 0;
                context.clip = QRectF(0, drawn + offset, body.width(), slice + border);
                context.palette.setColor(QPalette::Text, Qt::black);
                painter.setClipRect(context.clip);
                document->documentLayout()->draw(&painter, context);
                painter.restore();
                drawn += slice;
                if (slice <= 0)
                    break;
                ++slicePage;
                sliceTop = 0;
            }
        }
        while (page + 1 < pages) {
            writer.newPage();
            drawFrame(++page);
        }
        painter.end();
        written.pages = pages;
    }
    if (!file.commit()) {
        written.pages = 0;
        written.error = tr("The report cannot be written to %1: %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString());
    }
    return written;
}
