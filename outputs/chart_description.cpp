#include "outputs/chart_description.h"

#include <initializer_list>
#include <string_view>

#include "calc/numeric_rules.h"
#include "calc/quantity.h"
#include "chart/plot_list.h"
#include "outputs/printed_page.h"
#include "services/filled_text.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

// As a calculation writes a distance into the field S (x) or h (y).
std::string distance(double value, int field)
{
    return formatNumber(roundResult(value, quantities()[std::size_t(field)].k));
}
constexpr int X_FIELD = 3, Y_FIELD = 2;

std::string scaleText()
{
    const ChartExtents e = chartExtents();
    if (e.extentX.empty())
        return page::NO_SCALE;
    return filled(page::SCALE, {e.extentX, e.extentY, e.spacingX, e.spacingY});
}

std::string plotText(std::size_t number, const PathSummary& path)
{
    const std::string n = std::to_string(number);
    if (!path.anyPoint)
        return filled(window::CHART_PLOT_EMPTY, {n});
    return filled(window::CHART_PLOT,
                  {n, distance(path.highest.x, X_FIELD), distance(path.highest.y, Y_FIELD),
                   distance(path.last.x, X_FIELD), distance(path.last.y, Y_FIELD),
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
        text += ' ' + plotText(i + 1, plots[i].path);
    return text;
}

} // namespace zarvelon
