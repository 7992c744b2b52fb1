#include "outputs/point_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "calc/motion.h"
#include "chart/plot_list.h"
#include "chart/tau_steps.h"
#include "outputs/point_values.h"
#include "services/filled_text.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::size_t CHUNK = 1 << 16;
// Points stepped over between two reports of the progress, at most.
constexpr std::uint64_t REPORT_EVERY = 1 << 16;

// As a spreadsheet in a Russian locale reads numbers.
constexpr char DECIMAL_COMMA = ',';

void appendValue(std::string& out, double value) { appendNumber(out, value, false, 15, DECIMAL_COMMA); }

// Which points the rows are: every point, or the table thinned so that row k
// is point round(k·step) of all the plots' points in order, and the last row
// the last point.
class Rows {
public:
    explicit Rows(std::uint64_t points)
        : points_(points), thinned_(points > MAX_TABLE_ROWS),
          step_(thinned_ ? double(points - 1) / double(MAX_TABLE_ROWS - 1) : 1)
    {
    }
    bool thinned() const { return thinned_; }
    double step() const { return step_; }
    std::uint64_t count() const { return thinned_ ? MAX_TABLE_ROWS : points_; }
    std::uint64_t point(std::uint64_t row) const
    {
        if (!thinned_)
            return row;
        return row + 1 == count() ? points_ - 1 : static_cast<std::uint64_t>(std::llround(double(row) * step_));
    }

private:
    std::uint64_t points_;
    bool thinned_;
    double step_;
};

std::string header(const Rows& rows, std::uint64_t points)
{
    std::string out(BYTE_ORDER_MARK);
    out += window::TABLE_FIRST_COLUMNS;
    if (rows.thinned()) {
        std::string step;
        appendNumber(step, rows.step(), false, 6, DECIMAL_COMMA);
        out += filled(window::TABLE_THINNED, {step, std::to_string(points)});
    }
    out += window::TABLE_OTHER_COLUMNS;
    out += "\r\n";
    return out;
}

void appendRow(std::string& out, std::size_t plotNumber, const Flight& flight, double tau)
{
    const Point p = flight.at(tau);
    const Point v = flight.velocityAt(tau);
    out += std::to_string(plotNumber);
    out += ';';
    appendNumber(out, tau, true, TIME_STEP_DECIMALS, DECIMAL_COMMA);
    for (const double value : {p.x, p.y, v.x, v.y, speed(v)}) {
        out += ';';
        appendValue(out, value);
    }
    out += "\r\n";
}

// Fills and hands on the pieces, and reports how many points are passed.
class TableWriter {
public:
    TableWriter(const std::function<void(std::string_view)>& write, std::uint64_t points)
        : write_(write), points_(points)
    {
        out_.reserve(CHUNK + 1024);
    }
    std::string& out() { return out_; }

    // After a row of point `at`: a full piece is handed on. False once the
    // user has cancelled.
    bool rowDone(std::uint64_t at)
    {
        if (out_.size() < CHUNK && at - reported_ < REPORT_EVERY)
            return true;
        if (out_.size() >= CHUNK) {
            write_(out_);
            out_.clear();
        }
        return report(at);
    }
    bool report(std::uint64_t at)
    {
        reported_ = at;
        return reportProgress(double(at) / double(points_));
    }
    void finish() { write_(out_); }

private:
    const std::function<void(std::string_view)>& write_;
    std::uint64_t points_;
    std::uint64_t reported_ = 0;
    std::string out_;
};

// From point `at`, whose τ is tau, on to point `wanted` of the same plot:
// τ accumulated as Plot did, the progress reported on the way. False once
// cancelled.
bool stepTo(TableWriter& writer, std::uint64_t& at, double& tau, const std::uint64_t wanted)
{
    while (at < wanted) {
        const std::uint64_t until = std::min(wanted, at + REPORT_EVERY);
        tau = tauAfterSteps(tau, until - at);
        at = until;
        if (at < wanted && !writer.report(at))
            return false;
    }
    return true;
}

// Every row, plot after plot, τ stepped through all the points (many at a
// time, the same bits as one by one), x, y and the velocity computed only
// for the rows kept. False once cancelled.
bool writeRows(TableWriter& writer, const Rows& rows)
{
    std::uint64_t row = 0, wanted = rows.point(0);
    std::uint64_t start = 0; // the plot's first point among all
    const std::vector<PlotEntry>& plots = plotsSinceClear();
    for (std::size_t n = 0; n < plots.size() && row < rows.count(); ++n) {
        const Flight flight = Flight::of(plots[n].inputs);
        const std::uint64_t end = start + plots[n].points;
        std::uint64_t at = start;
        double tau = 0;
        while (row < rows.count() && wanted < end) {
            if (!stepTo(writer, at, tau, wanted))
                return false;
            appendRow(writer.out(), n + 1, flight, tau);
            if (++row < rows.count())
                wanted = rows.point(row);
            if (!writer.rowDone(at))
                return false;
        }
        start = end;
    }
    return true;
}

} // namespace

std::uint64_t pointTableSize()
{
    std::uint64_t points = 0;
    for (const PlotEntry& plot : plotsSinceClear())
        points += plot.points;
    return points;
}

TableOutcome writePointTable(const std::function<void(std::string_view)>& write)
{
    const std::uint64_t points = pointTableSize();
    if (points == 0)
        return TableOutcome::NoPoints;
    const Rows rows(points);
    TableWriter writer(write, points);
    writer.out() = header(rows, points);
    startProgress(window::SAVING_TITLE, window::TABLE_PROGRESS_LABEL);
    const bool complete = writeRows(writer, rows);
    finishProgress();
    if (!complete)
        return TableOutcome::Cancelled;
    writer.finish();
    return TableOutcome::Written;
}

std::string pointTable()
{
    std::string table;
    if (writePointTable([&table](std::string_view piece) { table += piece; }) != TableOutcome::Written)
        table.clear();
    return table;
}

} // namespace zarvelon
