// What the page calls in the engine: a click on one of the six buttons
// (zarvelon_click), Plot's loop run once at idle (zarvelon_warm_up), the
// pointer tip's coordinates (zarvelon_coordinates), the last Set scale's
// answers for the printed page (zarvelon_scale), and the last plot's table of
// points with its release (zarvelon_point_table, zarvelon_release_point_table).
// Each click runs its handler to the end, dialogs included, and then shows the
// canvas once.

#include <emscripten.h>

#include <limits>
#include <string>
#include <string_view>

#include "calc/calculation.h"
#include "chart/chart_description.h"
#include "chart/plot.h"
#include "chart/scale.h"
#include "chart/point_table.h"
#include "chart/setup_link.h"
#include "services/services.h"
#include "services/window_layout.h"
#include "services/window_texts.h"
#include "web_canvas.h"

namespace {

// 100 001 points: enough for Chromium to move the plot's loop and plotPoint
// up to its optimized code (with plotPoint inlined) before the first Plot,
// about a millisecond on a desktop.
constexpr double WARM_UP_SECONDS = 100;

std::string tip;
std::string scale;
std::string state;
std::string fragment;

} // namespace

extern "C" {

// The page's side (web_imports.js).
void js_table_piece(const char* piece, std::size_t length);

// A button by its name: the handler it runs, then the canvas shown once.
EMSCRIPTEN_KEEPALIVE void zarvelon_click(const char* button)
{
    namespace window = zarvelon::window;
    const std::string_view name = button; // on the caller's stack: read before any dialog waits
    if (name == window::CALCULATE.name)
        zarvelon::runCalculation();
    else if (name == window::HELP.name)
        zarvelon::showHelp();
    else if (name == window::ABOUT.name)
        zarvelon::showAbout();
    else if (name == window::PLOT.name)
        zarvelon::runPlot();
    else if (name == window::CLEAR.name)
        zarvelon::runClear();
    else if (name == window::SET_SCALE.name)
        zarvelon::runSetScale();
    web::presentCanvas();
}

// Plot's loop run once at the page's leisure, so that the first Plot finds
// it already compiled for speed rather than starting in the browser's quick
// first code. Its flight is NaN, off any image whatever the scale, and the
// raster is put back: no pixel, no shown canvas, no kept plot, no progress.
EMSCRIPTEN_KEEPALIVE void zarvelon_warm_up()
{
    web::keepingRaster([] {
        constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
        zarvelon::plotFlight({NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, NOT_A_NUMBER, 2}, WARM_UP_SECONDS);
    });
}

// The coordinates under a pixel of the canvas, or empty text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_coordinates(int x, int y)
{
    tip = web::coordinatesAtPixel(x, y);
    return tip.c_str();
}

// The last successful Set scale's answers as typed, one a line: the extents
// of x and y, then their tick spacings; empty before the first. For the printed page.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_scale()
{
    const zarvelon::ChartExtents extents = zarvelon::chartExtents();
    scale = extents.extentX + '\n' + extents.extentY + '\n' + extents.spacingX + '\n' + extents.spacingY;
    return scale.c_str();
}

// What the chart shows, in words, for its accessible description; valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_chart_state()
{
    state = zarvelon::chartState();
    return state.c_str();
}

// The fragment of a link to the setup as it is now; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_setup_fragment()
{
    fragment = zarvelon::setupFragment();
    return fragment.c_str();
}

// The longest fragment openSetup reads: the page hands over no more than one
// character beyond it, however long the address.
EMSCRIPTEN_KEEPALIVE int zarvelon_setup_limit() { return int(zarvelon::MAX_SETUP_FRAGMENT); }

// The page opened with a fragment: the fields and the scale it carries, shown.
EMSCRIPTEN_KEEPALIVE void zarvelon_open_setup(const char* text)
{
    zarvelon::openSetup(text);
    web::presentCanvas();
}

// The plots' points as the CSV table, handed to the page piece by piece
// (a long one is a hundred megabytes, more than the engine should hold at
// once), with progress and Cancel. 1 once it is whole; without a point a
// message says so, and 0; cancelled, 0.
EMSCRIPTEN_KEEPALIVE int zarvelon_point_table()
{
    const zarvelon::TableOutcome outcome = zarvelon::writePointTable(
        [](std::string_view piece) { js_table_piece(piece.data(), piece.size()); });
    if (outcome == zarvelon::TableOutcome::NoPoints)
        zarvelon::showMessage(zarvelon::window::NO_TABLE_TEXT, zarvelon::window::SAVING_TITLE, zarvelon::MessageIcon::Warning);
    return outcome == zarvelon::TableOutcome::Written;
}

} // extern "C"

int main() { web::presentCanvas(); }
