#include "ui/canvas.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/numeric_rules.h"

namespace {
constexpr QRgb FOREGROUND = 0xFF000000;
constexpr QRgb BACKGROUND = 0xFFFFFFFF;
constexpr int FRAME_WIDTH = 1;
const QColor FRAME_COLOUR(0x60, 0x60, 0x60);
constexpr int LABEL_PIXEL_SIZE = 11;
// Text far outside the image is skipped before it reaches the painter's
// integer arithmetic.
constexpr double TEXT_REACH = 1e5;
// Finer than a micro-unit is noise in single-precision chart coordinates.
constexpr int MAX_TIP_DECIMALS = 6;

// Enough decimals that neighbouring pixels, one step apart, read differently.
// A step of 0.1 that single precision made 0.0999999 still gets one decimal.
double tipRounding(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 1;
    const int decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-4)), 0, MAX_TIP_DECIMALS);
    return std::pow(10.0, decimals);
}

// The floats around v, which lies on device pixel `pixel` of an axis, that lie
// on that pixel too: (double(u) - origin) * factor truncates to it. The mapping
// is monotonic, so once both ends are checked every float between them is on
// the pixel as well. Each end starts where the pixel's edge maps back to and
// steps towards v; v alone is always a right answer, only a less useful one.
struct FloatSpan {
    float low, high;
};
FloatSpan floatsOnPixel(float v, double origin, double factor, int pixel)
{
    const auto onPixel = [&](float u) {
        const double d = (double(u) - origin) * factor;
        return d >= pixel && d < pixel + 1.0;
    };
    const auto end = [&](double edge) {
        constexpr int STEPS = 4;
        if (!(std::abs(edge) <= std::numeric_limits<float>::max()))
            return v;
        float u = float(edge);
        if (edge < v ? u > v : u < v) // rounded past v
            return v;
        for (int i = 0; i < STEPS && !onPixel(u); ++i)
            u = std::nextafter(u, v);
        return onPixel(u) ? u : v;
    };
    const double edgeA = origin + pixel / factor;
    const double edgeB = origin + (pixel + 1.0) / factor;
    return {end(std::min(edgeA, edgeB)), end(std::max(edgeA, edgeB))};
}

QString tipNumber(double value, double step)
{
    return QString::fromStdString(zarvelon::formatNumber(zarvelon::roundResult(value, tipRounding(step))));
}
} // namespace

Canvas::Canvas(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(FRAME_WIDTH);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves keep an open coordinate tooltip up to date.
    setMouseTracking(true);

    // Only while the canvas has the focus: in a field Ctrl+C copies its text.
    auto* copy = new QAction(QStringLiteral("Копировать график"), this);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &Canvas::copyToClipboard);
    addAction(copy);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void Canvas::copyToClipboard() const { QGuiApplication::clipboard()->setImage(image_); }

void Canvas::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitImage();
}

// A hidden widget gets its resize event only when shown: every way in makes
// sure the image has the canvas's size first.
void Canvas::fitImage()
{
    const qreal ratio = devicePixelRatioF();
    const QSize logical = contentsRect().size();
    const QSize device(qRound(logical.width() * ratio), qRound(logical.height() * ratio));
    if (image_.size() == device)
        return;
    forgetLitCell();
    image_ = QImage(device, QImage::Format_RGB32);
    image_.fill(BACKGROUND);
    dotSize_ = std::max(1, int(std::lround(ratio)));
}

void Canvas::setScale(float x1, float y1, float x2, float y2)
{
    forgetLitCell();
    fitImage();
    originX_ = x1;
    originY_ = y1;
    factorX_ = image_.width() / (double(x2) - double(x1));
    factorY_ = image_.height() / (double(y2) - double(y1));
    scaled_ = true;
}

QPointF Canvas::toDevice(double x, double y) const
{
    return {(x - originX_) * factorX_, (y - originY_) * factorY_};
}

bool Canvas::inside(QPointF p) const
{
    // Written so that NaN is outside.
    return p.x() >= 0 && p.x() < image_.width() && p.y() >= 0 && p.y() < image_.height();
}

void Canvas::setDevicePixel(int x, int y)
{
    auto* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
    line[x] = FOREGROUND;
}

// One logical pixel: dotSize_ device pixels a side.
void Canvas::setDot(int x, int y)
{
    for (int dy = 0; dy < dotSize_ && y + dy < image_.height(); ++dy)
        for (int dx = 0; dx < dotSize_ && x + dx < image_.width(); ++dx)
            setDevicePixel(x + dx, y + dy);
}

void Canvas::plotNewPoint(float x, float y)
{
    const QPointF p = toDevice(x, y);
    if (!inside(p))
        return;
    const int px = static_cast<int>(p.x());
    const int py = static_cast<int>(p.y());
    if (dotSize_ == 1)
        setDevicePixel(px, py);
    else
        setDot(px, py);
    changed_ = true;
    // A third point in a row on a pixel: more are likely to follow, worth the
    // search. Sparser plots, a point or two to a pixel, never pay for it.
    litRepeats_ = litPixel_ == QPoint(px, py) ? litRepeats_ + 1 : 0;
    if (litRepeats_ == 2) {
        const FloatSpan xs = floatsOnPixel(x, originX_, factorX_, px);
        const FloatSpan ys = floatsOnPixel(y, originY_, factorY_, py);
        lit_ = {xs.low, xs.high, ys.low, ys.high};
    }
    litPixel_ = {px, py};
}

void Canvas::forgetLitCell()
{
    lit_ = NO_CELL;
    litPixel_ = {-1, -1};
    litRepeats_ = 0;
}

// Liang–Barsky: the part of a→b inside the image, in continuous device
// coordinates. False when nothing of it is inside.
bool Canvas::clip(QPointF& a, QPointF& b) const
{
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        return false;
    const double w = image_.width(), h = image_.height();
    // An end 1e30 away would swallow the image, and the other end with it, in
    // rounding. A level or upright line is brought in exactly; any other is
    // measured from the end nearer the image.
    if (a.y() == b.y()) {
        a.setX(std::clamp(a.x(), -1.0, w + 1));
        b.setX(std::clamp(b.x(), -1.0, w + 1));
    }
    if (a.x() == b.x()) {
        a.setY(std::clamp(a.y(), -1.0, h + 1));
        b.setY(std::clamp(b.y(), -1.0, h + 1));
    }
    const auto farness = [&](QPointF p) { return std::max(std::abs(p.x() - w / 2), std::abs(p.y() - h / 2)); };
    const bool fromB = farness(a) > farness(b);
    const QPointF from = fromB ? b : a, to = fromB ? a : b;
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {from.x(), w - from.x(), from.y(), h - from.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
    }
    if (t0 > t1)
        return false;
    // An end inside the image stays exactly where it was.
    const QPointF first = t0 > 0 ? from + t0 * QPointF(dx, dy) : from;
    const QPointF last = t1 < 1 ? from + t1 * QPointF(dx, dy) : to;
    a = fromB ? last : first;
    b = fromB ? first : last;
    // A segment on the right or bottom boundary lies just outside the last pixel.
    return !((a.x() >= w && b.x() >= w) || (a.y() >= h && b.y() >= h));
}

void Canvas::drawLine(float x1, float y1, float x2, float y2)
{
    forgetLitCell();
    QPointF a = toDevice(x1, y1);
    QPointF b = toDevice(x2, y2);
    if (image_.isNull() || !clip(a, b))
        return;
    // Clamped before the conversion: with both ends far off, rounding can
    // leave a clipped end well beyond the range of int.
    auto pixel = [](double at, int limit) { return static_cast<int>(std::clamp(std::floor(at), 0.0, limit - 1.0)); };
    int x = pixel(a.x(), image_.width()), y = pixel(a.y(), image_.height());
    const int xEnd = pixel(b.x(), image_.width()), yEnd = pixel(b.y(), image_.height());

    // Bresenham on the same pixel grid plotPoint uses, so a tick meets its point.
    const int sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
    const int ex = std::abs(xEnd - x), ey = -std::abs(yEnd - y);
    int err = ex + ey;
    for (;;) {
        setDot(x, y);
        if (x == xEnd && y == yEnd)
            break;
        const int e2 = 2 * err;
        if (e2 >= ey) {
            err += ey;
            x += sx;
        }
        if (e2 <= ex) {
            err += ex;
            y += sy;
        }
    }
    changed_ = true;
}

void Canvas::printText(const QString& text)
{
    forgetLitCell();
    const QPointF p = toDevice(currentX_, currentY_);
    if (image_.isNull() || !(std::abs(p.x()) < TEXT_REACH && std::abs(p.y()) < TEXT_REACH))
        return;
    QPainter painter(&image_);
    QFont labelFont = font();
    labelFont.setPixelSize(LABEL_PIXEL_SIZE * dotSize_);
    painter.setFont(labelFont);
    painter.setPen(QColor::fromRgb(FOREGROUND));
    painter.drawText(QPointF(p.x(), p.y() + painter.fontMetrics().ascent()), text);
    changed_ = true;
}

void Canvas::fillBox(float x1, float y1, float x2, float y2, QRgb colour)
{
    forgetLitCell();
    const QPointF a = toDevice(x1, y1);
    const QPointF b = toDevice(x2, y2);
    auto span = [](double from, double to, int limit) {
        // NaN compares false everywhere: the span comes out empty.
        const double lo = std::clamp(std::floor(std::min(from, to)), 0.0, double(limit));
        const double hi = std::clamp(std::ceil(std::max(from, to)), 0.0, double(limit));
        return std::pair{int(lo), int(hi)};
    };
    if (std::isnan(a.x()) || std::isnan(a.y()) || std::isnan(b.x()) || std::isnan(b.y()))
        return;
    const auto [left, right] = span(a.x(), b.x(), image_.width());
    const auto [top, bottom] = span(a.y(), b.y(), image_.height());
    if (left >= right || top >= bottom)
        return;
    QPainter painter(&image_);
    painter.fillRect(QRect(left, top, right - left, bottom - top), QColor::fromRgb(colour));
    changed_ = true;
}

void Canvas::fillAll(QRgb colour)
{
    forgetLitCell();
    fitImage();
    image_.fill(QColor::fromRgb(colour | 0xFF000000));
    changed_ = true;
}

void Canvas::present()
{
    forgetLitCell();
    if (!changed_)
        return;
    changed_ = false;
    update(contentsRect());
}

std::optional<QPointF> Canvas::userPointAt(QPointF widgetPos) const
{
    if (!scaled_)
        return std::nullopt;
    const qreal ratio = image_.width() / qreal(std::max(1, contentsRect().width()));
    const QPointF device = (widgetPos - contentsRect().topLeft()) * ratio;
    return QPointF(originX_ + device.x() / factorX_, originY_ + device.y() / factorY_);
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
    return QStringLiteral("x = %1; y = %2").arg(tipNumber(here->x(), stepX), tipNumber(here->y(), stepY));
}

void Canvas::showCoordinates(QPoint widgetPos, QPoint globalPos)
{
    const QString text = coordinatesAt(widgetPos);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(globalPos, text, this);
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
    painter.drawImage(QRectF(contentsRect()), image_);
    // The frame shows the keyboard focus, so a user knows Ctrl+C copies the chart.
    painter.setPen(hasFocus() ? palette().color(QPalette::Highlight) : FRAME_COLOUR);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
