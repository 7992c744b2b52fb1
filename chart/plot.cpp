#include "chart/plot.h"

#include <cmath>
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
#include "services/window_layout.h"

namespace zarvelon {

namespace {

const std::string PLOT_TITLE = window::PLOT.accessibleName;
const std::string NO_SCALE_TEXT = "Сначала задайте масштаб графика кнопкой «задание масштаба».";
const std::string ZERO_MASS_TEXT = "Масса m должна быть отлична от нуля.";
const std::string PROGRESS_LABEL = "Идёт построение траектории…";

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

// Up to PROGRESS_EVERY points from `from` on, each drawn by its own call
// right after it is computed. Kept out of line and apart from the progress,
// so that the loop stays this tight: a few instructions around the call,
// whose fast test the arithmetic of the next points overlaps. (Adding τ up a
// few points ahead cost more in loads and stores around each call than it
// saved.)
[[gnu::noinline]] Stretch plotStretch(const Flight& flight, double from, const double end)
{
    clearWideVectorState(); // the progress shown between stretches may use them again
    return walkFlight(flight, from, end, PROGRESS_EVERY, [](FloatPoint p) { plotPoint(p.x, p.y); });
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

std::uint64_t surePoints(double tau, double end, std::uint64_t most)
{
    // Each sum τ + step is rounded by at most half an ulp of the largest
    // magnitude a sum can have, below 2·|end| + 1: then it grows by more than
    // step − halfUlp > 0, and k steps add at most k·(step + halfUlp).
    const double largest = 2 * std::abs(end) + 1;
    const double halfUlp = (std::nextafter(largest, HUGE_VAL) - largest) / 2;
    if (!(halfUlp < TIME_STEP))
        return 0;
    // Written so that NaN is no step; two less for the rounding of this division.
    const double steps = (end - tau) / (TIME_STEP + halfUlp);
    if (!(steps >= 3))
        return 0;
    return steps - 1 >= double(most) ? most : std::uint64_t(steps) - 1;
}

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
    const ChartBox box{extents->x, extents->y, extents->bottom};
    PathWatch watch(flight, box);
    startProgress(PLOT_TITLE, PROGRESS_LABEL);
    plot.points = plotStretches(
        flight, end, [&watch](double first, std::uint64_t points) { watch.stretch(first, points); },
        [end](double tau) { return reportProgress(tau / end); });
    plot.inputs = inputs;
    plot.box = box;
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
