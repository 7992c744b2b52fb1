/*
 * Keeps added plots in order in one shared vector, read by live reference until cleared.
 */
#include "chart/plot_list.h"

#include <utility>

namespace zarvelon {

namespace {
std::vector<PlotEntry> plots;
}

const std::vector<PlotEntry>& plotsSinceClear() { return plots; }

void addPlot(PlotEntry plot) { plots.push_back(std::move(plot)); }

void forgetPlots() { plots.clear(); }

} // namespace zarvelon
