// What the page calls in the engine: a click on one of the six buttons
// (zarvelon_click), Plot's loop run once at idle (zarvelon_warm_up), the
// pointer tip's coordinates (zarvelon_coordinates), the printed page's texts
// and the canvas's record drawn again for it (zarvelon_printed_page,
// zarvelon_drawing, zarvelon_drawing_text, zarvelon_draw_print_chart), the
// chart described (zarvelon_chart_state), the setup a link carries
// (zarvelon_setup_fragment, zarvelon_setup_limit, zarvelon_open_setup), the
// table of points (zarvelon_point_table, zarvelon_table_note), with what
// the workbook of it is made from and its progress as the page's second
// engine writes it (zarvelon_table_source, zarvelon_follow_task), and the
// blank canvas shown before any handler (zarvelon_show_canvas). It has no
// main: the page drives it.
// Each click runs its handler to the end, dialogs included, and then shows the
// canvas once.

#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculation.h"
#include "calc/quantity.h"
#include "outputs/chart_description.h"
#include "outputs/path_readout.h"
#include "chart/plot.h"
#include "chart/plot_list.h"
#include "chart/scale.h"
#include "outputs/point_table.h"
#include "outputs/printed_page.h"
#include "outputs/setup_link.h"
#include "services/services.h"
#include "services/window_layout.h"
#include "services/window_texts.h"
#include "table_source.h"
#include "web_canvas.h"

// The page's side (web_imports.js): how wide a text is, in points, in the
// printed page's text font, bold or not.
extern "C" double js_page_text_width(const char* text, int bold);
// The page draws the record's items [from, to) for paper.
extern "C" void js_draw_print_items(int from, int to);
// Today's date where the page is, as yyyymmdd.
extern "C" int js_today();

namespace {

// 100 001 points: enough for Chromium to move the plot's loop and plotPoint
// up to its optimized code (with plotPoint inlined) before the first Plot,
// about a millisecond on a desktop.
constexpr double WARM_UP_SECONDS = 100;

std::string tip;
std::string sheet;

// The page reads the record's items from memory as these say.
static_assert(sizeof(zarvelon::DrawnItem) == 24 && offsetof(zarvelon::DrawnItem, x1) == 4 &&
              offsetof(zarvelon::DrawnItem, value) == 20);
struct DrawingView {
    std::uint32_t complete, background, count;
    const zarvelon::DrawnItem* items;
} drawingView;

zarvelon::page::Advance pageAdvance(bool bold)
{
    return [bold](std::string_view text) { return js_page_text_width(std::string(text).c_str(), bold ? 1 : 0); };
}

std::string state;
std::string fragment;

// A point of the path for the page: whether there is one, its pixel on the
// canvas and its words, as the page reads them from memory.
struct PathPointView {
    std::int32_t found, x, y;
    const char* words;
} pathView;
static_assert(sizeof(PathPointView) == 16 && offsetof(PathPointView, words) == 12);
std::string pathWords;

constexpr zarvelon::CanvasImage CANVAS_IMAGE{web::CANVAS_WIDTH, web::CANVAS_HEIGHT};

const PathPointView* viewOf(const std::optional<zarvelon::PathPoint>& at, std::string words)
{
    pathWords = std::move(words);
    pathView = {at ? 1 : 0, at ? at->point.pixel.x : 0, at ? at->point.pixel.y : 0, pathWords.c_str()};
    return &pathView;
}

} // namespace

extern "C" {

// The page's side (web_imports.js).
void js_table_piece(const char* piece, std::size_t length);
// A task of the page's, in a worker: 1 at its next word or in a while, 0
// once it has ended; and the fraction it last said it had done (NaN: busy).
int js_task_wait();
double js_task_fraction();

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

// The drawn point of a plot within `radius` canvas pixels of the pixel
// (x, y), for the tooltip's line; valid until the next call.
EMSCRIPTEN_KEEPALIVE const PathPointView* zarvelon_path_point(int x, int y, double radius)
{
    const auto reading = zarvelon::pointUnder(CANVAS_IMAGE, {x, y}, radius);
    return reading ? viewOf(reading->point, zarvelon::readingWords(*reading)) : viewOf(std::nullopt, {});
}

// A key pressed on the chart (its KeyboardEvent.key, Shift held or not):
// null when it is none of the walk's keys, else where the walk stands after
// its step, with the words to say; valid until the next call.
EMSCRIPTEN_KEEPALIVE const PathPointView* zarvelon_walk_key(const char* key, int shift)
{
    const auto step = zarvelon::walkStepOfKey(key, shift != 0);
    if (!step)
        return nullptr;
    const auto at = zarvelon::walkPath(*step, CANVAS_IMAGE);
    return viewOf(at, at ? zarvelon::pointWords(*at) : std::string());
}

// The printed page's texts as the desktop's page has them, one a line: the
// date, the nine values in quantity order, each cut to its room, the scale
// line, then the list of the plots since Clear. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_printed_page()
{
    namespace page = zarvelon::page;
    constexpr double POINTS_PER_MM = 72 / 25.4;
    const double lineWidth = (page::WIDTH_MM - 2 * page::MARGIN_MM) * POINTS_PER_MM;
    const page::Advance advance = pageAdvance(false), boldAdvance = pageAdvance(true);
    double widest = 0;
    for (const zarvelon::Quantity& quantity : zarvelon::quantities())
        widest = std::max(widest, boldAdvance(quantity.caption) + advance(quantity.unit));
    const int today = js_today();
    sheet = page::dateText(today / 10000, today / 100 % 100, today % 100) + '\n';
    for (int i = 0; i < zarvelon::QUANTITY_COUNT; ++i)
        sheet += page::cut(zarvelon::fieldText(i), page::valueWidth(lineWidth, widest), advance) + '\n';
    const zarvelon::ChartExtents e = zarvelon::chartExtents();
    sheet += page::scaleLine(e.extentX, e.extentY, e.spacingX, e.spacingY, lineWidth, advance);
    for (const std::string& line : page::plotLines(zarvelon::plotsSinceClear(), lineWidth, advance))
        sheet += '\n' + line;
    return sheet.c_str();
}

// What the canvas drew since its last clear, for the printed page: whether
// the record is complete, its background (0xRRGGBB), how many items and
// where they are (DrawnItem's layout above). Valid until the next handler.
EMSCRIPTEN_KEEPALIVE const DrawingView* zarvelon_drawing()
{
    const zarvelon::DrawingRecord& record = web::drawingRecord();
    drawingView = {record.complete() ? 1U : 0U, record.background(), std::uint32_t(record.items().size()),
                   record.items().data()};
    return &drawingView;
}

// The record walked for the printed page a stretch at a time, the page
// drawing each (js_draw_print_items), under the progress policy: its dialog,
// with «Отмена», between stretches. 1 when drawn whole, 0 when cancelled.
EMSCRIPTEN_KEEPALIVE int zarvelon_draw_print_chart()
{
    constexpr std::size_t STRETCH = 16384;
    const std::size_t count = web::drawingRecord().items().size();
    zarvelon::startProgress(std::string(zarvelon::window::dialogTitle(zarvelon::window::PRINT_CHART)),
                            zarvelon::page::PROGRESS_LABEL);
    bool going = true;
    for (std::size_t from = 0; from < count && going; from += STRETCH) {
        const std::size_t to = std::min(count, from + STRETCH);
        js_draw_print_items(int(from), int(to));
        going = zarvelon::reportProgress(double(to) / double(count));
    }
    zarvelon::finishProgress();
    return going ? 1 : 0;
}

// A label's text, by the item's index.
EMSCRIPTEN_KEEPALIVE const char* zarvelon_drawing_text(int item)
{
    const zarvelon::DrawingRecord& record = web::drawingRecord();
    return record.text(record.items().at(std::size_t(item))).c_str();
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

// The page opened with a fragment, or given a new one: the fields and the
// scale it carries, shown as a page opened by it shows them.
EMSCRIPTEN_KEEPALIVE void zarvelon_open_setup(const char* text)
{
    zarvelon::openSetupAfresh(text);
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

// After the CSV is downloaded: a thinned table says so in a message.
EMSCRIPTEN_KEEPALIVE void zarvelon_table_note()
{
    const std::string note = zarvelon::pointTableNote();
    if (!note.empty())
        zarvelon::showMessage(note, zarvelon::window::SAVING_TITLE, zarvelon::MessageIcon::Warning);
}

// What the workbook of the table is made from, for the page to hand to its
// second engine: a view of the doubles of table_source.h, valid until the
// next call; without a point a message says so, and there are none.
struct TableSourceView {
    const double* doubles;
    std::uint32_t plots;
};
EMSCRIPTEN_KEEPALIVE const TableSourceView* zarvelon_table_source()
{
    static std::vector<double> doubles;
    static TableSourceView view;
    const std::vector<zarvelon::PlotEntry>& plots = zarvelon::plotsSinceClear();
    const bool any = zarvelon::pointTableSize() > 0;
    if (!any)
        zarvelon::showMessage(zarvelon::window::NO_TABLE_TEXT, zarvelon::window::SAVING_TITLE, zarvelon::MessageIcon::Warning);
    doubles = any ? web::tableSource(plots) : std::vector<double>();
    view = {doubles.data(), any ? std::uint32_t(plots.size()) : 0};
    return &view;
}

// The workbook's progress as its worker tells it, under the progress policy,
// with «Отмена». 1 once the task has ended by itself, 0 when cancelled (the
// page then ends the worker).
EMSCRIPTEN_KEEPALIVE int zarvelon_follow_task()
{
    zarvelon::startProgress(zarvelon::window::SAVING_TITLE, zarvelon::window::TABLE_PROGRESS_LABEL);
    bool going = true;
    while (going && js_task_wait())
        going = zarvelon::reportProgress(js_task_fraction());
    zarvelon::finishProgress();
    return going ? 1 : 0;
}

// The canvas shown as it is: blank, before the first handler. The page asks
// once it is at rest, after any click made while it loaded.
EMSCRIPTEN_KEEPALIVE void zarvelon_show_canvas() { web::presentCanvas(); }

} // extern "C"
