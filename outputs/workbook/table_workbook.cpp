#include "outputs/table_workbook.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string_view>
#include <sys/statvfs.h>
#include <xlsxwriter.h>

#include "calc/decimal_text.h"
#include "chart/tau_steps.h"
#include "outputs/table_rows.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

// A column wide enough for a value as the CSV writes it: a sign, 15 digits,
// the point and an exponent's four characters.
constexpr double VALUE_WIDTH = 22;
// The note's column, wide enough to read it on one line.
constexpr double NOTE_WIDTH = 160;

// Characters, not bytes: the names are UTF-8.
double widthOf(std::string_view name)
{
    return double(std::count_if(name.begin(), name.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// "0.000": τ to the step's decimals; the format's point is the reader's own.
std::string timeFormat() { return "0." + std::string(std::size_t(TIME_STEP_DECIMALS), '0'); }

struct WorkbookDeleter {
    void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
using Workbook = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

WorkbookResult failed(int error) { return {WorkbookResult::Outcome::Failed, error}; }

// The header row, frozen, and the columns' widths.
bool startTableSheet(lxw_workbook* workbook, lxw_worksheet* sheet, lxw_format* timeCells)
{
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    lxw_col_t column = 0;
    for (const char* name : window::TABLE_COLUMNS) {
        const double width = std::max(widthOf(name) + 2, column == 0 ? 0.0 : VALUE_WIDTH);
        if (worksheet_set_column(sheet, column, column, width, column == 1 ? timeCells : nullptr) != LXW_NO_ERROR ||
            worksheet_write_string(sheet, 0, column, name, header) != LXW_NO_ERROR)
            return false;
        ++column;
    }
    worksheet_freeze_panes(sheet, 1, 0);
    return true;
}

// Whether the rows reached the sheet's temporary file whole, and whether
// there is room to pack it: libxlsxwriter looks at neither, and copies the
// rows once more into a temporary file while it packs them, so a full disk
// would leave the sheet cut short in a workbook said to be written.
int sheetWriteError(lxw_worksheet* sheet, const std::string& scratch)
{
    constexpr double MARGIN_BYTES = 1 << 20; // the workbook's other parts
    errno = 0;
    if (std::fflush(sheet->file) != 0 || std::ferror(sheet->file))
        return errno != 0 ? errno : EIO;
    const long rowBytes = std::ftell(sheet->file);
    struct statvfs disk {};
    if (rowBytes > 0 && ::statvfs(scratch.c_str(), &disk) == 0 &&
        double(disk.f_bavail) * double(disk.f_frsize) < double(rowBytes) + MARGIN_BYTES)
        return ENOSPC;
    return 0;
}

} // namespace

WorkbookResult writeTableWorkbook(const std::string& path, const std::vector<PlotEntry>& plots,
                                  const std::string& scratch, const WorkbookProgress& progress)
{
    // libxlsxwriter prints its numbers with the C library, in this thread's locale.
    const CLocaleScope cLocale;
    std::string folder = scratch;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = folder.data();
    errno = 0;
    Workbook workbook(workbook_new_opt(path.c_str(), &options));
    lxw_worksheet* sheet = workbook ? workbook_add_worksheet(workbook.get(), window::TABLE_SHEET) : nullptr;
    if (!sheet)
        return failed(errno);
    const TableRows rows(tablePoints(plots));
    lxw_worksheet* noteSheet = rows.thinned() ? workbook_add_worksheet(workbook.get(), window::TABLE_NOTE_SHEET) : nullptr;
    lxw_format* timeCells = workbook_add_format(workbook.get());
    const std::string format = timeFormat();
    format_set_num_format(timeCells, format.c_str());
    if ((rows.thinned() && !noteSheet) || !startTableSheet(workbook.get(), sheet, timeCells))
        return failed(errno);

    lxw_row_t at = 1;
    lxw_error error = LXW_NO_ERROR;
    const bool complete = walkTableRows(
        plots,
        [&](const TableRow& row) {
            const double values[] = {double(row.plot),   row.tau,           row.position.x, row.position.y,
                                     row.velocity.x,     row.velocity.y,    row.speed};
            for (lxw_col_t column = 0; column < std::size(values) && error == LXW_NO_ERROR; ++column)
                error = worksheet_write_number(sheet, at, column, values[column], column == 1 ? timeCells : nullptr);
            ++at;
        },
        [&](double fraction) { return error == LXW_NO_ERROR && progress(fraction); });
    if (error != LXW_NO_ERROR)
        return failed(0);
    if (!complete)
        return {WorkbookResult::Outcome::Cancelled};
    if (noteSheet) {
        worksheet_set_column(noteSheet, 0, 0, NOTE_WIDTH, nullptr);
        worksheet_write_string(noteSheet, 0, 0, thinnedTableNote(rows).c_str(), nullptr);
    }
    if (const int sheetError = sheetWriteError(sheet, scratch))
        return failed(sheetError);
    if (!progress(std::numeric_limits<double>::quiet_NaN()))
        return {WorkbookResult::Outcome::Cancelled};
    errno = 0;
    lxw_workbook* closing = workbook.release();
    if (workbook_close(closing) != LXW_NO_ERROR) // frees it, written or not
        return failed(errno);
    return {WorkbookResult::Outcome::Written};
}

} // namespace zarvelon
