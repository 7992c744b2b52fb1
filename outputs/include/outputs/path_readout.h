#pragma once
// The path read point by point, for both programs alike: the drawn point of
// a plot since Clear under the pointer or a finger, the walk along the plots
// by the keyboard, and the words both are said in. Each plot is read in the
// scale it was drawn in; only the points the canvas drew are offered.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "outputs/plot_track.h"
#include "raster/raster.h"

namespace zarvelon {

// The canvas's image, in device pixels.
struct CanvasImage {
    int width, height;
};

// A drawn point of one of the plots since Clear (plot: its index among them).
struct PathPoint {
    std::size_t plot;
    TrackPoint point;
};

struct PointerReading {
    PathPoint point;          // of the latest plot that passes there
    std::size_t earlierPlots; // how many earlier plots pass there too
};

// Of the points drawn within `radius` pixels of the pixel `at`: the latest
// plot's, the first on the pixel nearest to it; none where no plot passes.
std::optional<PointerReading> pointUnder(CanvasImage image, PixelPosition at, double radius);

// The tooltip's line, which a screen reader says the same:
// «График 1: τ = 0.500 с; x = 4.483 м; y = 1.512 м; |v| = 9.211 м/с».
std::string pointWords(const PathPoint& p);
// The same for a pointer, with how many earlier plots pass there.
std::string readingWords(const PointerReading& reading);

// In the order of the window table's WALK_KEYS.
enum class WalkStep {
    NextPixel,     // →: the next point on another pixel
    PreviousPixel, // ←
    Forward,       // Shift+→: 0.1 s of flight on
    Back,          // Shift+←
    First,         // Home
    Last,          // End
    PreviousPlot,  // PageUp
    NextPlot,      // PageDown
    Top,           // ↑: the drawn point nearest the top
    Down,          // ↓: the first drawn point after the launch at or below its height
};

// The step a key takes (by the page's names of keys, with Shift or not); none
// for a key that is not the walk's.
std::optional<WalkStep> walkStepOfKey(std::string_view key, bool shift);

// One step of the walk along the plots since Clear, from where it stands,
// or from the latest plot with a drawn point; where it stands after (where
// it was when there is nowhere to go), none when nothing is drawn. A Plot or
// a Clear starts the walk afresh.
std::optional<PathPoint> walkPath(WalkStep step, CanvasImage image);

} // namespace zarvelon
