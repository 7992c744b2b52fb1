#include "web_canvas.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "outputs/drawing_record.h"
#include "raster/coordinates_tip.h"
#include "raster/raster.h"
#include "services/services.h"

// The page's script draws (web_imports.js): the image onto the <canvas>, labels into the image.
extern "C" {
void js_present(const std::uint32_t* pixels, int width, int height);
// Labels are placed as they come and inked together at the next flush, which
// must come before anything not black is painted and before the image is
// shown: their corners as (x, y) pairs of doubles, their texts one after
// another, each ended by a zero byte.
void js_flush_labels(std::uint32_t* pixels, int width, int height, const double* corners, int count, const char* texts,
                     int textBytes);
// How far a label's last inked column and row lie from its top-left corner,
// into ink[0] and ink[1].
void js_label_ink(const char* text, double* ink);
}

namespace {

// Pixels are RGBA bytes, as ImageData holds them: 0xAABBGGRR read as a
// little-endian 32-bit word.
constexpr std::uint32_t WHITE_PIXEL = 0xFFFFFFFF;

std::uint32_t pixelOf(std::uint32_t rgb)
{
    const std::uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return 0xFF000000 | (b << 16) | (g << 8) | r;
}

struct Backing {
    std::vector<std::uint32_t> pixels;
    zarvelon::Raster raster;
    // What was drawn since the last clear, for the printed page.
    zarvelon::DrawingRecord record;
    bool changed = true; // the first present shows the white canvas
    // The labels placed since the last flush.
    std::vector<double> labelCorners;
    std::string labelTexts;
    Backing() : pixels(std::size_t(web::CANVAS_WIDTH) * web::CANVAS_HEIGHT, WHITE_PIXEL)
    {
        raster.resize(web::CANVAS_WIDTH, web::CANVAS_HEIGHT, 1);
    }
    zarvelon::PixelImage image() { return {pixels.data(), web::CANVAS_WIDTH}; }
    void flushLabels()
    {
        if (labelCorners.empty())
            return;
        js_flush_labels(pixels.data(), web::CANVAS_WIDTH, web::CANVAS_HEIGHT, labelCorners.data(),
                        int(labelCorners.size() / 2), labelTexts.data(), int(labelTexts.size()));
        labelCorners.clear();
        labelTexts.clear();
    }
};

// A plain global, not a first-use static: the guard of one would sit on the
// path of every plotted point, and Asyncify takes its lock for a call that
// may unwind, instrumenting the whole plot loop.
Backing theBacking;

Backing& backing() { return theBacking; }

// plotPoint's rare part, out of line: the image it needs goes through memory,
// and a stack frame for it on the path of every point would cost as much as
// the test that mostly refuses the point.
[[gnu::noinline]] void plotNewPoint(float x, float y)
{
    Backing& b = backing();
    if (!b.raster.plotNewPoint(b.image(), x, y))
        return;
    b.changed = true;
    const zarvelon::DevicePoint p = b.raster.toDevice(x, y);
    b.record.dot(p.x, p.y);
}

} // namespace

namespace web {

void presentCanvas()
{
    Backing& b = backing();
    b.raster.forgetLitCell();
    b.flushLabels();
    if (!b.changed)
        return;
    b.changed = false;
    js_present(b.pixels.data(), CANVAS_WIDTH, CANVAS_HEIGHT);
}

const zarvelon::DrawingRecord& drawingRecord() { return backing().record; }

void keepingRaster(void (*work)())
{
    const zarvelon::Raster kept = backing().raster;
    work();
    backing().raster = kept;
}

std::string coordinatesAtPixel(int x, int y)
{
    const zarvelon::Raster& raster = backing().raster;
    if (x < 0 || y < 0 || x >= CANVAS_WIDTH || y >= CANVAS_HEIGHT)
        return {};
    const auto here = raster.toUser(x, y);
    const auto next = raster.toUser(x + 1, y + 1);
    if (!here || !next || !std::isfinite(here->x) || !std::isfinite(here->y))
        return {};
    return zarvelon::coordinatesTip(here->x, here->y, std::abs(next->x - here->x), std::abs(next->y - here->y));
}

} // namespace web

namespace zarvelon {

void setScale(float x1, float y1, float x2, float y2) { backing().raster.setScale(x1, y1, x2, y2); }

void drawLine(float x1, float y1, float x2, float y2)
{
    Backing& b = backing();
    if (!b.raster.drawLine(b.image(), x1, y1, x2, y2))
        return;
    b.changed = true;
    const DevicePoint p = b.raster.toDevice(x1, y1), q = b.raster.toDevice(x2, y2);
    b.record.line(p.x, p.y, q.x, q.y);
}

void plotPoint(float x, float y)
{
    if (!backing().raster.moveChangingNothing(x, y))
        plotNewPoint(x, y);
}

void printText(const std::string& text)
{
    Backing& b = backing();
    b.raster.forgetLitCell();
    // The ink only moves a label that stands on the right or bottom edge; the
    // raster tells which by answering two different inks alike. Elsewhere the
    // text is not measured here at all: Set scale places thousands of labels.
    std::optional<DevicePoint> p = b.raster.labelOrigin(0, 0);
    if (!p)
        return;
    if (const std::optional<DevicePoint> q = b.raster.labelOrigin(1, 1); q->x != p->x || q->y != p->y) {
        double ink[2];
        js_label_ink(text.c_str(), ink);
        p = b.raster.labelOrigin(ink[0], ink[1]);
    }
    b.labelCorners.push_back(p->x);
    b.labelCorners.push_back(p->y);
    b.labelTexts.append(text.c_str()); // up to a zero byte, as the page would read it
    b.labelTexts.push_back('\0');
    b.changed = true;
    // The page prints its labels in the chart's own font, which its style sheet names: no size.
    b.record.label(p->x, p->y, 0, text);
}

void fillBox(float x1, float y1, float x2, float y2, std::uint32_t rgb)
{
    Backing& b = backing();
    b.flushLabels();
    if (!b.raster.fillBox(b.image(), x1, y1, x2, y2, pixelOf(rgb)))
        return;
    b.changed = true;
    const DevicePoint p = b.raster.toDevice(x1, y1), q = b.raster.toDevice(x2, y2);
    b.record.box(p.x, p.y, q.x, q.y, rgb, web::CANVAS_WIDTH, web::CANVAS_HEIGHT);
}

void fillCanvas(std::uint32_t rgb)
{
    Backing& b = backing();
    b.flushLabels();
    b.raster.fillAll(b.image(), pixelOf(rgb));
    b.record.clear(rgb);
    b.changed = true;
}

} // namespace zarvelon
