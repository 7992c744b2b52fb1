#include "path_watch.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/numeric_rules.h"
#include "chart/tau_steps.h"

namespace zarvelon {

namespace {

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

// Where speed·τ + pull·τ² stops growing or shrinking; NaN when it never does.
double turnOf(double speed, double pull) { return pull != 0 ? -speed / (2 * pull) : NONE; }

// How far from a turn, in steps, the rounding of τ and of the path may still
// move the extreme point.
constexpr double TURN_MARGIN_STEPS = 4;

} // namespace

PathWatch::PathWatch(const Flight& flight, ChartBox box)
    : flight_(flight), box_(box), turnX_(turnOf(flight.vx, flight.fx / flight.twoM)),
      turnY_(turnOf(flight.vy, GRAVITY / 2 + flight.fy / flight.twoM))
{
}

void PathWatch::look(double tau)
{
    const Point p = flight_.at(tau);
    // What the canvas was given.
    const float x = static_cast<float>(p.x), y = static_cast<float>(p.y);
    summary_.last = p;
    if (std::isnan(x) || std::isnan(y))
        return;
    if (!summary_.anyPoint || y > static_cast<float>(summary_.highest.y)) {
        summary_.highest = p;
        summary_.highestTau = tau;
    }
    summary_.anyPoint = true;
    if (!(x >= 0 && x <= box_.right && y >= box_.bottom && y <= box_.top))
        summary_.leftChart = true;
}

void PathWatch::lookAll(const Stretch& s)
{
    double tau = s.first;
    for (std::uint64_t i = 0; i < s.points; ++i) {
        look(tau);
        advanceTau(tau);
    }
}

bool PathWatch::mayTurnWithin(const Stretch& s, double next) const
{
    // Far from 0 a step of τ is rounded to more than TIME_STEP: the stretch's own.
    const double step = std::max(TIME_STEP, (next - s.first) / double(s.points));
    const double margin = TURN_MARGIN_STEPS * step;
    auto within = [&](double turn) { return turn >= s.first - margin && turn <= next + margin; };
    return within(turnX_) || within(turnY_);
}

void PathWatch::stretch(double first, std::uint64_t points)
{
    if (points == 0)
        return;
    if (pending_ && mayTurnWithin(*pending_, first))
        lookAll(*pending_);
    pending_ = Stretch{first, points};
    look(first);
}

PathSummary PathWatch::summary()
{
    if (pending_)
        lookAll(*pending_); // its last point is the plot's
    pending_.reset();
    return summary_;
}

} // namespace zarvelon
