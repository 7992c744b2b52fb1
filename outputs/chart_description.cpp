#include "outputs/chart_description.h"

#include <initializer_list>
#include <string_view>

#include "chart/plot_list.h"
#include "outputs/plot_track.h"
#include "outputs/point_values.h"
#include "outputs/printed_page.h"
#include "services/filled_text.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

std::string scaleText()
{
    const ChartExtents e = chartExtents();
    if (e.extentX.empty())
        return page::NO_SCALE;
    return filled(page::SCALE, {e.extentX, e.extentY, e.spacingX, e.spacingY});
}

// Where the path is back at the launch height after the launch: the point
// ↓ walks to where the canvas drew it, which the table of points holds.
std::string returnText(const PlotEntry& plot)
{
    const auto back = PlotTrack(plot, window::CANVAS.width, window::CANVAS.height).backAtLaunchHeight(false);
    if (!back)
        return {};
    return filled(window::CHART_PLOT_RETURN, {asField(back->position.x, X_FIELD), tauText(back->tau)});
}

std::string plotText(std::size_t number, const PlotEntry& plot)
{
    const std::string n = std::to_string(number);
    const PathSummary& path = plot.path;
    if (!path.anyPoint)
        return filled(window::CHART_PLOT_EMPTY, {n});
    return filled(window::CHART_PLOT,
                  {n, asField(path.highest.x, X_FIELD), asField(path.highest.y, Y_FIELD), tauText(path.highestTau),
                   returnText(plot), asField(path.last.x, X_FIELD), asField(path.last.y, Y_FIELD),
                   path.leftChart ? window::CHART_PLOT_LEFT : window::CHART_PLOT_INSIDE});
}

} // namespace

std::string chartState()
{
    std::string text = scaleText();
    const auto& plots = plotsSinceClear();
    if (plots.empty())
        return text + ' ' + window::CHART_NO_PLOT;
    // A screen reader hears it after every button: the last few plots only.
    const std::size_t first = plots.size() > window::CHART_PLOTS_TOLD ? plots.size() - window::CHART_PLOTS_TOLD : 0;
    if (first > 0)
        text += ' ' + filled(window::CHART_EARLIER_PLOTS, {std::to_string(first)});
    for (std::size_t i = first; i < plots.size(); ++i)
        text += ' ' + plotText(i + 1, plots[i]);
    return text;
}

} // namespace zarvelon
