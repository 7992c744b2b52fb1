#include "ui/chart_page.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLocale>
#include <QLineEdit>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextDocument>
#include <algorithm>
#include <cmath>
#include <string>

#include "services/escaping.h"
#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/form1.h"
#include "ui/typed_text.h"
#include "ui/window_font.h"

namespace {

namespace window = zarvelon::window;

constexpr qreal MARGIN_MM = 10;
constexpr qreal TEXT_POINTS = 10;
constexpr qreal GAP_POINTS = 8; // between the text and the chart
const QColor FRAME_COLOUR = qColour(window::CHART.frameColour);
// On the window the fields stand in three columns of three (V A h, S t F,
// B m C); on the page those columns become rows, each field beside the next.
constexpr int FIELDS_PER_ROW = 3;

// Room a field's caption and unit cells leave around its value: their
// padding, the value's border and the spacing between cells.
constexpr qreal CELL_ROOM_MM = 18;
// Each of the scale line's four answers gets this share of the line.
constexpr int SCALE_ANSWER_SHARE = 10;

// "1 знак", "2 знака", "5 знаков".
QString charactersSaid(qsizetype count)
{
    const qsizetype tens = count % 100, ones = count % 10;
    const char* word = ones == 1 && tens != 11                          ? "знак"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "знака"
                                                                           : "знаков";
    return QStringLiteral("%1 %2").arg(QLocale(QLocale::Russian).toString(count), QString::fromUtf8(word));
}

// The text as typed where it fits `width`; else as much of its beginning as
// fits with an ellipsis and its full length, so that no value can push the
// rest of the page off it. Isolated: its direction marks turn nothing after it.
QString fitted(const QString& text, const QFontMetricsF& metrics, qreal width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return isolated(text);
    const QList<uint> letters = text.toUcs4();
    const QString note = QStringLiteral("… (%1)").arg(charactersSaid(letters.size()));
    const auto prefix = [&letters](qsizetype n) {
        return QString::fromUcs4(reinterpret_cast<const char32_t*>(letters.constData()), n);
    };
    qsizetype fits = 0, tooLong = letters.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = (fits + tooLong) / 2;
        (metrics.horizontalAdvance(prefix(middle) + note) <= width ? fits : tooLong) = middle;
    }
    return isolated(prefix(fits)) + note;
}

// Text for the page's HTML, never read as markup.
QString html(const QString& text) { return QString::fromStdString(zarvelon::htmlEscaped(text.toStdString())); }

QString scaleLine(const zarvelon::ChartExtents& scale, const QFontMetricsF& metrics, qreal lineWidth)
{
    if (scale.extentX.empty())
        return QString::fromUtf8(window::PAGE_NO_SCALE);
    const auto answer = [&](const std::string& typed) {
        return html(fitted(QString::fromUtf8(typed), metrics, lineWidth / SCALE_ANSWER_SHARE));
    };
    // One arg() call: a percent sign typed into an answer stays as typed.
    return QString::fromUtf8(window::PAGE_SCALE)
        .arg(answer(scale.extentX), answer(scale.extentY), answer(scale.spacingX), answer(scale.spacingY));
}

// A field's text as typed: spaces kept, nothing interpreted as markup.
QString fieldCells(const FieldOnPage& field, const QFontMetricsF& metrics, qreal valueWidth)
{
    return QStringLiteral("<td><b>%1</b></td><td class=value>%2</td><td class=unit>%3</td>")
        .arg(html(field.caption), html(fitted(field.text, metrics, valueWidth)), html(field.unit));
}

const QString SCREEN_IMAGE_NOTE = QStringLiteral(
    "График слишком подробен, чтобы нарисовать его заново для печати, и напечатан с разрешением экрана.");

QString pageHtml(const ChartPage& page, const QFont& font, QPaintDevice& device, qreal width)
{
    const QFontMetricsF metrics(font, &device);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetricsF boldMetrics(bold, &device);
    // One row holds three fields, each its caption, value and unit.
    qreal widest = 0;
    for (const FieldOnPage& field : page.fields)
        widest = std::max(widest, boldMetrics.horizontalAdvance(field.caption) + metrics.horizontalAdvance(field.unit));
    const qreal valueWidth =
        std::max(width / FIELDS_PER_ROW - widest - CELL_ROOM_MM / 25.4 * device.logicalDpiX(), width / 10);
    QString fields;
    for (int row = 0; row < FIELDS_PER_ROW; ++row) {
        fields += "<tr>";
        for (int column = 0; column < 3; ++column)
            fields += fieldCells(page.fields.at(std::size_t(column * FIELDS_PER_ROW + row)), metrics, valueWidth);
        fields += "</tr>";
    }
    return QStringLiteral(
               "<html><head><style>"
               "td { padding: 1px 6px 1px 6px; vertical-align: middle; }"
               "td.value { white-space: pre-wrap; border: 1px solid #606060; }"
               "td.unit { padding-right: 24px; }"
               "</style></head><body>"
               "<table width=\"100%\" cellspacing=0 cellpadding=0><tr>"
               "<td><span style=\"font-size: 16pt; font-weight: bold;\">%1</span>"
               "&nbsp;&nbsp;%6</td>"
               "<td align=right>%2</td></tr></table>"
               "<table cellspacing=4 cellpadding=0 style=\"margin-top: 6px;\">%3</table>"
               "<p style=\"margin-top: 4px;\">%4</p>"
               "%5</body></html>")
        .arg(QString::fromUtf8(window::TITLE), page.date.toString(QStringLiteral("dd.MM.yyyy")), fields,
             scaleLine(page.scale, metrics, width),
             page.drawing.complete() ? QString() : "<p>" + SCREEN_IMAGE_NOTE + "</p>",
             QString::fromUtf8(window::PAGE_HEADING));
}

QFont pageFont() { return windowFont(TEXT_POINTS, QFont::Normal); }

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

// The recorded drawing, its image pixels mapped onto the chart's rectangle.
void paintDrawing(QPainter& painter, const QRectF& chart, const ChartPage& page)
{
    const QSizeF size = page.chart.size();
    const qreal dot = page.dotSize;
    painter.save();
    painter.setClipRect(chart);
    painter.translate(chart.topLeft());
    painter.scale(chart.width() / size.width(), chart.height() / size.height());
    painter.fillRect(QRectF(QPointF(0, 0), size), colourOf(page.drawing.background()));
    const QColor ink = colourOf(zarvelon::RASTER_FOREGROUND);
    painter.setPen(QPen(ink, dot, Qt::SolidLine, Qt::SquareCap));
    QFont font = page.labelFont;
    for (const zarvelon::DrawnItem& item : page.drawing.items()) {
        switch (item.kind) {
        case zarvelon::DrawnItem::Kind::Dot: {
            // Centred on the point, wholly inside the edges it may lie on.
            const qreal x = std::clamp<qreal>(item.x1 - dot / 2, 0, size.width() - dot);
            const qreal y = std::clamp<qreal>(item.y1 - dot / 2, 0, size.height() - dot);
            painter.fillRect(QRectF(x, y, dot, dot), ink);
            break;
        }
        case zarvelon::DrawnItem::Kind::Line:
            painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
            break;
        case zarvelon::DrawnItem::Kind::Box:
            painter.fillRect(QRectF(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2)).normalized(),
                             colourOf(item.value));
            break;
        case zarvelon::DrawnItem::Kind::Label: {
            if (font.pixelSize() != int(item.x2)) {
                font.setPixelSize(int(item.x2));
                painter.setFont(font);
            }
            const qreal ascent = QFontMetricsF(font, painter.device()).ascent();
            painter.drawText(QPointF(item.x1, item.y1 + ascent), QString::fromStdString(page.drawing.text(item)));
            break;
        }
        }
    }
    painter.restore();
}

} // namespace

ChartPage chartPageOf(Form1& window)
{
    ChartPage page;
    page.date = QDate::currentDate();
    for (std::size_t i = 0; i < page.fields.size(); ++i) {
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        page.fields[i] = {QString::fromUtf8(quantity.caption), window.field(quantity.field)->text(),
                          QString::fromUtf8(quantity.unit)};
    }
    page.scale = window.chartExtents();
    page.chart = window.canvas()->image();
    page.drawing = window.canvas()->record();
    page.dotSize = window.canvas()->dotSize();
    page.labelFont = window.canvas()->font();
    return page;
}

QPageLayout chartPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                       QMarginsF(MARGIN_MM, MARGIN_MM, MARGIN_MM, MARGIN_MM), QPageLayout::Millimeter);
}

bool paintChartPage(QPagedPaintDevice& device, const ChartPage& page)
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
    text.setHtml(pageHtml(page, pageFont(), device, area.width()));
    text.setTextWidth(area.width());
    text.drawContents(&painter);

    const qreal top = std::ceil(text.size().height() + GAP_POINTS * dpi / 72);
    const QRectF chart = chartRect(QRectF(0, top, area.width(), area.height() - top), page.chart.size());
    if (!chart.isEmpty() && page.drawing.complete()) {
        paintDrawing(painter, chart, page);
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
    return painter.end();
}
