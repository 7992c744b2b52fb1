#include "web_canvas.h"

#include <cmath>
#include <optional>
#include <vector>

#include "raster/coordinates_tip.h"
#include "raster/raster.h"
#include "services/services.h"

// The page's script draws (web_imports.js): the image onto the <canvas>, labels into the image.
extern "C" {
void js_present(const std::uint32_t* pixels, int width, int height);
// A label is placed now and inked with the others at the next flush, which
// must come before anything not black is painted and before the image is shown.
void js_queue_label(int width, int height, double x, double y, const char* text);
void js_flush_labels(std::uint32_t* pixels, int width, int height);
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
    bool changed = true; // the first present shows the white canvas
    bool labelsQueued = false;
    Backing() : pixels(std::size_t(web::CANVAS_WIDTH) * web::CANVAS_HEIGHT, WHITE_PIXEL)
    {
        raster.resize(web::CANVAS_WIDTH, web::CANVAS_HEIGHT, 1);
    }
    zarvelon::PixelImage image() { return {pixels.data(), web::CANVAS_WIDTH}; }
    void flushLabels()
    {
        if (!labelsQueued)
            return;
        labelsQueued = false;
        js_flush_labels(pixels.data(), web::CANVAS_WIDTH, web::CANVAS_HEIGHT);
    }
};

// A plain global, not a first-use static: the guard of one would sit on the
// path of every plotted point, and Asyncify takes its lock for a call that
// may unwind, instrumenting the whole plot loop.
Backing theBacking;

Backing& backing() { return theBacking; }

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
    if (b.raster.drawLine(b.image(), x1, y1, x2, y2))
        b.changed = true;
}

void plotPoint(float x, float y)
{
    Backing& b = backing();
    if (!b.raster.changesNothing(x, y) && b.raster.plotNewPoint(b.image(), x, y))
        b.changed = true;
}

void printText(const std::string& text)
{
    Backing& b = backing();
    b.raster.forgetLitCell();
    double ink[2];
    js_label_ink(text.c_str(), ink);
    const std::optional<DevicePoint> p = b.raster.labelOrigin(ink[0], ink[1]);
    if (!p)
        return;
    js_queue_label(web::CANVAS_WIDTH, web::CANVAS_HEIGHT, p->x, p->y, text.c_str());
    b.labelsQueued = true;
    b.changed = true;
}

void fillBox(float x1, float y1, float x2, float y2, std::uint32_t rgb)
{
    Backing& b = backing();
    b.flushLabels();
    if (b.raster.fillBox(b.image(), x1, y1, x2, y2, pixelOf(rgb)))
        b.changed = true;
}

void fillCanvas(std::uint32_t rgb)
{
    Backing& b = backing();
    b.flushLabels();
    b.raster.fillAll(b.image(), pixelOf(rgb));
    b.changed = true;
}

} // namespace zarvelon
