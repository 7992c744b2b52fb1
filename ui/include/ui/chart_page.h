#pragma once
// The chart on paper: one page with the program's name and the date, the nine
// fields as they stand, the scale of the last Set scale as typed, and the chart
// across the page width, its pixels enlarged without smoothing. Printing and
// the PDF file draw the same page.

#include <QDate>
#include <QImage>
#include <QPageLayout>
#include <QString>
#include <array>

#include "calc/quantity.h"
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
};

// What the window shows at this moment.
ChartPage chartPageOf(Form1& window);

// A4 landscape.
QPageLayout chartPageLayout();

// Paints the page onto a printer or a PDF writer; false when the device
// cannot be painted on.
bool paintChartPage(QPagedPaintDevice& device, const ChartPage& page);
