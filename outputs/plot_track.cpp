/*
 * Finds points of one plot's path by searching index ranges instead of computing every point. The
 * constructor cuts the indices into pieces around the times where x or y reverses: points near a
 * turn are looked at one by one, while between turns each coordinate moves one way only, so a test
 * on a pixel or a height switches once and can be bisected. guess solves the flight's quadratic
 * for a starting index, and firstHolding corrects it against the computed points. The public
 * searches go through the pieces in order, or backwards, and take up in the next what one piece
 * leaves open.
 */
#include "outputs/plot_track.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/numeric_rules.h"

namespace zarvelon {

namespace {

// Points looked at one by one on each side of a turn, at least, and at most
// however far out the turn lies.
constexpr std::uint64_t TURN_MARGIN = 4;
constexpr std::uint64_t MOST_TURN_MARGIN = 1 << 12;

constexpr double NONE = std::numeric_limits<double>::quiet_NaN();

int wayOf(double from, double to) { return to > from ? 1 : to < from ? -1 : 0; }

// Where speed·τ + pull·τ² stops growing or shrinking; NaN when it never does.
double turnOf(double speed, double pull) { return pull != 0 ? -speed / (2 * pull) : NONE; }

// How many points on each side of a turn at τ the path's rounding may still
// reverse: it rounds speed·τ by a few units in its last place, about
// pull·τ²·2^-52, and a step j points from the turn moves it by 2·pull·j·step².
std::uint64_t turnMargin(double turn)
{
    // Setting the two amounts equal cancels pull and gives j = τ²·2^-53/step²; the factor 8 on
    // 2^-52 allows sixteen times as many points.
    const double rounding = 8 * std::ldexp(turn * turn, -52) / (TIME_STEP * TIME_STEP);
    // Compared as a double before the cast, since a far turn gives a value too large for the
    // integer, or infinity. The margin is thus at most 4 + 4096 points.
    return TURN_MARGIN + (rounding < double(MOST_TURN_MARGIN) ? std::uint64_t(std::ceil(rounding)) : MOST_TURN_MARGIN);
}

bool samePixel(const TrackPoint& a, const TrackPoint& b) { return a.pixel.x == b.pixel.x && a.pixel.y == b.pixel.y; }

} // namespace

// The raster gets its size and scale before findPieces runs, because the pieces record the pixels
// of their first and last points.
PlotTrack::PlotTrack(const PlotEntry& plot, int width, int height)
    : flight_(Flight::of(plot.inputs)), taus_(plot.points)
{
    raster_.resize(width, height, 1);
    raster_.setScale(0, plot.box.top, plot.box.right, plot.box.bottom);
    findPieces();
}

// Cuts [0, points()) into pieces in order, without gap or overlap, which pieceOf and the searches
// rely on. A plot without points has no pieces, and the searches then find nothing.
void PlotTrack::findPieces()
{
    const std::uint64_t n = points();
    if (n == 0)
        return;
    const double last = taus_.tau(n - 1);
    std::vector<Range> turns;
    // Each coordinate is speed·τ + pull·τ², so each has at most one turn. With speed 9.8 and pull
    // -4.9 it lies at -9.8 / (2·-4.9) = 1 s.
    for (const double turn : {turnOf(flight_.vx, flight_.fx / flight_.twoM),
                              turnOf(flight_.vy, GRAVITY / 2 + flight_.fy / flight_.twoM)}) {
        // Written as a negation so that NaN, from a coordinate without a turn, is left out along
        // with turns before the launch.
        if (!(turn >= 0 && std::isfinite(turn)))
            continue;
        const std::uint64_t margin = turnMargin(turn);
        // A turn a little past the last point is kept, since the margin before it can still reach
        // into the path.
        if (turn > last + double(margin + 1) * 2 * TIME_STEP)
            continue; // beyond the flight's end
        const std::uint64_t k = taus_.firstAtOrPast(turn);
        // The lower end is held at 0 because k - margin would wrap. With k = 2 and a margin of 4
        // the range is [0, 7), cut at n.
        turns.push_back({k > margin ? k - margin : 0, std::min(n, k + margin + 1)});
    }
    std::sort(turns.begin(), turns.end(), [](const Range& a, const Range& b) { return a.lo < b.lo; });
    std::uint64_t at = 0;
    for (Range turn : turns) {
        // Where the turns of x and y lie close together, the second range gives up what the first
        // has covered. With n = 100, the ranges [10, 19) and [15, 24) make the pieces [0, 10),
        // [10, 19), [19, 24) and [24, 100), the middle two turning.
        turn.lo = std::max(turn.lo, at);
        if (turn.empty())
            continue;
        if (turn.lo > at)
            addPiece(at, turn.lo, false);
        addPiece(turn.lo, turn.hi, true);
        at = turn.hi;
    }
    if (at < n)
        addPiece(at, n, false);
}

// Needs lo < hi, as it reads the point at hi - 1. The first and last points are enough to tell
// each direction, since nothing reverses between them. A turning piece gets no directions, so its
// points have to be checked singly.
void PlotTrack::addPiece(std::uint64_t lo, std::uint64_t hi, bool turning)
{
    Piece piece{lo, hi, turning};
    if (!turning) {
        const TrackPoint first = at(lo), last = at(hi - 1);
        piece.pixelWayX = wayOf(first.pixel.x, last.pixel.x);
        piece.pixelWayY = wayOf(first.pixel.y, last.pixel.y);
        // Kept apart from pixelWayY: a path can rise without leaving its row of pixels, which
        // gives wayY 1 and pixelWayY 0.
        piece.wayY = wayOf(first.position.y, last.position.y);
        piece.firstPixel = first.pixel;
    }
    pieces_.push_back(piece);
}

// The last piece that begins at or before k. Its end is not checked, so k must be below points();
// null only when there are no pieces.
const PlotTrack::Piece* PlotTrack::pieceOf(std::uint64_t k) const
{
    const auto after = std::upper_bound(pieces_.begin(), pieces_.end(), k,
                                        [](std::uint64_t at, const Piece& p) { return at < p.lo; });
    return after == pieces_.begin() ? nullptr : &*std::prev(after);
}

// The first index in [lo, hi) where holds is true, or hi when there is none. holds must be false
// up to some index and true from there on. The search moves away from guess in doubling steps
// until the answer is enclosed, then bisects, so a poor guess costs more points but does not
// change the answer.
template <class Holds>
std::uint64_t PlotTrack::firstHolding(std::uint64_t lo, std::uint64_t hi, std::uint64_t guess, Holds holds) const
{
    if (lo >= hi)
        return hi;
    guess = std::clamp(guess, lo, hi - 1);
    // The answer lies in [below, above]: no index before below holds, above
    // holds or is hi.
    std::uint64_t below = lo, above = hi;
    if (holds(at(guess))) {
        above = guess;
        // With lo = 0, a guess of 100 and the answer 90, it tries 99, 97, 93 and 85; 85 fails,
        // which leaves [86, 93] to bisect. The loop's condition keeps above - step from falling
        // below lo.
        for (std::uint64_t step = 1; above - lo >= step; step *= 2) {
            const std::uint64_t k = above - step;
            if (!holds(at(k))) {
                below = k + 1;
                break;
            }
            above = k;
        }
    } else {
        below = guess + 1;
        // The same upwards: from a guess of 100 with the answer 110, it tries 101, 103, 107 and
        // 115, leaving [108, 115].
        for (std::uint64_t step = 1; hi - below > step; step *= 2) {
            const std::uint64_t k = below + step - 1;
            if (holds(at(k))) {
                above = k;
                break;
            }
            below = k + 1;
        }
    }
    while (below < above) {
        const std::uint64_t middle = below + (above - below) / 2;
        if (holds(at(middle)))
            above = middle;
        else
            below = middle + 1;
    }
    return above;
}

// An estimate of where the coordinate reaches value, used only as firstHolding's starting point;
// the points themselves decide the result.
std::uint64_t PlotTrack::guess(const Piece& piece, std::uint64_t from, Axis axis, double value) const
{
    const bool x = axis == Axis::X;
    const double pull = x ? flight_.fx / flight_.twoM : GRAVITY / 2 + flight_.fy / flight_.twoM;
    const double speed = x ? flight_.vx : flight_.vy;
    // pull·τ² + speed·τ − value = 0, its roots without cancellation.
    double roots[2] = {NONE, NONE};
    if (pull == 0) {
        roots[0] = value / speed;
    } else if (const double discriminant = speed * speed + 4 * pull * value; discriminant >= 0) {
        // speed and the square root are added with the same sign, so close numbers are never
        // subtracted. For pull -4.9, speed 9.8 and value 0, q is -9.8 and the roots are 2 and 0:
        // landing and launch.
        const double q = -(speed + std::copysign(std::sqrt(discriminant), speed)) / 2;
        roots[0] = q / pull;
        roots[1] = -value / q;
    }
    // The root within the piece's time, or the nearest to it.
    const double low = taus_.tau(from), high = taus_.tau(piece.hi - 1);
    double best = NONE, bestOff = INFINITY;
    for (const double root : roots) {
        if (!std::isfinite(root))
            continue;
        const double off = root < low ? low - root : root > high ? root - high : 0;
        if (off < bestOff) {
            best = root;
            bestOff = off;
        }
    }
    // Without a finite root, as when the path never gets to value or value is NaN, the search
    // simply starts at from.
    if (std::isnan(best))
        return from;
    return std::clamp(taus_.firstAtOrPast(best), from, piece.hi - 1);
}

// The first index from `from` on that is at the pixel or beyond it in the piece's direction, or
// piece.hi. The axis must have a direction other than 0. Testing with >= or <= rather than
// equality matters because one step of τ can jump over a pixel.
std::uint64_t PlotTrack::reach(const Piece& piece, std::uint64_t from, Axis axis, int pixel) const
{
    const bool x = axis == Axis::X;
    const int way = x ? piece.pixelWayX : piece.pixelWayY;
    // The path crosses the pixel's edge on its way in: its low edge going
    // up the pixels, its high edge going down them.
    const double edge = way > 0 ? pixel : pixel + 1.0;
    // Going up into pixel 7 the edge is 7, going down into it 8. The edge is passed for both
    // coordinates and only the searched axis is read from the answer.
    const std::optional<DevicePoint> user = raster_.toUser(edge, edge);
    const double value = user ? (x ? user->x : user->y) : NONE;
    return firstHolding(from, piece.hi, guess(piece, from, axis, value), [&](const TrackPoint& p) {
        const int at = x ? p.pixel.x : p.pixel.y;
        return way > 0 ? at >= pixel : at <= pixel;
    });
}

// The points of the piece from `from` on whose pixels lie in the box. With each axis moving one
// way, the points inside on one axis form a single run, and so does the overlap of the two runs.
PlotTrack::Range PlotTrack::within(const Piece& piece, std::uint64_t from, const PixelBox& box) const
{
    Range range{from, piece.hi};
    for (const Axis axis : {Axis::X, Axis::Y}) {
        const bool x = axis == Axis::X;
        const int way = x ? piece.pixelWayX : piece.pixelWayY;
        const int low = x ? box.left : box.top, high = x ? box.right : box.bottom;
        if (range.empty())
            return range;
        // Every point of the piece has the same pixel on this axis, so the box either leaves the
        // range as it is or empties it.
        if (way == 0) {
            const int at = x ? piece.firstPixel.x : piece.firstPixel.y;
            if (at < low || at > high)
                return {piece.hi, piece.hi};
            continue;
        }
        // For a box of 0 to 9, a path going up enters at 0 and leaves at 10; one going down enters
        // at 9 and leaves at -1.
        const std::uint64_t start = reach(piece, range.lo, axis, way > 0 ? low : high);
        const std::uint64_t end = reach(piece, start, axis, way > 0 ? high + 1 : low - 1);
        // The search for the second axis runs on to the piece's end, so the first axis's end has
        // to be kept by the minimum.
        range = {start, std::min(range.hi, end)};
    }
    return range;
}

// The first index after p on another pixel, or piece.hi. Either axis changing ends the run, hence
// the smaller of the two; an axis without direction cannot change.
std::uint64_t PlotTrack::runEnd(const Piece& piece, const TrackPoint& p) const
{
    std::uint64_t end = piece.hi;
    if (p.index + 1 >= piece.hi)
        return end;
    if (piece.pixelWayX != 0)
        end = std::min(end, reach(piece, p.index + 1, Axis::X, p.pixel.x + piece.pixelWayX));
    if (piece.pixelWayY != 0)
        end = std::min(end, reach(piece, p.index + 1, Axis::Y, p.pixel.y + piece.pixelWayY));
    return end;
}

// The first index of the piece on p's pixel: the later of the arrivals in its column and its row.
// A run that began in the piece before is cut at piece.lo, which previousPixel takes into account.
std::uint64_t PlotTrack::runStart(const Piece& piece, const TrackPoint& p) const
{
    std::uint64_t start = piece.lo;
    if (piece.pixelWayX != 0)
        start = std::max(start, reach(piece, piece.lo, Axis::X, p.pixel.x));
    if (piece.pixelWayY != 0)
        start = std::max(start, reach(piece, piece.lo, Axis::Y, p.pixel.y));
    return std::min(start, p.index);
}

std::optional<TrackPoint> PlotTrack::nearest(PixelPosition centre, double radius) const
{
    // The negated test turns away NaN as well as a negative radius.
    if (!(radius >= 0))
        return std::nullopt;
    // The pixels of the box around the centre, as far as the image goes.
    const std::int64_t by = std::int64_t(std::min(radius, double(raster_.width() + raster_.height())));
    // Computed in 64 bits so that at ± by cannot overflow. A centre of 3 with a radius of 5 gives
    // 0 to 8; a centre too far outside the image gives a low end above the high one.
    const auto side = [by](int at, int size) {
        return std::pair<int, int>{int(std::max<std::int64_t>(0, at - by)), int(std::min<std::int64_t>(size - 1, at + by))};
    };
    const auto [left, right] = side(centre.x, raster_.width());
    const auto [top, bottom] = side(centre.y, raster_.height());
    if (left > right || top > bottom)
        return std::nullopt;
    const PixelBox box{left, top, right, bottom};
    std::optional<TrackPoint> best;
    double bestDistance = 0;
    const auto consider = [&](const TrackPoint& p) {
        const double dx = double(p.pixel.x) - centre.x, dy = double(p.pixel.y) - centre.y;
        const double distance = dx * dx + dy * dy;
        // Squared distances are compared, and only a smaller one replaces the best, so among
        // equally near points the earliest stays.
        if (drawn(p) && distance <= radius * radius && (!best || distance < bestDistance)) {
            best = p;
            bestDistance = distance;
        }
    };
    for (const Piece& piece : pieces_) {
        if (piece.turning) {
            for (std::uint64_t k = piece.lo; k < piece.hi; ++k)
                consider(at(k));
            continue;
        }
        // The first point on each pixel the path crosses in the box.
        const Range range = within(piece, piece.lo, box);
        for (std::uint64_t k = range.lo; k < range.hi;) {
            const TrackPoint p = at(k);
            consider(p);
            // Points on one pixel are equally far from the centre, so the rest of the run is
            // skipped.
            k = runEnd(piece, p);
        }
    }
    return best;
}

std::optional<TrackPoint> PlotTrack::firstDrawnFrom(std::uint64_t k) const
{
    for (const Piece& piece : pieces_) {
        if (piece.hi <= k)
            continue;
        const std::uint64_t from = std::max(k, piece.lo);
        if (piece.turning) {
            for (std::uint64_t j = from; j < piece.hi; ++j)
                if (const TrackPoint p = at(j); drawn(p))
                    return p;
            continue;
        }
        // Within a one-way piece the first index inside the image is the first drawn point, so no
        // other needs a look.
        if (const Range range = within(piece, from, image()); !range.empty())
            return at(range.lo);
    }
    return std::nullopt;
}

std::optional<TrackPoint> PlotTrack::lastDrawnUpTo(std::uint64_t k) const
{
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend(); ++piece) {
        if (piece->lo > k)
            continue;
        // One past the last index allowed, since the ranges exclude their end.
        const std::uint64_t to = std::min(k + 1, piece->hi);
        if (piece->turning) {
            for (std::uint64_t j = to; j-- > piece->lo;)
                if (const TrackPoint p = at(j); drawn(p))
                    return p;
            continue;
        }
        const Range range = within(*piece, piece->lo, image());
        if (const std::uint64_t end = std::min(range.hi, to); range.lo < end)
            return at(end - 1);
    }
    return std::nullopt;
}

// The first drawn point after p that is on another pixel, passing over the rest of p's own run.
std::optional<TrackPoint> PlotTrack::nextPixel(const TrackPoint& p) const
{
    for (const Piece& piece : pieces_) {
        if (piece.hi <= p.index + 1)
            continue;
        const std::uint64_t from = std::max(p.index + 1, piece.lo);
        if (piece.turning) {
            for (std::uint64_t j = from; j < piece.hi; ++j)
                if (const TrackPoint q = at(j); drawn(q) && !samePixel(q, p))
                    return q;
            continue;
        }
        const Range range = within(piece, from, image());
        if (range.empty())
            continue;
        const TrackPoint q = at(range.lo);
        if (!samePixel(q, p))
            return q;
        // If the run lasts to the end of the range, the search goes on in the next piece, where
        // the path may turn to another pixel.
        if (const std::uint64_t next = runEnd(piece, q); next < range.hi)
            return at(next);
    }
    return std::nullopt;
}

// Finds the latest drawn point before p on another pixel, then goes back to the start of that
// pixel's run, so that steps back stop at the first point on a pixel, as nextPixel does.
std::optional<TrackPoint> PlotTrack::previousPixel(const TrackPoint& p) const
{
    // The latest drawn point before p on another pixel.
    std::optional<TrackPoint> found;
    for (auto piece = pieces_.rbegin(); piece != pieces_.rend() && !found; ++piece) {
        if (piece->lo >= p.index)
            continue;
        const std::uint64_t to = std::min(p.index, piece->hi);
        if (piece->turning) {
            for (std::uint64_t j = to; j-- > piece->lo && !found;)
                if (const TrackPoint q = at(j); drawn(q) && !samePixel(q, p))
                    found = q;
            continue;
        }
        const Range range = within(*piece, piece->lo, image());
        const std::uint64_t end = std::min(range.hi, to);
        if (range.lo >= end)
            continue;
        const TrackPoint q = at(end - 1);
        if (!samePixel(q, p))
            found = q;
        else if (const std::uint64_t start = runStart(*piece, q); start > range.lo)
            found = at(start - 1);
    }
    if (!found)
        return std::nullopt;
    // Back to the first of the points in a row on its pixel, which may have
    // begun in a piece before.
    TrackPoint first = *found;
    // Each round goes to the run's start within one piece, and goes on to the piece before only if
    // the run reaches this piece's beginning. The index falls with every further round, so the
    // loop ends at point 0 at the latest.
    for (;;) {
        const Piece& piece = *pieceOf(first.index);
        if (piece.turning) {
            while (first.index > piece.lo) {
                const TrackPoint before = at(first.index - 1);
                if (!samePixel(before, *found))
                    return first;
                first = before;
            }
        } else if (const std::uint64_t start = runStart(piece, first); start < first.index) {
            first = at(start);
        }
        if (first.index == 0 || first.index != piece.lo)
            return first;
        const TrackPoint before = at(first.index - 1);
        if (!samePixel(before, *found))
            return first;
        first = before;
    }
}

std::optional<TrackPoint> PlotTrack::highestDrawn() const
{
    std::optional<TrackPoint> best;
    // Heights that round to the same float count as equal, and the earliest such point is kept.
    const auto consider = [&](const TrackPoint& p) {
        if (drawn(p) && (!best || float(p.position.y) > float(best->position.y)))
            best = p;
    };
    for (const Piece& piece : pieces_) {
        if (piece.turning) {
            for (std::uint64_t k = piece.lo; k < piece.hi; ++k)
                consider(at(k));
            continue;
        }
        const Range range = within(piece, piece.lo, image());
        if (range.empty())
            continue;
        // Level or falling, so the first drawn point is already the highest of the piece.
        if (piece.wayY <= 0) {
            consider(at(range.lo));
            continue;
        }
        // Rising: the top is the last drawn, or the first drawn as high.
        const float top = float(at(range.hi - 1).position.y);
        // The guess is the last index because points as high as the top, once rounded to float,
        // lie just before it.
        consider(at(firstHolding(range.lo, range.hi, range.hi - 1,
                                 [top](const TrackPoint& p) { return float(p.position.y) >= top; })));
    }
    return best;
}

// The first point after the launch at height 0 or below, the launch being at 0. With drawnOnly it
// must also lie inside the image.
std::optional<TrackPoint> PlotTrack::backAtLaunchHeight(bool drawnOnly) const
{
    const auto down = [](const TrackPoint& p) { return p.position.y <= 0; };
    for (const Piece& piece : pieces_) {
        // Point 0 is the launch itself and would always count as down.
        const std::uint64_t from = std::max<std::uint64_t>(1, piece.lo);
        if (from >= piece.hi)
            continue;
        if (piece.turning) {
            for (std::uint64_t k = from; k < piece.hi; ++k)
                if (const TrackPoint p = at(k); (!drawnOnly || drawn(p)) && down(p))
                    return p;
            continue;
        }
        const Range range = drawnOnly ? within(piece, from, image()) : Range{from, piece.hi};
        if (range.empty())
            continue;
        // On a falling piece `down` turns true once and stays so, as firstHolding requires; a
        // result of range.hi means the path is still above launch height at the range's end.
        if (piece.wayY < 0) {
            const std::uint64_t k = firstHolding(range.lo, range.hi, guess(piece, range.lo, Axis::Y, 0), down);
            if (k < range.hi)
                return at(k);
        } else if (const TrackPoint p = at(range.lo); down(p)) {
            return p; // not falling: only its first point can be down
        }
    }
    return std::nullopt;
}

} // namespace zarvelon
