#pragma once
// What the table of points is made from, as the engine hands it to the
// page's second engine (the workbook's, in a worker of its own): for each
// plot since Clear its nine inputs as Plot read them, in quantity order, and
// how many points it drew; ten doubles a plot, exact below 2^53 points.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/plot_list.h"

namespace web {

inline constexpr std::size_t DOUBLES_PER_PLOT = 10;

inline std::vector<double> tableSource(const std::vector<zarvelon::PlotEntry>& plots)
{
    std::vector<double> doubles;
    for (const zarvelon::PlotEntry& plot : plots) {
        const zarvelon::MotionInputs& in = plot.inputs;
        doubles.insert(doubles.end(), {in.V, in.A, in.h, in.S, in.t, in.F, in.B, in.m, in.C, double(plot.points)});
    }
    return doubles;
}

inline std::vector<zarvelon::PlotEntry> plotsOfTableSource(const double* doubles, std::size_t plots)
{
    std::vector<zarvelon::PlotEntry> entries(plots);
    for (std::size_t i = 0; i < plots; ++i, doubles += DOUBLES_PER_PLOT) {
        entries[i].inputs = {doubles[0], doubles[1], doubles[2], doubles[3], doubles[4],
                             doubles[5], doubles[6], doubles[7], doubles[8]};
        entries[i].points = std::uint64_t(doubles[9]);
    }
    return entries;
}

} // namespace web
