/*
 * Computes the last plot's points again from its inputs and hands them out as text in pieces of
 * about 64 KiB. One forward pass steps τ, so the rows' points must not go backwards.
 */
#include "chart/point_table.h"

#include <cmath>
#include <cstdio>

#include "calc/motion.h"
#include "chart/plot.h"
#include "services/services.h"

namespace zarvelon {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::string_view TIME_HEADER = "Время τ, с";
constexpr std::string_view XY_HEADER = ";x, м;y, м\r\n";
constexpr std::size_t CHUNK = 1 << 16;

// printf's shortest of up to `digits` significant digits, with a decimal comma
// whatever the C locale's separator is.
void appendNumber(std::string& out, double value, int digits = 15)
{
    // The longest text at 15 digits, such as -1.23456789012345e-308, takes 22 characters.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%.*g", digits, value);
    for (int i = 0; i < length; ++i)
        out += text[i] == '.' ? ',' : text[i];
}

} // namespace

bool writePointTable(const std::function<void(std::string_view)>& write)
{
    const PlotRecord plot = lastPlot();
    const std::uint64_t points = plot.points;
    if (points == 0)
        return false;
    const bool thinned = points > MAX_TABLE_ROWS;
    // Row k is point round(k·step), so that the last row is the last point.
    const double step = thinned ? double(points - 1) / double(MAX_TABLE_ROWS - 1) : 1;

    std::string out;
    out.reserve(CHUNK + 128);
    out += BYTE_ORDER_MARK;
    out += TIME_HEADER;
    if (thinned) {
        out += " (в таблице каждая ";
        appendNumber(out, step, 6);
        out += "-я из ";
        out += std::to_string(points);
        out += " точек графика)";
    }
    out += XY_HEADER;

    const std::uint64_t rows = thinned ? MAX_TABLE_ROWS : points;
    auto pointOfRow = [&](std::uint64_t row) {
        if (!thinned)
            return row;
        // With 1,500,000 points step is about 1.5000005, so rows 0, 1, 2 are points 0, 2, 3. The
        // last row is set directly, so rounding cannot miss the last point.
        return row + 1 == rows ? points - 1 : static_cast<std::uint64_t>(std::llround(double(row) * step));
    };
    const Flight flight = Flight::of(inputsOf(plot));
    std::uint64_t point = 0;
    double tau = 0;
    for (std::uint64_t row = 0; row < rows; ++row) {
        // Skipped points are stepped through too: a product k·TIME_STEP could differ from the
        // accumulated τ in its last bits.
        for (const std::uint64_t wanted = pointOfRow(row); point < wanted; ++point)
            advanceTau(tau);
        const Point p = flight.at(tau);
        appendNumber(out, tau);
        out += ';';
        appendNumber(out, p.x);
        out += ';';
        appendNumber(out, p.y);
        out += "\r\n";
        // Tested after whole rows, so no row is split; one takes at most 70 bytes, within the 128
        // reserved beyond CHUNK.
        if (out.size() >= CHUNK) {
            write(out);
            out.clear();
        }
    }
    // The remainder, empty if the last row has just filled a piece.
    write(out);
    return true;
}

std::string pointTable()
{
    std::string table;
    writePointTable([&table](std::string_view piece) { table += piece; });
    return table;
}

} // namespace zarvelon
