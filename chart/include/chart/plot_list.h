#pragma once
// Each Plot since the last Clear, in order: what the table of points and the
// chart's description are made from. Shared by both programs through the
// handlers; Plot adds to it, Clear empties it, Set scale leaves it.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/motion.h"

namespace zarvelon {

// The fields a plot reads, by position: V, A, t, F, B, m.
inline constexpr std::array<int, 6> PLOT_FIELDS{0, 1, 4, 5, 6, 7};

// The chart's user coordinates, as Plot sets them.
struct ChartBox {
    float right, top, bottom; // the left edge is x = 0
};

// What the plotted points showed, found from them as they were drawn.
struct PathSummary {
    bool anyPoint = false; // a point with both coordinates numbers
    Point highest{};       // the first of the points with the greatest y
    double highestTau = 0; // and its τ
    Point last{};          // the last point drawn
    bool leftChart = false; // a point fell outside the scale's extents
};

struct PlotEntry {
    std::array<std::string, 6> typed; // the PLOT_FIELDS as typed
    MotionInputs inputs;              // as Plot read them, to compute its points again
    std::uint64_t points = 0;         // drawn, a cancelled plot's too
    ChartBox box{};                   // the scale the points were drawn in
    PathSummary path;
};

const std::vector<PlotEntry>& plotsSinceClear();
void addPlot(PlotEntry plot);
// Clear, and a chart that has just been made.
void forgetPlots();
// Grows with every change of the list: what is made from the list knows by
// it when the list is no longer the one it was made from.
std::uint64_t plotListChanges();

} // namespace zarvelon
