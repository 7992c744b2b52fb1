#include "progress/progress_policy.h"

namespace zarvelon {

void ProgressPolicy::start()
{
    started_ = clock_();
    lastRefresh_ = 0;
    shown_ = false;
}

std::optional<ProgressBar> ProgressPolicy::report(double fraction)
{
    const double now = clock_() - started_;
    if (now < PROGRESS_SHOW_AFTER_MS || (shown_ && now - lastRefresh_ < PROGRESS_REFRESH_MS))
        return std::nullopt;
    lastRefresh_ = now;
    shown_ = true;
    // Written so that NaN is no step. A flight so long that the bar would
    // stand at 0 (1e300 s, say) shows it is busy instead, and counts again
    // once there is a step to show.
    const double steps = fraction * PROGRESS_STEPS;
    if (!(steps >= 1))
        return ProgressBar{true, 0};
    return ProgressBar{false, steps < PROGRESS_STEPS ? int(steps) : PROGRESS_STEPS};
}

} // namespace zarvelon
