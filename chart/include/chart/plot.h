#pragma once

#include <cstdint>

#include "calc/motion.h"
#include "chart/tau_steps.h"
#include "services/services.h"

namespace zarvelon {

inline constexpr unsigned WHITE = 0xFFFFFF;

// Points of a plot between two looks at the clock: often enough for the
// progress to move smoothly, rarely enough that the looks do not show in the
// plot's time.
inline constexpr std::uint64_t PROGRESS_EVERY = 1 << 14;

// Where a stretch of a plot stopped: the τ of the next point, or the end,
// and how many points it went through.
struct Stretch {
    double tau;
    bool ended;
    std::uint64_t points;
};

// How many points from τ on surely keep the counter growing and no greater
// than end, so that they need neither test; at most `most`.
std::uint64_t surePoints(double tau, double end, std::uint64_t most);

// Plot's walk over a flight: up to `most` points from τ = from on, each
// handed to each(FloatPoint) right after it is computed, τ accumulated by
// advanceTau. It ends past `end`, or where the counter no longer grows.
// The points surePoints vouches for go first, with no test between them but
// the handing on: the tests would cost as much as the rest of the point.
template <class Each>
[[gnu::always_inline]] inline Stretch walkFlight(const Flight& flight, double from, double end, std::uint64_t most,
                                                Each each)
{
    const PairedFlight paired(flight);
    TauLanes tau = tauLanes(from);
    std::uint64_t done = 0;
    for (const std::uint64_t sure = surePoints(from, end, most); done < sure; ++done) {
        each(paired.at(tau));
        tau = tau + TIME_STEP; // advanceTau, which surely grows here
    }
    for (; done < most; ++done) {
        if (!(tauOf(tau) <= end))
            return {tauOf(tau), true, done};
        each(paired.at(tau));
        if (!advanceTau(tau))
            return {tauOf(tau), true, done + 1};
    }
    return {tauOf(tau), false, most};
}

// Marks the upper halves of the processor's wide vector registers unused,
// where it has them. The toolkit and the C library may leave them in use.
// Intel's processors from Skylake on then make every instruction of a loop
// built for the narrow registers wait on the wide register it is part of
// (Intel's optimization manual; older ones pay once at each switch). AMD's
// Zen keeps no such state: the benchmark's "floor loop/upper halves in use"
// row, beside the plain floor loop, shows what it costs where it runs.
// Before a long loop.
void clearWideVectorState();

// The Plot button: the path from τ = 0 to t as separate points, kept in the
// plots since Clear (chart/plot_list.h) with its inputs, its count of points
// and what they showed.
void runPlot();

// Plot's own per-point loop over a flight from τ = 0 to end, every point
// through plotPoint, and nothing else of Plot: no fields, no progress, no plot
// kept. Returns the count of points. A port runs it over a flight that lands
// on no pixel to have the loop compiled before the first Plot.
std::uint64_t plotFlight(const Flight& flight, double end);

// The Clear button: the whole canvas white, and no plot kept.
void runClear();

} // namespace zarvelon
