#pragma once
// The points of every Plot since Clear as a table a spreadsheet opens as
// columns, in a Russian locale too: UTF-8 with a byte order mark, semicolons
// between the columns, a decimal comma, one header row. Each row: the plot's
// number, τ, x, y and the velocity's components and size.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zarvelon {

// A longer table is thinned evenly to this many rows, its first and last point kept.
inline constexpr std::uint64_t MAX_TABLE_ROWS = 1'000'000;

// The points of the plots since Clear, all together: no table without one.
std::uint64_t pointTableSize();

enum class TableOutcome { Written, NoPoints, Cancelled };

// The table in pieces, in order, to write, with the port's progress and its
// Cancel: once cancelled, nothing more is written.
TableOutcome writePointTable(const std::function<void(std::string_view)>& write);

// The whole table as one text; empty when there is no point or it was cancelled.
std::string pointTable();

} // namespace zarvelon
