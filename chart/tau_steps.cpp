#include "chart/tau_steps.h"

#include <cmath>

namespace zarvelon {

namespace {

// Fewer steps than this left in a binade are walked one by one.
constexpr double FEWEST_SKIPPED = 4;

// How many steps from tau on add exactly `added` each: those whose sums
// τ + TIME_STEP lie more than half a spacing below the end of tau's binade,
// where they round on tau's grid. end − τ is exact (τ lies within half of
// end); three fewer than fit in it hold the rounding of the division and
// that TIME_STEP may exceed `added` by half a spacing.
double stepsInBinade(double tau, double added)
{
    const double end = std::ldexp(1.0, std::ilogb(tau) + 1);
    return std::floor((end - tau) / added) - 3;
}

} // namespace

double tauAfterSteps(double tau, std::uint64_t steps)
{
    while (steps > 0) {
        const double next = tau + TIME_STEP;
        const double added = next - tau; // exact: next lies within twice tau
        if (added == 0)
            return tau; // the counter no longer grows
        const double ulp = std::nextafter(tau, INFINITY) - tau;
        const bool tie = std::abs(TIME_STEP - added) == ulp / 2; // rounded by tau's last bit
        const double skip = tau > 0 && std::isfinite(tau) && !tie ? stepsInBinade(tau, added) : 0;
        if (skip < FEWEST_SKIPPED) {
            tau = next;
            --steps;
            continue;
        }
        const std::uint64_t taken = skip < double(steps) ? std::uint64_t(skip) : steps;
        tau += double(taken) * added; // a multiple of the spacing, inside the binade: exact
        steps -= taken;
    }
    return tau;
}

} // namespace zarvelon
