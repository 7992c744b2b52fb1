#include "chart/tau_steps.h"

#include <algorithm>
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

// The steps from tau on that each add the same amount, exactly: up to
// `most`, at least one, none once the counter no longer grows.
struct EvenSteps {
    double added;
    std::uint64_t count;
};
EvenSteps evenSteps(double tau, std::uint64_t most)
{
    const double next = tau + TIME_STEP;
    const double added = next - tau; // exact: next lies within twice tau
    if (added == 0)
        return {0, 0};
    const double ulp = std::nextafter(tau, INFINITY) - tau;
    const bool tie = std::abs(TIME_STEP - added) == ulp / 2; // rounded by tau's last bit
    const double skip = tau > 0 && std::isfinite(tau) && !tie ? stepsInBinade(tau, added) : 0;
    if (skip < FEWEST_SKIPPED)
        return {added, 1};
    return {added, skip < double(most) ? std::uint64_t(skip) : most};
}

} // namespace

double tauAfterSteps(double tau, std::uint64_t steps)
{
    while (steps > 0) {
        const EvenSteps even = evenSteps(tau, steps);
        if (even.count == 0)
            return tau; // the counter no longer grows
        tau += double(even.count) * even.added; // a multiple of the spacing, inside the binade: exact
        steps -= even.count;
    }
    return tau;
}

TauRuns::TauRuns(std::uint64_t points)
{
    double tau = 0;
    std::uint64_t k = 0;
    while (k < points) {
        const EvenSteps even = evenSteps(tau, points - k);
        // Where the counter no longer grows, Plot draws that one point more and ends.
        const std::uint64_t count = even.count == 0 ? 1 : even.count;
        runs_.push_back({k, tau, even.added, count});
        k += count;
        if (even.count == 0)
            break;
        tau += double(count) * even.added;
    }
    points_ = k;
}

double TauRuns::tau(std::uint64_t k) const
{
    const auto run = std::prev(std::upper_bound(runs_.begin(), runs_.end(), k,
                                                [](std::uint64_t at, const Run& r) { return at < r.first; }));
    return run->tau + double(k - run->first) * run->added;
}

std::uint64_t TauRuns::firstAtOrPast(double tau) const
{
    if (runs_.empty() || std::isnan(tau))
        return points_;
    auto run = std::upper_bound(runs_.begin(), runs_.end(), tau, [](double at, const Run& r) { return at < r.tau; });
    if (run == runs_.begin())
        return 0;
    --run;
    // Within the run by division, then made exact by the sums themselves.
    const double steps = run->added > 0 ? std::ceil((tau - run->tau) / run->added) : 0;
    std::uint64_t j = steps < double(run->count) ? std::uint64_t(std::max(steps, 0.0)) : run->count;
    while (j > 0 && run->tau + double(j - 1) * run->added >= tau)
        --j;
    while (j < run->count && run->tau + double(j) * run->added < tau)
        ++j;
    return run->first + j;
}

} // namespace zarvelon
