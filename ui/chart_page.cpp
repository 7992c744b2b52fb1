#include "ui/chart_page.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "outputs/printed_page.h"
#include "services/escaping.h"
#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/window_font.h"

namespace {

namespace window = zarvelon::window;
namespace sheet = zarvelon::page;

const QColor FRAME_COLOUR = qColour(window::CHART.frameColour);

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// Text for the page's HTML, never read as markup.
QString html(const QString& text) { return utf8(zarvelon::htmlEscaped(text.toStdString())); }

// How wide a text is in `font` on the device, in points.
sheet::Advance advanceIn(const QFont& font, QPaintDevice& device)
{
    return [metrics = QFontMetricsF(font, &device), dpi = qreal(device.logicalDpiX())](std::string_view text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size()))) * 72 / dpi;
    };
}

QString scaleLine(const zarvelon::ChartExtents& scale, const sheet::Advance& advance, qreal lineWidth)
{
    return html(utf8(sheet::scaleLine(scale.extentX, scale.extentY, scale.spacingX, scale.spacingY, lineWidth, advance)));
}

// A field's text as typed: spaces kept, nothing interpreted as markup.
QString fieldCells(const FieldOnPage& field, const sheet::Advance& advance, qreal valueWidth)
{
    return QStringLiteral("<td><b>%1</b></td><td class=value>%2</td><td class=unit>%3</td>")
        .arg(html(field.caption), html(utf8(sheet::cut(field.text.toStdString(), valueWidth, advance))),
             html(field.unit));
}

QString fieldRows(const ChartPage& page, const sheet::Advance& advance, const sheet::Advance& boldAdvance,
                  qreal lineWidth)
{
    qreal widest = 0;
    for (const FieldOnPage& field : page.fields)
        widest = std::max(widest, boldAdvance(field.caption.toStdString()) + advance(field.unit.toStdString()));
    const qreal valueWidth = sheet::valueWidth(lineWidth, widest);
    QString rows;
    for (int row = 0; row < sheet::FIELD_ROWS; ++row) {
        rows += "<tr>";
        for (int column = 0; column < sheet::FIELDS_PER_ROW; ++column)
            rows += fieldCells(page.fields.at(std::size_t(sheet::fieldAt(row, column))), advance, valueWidth);
        rows += "</tr>";
    }
    return rows;
}

bool drawnAgain(const ChartPage& page) { return page.drawing && page.drawing->complete(); }

// The page's text as Qt's rich text, lineWidth in points.
QString pageHtml(const ChartPage& page, const QFont& font, QPaintDevice& device, qreal lineWidth)
{
    QFont bold = font;
    bold.setBold(true);
    const sheet::Advance advance = advanceIn(font, device), boldAdvance = advanceIn(bold, device);
    const QString style = QStringLiteral("td { padding: %1px %2px %1px %2px; vertical-align: middle; }"
                                         "td.value { white-space: pre-wrap; border: %3px solid %4; }"
                                         "td.unit { padding-right: %5px; }")
                              .arg(sheet::CELL_PADDING_TOP_PX)
                              .arg(sheet::CELL_PADDING_PX)
                              .arg(sheet::VALUE_BORDER_PX)
                              .arg(FRAME_COLOUR.name())
                              .arg(sheet::UNIT_GAP_PX);
    const QString heading = QStringLiteral("<table width=\"100%\" cellspacing=0 cellpadding=0><tr>"
                                           "<td><span style=\"font-size: %1pt; font-weight: bold;\">%2</span>"
                                           "&nbsp;&nbsp;%3</td><td align=right>%4</td></tr></table>")
                                .arg(sheet::TITLE_POINTS)
                                .arg(html(utf8(window::TITLE)), html(utf8(sheet::HEADING)),
                                     utf8(sheet::dateText(page.date.year(), page.date.month(), page.date.day())));
    const QString fields = QStringLiteral("<table cellspacing=%1 cellpadding=0 style=\"margin-top: %2px;\">%3</table>")
                               .arg(sheet::CELL_SPACING_PX)
                               .arg(sheet::FIELDS_TOP_PX)
                               .arg(fieldRows(page, advance, boldAdvance, lineWidth));
    const QString scale = QStringLiteral("<p style=\"margin: %1px 0 0 0;\">%2</p>")
                              .arg(sheet::SCALE_TOP_PX)
                              .arg(scaleLine(page.scale, advance, lineWidth));
    const QString note = drawnAgain(page) ? QString() : "<p style=\"margin: 0;\">" + html(utf8(sheet::SCREEN_IMAGE_NOTE)) + "</p>";
    QString plots;
    for (const std::string& line : sheet::plotLines(page.plots, lineWidth, advance))
        plots += "<p style=\"margin: 0; white-space: pre-wrap;\">" + html(utf8(line)) + "</p>";
    return "<html><head><style>" + style + "</style></head><body>" + heading + fields + scale + note + plots +
           "</body></html>";
}

QFont pageFont() { return windowFont(sheet::TEXT_POINTS, QFont::Normal); }

// The chart as wide as the page, its proportions kept; narrower only if the
// fields' texts are so long that the full width would not fit below them.
QRectF chartRect(const QRectF& space, QSize image)
{
    if (image.isEmpty() || space.height() <= 0)
        return {};
    const qreal aspect = qreal(image.height()) / image.width();
    QSizeF size(space.width(), space.width() * aspect);
    if (size.height() > space.height())
        size = QSizeF(space.height() / aspect, space.height());
    return {QPointF(space.left() + (space.width() - size.width()) / 2, space.top()), size};
}

QColor colourOf(std::uint32_t rgb) { return QColor::fromRgb(QRgb(rgb | 0xFF000000)); }

// The record's black shapes gathered and painted a batch at a time: far
// fewer painter calls, and a print preview, which keeps every call it is
// given, holds each dot as one rectangle rather than as a call with its
// pen and brush around it. Black on black, their order among themselves
// does not matter; anything else drawn flushes them first.
class InkBatch {
public:
    explicit InkBatch(QPainter& painter, qreal dot) : painter_(painter), ink_(colourOf(zarvelon::RASTER_FOREGROUND))
    {
        painter_.setPen(QPen(ink_, dot, Qt::SolidLine, Qt::SquareCap));
        painter_.setBrush(ink_);
    }
    void dot(const QRectF& square)
    {
        dots_.push_back(square);
        if (dots_.size() == BATCH)
            flush();
    }
    void line(const QLineF& line)
    {
        lines_.push_back(line);
        if (lines_.size() == BATCH)
            flush();
    }
    void flush()
    {
        if (!dots_.empty()) {
            const QPen pen = painter_.pen();
            painter_.setPen(Qt::NoPen);
            painter_.drawRects(dots_.data(), int(dots_.size()));
            painter_.setPen(pen);
        }
        if (!lines_.empty())
            painter_.drawLines(lines_.data(), int(lines_.size()));
        dots_.clear();
        lines_.clear();
    }

private:
    static constexpr std::size_t BATCH = 4096;
    QPainter& painter_;
    QColor ink_;
    std::vector<QRectF> dots_;
    std::vector<QLineF> lines_;
};

// The recorded drawing, its image pixels mapped onto the chart's rectangle;
// false once progress stopped it.
bool paintDrawing(QPainter& painter, const QRectF& chart, const ChartPage& page, const PaintProgress& progress)
{
    const QSizeF size = page.chart.size();
    const qreal dot = page.dotSize;
    const zarvelon::DrawingRecord& drawing = *page.drawing;
    painter.save();
    painter.setClipRect(chart);
    painter.translate(chart.topLeft());
    painter.scale(chart.width() / size.width(), chart.height() / size.height());
    painter.fillRect(QRectF(QPointF(0, 0), size), colourOf(drawing.background()));
    InkBatch ink(painter, dot);
    QFont font = page.labelFont;
    const std::vector<zarvelon::DrawnItem>& items = drawing.items();
    constexpr std::size_t REPORT_EVERY = 16384;
    bool going = true;
    for (std::size_t i = 0; i < items.size() && going; ++i) {
        const zarvelon::DrawnItem& item = items[i];
        switch (item.kind) {
        case zarvelon::DrawnItem::Kind::Dot: {
            // Centred on the point, wholly inside the edges it may lie on.
            const qreal x = std::clamp<qreal>(item.x1 - dot / 2, 0, size.width() - dot);
            const qreal y = std::clamp<qreal>(item.y1 - dot / 2, 0, size.height() - dot);
            ink.dot(QRectF(x, y, dot, dot));
            break;
        }
        case zarvelon::DrawnItem::Kind::Line:
            ink.line(QLineF(item.x1, item.y1, item.x2, item.y2));
            break;
        case zarvelon::DrawnItem::Kind::Box:
            ink.flush();
            painter.fillRect(QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2)).normalized(),
                             colourOf(item.value));
            break;
        case zarvelon::DrawnItem::Kind::Label: {
            if (font.pixelSize() != int(item.x2)) {
                font.setPixelSize(int(item.x2));
                painter.setFont(font);
            }
            const qreal ascent = QFontMetricsF(font, painter.device()).ascent();
            painter.drawText(QPointF(item.x1, item.y1 + ascent), QString::fromStdString(drawing.text(item)));
            break;
        }
        }
        if (progress && i % REPORT_EVERY == REPORT_EVERY - 1)
            going = progress(double(i + 1) / double(items.size()));
    }
    ink.flush();
    painter.restore();
    return going;
}

// A print preview keeps every call it is given until it closes, as a picture
// of some hundred bytes a call (measured: 109 MiB for a million dots drawn
// in batches): a large record would be held there again many times over. It
// gets the drawing as one image at the screen's resolution instead, as wide
// as the page's printable width, where that takes less; printers and PDF
// files always get the shapes themselves.
constexpr qreal PREVIEW_DPI = 96;
constexpr std::size_t PICTURE_BYTES_PER_CALL = 110;

QSize previewImageSize(const ChartPage& page)
{
    const qreal width = chartPageLayout().paintRect(QPageLayout::Inch).width() * PREVIEW_DPI;
    const QSize chart = page.chart.size();
    if (chart.isEmpty())
        return {};
    return QSizeF(width, width * chart.height() / chart.width()).toSize().expandedTo(QSize(1, 1));
}

bool smallerAsImage(const ChartPage& page)
{
    const QSize image = previewImageSize(page);
    return drawnAgain(page) && !image.isEmpty() &&
           page.drawing->items().size() * PICTURE_BYTES_PER_CALL > std::size_t(image.width()) * image.height() * 4;
}

} // namespace

bool keepsEveryCall(QPaintDevice& device)
{
    return device.paintEngine() && device.paintEngine()->type() == QPaintEngine::Picture;
}

QImage previewImage(const ChartPage& page, const PaintProgress& progress)
{
    if (!smallerAsImage(page))
        return {};
    QImage image(previewImageSize(page), QImage::Format_RGB32);
    QPainter onImage(&image);
    const bool whole = paintDrawing(onImage, QRectF(QPointF(0, 0), image.size()), page, progress);
    onImage.end();
    return whole ? image : QImage();
}

ChartPage chartPageOf(const Canvas& canvas)
{
    ChartPage page;
    page.date = QDate::currentDate();
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        page.fields[i] = {QString::fromUtf8(quantity.caption), QString::fromStdString(zarvelon::fieldText(quantity.field)),
                          QString::fromUtf8(quantity.unit)};
    }
    page.scale = zarvelon::chartExtents();
    page.plots = zarvelon::plotsSinceClear();
    page.chart = canvas.image();
    page.drawing = canvas.record();
    page.dotSize = canvas.dotSize();
    page.labelFont = canvas.font();
    return page;
}

QPageLayout chartPageLayout()
{
    const qreal margin = sheet::MARGIN_MM;
    return QPageLayout(QPageSize(QSizeF(sheet::HEIGHT_MM, sheet::WIDTH_MM), QPageSize::Millimeter),
                       QPageLayout::Landscape, QMarginsF(margin, margin, margin, margin), QPageLayout::Millimeter);
}

QString chartDocumentName() { return utf8(window::TITLE) + QStringLiteral(" — график траектории"); }

bool paintChartPage(QPagedPaintDevice& device, const ChartPage& page, const PaintProgress& progress)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter starts at the top-left corner inside the margins.
    const qreal dpi = device.logicalDpiY();
    const QSizeF area = device.pageLayout().paintRectPixels(device.logicalDpiX()).size();

    QTextDocument text;
    text.documentLayout()->setPaintDevice(&device);
    text.setDefaultFont(pageFont());
    text.setDocumentMargin(0);
    text.setHtml(pageHtml(page, pageFont(), device, area.width() * 72 / device.logicalDpiX()));
    text.setTextWidth(area.width());
    text.drawContents(&painter);

    const qreal top = std::ceil(text.size().height() + sheet::CHART_GAP_POINTS * dpi / 72);
    const QRectF chart = chartRect(QRectF(0, top, area.width(), area.height() - top), page.chart.size());
    bool whole = true;
    if (!chart.isEmpty() && keepsEveryCall(device) && smallerAsImage(page)) {
        const QImage image = page.preview.isNull() ? previewImage(page, progress) : page.preview;
        whole = !image.isNull();
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(chart, image);
    } else if (!chart.isEmpty() && drawnAgain(page)) {
        whole = paintDrawing(painter, chart, page, progress);
    } else if (!chart.isEmpty()) {
        // Each pixel of the chart becomes a sharp square: a lone dot stays a
        // dot. Lossless: a PDF would otherwise hold the chart as a JPEG.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        painter.drawImage(chart, page.chart);
    }
    if (!chart.isEmpty()) {
        painter.setPen(QPen(FRAME_COLOUR, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(chart);
    }
    if (whole && progress)
        whole = progress(1);
    return painter.end() && whole;
}
