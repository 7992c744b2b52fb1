#include "raster/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace zarvelon {

namespace {

// Text far outside the image is skipped before it reaches a painter's
// integer arithmetic.
constexpr double TEXT_REACH = 1e5;

DevicePoint operator+(DevicePoint a, DevicePoint b) { return {a.x + b.x, a.y + b.y}; }
DevicePoint operator*(double t, DevicePoint p) { return {t * p.x, t * p.y}; }

// The floats around v, which lies on device pixel `pixel` of an axis, that lie
// on that pixel too: (double(u) - origin) * factor truncates to it. The mapping
// is monotonic, so once both ends are checked every float between them is on
// the pixel as well. Each end starts where the pixel's edge maps back to and
// steps towards v; v alone is always a right answer, only a less useful one
// (on the right or bottom edge v is on the last pixel only as drawn, and the
// search falls back to it).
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

} // namespace

void Raster::resize(int width, int height, int dotSize)
{
    width_ = width;
    height_ = height;
    dotSize_ = dotSize;
    findNearCell();
    forgetLitCell();
}

void Raster::setScale(float x1, float y1, float x2, float y2)
{
    originX_ = x1;
    originY_ = y1;
    factorX_ = width_ / (double(x2) - double(x1));
    factorY_ = height_ / (double(y2) - double(y1));
    rightEdge_ = x2;
    bottomEdge_ = y2;
    scaled_ = true;
    findNearCell();
    forgetLitCell();
}

// Where an axis's image begins and ends in user units, widened well past what
// rounding in the mapping can move a pixel's edge by (in double precision,
// relative to the larger end) and then by a few floats; the edge value itself
// (drawn in the last pixel) is inside. A scale not finite lets every point
// through to the exact test.
void Raster::findNearCell()
{
    if (!scaled_) {
        nearCell_ = NO_CELL;
        return;
    }
    const auto span = [](double origin, double factor, int pixels, float edge) -> std::pair<float, float> {
        const double other = origin + pixels / factor;
        const double margin = (std::abs(origin) + std::abs(other)) * 1e-12;
        const double low = std::min(origin, other) - margin, high = std::max(origin, other) + margin;
        constexpr double FLOAT_MAX = std::numeric_limits<float>::max();
        if (!std::isfinite(low) || !std::isfinite(high) || !(low >= -FLOAT_MAX && high <= FLOAT_MAX))
            return {-ALL, ALL};
        float lo = std::min(float(low), edge), hi = std::max(float(high), edge);
        for (int i = 0; i < 2; ++i) {
            lo = std::nextafter(lo, -ALL);
            hi = std::nextafter(hi, ALL);
        }
        return {lo, hi};
    };
    const auto [xLow, xHigh] = span(originX_, factorX_, width_, rightEdge_);
    const auto [yLow, yHigh] = span(originY_, factorY_, height_, bottomEdge_);
    nearCell_ = {xLow, xHigh, yLow, yHigh};
}

#if defined(__SSE2__)
void Raster::refuse(const Cell& cell)
{
    // Just above the high bounds, which the sign of the difference needs.
    // Above infinity is infinity itself: infinity less infinity is NaN, which
    // x86 makes negative, so it is held.
    refused_[0] = std::nextafter(cell.xHigh, ALL);
    refused_[1] = std::nextafter(cell.yHigh, ALL);
    refused_[2] = cell.xLow;
    refused_[3] = cell.yLow;
    refusingSide_ = false;
}

// The bounds are the floats just past the near cell's, so the side holds
// exactly what lies past it (and NaN lies past no side).
void Raster::refuseSideOf(float x, float y)
{
    if (!scaled_)
        return; // all of the plane stays refused
    const Cell& n = nearCell_;
    Cell side{-ALL, ALL, -ALL, ALL};
    if (x < n.xLow)
        side.xHigh = std::nextafter(n.xLow, -ALL);
    else if (x > n.xHigh)
        side.xLow = std::nextafter(n.xHigh, ALL);
    else if (y < n.yLow)
        side.yHigh = std::nextafter(n.yLow, -ALL);
    else if (y > n.yHigh)
        side.yLow = std::nextafter(n.yHigh, ALL);
    else
        return;
    refuse(side);
    refusingSide_ = true;
}
#endif

DevicePoint Raster::toDevice(double x, double y) const
{
    return {(x - originX_) * factorX_, (y - originY_) * factorY_};
}

// The right edge maps one past the last column, so the tick and label at
// x = extent would not show. Exactly there, and only there, the position moves
// just inside, which the pixel grid truncates to the last column; the same for
// the bottom edge and the last row. An unusable scale stays not finite.
DevicePoint Raster::toDrawing(float x, float y) const
{
    DevicePoint p = toDevice(x, y);
    if (x == rightEdge_ && std::isfinite(p.x))
        p.x = std::nextafter(double(width_), 0.0);
    if (y == bottomEdge_ && std::isfinite(p.y))
        p.y = std::nextafter(double(height_), 0.0);
    return p;
}

std::optional<DevicePoint> Raster::toUser(double deviceX, double deviceY) const
{
    if (!scaled_)
        return std::nullopt;
    return DevicePoint{originX_ + deviceX / factorX_, originY_ + deviceY / factorY_};
}

PixelPosition Raster::pixelPosition(float x, float y) const
{
    const DevicePoint p = toDrawing(x, y);
    // Written so that NaN lies past the image.
    const auto along = [](double at, int size) { return at >= 0 ? (at < size ? int(at) : size) : at < 0 ? -1 : size; };
    return {along(p.x, width_), along(p.y, height_)};
}

// One logical pixel: dotSize_ device pixels a side.
void Raster::setDot(PixelImage image, int x, int y) const
{
    for (int dy = 0; dy < dotSize_ && y + dy < height_; ++dy)
        for (int dx = 0; dx < dotSize_ && x + dx < width_; ++dx)
            image.pixels[std::ptrdiff_t(y + dy) * image.stride + x + dx] = RASTER_FOREGROUND;
}

bool Raster::plotNewPoint(PixelImage image, float x, float y)
{
#if defined(__SSE2__)
    // Back from a side onto the lit pixel's floats: refused as before the path left.
    if (refusingSide_ && litCell_.holds(x, y)) {
        refuse(litCell_);
        return false;
    }
#endif
    const PixelPosition at = pixelPosition(x, y);
    if (!holds(at)) {
#if defined(__SSE2__)
        refuseSideOf(x, y);
#endif
        return false;
    }
    const int px = at.x;
    const int py = at.y;
    if (dotSize_ == 1)
        image.pixels[std::ptrdiff_t(py) * image.stride + px] = RASTER_FOREGROUND;
    else
        setDot(image, px, py);
    // A third point in a row on a pixel: more are likely to follow, worth the
    // search. Sparser plots, a point or two to a pixel, never pay for it.
    litRepeats_ = px == litX_ && py == litY_ ? litRepeats_ + 1 : 0;
    if (litRepeats_ == 2) {
        const FloatSpan xs = floatsOnPixel(x, originX_, factorX_, px);
        const FloatSpan ys = floatsOnPixel(y, originY_, factorY_, py);
        litCell_ = {xs.low, xs.high, ys.low, ys.high};
#if defined(__SSE2__)
        refuse(litCell_);
#endif
    }
    litX_ = px;
    litY_ = py;
    return true;
}

void Raster::forgetLitCell()
{
    litCell_ = NO_CELL;
#if defined(__SSE2__)
    // Before a scale nothing is drawn (two stages refuse it all by the near
    // cell, empty until then).
    refuse(scaled_ ? NO_CELL : Cell{-ALL, ALL, -ALL, ALL});
#endif
    litX_ = litY_ = -1;
    litRepeats_ = 0;
}

// Liang–Barsky: the part of a→b inside the image, in continuous device
// coordinates. False when nothing of it is inside.
bool Raster::clip(DevicePoint& a, DevicePoint& b) const
{
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return false;
    const double w = width_, h = height_;
    // An end 1e30 away would swallow the image, and the other end with it, in
    // rounding. A level or upright line is brought in exactly; any other is
    // measured from the end nearer the image.
    if (a.y == b.y) {
        a.x = std::clamp(a.x, -1.0, w + 1);
        b.x = std::clamp(b.x, -1.0, w + 1);
    }
    if (a.x == b.x) {
        a.y = std::clamp(a.y, -1.0, h + 1);
        b.y = std::clamp(b.y, -1.0, h + 1);
    }
    const auto farness = [&](DevicePoint p) { return std::max(std::abs(p.x - w / 2), std::abs(p.y - h / 2)); };
    const bool fromB = farness(a) > farness(b);
    const DevicePoint from = fromB ? b : a, to = fromB ? a : b;
    const double dx = to.x - from.x, dy = to.y - from.y;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {from.x, w - from.x, from.y, h - from.y};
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
    const DevicePoint first = t0 > 0 ? from + t0 * DevicePoint{dx, dy} : from;
    const DevicePoint last = t1 < 1 ? from + t1 * DevicePoint{dx, dy} : to;
    a = fromB ? last : first;
    b = fromB ? first : last;
    // A segment on the right or bottom boundary lies just outside the last pixel.
    return !((a.x >= w && b.x >= w) || (a.y >= h && b.y >= h));
}

bool Raster::drawLine(PixelImage image, float x1, float y1, float x2, float y2)
{
    forgetLitCell();
    DevicePoint a = toDrawing(x1, y1);
    DevicePoint b = toDrawing(x2, y2);
    if (width_ <= 0 || height_ <= 0 || !clip(a, b))
        return false;
    // Clamped before the conversion: with both ends far off, rounding can
    // leave a clipped end well beyond the range of int.
    auto pixel = [](double at, int limit) { return static_cast<int>(std::clamp(std::floor(at), 0.0, limit - 1.0)); };
    int x = pixel(a.x, width_), y = pixel(a.y, height_);
    const int xEnd = pixel(b.x, width_), yEnd = pixel(b.y, height_);

    // Bresenham on the same pixel grid plotPoint uses, so a tick meets its point.
    const int sx = x < xEnd ? 1 : -1, sy = y < yEnd ? 1 : -1;
    const int ex = std::abs(xEnd - x), ey = -std::abs(yEnd - y);
    int err = ex + ey;
    for (;;) {
        setDot(image, x, y);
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
    return true;
}

bool Raster::fillBox(PixelImage image, float x1, float y1, float x2, float y2, std::uint32_t pixel)
{
    forgetLitCell();
    const DevicePoint a = toDevice(x1, y1);
    const DevicePoint b = toDevice(x2, y2);
    auto span = [](double from, double to, int limit) {
        const double lo = std::clamp(std::floor(std::min(from, to)), 0.0, double(limit));
        const double hi = std::clamp(std::ceil(std::max(from, to)), 0.0, double(limit));
        return std::pair{int(lo), int(hi)};
    };
    if (std::isnan(a.x) || std::isnan(a.y) || std::isnan(b.x) || std::isnan(b.y))
        return false;
    const auto [left, right] = span(a.x, b.x, width_);
    const auto [top, bottom] = span(a.y, b.y, height_);
    if (left >= right || top >= bottom)
        return false;
    for (int y = top; y < bottom; ++y)
        std::fill_n(image.pixels + std::ptrdiff_t(y) * image.stride + left, right - left, pixel);
    return true;
}

void Raster::fillAll(PixelImage image, std::uint32_t pixel)
{
    forgetLitCell();
    for (int y = 0; y < height_; ++y)
        std::fill_n(image.pixels + std::ptrdiff_t(y) * image.stride, width_, pixel);
}

std::optional<DevicePoint> Raster::labelOrigin(double inkRight, double inkBottom) const
{
    DevicePoint p = toDevice(currentX_, currentY_);
    if (width_ <= 0 || height_ <= 0 || !(std::abs(p.x) < TEXT_REACH && std::abs(p.y) < TEXT_REACH))
        return std::nullopt;
    if (currentX_ == rightEdge_)
        p.x = width_ - 1 - inkRight;
    if (currentY_ == bottomEdge_)
        p.y = height_ - 1 - inkBottom;
    return p;
}

} // namespace zarvelon
