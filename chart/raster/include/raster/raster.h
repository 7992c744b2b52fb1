#pragma once
// The pixel rules of the chart canvas, apart from any toolkit: the mapping of
// user coordinates to device pixels, clipping, the pixels a point and a line
// light, filled boxes, and where a label starts. The desktop canvas and the
// browser canvas both draw through it, so the same calls light the same
// pixels in both.

#include <cstdint>
#include <limits>
#include <optional>

namespace zarvelon {

// Opaque black: the same 32 bits in ARGB (Qt) and in RGBA bytes (the browser).
inline constexpr std::uint32_t RASTER_FOREGROUND = 0xFF000000;

// 32-bit pixels, rows `stride` pixels apart, of the size the raster was given.
struct PixelImage {
    std::uint32_t* pixels;
    int stride;
};

struct DevicePoint {
    double x, y;
};

// Where a plotted point falls on each axis of the image: the pixel it
// lights, or -1 before the image and the axis's size past it (NaN too).
// Each is monotonic in its coordinate, so a path that only grows or only
// shrinks along an axis crosses its pixels in order.
struct PixelPosition {
    int x, y;
};

class Raster {
public:
    // The image size in device pixels and the side of a plotted dot.
    void resize(int width, int height, int dotSize);
    int width() const { return width_; }
    int height() const { return height_; }
    int dotSize() const { return dotSize_; }

    void setScale(float x1, float y1, float x2, float y2);

    // Moves the current position (where a label starts) to the point. True
    // when plotting it there would change nothing: it lands on the pixel the
    // last ones lit (a dense plot is mostly that), or plainly off the image (a
    // path that has left the chart is all that). Told apart inline, at little
    // more than the bare arithmetic of the point.
    bool moveChangingNothing(float x, float y)
    {
        currentX_ = x;
        currentY_ = y;
#if defined(__SSE2__)
        // One box, the lit pixel's cell or the side of the image the path
        // left by (plotNewPoint switches between them). (x, y, x, y) less
        // (above xHigh, above yHigh, xLow, yLow): a box holds the point where
        // the first two differences are negative and the last two are not.
        // Rounding never flips the sign of a difference, nor makes one of
        // unequal floats zero, so one subtraction of four lanes and one test
        // of their sign bits tell it (NaN has one sign in both of its lanes:
        // it is in no box).
        const Lanes at = {x, y, x, y};
        return __builtin_ia32_movmskps(at - refused_) == 3;
#else
        // Without vector registers (WebAssembly as built here) one box is
        // slower than two stages, measured: the lit pixel's cell, where a
        // point of a dense plot leaves, then the near cell, which any point
        // past it fails whatever side it lies on.
        if (litCell_.holds(x, y))
            return true;
        return !nearCell_.holds(x, y);
#endif
    }
    // A point moveChangingNothing let through. True when it lit a pixel.
    bool plotNewPoint(PixelImage image, float x, float y);
    // True when any pixel was lit.
    bool drawLine(PixelImage image, float x1, float y1, float x2, float y2);
    bool fillBox(PixelImage image, float x1, float y1, float x2, float y2, std::uint32_t pixel);
    void fillAll(PixelImage image, std::uint32_t pixel);

    // Device position of the current point, where a label's top-left corner
    // goes; none when it is too far off the image for text to reach it. A
    // label placed exactly on the right edge would lie wholly past it, so its
    // ink ends in the last column instead; one whose top is on the bottom edge
    // stands on the last row. inkRight and inkBottom are how far the label's
    // last inked column and row lie from its corner.
    std::optional<DevicePoint> labelOrigin(double inkRight = 0, double inkBottom = 0) const;

    // The pixel plotPoint lights for a point (its dot's top-left corner), or
    // the side it lies past: the image holds it when both are pixels.
    PixelPosition pixelPosition(float x, float y) const;
    bool holds(PixelPosition p) const { return p.x >= 0 && p.x < width_ && p.y >= 0 && p.y < height_; }

    DevicePoint toDevice(double x, double y) const;
    // User coordinates of a device position, once a scale is set.
    std::optional<DevicePoint> toUser(double deviceX, double deviceY) const;

    // After anything but plotPoint, which may change the mapping, the pixels
    // or whether the image changed.
    void forgetLitCell();

private:
    // Where a point or a line's end is drawn: toDevice, except that the right
    // and bottom edges themselves fall in the last column and row.
    DevicePoint toDrawing(float x, float y) const;
    bool clip(DevicePoint& a, DevicePoint& b) const;
    void setDot(PixelImage image, int x, int y) const;

    int width_ = 0, height_ = 0;
    int dotSize_ = 1; // device pixels per side of a plotted point
    bool scaled_ = false;
    // device = (user - origin) * factor
    double originX_ = 0, originY_ = 0, factorX_ = 1, factorY_ = 1;
    // x2 and y2 of setScale: the user coordinates of the right and bottom
    // edges; none before a scale is set.
    float rightEdge_ = std::numeric_limits<float>::quiet_NaN();
    float bottomEdge_ = std::numeric_limits<float>::quiet_NaN();
    float currentX_ = 0, currentY_ = 0;
    // A box of user coordinates, its bounds included.
    struct Cell {
        float xLow, xHigh, yLow, yHigh;
        // `&`, not `&&`: a point of a dense plot leaves the lit cell's test by
        // one exit after its four comparisons, rather than the compiler
        // folding the last of them into the near cell's, which every such
        // point then paid for as well.
        bool holds(float x, float y) const { return (x >= xLow) & (x <= xHigh) & (y >= yLow) & (y <= yHigh); }
    };
    static constexpr Cell NO_CELL = {1, 0, 1, 0}; // empty: low above high
    // The user coordinates that map onto the pixel plotPoint lit last, known
    // once a few points have landed there (NO_CELL until then).
    Cell litCell_ = NO_CELL;
    // Those that may map onto the image, a little wider than the image's own,
    // since the exact test is the mapped point's: a point outside them is
    // surely off the image (NO_CELL until a scale is set).
    Cell nearCell_ = NO_CELL;
    static constexpr float ALL = std::numeric_limits<float>::infinity();
#if defined(__SSE2__)
    // The one box moveChangingNothing refuses, as the lanes it compares: the
    // lit cell, or the side of the near cell the last point left it by, all
    // of it off the image.
    using Lanes = float __attribute__((vector_size(16)));
    Lanes refused_ = {ALL, ALL, ALL, ALL}; // everything but NaN, as before a scale
    bool refusingSide_ = false;
    void refuse(const Cell& cell);
    // Refuses the side of the near cell a point lies past, if any.
    void refuseSideOf(float x, float y);
#endif
    void findNearCell();
    int litX_ = -1, litY_ = -1;
    int litRepeats_ = 0; // points on the lit pixel since the first
};

} // namespace zarvelon
