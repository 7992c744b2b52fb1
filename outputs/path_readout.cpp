/*
 * Turns a pointer position or a walking key into a point of a plotted path, and such a point into
 * words. Each search makes a PlotTrack of one plot at the canvas's size, as the pixels depend on
 * both. pointUnder and walkInto try the latest plot first. The walk's current point lives in
 * `walk` between calls, and walkPath starts afresh once the plot list or the canvas size has
 * changed, because a PathPoint names its plot only by index.
 */
#include "outputs/path_readout.h"

#include <iterator>
#include <vector>

#include "chart/plot_list.h"
#include "chart/tau_steps.h"
#include "outputs/point_values.h"
#include "services/filled_text.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

// Shift with an arrow: this much of the flight, give or take half a step
// where τ's rounding makes a tenth of a second a step more or less.
constexpr double WALK_LEAP = 0.1;

PlotTrack trackOf(std::size_t plot, CanvasImage image)
{
    return PlotTrack(plotsSinceClear()[plot], image.width, image.height);
}

// Where the walk stands, and on what: the plots and the canvas it was made for.
struct Walk {
    std::uint64_t plotsChanges = 0;
    CanvasImage image{};
    std::optional<PathPoint> at;
};
Walk walk;

bool walkStillHolds(CanvasImage image)
{
    return walk.at && walk.plotsChanges == plotListChanges() && walk.image.width == image.width &&
           walk.image.height == image.height;
}

// The first step: into the latest plot with a drawn point, at the end the
// step points to.
std::optional<PathPoint> walkInto(WalkStep step, CanvasImage image)
{
    for (std::size_t plot = plotsSinceClear().size(); plot-- > 0;) {
        const PlotTrack track = trackOf(plot, image);
        const auto first = track.firstDrawnFrom(0);
        if (!first)
            continue;
        // Stays empty for the steps not named here, and for Down when no drawn point is back at
        // launch height; value_or then gives the first drawn point.
        std::optional<TrackPoint> at;
        if (step == WalkStep::PreviousPixel || step == WalkStep::Back || step == WalkStep::Last)
            at = track.lastDrawnUpTo(track.points() - 1);
        else if (step == WalkStep::Top)
            at = track.highestDrawn();
        else if (step == WalkStep::Down)
            at = track.backAtLaunchHeight(true);
        return PathPoint{plot, at.value_or(*first)};
    }
    return std::nullopt;
}

// The first drawn point of the nearest plot before or after `from` that has one.
std::optional<PathPoint> otherPlot(std::size_t from, int way, CanvasImage image)
{
    const std::size_t count = plotsSinceClear().size();
    // The bound is checked before plot moves, so the unsigned index never wraps below 0: from plot
    // 0 backwards the loop ends at once.
    for (std::size_t plot = from; way > 0 ? plot + 1 < count : plot > 0;) {
        plot = way > 0 ? plot + 1 : plot - 1;
        if (const auto first = trackOf(plot, image).firstDrawnFrom(0))
            return PathPoint{plot, *first};
    }
    return std::nullopt;
}

std::optional<TrackPoint> stepWithin(const PlotTrack& track, const TrackPoint& at, WalkStep step)
{
    switch (step) {
    case WalkStep::NextPixel: return track.nextPixel(at);
    case WalkStep::PreviousPixel: return track.previousPixel(at);
    // Half a step is taken off the target, so that a point whose τ was rounded to just under 0.1 s
    // later still counts.
    case WalkStep::Forward: return track.firstDrawnFrom(track.firstAtOrPast(at.tau + WALK_LEAP - TIME_STEP / 2));
    case WalkStep::Back: {
        // One before the first point at or past the target is the last point short of it. Close to
        // the launch the target is negative and `after` is 0: there is no point to go back to, and
        // the walk stays put.
        const std::uint64_t after = track.firstAtOrPast(at.tau - WALK_LEAP + TIME_STEP / 2);
        return after > 0 ? track.lastDrawnUpTo(after - 1) : std::nullopt;
    }
    case WalkStep::First: return track.firstDrawnFrom(0);
    case WalkStep::Last: return track.lastDrawnUpTo(track.points() - 1);
    case WalkStep::Top: return track.highestDrawn();
    case WalkStep::Down: return track.backAtLaunchHeight(true);
    case WalkStep::PreviousPlot:
    case WalkStep::NextPlot: break;
    }
    return std::nullopt;
}

} // namespace

std::optional<PointerReading> pointUnder(CanvasImage image, PixelPosition at, double radius)
{
    std::optional<PointerReading> reading;
    for (std::size_t plot = plotsSinceClear().size(); plot-- > 0;) {
        const auto p = trackOf(plot, image).nearest(at, radius);
        if (!p)
            continue;
        // The latest plot in reach has been taken already; an earlier one only adds to the count,
        // even when it passes closer.
        if (reading)
            ++reading->earlierPlots;
        else
            reading = PointerReading{{plot, *p}, 0};
    }
    return reading;
}

std::string pointWords(const PathPoint& p)
{
    const Flight flight = Flight::of(plotsSinceClear().at(p.plot).inputs);
    const TrackPoint& point = p.point;
    return filled(window::PATH_POINT, {std::to_string(p.plot + 1), tauText(point.tau), asField(point.position.x, X_FIELD),
                                       asField(point.position.y, Y_FIELD),
                                       asField(speed(flight.velocityAt(point.tau)), SPEED_FIELD)});
}

std::string readingWords(const PointerReading& reading)
{
    std::string words = pointWords(reading.point);
    if (reading.earlierPlots > 0)
        words += filled(window::PATH_POINT_EARLIER, {std::to_string(reading.earlierPlots)});
    return words;
}

std::optional<WalkStep> walkStepOfKey(std::string_view key, bool shift)
{
    // The row number is cast to the step, so WALK_KEYS must keep WalkStep's order; the assertion
    // compares only the lengths.
    static_assert(std::size(window::WALK_KEYS) == std::size_t(WalkStep::Down) + 1);
    for (std::size_t i = 0; i < std::size(window::WALK_KEYS); ++i)
        if (key == window::WALK_KEYS[i].key && shift == window::WALK_KEYS[i].shift)
            return WalkStep(i);
    return std::nullopt;
}

std::optional<PathPoint> walkPath(WalkStep step, CanvasImage image)
{
    if (!walkStillHolds(image)) {
        // The first key only enters the path. Where no plot has a drawn point `at` stays empty,
        // and the next key tries to enter again.
        walk = {plotListChanges(), image, walkInto(step, image)};
        return walk.at;
    }
    const PathPoint at = *walk.at;
    std::optional<PathPoint> next;
    if (step == WalkStep::PreviousPlot || step == WalkStep::NextPlot)
        next = otherPlot(at.plot, step == WalkStep::NextPlot ? 1 : -1, image);
    else if (const auto p = stepWithin(trackOf(at.plot, image), at.point, step))
        next = PathPoint{at.plot, *p};
    // A step with nowhere to go leaves the walk on its point, which is returned again.
    if (next)
        walk.at = next;
    return walk.at;
}

} // namespace zarvelon
