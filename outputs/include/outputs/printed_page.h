#pragma once
// The chart's printed page, as both programs lay it out: one landscape A4
// sheet. From the top:
//   1. the heading: the program's name in bold, large, and HEADING beside it;
//      the date at the right;
//   2. the nine fields in FIELD_ROWS rows as the window has them (its rows read
//      across: V S B, A t m, h F C), each its caption in bold, its value as
//      typed in a frame, and its unit;
//   3. the last Set scale's answers (SCALE, or NO_SCALE before the first);
//   4. only when the chart could not be drawn again for paper, SCREEN_IMAGE_NOTE;
//   5. each plot since Clear, one a line (plotLines()): its number as in the
//      table of points (PLOT_ROW), then its six inputs as typed, each its
//      caption, its value and its unit; past MOST_PLOT_LINES plots, the
//      last of them and MORE_PLOTS;
//   6. the chart, in all the room left below, as wide as that allows with its
//      proportions kept, centred across, at the top of that room, in its frame.
// A value too wide for its room is cut and says its full length (cut()), so
// that no text pushes the rest off the sheet. Lengths are in points (1/72
// inch) unless named otherwise; "px" ones are CSS pixels (1/96 inch), which
// both the desktop's rich text and the browser take them for. The desktop
// paints this page (ui/chart_page.cpp); the page's print markup and style are
// written from it when the page is built (web/window_page.cpp).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/plot_list.h"

namespace zarvelon::page {

inline constexpr double WIDTH_MM = 297, HEIGHT_MM = 210; // A4 on its side
inline constexpr double MARGIN_MM = 10;                   // on every side

inline constexpr double TEXT_POINTS = 10;  // all text but the name
inline constexpr double TITLE_POINTS = 16; // the program's name in the heading
inline constexpr int FIELDS_TOP_PX = 6;    // above the fields
inline constexpr int CELL_SPACING_PX = 4;  // between the fields' cells
inline constexpr int CELL_PADDING_PX = 6;  // left and right inside each cell
inline constexpr int CELL_PADDING_TOP_PX = 1; // above and below inside each cell
inline constexpr int VALUE_BORDER_PX = 1;  // the frame around a value
inline constexpr int UNIT_GAP_PX = 24;     // after each unit, before the next field
inline constexpr int SCALE_TOP_PX = 4;     // above the scale line
inline constexpr double CHART_GAP_POINTS = 8; // between the text and the chart

inline constexpr int FIELD_ROWS = 3, FIELDS_PER_ROW = 3;
// The quantity (0..8, as the window's table orders them) at a place of the
// page's fields: the window's fields stand in columns of FIELD_ROWS.
constexpr int fieldAt(int row, int column) { return column * FIELD_ROWS + row; }

inline constexpr const char* HEADING = "график траектории брошенного тела";
inline constexpr const char* NO_SCALE = "Масштаб не задан.";
// %1 and %2: the extents of x and y; %3 and %4: their tick spacings, as typed.
inline constexpr const char* SCALE =
    "Масштаб: по оси x — %1, по оси y — %2. Цена деления: по оси x — %3, по оси y — %4.";
inline constexpr const char* SCREEN_IMAGE_NOTE =
    "График слишком подробен, чтобы нарисовать его заново для печати, и напечатан с разрешением экрана.";
// The progress dialog's label while a large page is painted (the dialog is
// titled as printing is: window::dialogTitle(window::PRINT_CHART)).
inline constexpr const char* PROGRESS_LABEL = "Идёт подготовка страницы…";

// A plot's line: %1, its number; its inputs follow, each as INPUT (%1 the
// caption, %2 the value, %3 the unit), between them INPUTS_APART.
inline constexpr const char* PLOT_ROW = "График %1: ";
inline constexpr const char* INPUT = "%1 = %2 %3";
inline constexpr const char* INPUTS_APART = ", ";
// The list's lines at most: with more plots, the last MOST_PLOT_LINES - 1
// and, below them, how many came before them (%1).
inline constexpr std::size_t MOST_PLOT_LINES = 6;
inline constexpr const char* MORE_PLOTS = "и ещё %1";

// The date as the heading shows it: 22.12.2026.
std::string dateText(int year, int month, int day);

// "1 знак", "2 знака", "5 знаков", "10 000 знаков" (a no-break space between
// the thousands).
std::string charactersSaid(std::size_t count);

// How wide a text is set, in points, in the page's text font (bold for the
// captions).
using Advance = std::function<double(std::string_view utf8)>;

// The text as typed where it fits `width`; else as much of its beginning as
// fits with «… (N знаков)», its full length in characters. The text is
// isolated (U+2068 … U+2069), so that a direction mark typed into it turns
// nothing after it.
std::string cut(std::string_view utf8, double width, const Advance& advance);

// The room for a field's value on a text line `lineWidth` wide, given the
// widest caption and unit of one field side by side: a third of the line less
// the caption, the unit and the cells' padding, spacing and frame; never
// under a tenth of the line.
double valueWidth(double lineWidth, double widestCaptionAndUnit);
// The room for each of the scale line's four answers.
double scaleAnswerWidth(double lineWidth);

// SCALE with the four answers, each cut to its room; NO_SCALE when there are none.
std::string scaleLine(const std::string& extentX, const std::string& extentY, const std::string& spacingX,
                      const std::string& spacingY, double lineWidth, const Advance& advance);

// The list of the plots since Clear (item 5), one line each, every value cut
// to an equal share of what the line leaves it, so that no line is wider
// than `lineWidth`.
std::vector<std::string> plotLines(const std::vector<PlotEntry>& plots, double lineWidth, const Advance& advance);

} // namespace zarvelon::page
