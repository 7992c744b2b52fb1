#include "ui/page_pdf.h"

#include <QPdfWriter>

#include "services/window_layout.h"

// A page of a large record takes seconds, most of them going on Qt's writing
// it out at the end: it is painted by the painting job, with «Отмена».
JobEnd paintPdfPage(QIODevice& out, const ChartPage& page, const QPageLayout& layout, std::optional<int> resolution,
                    QWidget* over, const QString& title)
{
    QPdfWriter pdf(&out);
    pdf.setPageLayout(layout);
    if (resolution)
        pdf.setResolution(*resolution);
    pdf.setTitle(chartDocumentName());
    pdf.setCreator(QString::fromUtf8(zarvelon::window::TITLE));
    return runPaintJob(over, title, [&pdf, page](const PaintProgress& progress) {
        return paintChartPage(pdf, page, progress);
    });
}
