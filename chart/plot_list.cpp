/*
 * Holds the plots in memory for the program's run; adding and clearing both raise the counter,
 * which never goes back.
 */
#include "chart/plot_list.h"

#include <utility>

namespace zarvelon {

namespace {
std::vector<PlotEntry> plots;
std::uint64_t changes = 0;
}

const std::vector<PlotEntry>& plotsSinceClear() { return plots; }

void addPlot(PlotEntry plot)
{
    plots.push_back(std::move(plot));
    ++changes;
}

void forgetPlots()
{
    plots.clear();
    ++changes;
}

std::uint64_t plotListChanges() { return changes; }

} // namespace zarvelon
