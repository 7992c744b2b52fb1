#include "outputs/table_rows.h"

#include <cmath>

#include "services/filled_text.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

// A count with its thousands apart, as Russian writes them: 1 000 000, the
// spaces no-break ones, so that a number never parts at a line's end.
std::string grouped(std::uint64_t count)
{
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += "\u00A0";
        text += digits[i];
    }
    return text;
}

} // namespace

std::uint64_t tablePoints(const std::vector<PlotEntry>& plots)
{
    std::uint64_t points = 0;
    for (const PlotEntry& plot : plots)
        points += plot.points;
    return points;
}

TableRows::TableRows(std::uint64_t points)
    : points_(points), thinned_(points > MAX_TABLE_ROWS),
      step_(thinned_ ? double(points - 1) / double(MAX_TABLE_ROWS - 1) : 1)
{
}

std::uint64_t TableRows::point(std::uint64_t row) const
{
    if (!thinned_)
        return row;
    return row + 1 == count() ? points_ - 1 : static_cast<std::uint64_t>(std::llround(double(row) * step_));
}

std::string thinnedTableNote(const TableRows& rows)
{
    return rows.thinned() ? filled(window::TABLE_THINNED, {grouped(rows.count()), grouped(rows.points())})
                          : std::string();
}

} // namespace zarvelon
