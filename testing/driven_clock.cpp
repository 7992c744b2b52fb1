/*
 * Defines the progress clock over file-wide state that the living DrivenClock sets, so the lives
 * of two must not overlap.
 */
#include "testing/driven_clock.h"

#include <utility>

#include "ui/progress_clock.h"

namespace {
double now = 0;
double step = 0;
std::function<void()> action;
} // namespace

double zarvelon::progressClockMs()
{
    if (action)
        action();
    now += step;
    return now;
}

DrivenClock::DrivenClock(double stepMs, std::function<void()> atRead)
{
    step = stepMs;
    action = std::move(atRead);
}

DrivenClock::~DrivenClock()
{
    // The time reached stays, so later reads never jump back.
    step = 0;
    action = nullptr;
}
