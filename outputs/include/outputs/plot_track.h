#pragma once
// One plot's points by their index, as Plot drew them on a canvas of a given
// size: each point's τ, position and pixel computed on its own, never by
// walking the flight. Between the turns of x and of y (where the path stops
// growing or shrinking along an axis) the path crosses the pixels of each
// axis in order, so what lies in a box of pixels, where the path moves on to
// another pixel and where it reaches a height are each a search over the
// index, started where the path's quadratic says it is. The few points
// around a turn are looked at one by one.

#include <cstdint>
#include <optional>
#include <vector>

#include "calc/motion.h"
#include "chart/plot_list.h"
#include "chart/tau_steps.h"
#include "raster/raster.h"

namespace zarvelon {

struct TrackPoint {
    std::uint64_t index = 0;
    double tau = 0;
    Point position{};      // as the table writes it
    PixelPosition pixel{}; // the pixel drawn, or the side of the canvas it lies past
};

class PlotTrack {
public:
    // On a canvas image of width × height device pixels.
    PlotTrack(const PlotEntry& plot, int width, int height);

    std::uint64_t points() const { return taus_.points(); }
    // Point k, below points(), as Plot drew it. Every point a search looks
    // at is computed here, and nowhere else.
    TrackPoint at(std::uint64_t k) const;
    bool drawn(const TrackPoint& p) const { return raster_.holds(p.pixel); }
    // The first point whose τ is at or past tau; points() when none.
    std::uint64_t firstAtOrPast(double tau) const { return taus_.firstAtOrPast(tau); }

    // Of the drawn points within `radius` pixels of the pixel `centre`, the
    // first of those on the nearest pixel.
    std::optional<TrackPoint> nearest(PixelPosition centre, double radius) const;
    // The first drawn point at or after point k; the last at or before it.
    std::optional<TrackPoint> firstDrawnFrom(std::uint64_t k) const;
    std::optional<TrackPoint> lastDrawnUpTo(std::uint64_t k) const;
    // The first drawn point after p on another pixel; and, before p, the
    // first of the latest points drawn in a row on one other pixel.
    std::optional<TrackPoint> nextPixel(const TrackPoint& p) const;
    std::optional<TrackPoint> previousPixel(const TrackPoint& p) const;
    // The drawn point with the greatest y as drawn (the first of them).
    std::optional<TrackPoint> highestDrawn() const;
    // The first point after the launch at or below the launch height: of the
    // drawn points, or of all.
    std::optional<TrackPoint> backAtLaunchHeight(bool drawnOnly) const;

private:
    enum class Axis { X, Y };
    // An index range [lo, hi) where x and y each only grow or only shrink,
    // or a few points around a turn, looked at one by one.
    struct Piece {
        std::uint64_t lo, hi;
        bool turning;
        int pixelWayX = 0, pixelWayY = 0; // +1, −1, or 0 where the pixel stays
        int wayY = 0;                      // of y itself
        PixelPosition firstPixel{};
    };
    struct Range {
        std::uint64_t lo, hi;
        bool empty() const { return lo >= hi; }
    };
    // A box of pixels, bounds included.
    struct PixelBox {
        int left, top, right, bottom;
    };

    void findPieces();
    void addPiece(std::uint64_t lo, std::uint64_t hi, bool turning);
    const Piece* pieceOf(std::uint64_t k) const;
    PixelBox image() const { return {0, 0, raster_.width() - 1, raster_.height() - 1}; }

    // The first index in [lo, hi) where holds(point), known to stay true
    // from there on; hi when none. Looks first at guess, then doubles its
    // steps away from it, then halves.
    template <class Holds>
    std::uint64_t firstHolding(std::uint64_t lo, std::uint64_t hi, std::uint64_t guess, Holds holds) const;
    // Near which index from `from` on the path's x or y passes `value` in the
    // piece, by the quadratic; `from` when it does not.
    std::uint64_t guess(const Piece& piece, std::uint64_t from, Axis axis, double value) const;
    // In a monotone piece, from `from` on: the first index whose pixel along
    // the axis has got to `pixel` the piece's way; the indices whose pixels
    // lie in the box; where the run of points on p's pixel ends; the first
    // of the run of points on p's pixel that ends at p.
    std::uint64_t reach(const Piece& piece, std::uint64_t from, Axis axis, int pixel) const;
    Range within(const Piece& piece, std::uint64_t from, const PixelBox& box) const;
    std::uint64_t runEnd(const Piece& piece, const TrackPoint& p) const;
    std::uint64_t runStart(const Piece& piece, const TrackPoint& p) const;

    Flight flight_;
    TauRuns taus_;
    Raster raster_;
    std::vector<Piece> pieces_;
};

} // namespace zarvelon
