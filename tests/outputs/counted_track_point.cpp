// Linked in place of outputs/track_point.cpp: each point a track computes is
// counted, so a test bounds the work of a search by the points it looked at.
#include "counted_track_point.h"

#include "outputs/plot_track.h"

std::uint64_t trackPointsLookedAt = 0;

namespace zarvelon {

TrackPoint PlotTrack::at(std::uint64_t k) const
{
    ++trackPointsLookedAt;
    const double tau = taus_.tau(k);
    const Point p = flight_.at(tau);
    return {k, tau, p, raster_.pixelPosition(static_cast<float>(p.x), static_cast<float>(p.y))};
}

} // namespace zarvelon
