#pragma once
// The chart on paper: one page with the program's name and the date, the nine
// fields as they stand, the scale of the last Set scale as typed, and the chart
// across the page width, drawn again for the page's resolution from what the
// canvas recorded: dots of one canvas pixel at their exact places, lines,
// boxes and labels as text. A drawing too large to record is the screen
// image enlarged without smoothing, and the page says so. Printing and the
// PDF file draw the same page.

#include <QDate>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <array>

#include "calc/quantity.h"
#include "chart/drawing_record.h"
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
    QImage chart;
    zarvelon::DrawingRecord drawing; // in the image's pixels
    int dotSize = 1;                 // image pixels per side of a point
    QFont labelFont;                 // the canvas's, for the labels
};

// What the window shows at this moment.
ChartPage chartPageOf(Form1& window);

// A4 landscape.
QPageLayout chartPageLayout();

// Paints the page onto a printer or a PDF writer; false when the device
// cannot be painted on.
bool paintChartPage(QPagedPaintDevice& device, const ChartPage& page);
