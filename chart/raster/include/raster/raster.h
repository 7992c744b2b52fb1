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

class Raster {
public:
    // The image size in device pixels and the side of a plotted dot.
    void resize(int width, int height, int dotSize);
    int width() const { return width_; }
    int height() const { return height_; }
    int dotSize() const { return dotSize_; }

    void setScale(float x1, float y1, float x2, float y2);

    // Moves the current position (where a label starts) to the point. True
    // when plotting it there would change nothing: it lands on the pixel the last
    // ones lit (a dense plot is mostly that), or plainly off the image (a path
    // that has left the chart is all that). Both are told apart inline, and
    // cost little more than the bare arithmetic of the point.
    bool moveChangingNothing(float x, float y)
    {
        currentX_ = x;
        currentY_ = y;
#if defined(__SSE2__)
        // One comparison of four lanes and one test of its sign bits, lane i
        // bit i: a lane is set where its coordinate is within its bounds (NaN
        // never is). Both of the lit pixel's (bits 0 and 1), or not both of
        // the image's (bits 2 and 3): all masks but 12, 13 and 14.
        const Lanes at = {x, y, x, y};
        const unsigned within = unsigned(__builtin_ia32_movmskps(Lanes((bounds_.low <= at) & (at <= bounds_.high))));
        return within - 12 > 2;
#else
        // Without vector registers (WebAssembly as built here) the lanes are
        // compared one by one, and a point on the lit pixel leaves after its
        // four: `&`, not `&&`, so that the compiler keeps that one exit rather
        // than folding the last of them into the image's test, which every
        // point of a dense plot then paid for as well.
        const Lanes& low = bounds_.low;
        const Lanes& high = bounds_.high;
        if ((x >= low[0]) & (x <= high[0]) & (y >= low[1]) & (y <= high[1]))
            return true;
        return !((x >= low[2]) & (x <= high[2]) & (y >= low[3]) & (y <= high[3]));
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
    bool inside(DevicePoint p) const;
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
    // The user coordinates that map onto the pixel plotPoint lit last, known
    // once a few points have landed there (empty, low above high, until
    // then), and those that may map onto the image, a little wider than the
    // image's own, since the exact test is the mapped point's: a point outside
    // them is surely off the image (empty until a scale is set). Kept as the
    // lanes x, y of the lit pixel, then x, y of the image, so that one vector
    // comparison tests a point against both.
#if defined(__SSE2__)
    using Lanes = float __attribute__((vector_size(16)));
#else
    // Plain floats where the lanes are compared one by one: a vector would
    // be read whole, the image's lanes too, before the lit pixel's test.
    using Lanes = float[4];
#endif
    struct Bounds {
        Lanes low = {1, 1, 1, 1}, high = {0, 0, 0, 0};
    } bounds_;
    // A box of user coordinates, put into its lanes: the lit pixel's begin at
    // LIT_LANES, the image's at NEAR_LANES.
    struct Cell {
        float xLow, xHigh, yLow, yHigh;
    };
    static constexpr Cell NO_CELL = {1, 0, 1, 0}; // empty: low above high
    static constexpr int LIT_LANES = 0, NEAR_LANES = 2;
    void setCell(int lanes, const Cell& cell);
    void findNearCell();
    int litX_ = -1, litY_ = -1;
    int litRepeats_ = 0; // points on the lit pixel since the first
};

} // namespace zarvelon
