// A point of a plot's track, on its own: whatever reads the drawn path
// computes every point it looks at here.
#include "outputs/plot_track.h"

namespace zarvelon {

TrackPoint PlotTrack::at(std::uint64_t k) const
{
    const double tau = taus_.tau(k);
    const Point p = flight_.at(tau);
    return {k, tau, p, raster_.pixelPosition(static_cast<float>(p.x), static_cast<float>(p.y))};
}

} // namespace zarvelon
