#include "outputs/point_table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "calc/decimal_text.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::size_t CHUNK = 1 << 16;
constexpr char DECIMAL_COMMA = ',';
// A row at its longest: the plot's number, τ in fixed form and five values,
// each quoted, with their separators.
constexpr std::size_t ROW_ROOM = 24 + 6 * (DECIMAL_TEXT_ROOM + 3);

// The field whose text `put` writes from at + 1: in quotes when it holds a
// comma, else moved back to at. The field's end.
template <class Put>
char* field(char* at, Put&& put)
{
    char* const text = at + 1;
    char* const end = put(text);
    if (std::find(text, end, ',') != end) {
        *at = '"';
        *end = '"';
        return end + 1;
    }
    std::memmove(at, text, std::size_t(end - text));
    return end - 1;
}

std::string header()
{
    std::string out(BYTE_ORDER_MARK);
    for (const char* name : window::TABLE_COLUMNS) {
        if (name != window::TABLE_COLUMNS[0])
            out += ';';
        const std::string_view text = name;
        if (text.find(',') != std::string_view::npos)
            (out += '"').append(text) += '"';
        else
            out += text;
    }
    return out += "\r\n";
}

void appendRow(std::string& out, const TableRow& row)
{
    std::array<char, ROW_ROOM> text{};
    char* at = std::to_chars(text.data(), text.data() + 24, row.plot).ptr;
    *at++ = ';';
    at = field(at, [&row](char* to) { return putFixedText(to, row.tau, TIME_STEP_DECIMALS, DECIMAL_COMMA); });
    for (const double value : {row.position.x, row.position.y, row.velocity.x, row.velocity.y, row.speed}) {
        *at++ = ';';
        at = field(at, [value](char* to) { return putDecimalText15(to, value, DECIMAL_COMMA); });
    }
    *at++ = '\r';
    *at++ = '\n';
    out.append(text.data(), std::size_t(at - text.data()));
}

} // namespace

std::uint64_t pointTableSize() { return tablePoints(plotsSinceClear()); }

TableOutcome writePointTable(const std::function<void(std::string_view)>& write)
{
    const std::vector<PlotEntry>& plots = plotsSinceClear();
    if (tablePoints(plots) == 0)
        return TableOutcome::NoPoints;
    std::string out = header();
    out.reserve(CHUNK + ROW_ROOM);
    startProgress(window::SAVING_TITLE, window::TABLE_PROGRESS_LABEL);
    const bool complete = walkTableRows(
        plots,
        [&out, &write](const TableRow& row) {
            appendRow(out, row);
            if (out.size() >= CHUNK) {
                write(out);
                out.clear();
            }
        },
        [](double fraction) { return reportProgress(fraction); });
    finishProgress();
    if (!complete)
        return TableOutcome::Cancelled;
    write(out);
    return TableOutcome::Written;
}

std::string pointTable()
{
    std::string table;
    if (writePointTable([&table](std::string_view piece) { table += piece; }) != TableOutcome::Written)
        table.clear();
    return table;
}

std::string pointTableNote() { return thinnedTableNote(TableRows(pointTableSize())); }

} // namespace zarvelon
