#include "outputs/point_table.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

#include "calc/decimal_text.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
constexpr std::size_t CHUNK = 1 << 20;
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
    for (std::size_t column = 0; column < std::size(window::TABLE_COLUMNS); ++column) {
        if (column > 0)
            out += ';';
        const std::string_view text = window::TABLE_COLUMNS[column];
        if (text.find(',') != std::string_view::npos)
            (out += '"').append(text) += '"';
        else
            out += text;
    }
    return out += "\r\n";
}

// A row put at `at`; its end.
char* putRow(char* at, const TableRow& row)
{
    at = std::to_chars(at, at + 24, row.plot).ptr;
    *at++ = ';';
    at = field(at, [&row](char* to) { return putFixedText(to, row.tau, TIME_STEP_DECIMALS, DECIMAL_COMMA); });
    for (const double value : {row.position.x, row.position.y, row.velocity.x, row.velocity.y, row.speed}) {
        *at++ = ';';
        at = field(at, [value](char* to) { return putDecimalText15(to, value, DECIMAL_COMMA); });
    }
    *at++ = '\r';
    *at++ = '\n';
    return at;
}

// The pieces, filled a row at a time in place, each handed on once full.
class Pieces {
public:
    explicit Pieces(const std::function<void(std::string_view)>& write) : write_(write) {}
    void add(std::string_view text) { used_ = std::copy(text.begin(), text.end(), used_); }
    void add(const TableRow& row)
    {
        used_ = putRow(used_, row);
        if (used_ - buffer_.get() >= std::ptrdiff_t(CHUNK))
            handOn();
    }
    void handOn()
    {
        write_(std::string_view(buffer_.get(), std::size_t(used_ - buffer_.get())));
        used_ = buffer_.get();
    }

private:
    const std::function<void(std::string_view)>& write_;
    std::unique_ptr<char[]> buffer_{new char[CHUNK + ROW_ROOM]}; // not cleared: each row is put before it is read
    char* used_ = buffer_.get();
};

} // namespace

std::uint64_t pointTableSize() { return tablePoints(plotsSinceClear()); }

TableOutcome writePointTable(const std::function<void(std::string_view)>& write)
{
    const std::vector<PlotEntry>& plots = plotsSinceClear();
    if (tablePoints(plots) == 0)
        return TableOutcome::NoPoints;
    Pieces pieces(write);
    pieces.add(header());
    startProgress(window::SAVING_TITLE, window::TABLE_PROGRESS_LABEL);
    const bool complete = walkTableRows(
        plots, [&pieces](const TableRow& row) { pieces.add(row); },
        [](double fraction) { return reportProgress(fraction); });
    finishProgress();
    if (!complete)
        return TableOutcome::Cancelled;
    pieces.handOn();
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
