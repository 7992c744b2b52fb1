#pragma once
// When a long drawing's progress dialog shows and what its bar says, for
// both ports alike: nothing for the first SHOW_AFTER_MS, then a refresh at
// most every REFRESH_MS, the bar in PROGRESS_STEPS steps of the fraction
// done, truncated, or a busy bar while the fraction is too small to move it.
// The clock is handed in, so the policy runs the same against a fake one.

#include <functional>
#include <optional>
#include <utility>

namespace zarvelon {

inline constexpr double PROGRESS_SHOW_AFTER_MS = 500;
inline constexpr double PROGRESS_REFRESH_MS = 50;
inline constexpr int PROGRESS_STEPS = 1000;

// What the dialog shows at a refresh.
struct ProgressBar {
    bool busy; // the bar moves to and fro instead of counting
    int step;  // 0..PROGRESS_STEPS; 0 when busy
};

class ProgressPolicy {
public:
    // Milliseconds from any fixed origin.
    using Clock = std::function<double()>;
    explicit ProgressPolicy(Clock clock) : clock_(std::move(clock)) {}

    // A new drawing starts: nothing shown.
    void start();
    // A report of the fraction done: the bar to show now, or none when it is
    // not yet time to show or to refresh the dialog.
    std::optional<ProgressBar> report(double fraction);
    // The drawing is over: nothing shown.
    void finish() { shown_ = false; }
    // Whether the dialog has been shown since start.
    bool shown() const { return shown_; }

private:
    Clock clock_;
    double started_ = 0, lastRefresh_ = 0;
    bool shown_ = false;
};

} // namespace zarvelon
