#pragma once
// The progress dialog's clock that the window tests link in place of the
// program's (ui/progress_clock.h). It stands still, so no progress shows
// however slow the machine is, until a test drives it with a DrivenClock.
// The progress policy reads the clock as a long task starts and at each of
// its reports: a DrivenClock moves it on by a step at each read, and first
// runs the test's action there, so the test acts while the task is still
// under way, however fast the machine is.

#include <functional>

class DrivenClock {
public:
    // With stepMs of the show delay or more, the progress shows at the
    // task's first report and refreshes at every later one.
    explicit DrivenClock(double stepMs, std::function<void()> atRead = {});
    // The clock stands still again.
    ~DrivenClock();
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;
};
