#pragma once
// The rows of the table of points, as the CSV and the workbook both write
// them: which of the plots' points are rows, and each row's values, computed
// again from the plot's inputs with τ stepped as Plot stepped it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "calc/motion.h"
#include "chart/plot_list.h"
#include "chart/tau_steps.h"
#include "outputs/point_values.h"

namespace zarvelon {

// A longer table is thinned evenly to this many rows, its first and last point kept.
inline constexpr std::uint64_t MAX_TABLE_ROWS = 1'000'000;

// Points stepped over between two reports of the progress, at most.
inline constexpr std::uint64_t TABLE_REPORT_EVERY = 1 << 16;

// The points of the plots, all together: no table without one.
std::uint64_t tablePoints(const std::vector<PlotEntry>& plots);

// Which points are rows: every point, or the table thinned so that row k is
// point round(k·step) of all the plots' points in order, and the last row
// the last point.
class TableRows {
public:
    explicit TableRows(std::uint64_t points);
    bool thinned() const { return thinned_; }
    std::uint64_t points() const { return points_; }
    std::uint64_t count() const { return thinned_ ? MAX_TABLE_ROWS : points_; }
    std::uint64_t point(std::uint64_t row) const;

private:
    std::uint64_t points_;
    bool thinned_;
    double step_;
};

// What a thinned table says beside it (the window table's TABLE_THINNED
// filled in), or empty when every point is a row.
std::string thinnedTableNote(const TableRows& rows);

struct TableRow {
    std::size_t plot; // its number, from 1
    double tau;
    Point position, velocity;
    double speed; // |v|
};

// Every row in turn to onRow(const TableRow&), and onProgress(fraction of
// the points passed) at most every TABLE_REPORT_EVERY points, between two
// rows far apart too; once onProgress returns false nothing more is walked.
// True when walked to the end. A template, so that the report is a direct
// call: the page's engine waits for the browser inside it.
template <class OnRow, class OnProgress>
bool walkTableRows(const std::vector<PlotEntry>& plots, OnRow&& onRow, OnProgress&& onProgress)
{
    const TableRows rows(tablePoints(plots));
    std::uint64_t reported = 0;
    const auto report = [&](std::uint64_t at) {
        reported = at;
        return onProgress(double(at) / double(rows.points()));
    };
    std::uint64_t row = 0, wanted = rows.point(0);
    std::uint64_t start = 0; // the plot's first point among all
    for (std::size_t n = 0; n < plots.size() && row < rows.count(); ++n) {
        const Flight flight = Flight::of(plots[n].inputs);
        const std::uint64_t end = start + plots[n].points;
        std::uint64_t at = start;
        double tau = 0;
        while (row < rows.count() && wanted < end) {
            // τ accumulated as Plot did (many steps at a time, the same bits).
            while (at < wanted) {
                const std::uint64_t until = std::min(wanted, at + TABLE_REPORT_EVERY);
                tau = tauAfterSteps(tau, until - at);
                at = until;
                if (at < wanted && !report(at))
                    return false;
            }
            const Point velocity = flight.velocityAt(tau);
            onRow(TableRow{n + 1, tau, flight.at(tau), velocity, speed(velocity)});
            if (++row < rows.count())
                wanted = rows.point(row);
            if (at - reported >= TABLE_REPORT_EVERY && !report(at))
                return false;
        }
        start = end;
    }
    return true;
}

} // namespace zarvelon
