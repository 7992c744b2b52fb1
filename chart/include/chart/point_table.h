#pragma once
// The points of the most recent Plot as a table a spreadsheet opens as three
// columns, in a Russian locale too: UTF-8 with a byte order mark, semicolons
// between the columns, a decimal comma, one header row.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zarvelon {

// The title of the messages about saving, and what they say when there is no
// plot to write out; the same on the desktop and in the page.
inline constexpr const char* SAVING_TITLE = "Сохранение графика";
inline constexpr const char* NO_TABLE_TEXT =
    "Таблицу точек сохранить нельзя: график ещё не построен или очищен. Нажмите «построение графика» и сохраните снова.";

// A longer plot is thinned evenly to this many rows, its first and last point kept.
inline constexpr std::uint64_t MAX_TABLE_ROWS = 1'000'000;

// The table in pieces, in order, to write; false, with nothing written, when
// there is no plot to write out.
bool writePointTable(const std::function<void(std::string_view)>& write);

// The whole table as one text; empty when there is no plot.
std::string pointTable();

} // namespace zarvelon
