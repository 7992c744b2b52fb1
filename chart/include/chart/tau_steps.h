#pragma once
// Plot's τ counter: one step, and many steps at once for what computes a
// long plot's points again (its table) without walking every step. Plot and
// its path watch both step it, so it stands beneath them.

#include <cstdint>
#include <vector>

#include "calc/motion.h"

namespace zarvelon {

inline constexpr double TIME_STEP = 0.001;   // seconds of flight between points
// Its digits after the decimal point, to which a point's τ is written.
inline constexpr int TIME_STEP_DECIMALS = 3;
static_assert(TIME_STEP * 1000 == 1);

// The τ counter of a plot, one step: accumulated from 0, so that whatever
// computes a plot's points again gets the very τ Plot drew them at. False,
// with tau unchanged, once the counter no longer grows.
inline bool advanceTau(double& tau)
{
    const double next = tau + TIME_STEP;
    if (!(next > tau))
        return false;
    tau = next;
    return true;
}
#if defined(__SSE2__)
// The same counter in both lanes of a TauLanes, each lane stepped alike.
inline bool advanceTau(TauLanes& tau)
{
    const TauLanes next = tau + TIME_STEP;
    if (!(tauOf(next) > tauOf(tau)))
        return false;
    tau = next;
    return true;
}
#endif

// τ after `steps` more steps of advanceTau: the very same bits. Within a
// binade [2^e, 2^(e+1)) every step adds TIME_STEP rounded to that binade's
// spacing, the same amount each time unless the rounding is a tie, so the
// steps that stay inside it are one multiplication and one sum, both exact.
// Where they are not (ties, the binade's end, τ = 0) it steps one by one.
double tauAfterSteps(double tau, std::uint64_t steps);

// The τ of each of a plot's points, the first at τ = 0, as runs of evenly
// spaced sums: a point's τ, or the first point at or past a τ, in a few
// operations however long the plot. The same bits as Plot's counter.
class TauRuns {
public:
    explicit TauRuns(std::uint64_t points);
    std::uint64_t points() const { return points_; }
    // Point k's τ, k below points().
    double tau(std::uint64_t k) const;
    // The first point whose τ is at or past `tau`; points() when there is none
    // (or tau is not a number).
    std::uint64_t firstAtOrPast(double tau) const;

private:
    struct Run {
        std::uint64_t first; // its first point
        double tau;          // that point's τ
        double added;        // by each step within it
        std::uint64_t count;
    };
    std::vector<Run> runs_;
    std::uint64_t points_ = 0;
};

} // namespace zarvelon
