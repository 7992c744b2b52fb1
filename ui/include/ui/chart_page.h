#pragma once
// The chart on paper, laid out as the printed page's description says
// (chart/printed_page.h): the program's name and the date, the nine fields as
// they stand, the scale of the last Set scale as typed, each plot since Clear
// with its inputs as they were typed, and the chart across
// the page, drawn again for the page's resolution from what the canvas
// recorded: dots of one canvas pixel at their exact places, lines, boxes and
// labels as text. A drawing too large to record is the screen image enlarged
// without smoothing, and the page says so. Printing and the PDF file draw the
// same page.

#include <QDate>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "calc/quantity.h"
#include "chart/plot_list.h"
#include "outputs/drawing_record.h"
#include "services/services.h"

class Form1;
class QPagedPaintDevice;

struct FieldOnPage {
    QString caption, text, unit;
};

struct ChartPage {
    QDate date;
    std::array<FieldOnPage, zarvelon::QUANTITY_COUNT> fields;
    zarvelon::ChartExtents scale; // all empty before the first Set scale
    std::vector<zarvelon::PlotEntry> plots; // since Clear, in order
    QImage chart;
    // The canvas's own record, in the image's pixels, read as the page is
    // painted (a copy would double the largest drawing's memory); it must
    // outlive the painting. Null or incomplete: the image is printed.
    const zarvelon::DrawingRecord* drawing = nullptr;
    int dotSize = 1; // image pixels per side of a point
    QFont labelFont; // the canvas's, for the labels
};

// What the window shows at this moment.
ChartPage chartPageOf(Form1& window);

// A4 landscape.
QPageLayout chartPageLayout();

// Told the fraction of the drawing painted so far, now and then while a large
// one is painted; false stops the painting.
using PaintProgress = std::function<bool(double fraction)>;

// Whether the device keeps every call it is given until it is done, as a
// print preview does: it then gets the chart as one image.
bool keepsEveryCall(QPaintDevice& device);

// Paints the page onto a printer or a PDF writer; false when the device
// cannot be painted on or progress stopped it. Painting may run on any one
// thread (fonts and the record are only read).
bool paintChartPage(QPagedPaintDevice& device, const ChartPage& page, const PaintProgress& progress = {});
