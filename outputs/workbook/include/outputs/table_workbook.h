#pragma once
// The table of points as a workbook (.xlsx), which a spreadsheet opens as
// numbers in any locale: on its first sheet the header row of the CSV,
// frozen, each column wide enough for its name and its numbers, and a row
// for each point kept (outputs/table_rows.h), every value stored as a number,
// the very double the table computes (as libxlsxwriter writes numbers: 16
// significant digits, one more than the CSV), τ shown to the step's
// decimals; a thinned table says so on a second sheet. Written by
// libxlsxwriter in its constant-memory mode, a million rows in the memory of
// a few; its own temporary files go into a folder given.

#include <functional>
#include <string>
#include <vector>

#include "chart/plot_list.h"

namespace zarvelon {

struct WorkbookResult {
    enum class Outcome { Written, Cancelled, Failed } outcome;
    int error = 0; // the system's errno, where it told why; 0 when it did not
};

// The fraction of the rows written, or NaN while the file is packed; false
// stops the writing.
using WorkbookProgress = std::function<bool(double)>;

// Writes the workbook of the plots (at least one point among them) into the
// file at `path`, made anew or emptied; libxlsxwriter's own temporary files
// go into `scratch`. Stopped by `progress`, nothing is written to `path`. It
// runs on a thread of its own as well: it reads only what it is given.
WorkbookResult writeTableWorkbook(const std::string& path, const std::vector<PlotEntry>& plots,
                                  const std::string& scratch, const WorkbookProgress& progress);

} // namespace zarvelon
