#pragma once

#include <cstdint>

#include "calc/motion.h"
#include "services/services.h"

namespace zarvelon {

inline constexpr double TIME_STEP = 0.001;   // seconds of flight between points
// Its digits after the decimal point, to which a point's τ is written.
inline constexpr int TIME_STEP_DECIMALS = 3;
static_assert(TIME_STEP * 1000 == 1);
inline constexpr unsigned WHITE = 0xFFFFFF;

// The τ counter of a plot, one step: accumulated from 0, so that whatever
// computes a plot's points again gets the very τ Plot drew them at. False,
// with tau unchanged, once the counter no longer grows.
inline bool advanceTau(double& tau)
{
    const double next = tau + TIME_STEP;
    if (next == tau)
        return false;
    tau = next;
    return true;
}

// Marks the upper halves of the processor's wide vector registers unused,
// where it has them. The toolkit and the C library may leave them in use, and
// while they are, every instruction of a loop built for the narrow registers
// waits on them: a plot took two to four times as long. Before a long loop.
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
