#pragma once
// The points of every Plot since Clear as a CSV table that a spreadsheet
// opens as columns of numbers, in a Russian locale too: UTF-8 with a byte
// order mark, semicolons between the columns, a decimal comma, and every
// field that holds a comma in quotes, so that an import that splits on
// commas as well keeps 0,001 whole. The header row first, the same in every
// file; then a row for each point kept (outputs/table_rows.h).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "outputs/table_rows.h"

namespace zarvelon {

// The points of the plots since Clear, all together: no table without one.
std::uint64_t pointTableSize();

enum class TableOutcome { Written, NoPoints, Cancelled };

// The table in pieces, in order, to write, with the port's progress and its
// Cancel: once cancelled, nothing more is written.
TableOutcome writePointTable(const std::function<void(std::string_view)>& write);

// The whole table as one text; empty when there is no point or it was cancelled.
std::string pointTable();

// What the table of the plots since Clear says beside it when thinned (the
// message after it is saved), or empty.
std::string pointTableNote();

} // namespace zarvelon
