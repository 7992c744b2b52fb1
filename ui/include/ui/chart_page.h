#pragma once
// The chart on paper, laid out as the printed page's description says
// (outputs/printed_page.h): the program's name and the date, the nine fields as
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
#include <optional>
#include <vector>

#include "calc/quantity.h"
#include "chart/plot_list.h"
#include "outputs/drawing_record.h"
#include "services/services.h"

class Canvas;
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
    // What the canvas recorded, in the image's pixels: a snapshot, which
    // shares the canvas's drawing and which nothing drawn later changes.
    // None or incomplete: the image is printed.
    std::optional<zarvelon::DrawingRecord> drawing;
    // The drawing painted for a print preview (previewImage), or null.
    QImage preview;
    int dotSize = 1; // image pixels per side of a point
    QFont labelFont; // the canvas's, for the labels
};

// What the window shows at this moment: the canvas, and the fields and the
// scale through the port.
ChartPage chartPageOf(const Canvas& canvas);

// A4 landscape.
QPageLayout chartPageLayout();

// The document's name, for a PDF's title and a print job.
QString chartDocumentName();

// Told the fraction of the drawing painted so far, now and then while a large
// one is painted; false stops the painting.
using PaintProgress = std::function<bool(double fraction)>;

// Whether the device keeps every call it is given until it is done, as a
// print preview does: it then gets a large drawing as one image.
bool keepsEveryCall(QPaintDevice& device);

// The drawing as the one image a print preview gets, at the screen's
// resolution across the page; null where its shapes take less room, or
// progress stopped it.
QImage previewImage(const ChartPage& page, const PaintProgress& progress = {});

// Paints the page onto a printer or a PDF writer; false when the device
// cannot be painted on or progress stopped it. Progress is told 1 once the
// drawing is painted, before the device writes the page out. Painting may
// run on any one thread (fonts and the record are only read); a device that
// keeps every call gets the page's preview image where it has one, or one
// painted here.
bool paintChartPage(QPagedPaintDevice& device, const ChartPage& page, const PaintProgress& progress = {});
