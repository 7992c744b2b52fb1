#include "ui/canvas.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QGlyphRun>
#include <QTextLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

#include "outputs/path_readout.h"
#include "raster/coordinates_tip.h"
#include "services/window_layout.h"
#include "ui/window_font.h"

namespace {
constexpr QRgb BACKGROUND = 0xFFFFFFFF;
constexpr int FRAME_WIDTH = zarvelon::window::CHART.frame;
const QColor FRAME_COLOUR = qColour(zarvelon::window::CHART.frameColour);
constexpr int LABEL_PIXEL_SIZE = zarvelon::window::LABEL_PIXEL_SIZE;
const QColor MARK_COLOUR = qColour(zarvelon::window::PATH_MARK);

// The page's name of a key (KeyboardEvent.key), by which the walk's keys
// are known; empty for any other.
const char* pageKeyName(int key)
{
    switch (key) {
    case Qt::Key_Right: return "ArrowRight";
    case Qt::Key_Left: return "ArrowLeft";
    case Qt::Key_Up: return "ArrowUp";
    case Qt::Key_Down: return "ArrowDown";
    case Qt::Key_Home: return "Home";
    case Qt::Key_End: return "End";
    case Qt::Key_PageUp: return "PageUp";
    case Qt::Key_PageDown: return "PageDown";
    default: return "";
    }
}

// The text shaped as QPainter::drawText shapes it: its glyphs, positions and font.
std::optional<QGlyphRun> shaped(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.size() != 1)
        return std::nullopt;
    return runs.front();
}

// A screen reader meets the chart as a picture, not as the frame around it
// (which AT-SPI calls a window).
QAccessibleInterface* chartAsPicture(const QString&, QObject* object)
{
    auto* canvas = dynamic_cast<Canvas*>(object);
    return canvas ? new QAccessibleWidget(canvas, QAccessible::Graphic) : nullptr;
}
} // namespace

Canvas::Canvas(QWidget* parent) : QFrame(parent)
{
    static const bool pictureRole = (QAccessible::installFactory(chartAsPicture), true);
    (void)pictureRole;
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(FRAME_WIDTH);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves keep an open coordinate tooltip up to date.
    setMouseTracking(true);

    // Only while the canvas has the focus: in a field Ctrl+C copies its text.
    auto* copy = new QAction(QString::fromUtf8(zarvelon::window::COPY_CHART.text), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &Canvas::copyToClipboard);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Canvas::copyToClipboard() const { QGuiApplication::clipboard()->setImage(image()); }

void Canvas::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitImage();
}

// A hidden widget gets its resize event only when shown: every way in makes
// sure the image has the canvas's size first. A drawing keeps the
// device-pixel ratio it was begun at when the window goes to a screen of
// another ratio, where Qt shows it scaled: drawn again at the new ratio it
// would not be the same pixels (a plot lights the pixels its own points map
// to; dots and labels grow by whole device pixels), and the record, the
// printed page, the plots' readout and whatever is drawn next go by this
// image. A canvas of one colour, as Clear leaves it, is the same at any
// ratio: it takes the screen's, keeping its scale.
void Canvas::fitImage()
{
    const QSize logical = contentsRect().size();
    const auto deviceSize = [logical](qreal ratio) {
        return QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    };
    const bool oneColour = record_.complete() && record_.items().empty();
    if (!oneColour && image_.size() == deviceSize(imageRatio_))
        return;
    const qreal ratio = devicePixelRatioF();
    const QSize device = deviceSize(ratio);
    const int dotSize = std::max(1, int(std::lround(ratio)));
    if (image_.size() == device && raster_.dotSize() == dotSize)
        return;
    endLabels();
    const QRgb colour = oneColour ? record_.background() | 0xFF000000 : BACKGROUND;
    image_ = QImage(device, QImage::Format_RGB32);
    image_.fill(colour);
    record_.clear(colour);
    imageRatio_ = ratio;
    raster_.resize(device.width(), device.height(), dotSize);
    if (scale_)
        raster_.setScale((*scale_)[0], (*scale_)[1], (*scale_)[2], (*scale_)[3]);
}

zarvelon::PixelImage Canvas::pixels()
{
    if (!image_.isDetached())
        endLabels(); // bits() is about to detach from the copy the painter draws into
    return {reinterpret_cast<std::uint32_t*>(image_.bits()), int(image_.bytesPerLine() / sizeof(QRgb))};
}

void Canvas::setScale(float x1, float y1, float x2, float y2)
{
    fitImage();
    raster_.setScale(x1, y1, x2, y2);
    scale_ = {x1, y1, x2, y2};
}

void Canvas::plotNewPoint(float x, float y)
{
    if (!raster_.plotNewPoint(pixels(), x, y))
        return;
    changed_ = true;
    const zarvelon::DevicePoint p = raster_.toDevice(x, y);
    record_.dot(p.x, p.y);
}

void Canvas::drawLine(float x1, float y1, float x2, float y2)
{
    if (!raster_.drawLine(pixels(), x1, y1, x2, y2))
        return;
    changed_ = true;
    const zarvelon::DevicePoint a = raster_.toDevice(x1, y1), b = raster_.toDevice(x2, y2);
    record_.line(a.x, a.y, b.x, b.y);
}

void Canvas::beginLabels()
{
    if (labelPainter_.isActive() && image_.isDetached())
        return;
    endLabels();
    labelPainter_.begin(&image_);
    QFont labelFont = font();
    labelFont.setPixelSize(LABEL_PIXEL_SIZE * raster_.dotSize());
    labelPainter_.setFont(labelFont);
    labelPainter_.setPen(QColor::fromRgb(zarvelon::RASTER_FOREGROUND));
    labelMetrics_.emplace(labelPainter_.fontMetrics());
    lookUpLabelGlyphs(labelFont);
}

void Canvas::lookUpLabelGlyphs(const QFont& font)
{
    if (labelGlyphs_ && labelGlyphs_->font == font)
        return;
    labelGlyphs_.emplace();
    labelGlyphs_->font = font;
    // Every pair of the alphabet side by side, shaped once: the glyphs are
    // used alone only where each keeps its glyph and advance among the others.
    const QString alphabet = QString::fromLatin1(zarvelon::window::TICK_ALPHABET);
    QString pairs;
    for (QChar a : alphabet)
        for (QChar b : alphabet)
            pairs.append(a).append(b);
    const std::optional<QGlyphRun> run = shaped(pairs, font);
    if (!run || run->glyphIndexes().size() != pairs.size())
        return;
    const QRawFont raw = run->rawFont();
    const QList<quint32> indexes = run->glyphIndexes();
    const QList<QPointF> positions = run->positions();
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    LabelGlyphs& glyphs = *labelGlyphs_;
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        const char16_t c = pairs[i].unicode();
        if (glyphs.known[c] && glyphs.index[c] != indexes[i])
            return;
        glyphs.known[c] = true;
        glyphs.index[c] = indexes[i];
        glyphs.advance[c] = advances[i].x();
        if (positions[i].y() != positions[0].y() || advances[i].y() != 0 ||
            (i > 0 && positions[i].x() != positions[i - 1].x() + advances[i - 1].x()))
            return;
    }
    glyphs.raw = raw;
}

void Canvas::drawQueuedLabels() const
{
    if (queuedGlyphs_.isEmpty())
        return;
    QGlyphRun run;
    run.setRawFont(labelGlyphs_->raw);
    run.setGlyphIndexes(queuedGlyphs_);
    run.setPositions(queuedPositions_);
    // At the origin: each position is already the baseline plus the glyph's
    // offset, the same sum drawGlyphRun would make of them.
    labelPainter_.drawGlyphRun(QPointF(0, 0), run);
    queuedGlyphs_.clear();
    queuedPositions_.clear();
}

void Canvas::endLabels()
{
    drawQueuedLabels();
    if (labelPainter_.isActive())
        labelPainter_.end();
}

void Canvas::printText(const QString& text)
{
    raster_.forgetLitCell();
    if (image_.isNull())
        return;
    beginLabels();
    const QFontMetrics& metrics = *labelMetrics_;
    // The ink only moves a label that stands on the right or bottom edge; the
    // raster tells which by answering two different inks alike. Measuring the
    // ink shapes the text a second time, so Set scale's thousands of labels
    // measure only the one or two that need it.
    std::optional<zarvelon::DevicePoint> p = raster_.labelOrigin(0, 0);
    if (!p)
        return;
    if (const std::optional<zarvelon::DevicePoint> q = raster_.labelOrigin(1, 1); q->x != p->x || q->y != p->y) {
        // The ink box is relative to the baseline; the raster wants it from the corner.
        const QRect ink = metrics.tightBoundingRect(text);
        p = raster_.labelOrigin(ink.right(), metrics.ascent() + ink.bottom());
    }
    const QPointF baseline(p->x, p->y + metrics.ascent());
    const LabelGlyphs* glyphs = labelGlyphs_ && labelGlyphs_->raw.isValid() ? &*labelGlyphs_ : nullptr;
    for (qsizetype i = 0; glyphs && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= glyphs->known.size() || !glyphs->known[c])
            glyphs = nullptr;
    }
    if (glyphs) {
        qreal x = 0;
        for (QChar ch : text) {
            const char16_t c = ch.unicode();
            queuedGlyphs_.append(glyphs->index[c]);
            queuedPositions_.append(baseline + QPointF(x, 0)); // as drawGlyphRun would add them
            x += glyphs->advance[c];
        }
    } else {
        drawQueuedLabels();
        labelPainter_.drawText(baseline, text);
    }
    changed_ = true;
    record_.label(p->x, p->y, labelPainter_.font().pixelSize(), text.toStdString());
}

void Canvas::fillBox(float x1, float y1, float x2, float y2, QRgb colour)
{
    drawQueuedLabels(); // the box covers them
    if (!raster_.fillBox(pixels(), x1, y1, x2, y2, colour | 0xFF000000))
        return;
    changed_ = true;
    const zarvelon::DevicePoint a = raster_.toDevice(x1, y1), b = raster_.toDevice(x2, y2);
    record_.box(a.x, a.y, b.x, b.y, colour, image_.width(), image_.height());
}

void Canvas::fillAll(QRgb colour)
{
    fitImage();
    raster_.forgetLitCell();
    endLabels();
    image_.fill(QColor::fromRgb(colour | 0xFF000000));
    record_.clear(colour);
    changed_ = true;
}

void Canvas::present()
{
    raster_.forgetLitCell();
    endLabels();
    if (!changed_)
        return;
    changed_ = false;
    update(contentsRect());
}

std::optional<QPointF> Canvas::userPointAt(QPointF widgetPos) const
{
    const qreal ratio = image_.width() / qreal(std::max(1, contentsRect().width()));
    const QPointF device = (widgetPos - contentsRect().topLeft()) * ratio;
    const std::optional<zarvelon::DevicePoint> user = raster_.toUser(device.x(), device.y());
    if (!user)
        return std::nullopt;
    return QPointF(user->x, user->y);
}

QString Canvas::coordinatesAt(QPoint widgetPos) const
{
    if (!contentsRect().contains(widgetPos))
        return {};
    const std::optional<QPointF> here = userPointAt(widgetPos);
    const std::optional<QPointF> next = userPointAt(widgetPos + QPoint(1, 1));
    if (!here || !next || !std::isfinite(here->x()) || !std::isfinite(here->y()))
        return {};
    const double stepX = std::abs(next->x() - here->x());
    const double stepY = std::abs(next->y() - here->y());
    return QString::fromStdString(zarvelon::coordinatesTip(here->x(), here->y(), stepX, stepY));
}

QString Canvas::pathPointAt(QPoint widgetPos) const
{
    const qreal ratio = image_.width() / qreal(std::max(1, contentsRect().width()));
    const QPointF device = (widgetPos - contentsRect().topLeft()) * ratio;
    const auto reading = zarvelon::pointUnder({image_.width(), image_.height()},
                                              {int(std::floor(device.x())), int(std::floor(device.y()))},
                                              zarvelon::window::POINTER_REACH * raster_.dotSize());
    return reading ? QString::fromStdString(zarvelon::readingWords(*reading)) : QString();
}

QPointF Canvas::widgetPosOf(zarvelon::PixelPosition pixel) const
{
    const qreal ratio = image_.width() / qreal(std::max(1, contentsRect().width()));
    const qreal half = raster_.dotSize() / 2.0;
    return QPointF(contentsRect().topLeft()) + QPointF(pixel.x + half, pixel.y + half) / ratio;
}

void Canvas::showCoordinates(QPoint widgetPos, QPoint globalPos)
{
    QString text = coordinatesAt(widgetPos);
    if (const QString point = pathPointAt(widgetPos); !text.isEmpty() && !point.isEmpty())
        text += '\n' + point;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, this);
}

// After every handler: a Plot or Clear may have left the walk's point
// nowhere, and whatever ran took the mark's moment.
void Canvas::describe(const QString& description)
{
    description_ = description;
    if (mark_)
        unmark();
    else
        setAccessibleDescription(description);
}

// A step of the walk: its point marked and its words the description, which
// Qt tells a screen reader of, and the tooltip above the mark.
void Canvas::walk(zarvelon::WalkStep step)
{
    fitImage();
    const auto at = zarvelon::walkPath(step, {image_.width(), image_.height()});
    if (!at)
        return;
    mark_ = at->point.pixel;
    update();
    const QString words = QString::fromStdString(zarvelon::pointWords(*at));
    setAccessibleDescription(words);
    const QPoint above = (widgetPosOf(*mark_) - QPointF(0, zarvelon::window::PATH_MARK_PX)).toPoint();
    QToolTip::showText(mapToGlobal(above), words, this);
}

void Canvas::unmark()
{
    if (!mark_)
        return;
    mark_.reset();
    update();
    QToolTip::hideText();
    setAccessibleDescription(description_);
}

void Canvas::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (event->key() == Qt::Key_Escape && mark_ && others == Qt::NoModifier) {
        unmark();
        return;
    }
    const auto step = others == Qt::NoModifier
                          ? zarvelon::walkStepOfKey(pageKeyName(event->key()),
                                                    event->modifiers().testFlag(Qt::ShiftModifier))
                          : std::nullopt;
    if (!step) {
        QFrame::keyPressEvent(event);
        return;
    }
    walk(*step);
}

void Canvas::focusOutEvent(QFocusEvent* event)
{
    unmark();
    QFrame::focusOutEvent(event);
}

bool Canvas::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        showCoordinates(help->pos(), help->globalPos());
        return true;
    }
    return QFrame::event(event);
}

void Canvas::mouseMoveEvent(QMouseEvent* event)
{
    if (QToolTip::isVisible())
        showCoordinates(event->position().toPoint(), event->globalPosition().toPoint());
    QFrame::mouseMoveEvent(event);
}

void Canvas::paintEvent(QPaintEvent*)
{
    fitImage();
    QPainter painter(this);
    painter.drawImage(QRectF(contentsRect()), image());
    // Over the drawing, never in it: a copy, a saved file and the printed
    // page have the image alone.
    if (mark_) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(MARK_COLOUR, zarvelon::window::PATH_MARK_LINE_PX));
        const qreal radius = (zarvelon::window::PATH_MARK_PX - zarvelon::window::PATH_MARK_LINE_PX) / 2.0;
        painter.drawEllipse(widgetPosOf(*mark_), radius, radius);
        painter.restore();
    }
    // The frame shows the keyboard focus, so a user knows Ctrl+C copies the
    // chart. Filled, not stroked: a pen a logical pixel wide, centred on the
    // frame's middle, would cover the chart's last device column and row on
    // a screen of two device pixels to one.
    const QColor frame = hasFocus() ? palette().color(QPalette::Highlight) : FRAME_COLOUR;
    for (const QRect& side : QRegion(rect()).subtracted(contentsRect()))
        painter.fillRect(side, frame);
}
