#pragma once
// The summary of a plot's points, kept out of Plot's per-point loop: the loop
// reports each stretch it drew (its first τ and count of points), and only
// the few stretches where the path may turn are computed again point by
// point. Between turns x and y each only grow or only shrink, so their
// extremes there lie at the stretches' first points, which are looked at
// one a stretch.

#include <cstdint>
#include <optional>

#include "calc/motion.h"
#include "chart/plot_list.h"

namespace zarvelon {

class PathWatch {
public:
    PathWatch(const Flight& flight, ChartBox box);

    // A stretch of `points` points from τ = first on, as Plot drew them.
    void stretch(double first, std::uint64_t points);
    // Once the plot has ended.
    PathSummary summary();

private:
    struct Stretch {
        double first;
        std::uint64_t points;
    };
    void look(double tau);
    void lookAll(const Stretch& s);
    bool mayTurnWithin(const Stretch& s, double next) const;

    Flight flight_;
    ChartBox box_;
    double turnX_, turnY_; // where x and y stop growing or shrinking, NaN where they never do
    std::optional<Stretch> pending_; // the last stretch, whose end comes with the next one
    PathSummary summary_;
};

} // namespace zarvelon
