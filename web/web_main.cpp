// What the page calls: a click on one of the six buttons, and the pointer tip.
// Each click runs its handler to the end, dialogs included, and then shows the
// canvas once.

#include <emscripten.h>

#include <string>

#include "calc/calculation.h"
#include "chart/plot.h"
#include "chart/point_table.h"
#include "chart/scale.h"
#include "services/services.h"
#include "services/window_texts.h"
#include "web_canvas.h"

namespace {

std::string tip;
std::string scale;
std::string table;

} // namespace

extern "C" {

// Command1 … Command6 by their number.
EMSCRIPTEN_KEEPALIVE void zarvelon_click(int command)
{
    switch (command) {
    case 1: zarvelon::runCalculation(); break;
    case 2: zarvelon::showMessage(zarvelon::HELP_TEXT, zarvelon::HELP_TITLE, zarvelon::MessageIcon::Warning); break;
    case 3: zarvelon::showMessage(zarvelon::ABOUT_TEXT, zarvelon::ABOUT_TITLE, zarvelon::MessageIcon::Question); break;
    case 4: zarvelon::runPlot(); break;
    case 5: zarvelon::runClear(); break;
    case 6: zarvelon::runSetScale(); break;
    default: break;
    }
    web::presentCanvas();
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

// The last Plot's points as the CSV table, for a download: valid until
// zarvelon_release_point_table. Without a plot a message says so, and null.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_point_table()
{
    table = zarvelon::pointTable();
    if (table.empty()) {
        zarvelon::showMessage(zarvelon::NO_TABLE_TEXT, zarvelon::SAVING_TITLE, zarvelon::MessageIcon::Warning);
        return nullptr;
    }
    return table.c_str();
}

// A long plot's table is tens of megabytes: given back once it is downloaded.
EMSCRIPTEN_KEEPALIVE void zarvelon_release_point_table() { std::string().swap(table); }

} // extern "C"

int main() { web::presentCanvas(); }
