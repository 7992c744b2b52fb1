// The page's second engine, run in a worker of its own (workbook_worker.js
// is its side there): the table of points as a workbook (outputs/
// table_workbook.h), made from what the engine hands over (table_source.h),
// into a file of emscripten's memory file system that the worker hands to
// the page. The page shows the progress it reports and ends the worker for
// Cancel, so nothing here stops by itself.

#include <emscripten.h>

#include <cstddef>

#include "outputs/table_workbook.h"
#include "table_source.h"

EM_JS(void, js_workbook_progress, (double fraction), { postMessage({progress : fraction}); });

// 0 once written to `path`; else the system's errno, or -1 where it told none.
extern "C" EMSCRIPTEN_KEEPALIVE int zarvelon_write_workbook(const double* source, int plots, const char* path)
{
    const zarvelon::WorkbookResult result = zarvelon::writeTableWorkbook(
        path, web::plotsOfTableSource(source, std::size_t(plots)), "/tmp", [](double fraction) {
            js_workbook_progress(fraction);
            return true;
        });
    if (result.outcome == zarvelon::WorkbookResult::Outcome::Written)
        return 0;
    return result.error != 0 ? result.error : -1;
}
