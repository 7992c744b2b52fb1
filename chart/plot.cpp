#include "chart/plot.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "calc/field_reading.h"
#include "calc/motion.h"
#include "calc/numeric_rules.h"
#include "path_watch.h"
#include "chart/plot_list.h"
#include "chart/scale.h"
#include "services/services.h"

namespace zarvelon {

namespace {

const std::string PLOT_TITLE = "Построение графика";
const std::string NO_SCALE_TEXT = "Сначала задайте масштаб графика кнопкой «задание масштаба».";
const std::string ZERO_MASS_TEXT = "Масса m должна быть отлична от нуля.";
const std::string PROGRESS_LABEL = "Идёт построение траектории…";

// Points between two looks at the clock: often enough for the progress to
// move smoothly, rarely enough that the looks do not show in the plot's time.
constexpr std::uint64_t PROGRESS_EVERY = 1 << 14;

// The coordinate system of the last Set scale, with the same margin under the
// x axis, so the path's origin lies on the drawn axis.
struct Extents {
    float x, y, bottom;
};

// Set scale stores only extents it could use, so a failure here means there
// has been no Set scale yet.
std::optional<Extents> storedExtents()
{
    const ChartExtents text = chartExtents();
    const auto x = strictNumber(text.extentX);
    const auto y = strictNumber(text.extentY);
    if (!x || !y)
        return std::nullopt;
    return Extents{static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(-axisMargin(*y))};
}

// Where a stretch of the plot stopped: the τ of the next point, or the end,
// and how many points it drew.
struct Stretch {
    double tau;
    bool ended;
    std::uint64_t points;
};

// Up to PROGRESS_EVERY points from tau on, each drawn by its own call right
// after it is computed, τ accumulated one step at a time. The plot ends past
// `end`, or where the counter no longer grows (nothing new would be drawn).
// Kept out of line and apart from the progress, so that the loop stays this
// tight: a few instructions around the call, whose fast test the arithmetic
// of the next points overlaps. (Adding τ up a few points ahead cost more in
// loads and stores around each call than it saved.)
[[gnu::noinline]] Stretch plotStretch(const Flight& path, double tau, const double end)
{
    clearWideVectorState(); // the progress shown between stretches may use them again
    const Flight flight = path;
    for (std::uint64_t drawn = 0; drawn < PROGRESS_EVERY; ++drawn) {
        if (!(tau <= end))
            return {tau, true, drawn};
        const Point p = flight.at(tau);
        plotPoint(static_cast<float>(p.x), static_cast<float>(p.y));
        if (!advanceTau(tau))
            return {tau, true, drawn + 1};
    }
    return {tau, false, PROGRESS_EVERY};
}

// Stretch after stretch from τ = 0, until the flight ends or goOn(τ reached)
// says to stop between two stretches; each stretch drawn is told to
// drew(its first τ, its count of points). The count of points drawn.
template <class Drew, class GoOn>
std::uint64_t plotStretches(const Flight& flight, const double end, Drew drew, GoOn goOn)
{
    std::uint64_t drawn = 0;
    for (Stretch s{0, false, 0}; !s.ended;) {
        const double first = s.tau;
        s = plotStretch(flight, first, end);
        drew(first, s.points);
        drawn += s.points;
        if (!s.ended && !goOn(s.tau))
            break;
    }
    return drawn;
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx")]] void zeroUpperHalves() { _mm256_zeroupper(); }
#endif

} // namespace

void clearWideVectorState()
{
#if defined(__x86_64__) || defined(__i386__)
    if (__builtin_cpu_supports("avx"))
        zeroUpperHalves();
#endif
}

std::uint64_t plotFlight(const Flight& flight, const double end)
{
    return plotStretches(flight, end, [](double, std::uint64_t) {}, [](double) { return true; });
}

void runPlot()
{
    PlotEntry plot;
    for (std::size_t i = 0; i < PLOT_FIELDS.size(); ++i)
        plot.typed[i] = fieldText(PLOT_FIELDS[i]);
    const MotionInputs inputs = readMotionInputs();
    const auto extents = storedExtents();
    if (!extents) {
        showMessage(NO_SCALE_TEXT, PLOT_TITLE, MessageIcon::Warning);
        return;
    }
    if (inputs.m == 0) {
        showMessage(ZERO_MASS_TEXT, PLOT_TITLE, MessageIcon::Error);
        return;
    }
    setScale(0, extents->y, extents->x, extents->bottom);

    const Flight flight = Flight::of(inputs);
    const double end = inputs.t;
    PathWatch watch(flight, {extents->x, extents->y, extents->bottom});
    startProgress(PLOT_TITLE, PROGRESS_LABEL);
    plot.points = plotStretches(
        flight, end, [&watch](double first, std::uint64_t points) { watch.stretch(first, points); },
        [end](double tau) { return reportProgress(tau / end); });
    plot.inputs = inputs;
    plot.path = watch.summary();
    addPlot(std::move(plot));
    finishProgress();
}

void runClear()
{
    forgetPlots();
    const auto extents = storedExtents();
    if (!extents) {
        fillCanvas(WHITE);
        return;
    }
    setScale(0, extents->y, extents->x, extents->bottom);
    fillBox(0, extents->y, extents->x, extents->bottom, WHITE);
}

} // namespace zarvelon
