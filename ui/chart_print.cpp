#include "ui/chart_print.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/chart_page.h"
#include "ui/paint_job.h"
#include "ui/screen_fit.h"

namespace {

const std::string_view PRINT_TEXT = zarvelon::window::dialogTitle(zarvelon::window::PRINT_CHART);
const QString PRINT_TITLE = QString::fromUtf8(PRINT_TEXT.data(), qsizetype(PRINT_TEXT.size()));

// The page's preview image, where the drawing wants one, painted on the
// painting job: the preview itself then paints at once, whenever it asks,
// with no progress and no event handled meanwhile. False when cancelled.
bool preparePreview(ChartPage& page, QWidget* over)
{
    QImage image;
    if (runPaintJob(over, PRINT_TITLE, [&image, page](const PaintProgress& progress) {
            image = previewImage(page, progress);
            return true;
        }) != JobEnd::Done)
        return false;
    page.preview = image;
    return true;
}

bool printsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// Qt's printers here cannot take a page back once painting has begun
// (QPrinter::abort does nothing on CUPS): what was painted when Cancel came
// is sent as it stands, so Cancel stops the painting as soon as it can.
void printOnPaper(QPrinter& printer, const ChartPage& page, QWidget* over)
{
    if (runPaintJob(over, PRINT_TITLE, [&printer, page](const PaintProgress& progress) {
            return paintChartPage(printer, page, progress);
        }) != JobEnd::Done)
        printer.abort();
}

} // namespace

void printChart(const Canvas& canvas)
{
    QWidget* window = canvas.window();
    ChartPage page = chartPageOf(canvas);
    if (!preparePreview(page, window))
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(chartPageLayout());
    printer.setDocName(chartDocumentName());
    QPrintPreviewDialog preview(&printer, window);
    preview.setWindowTitle(PRINT_TITLE);
    fillRoom(preview, window);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&page, &preview](QPrinter* target) {
        if (keepsEveryCall(*target))
            paintChartPage(*target, page);
        else if (printsToFile(*target))
            printToFile(page, *target, &preview, PRINT_TITLE);
        else
            printOnPaper(*target, page, &preview);
    });
    preview.exec();
}
