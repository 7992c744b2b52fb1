#include "ui/chart_file.h"

#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <functional>
#include <optional>

#include "outputs/point_table.h"
#include "services/services.h"
#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/chart_page.h"
#include "ui/paint_job.h"
#include "ui/save_reasons.h"
#include "ui/whole_file.h"

namespace {

const QString SAVING_TITLE = QString::fromUtf8(zarvelon::window::SAVING_TITLE);

enum class Written { Whole, Failed, Cancelled };

// Checked, then written through `write` into a new file that replaces the
// old one only once whole; a failure said over the window in a message
// titled `title`.
bool writeWhole(const QString& fileName, const QString& title, const std::function<Written(WholeFile&)>& write)
{
    const WriteTarget target = checkBeforeWriting(fileName);
    QString reason = target.refusal;
    if (reason.isEmpty()) {
        WholeFile file(target.file);
        const Written written = file.begin() ? write(file) : Written::Failed;
        if (written == Written::Cancelled)
            return false; // the new file goes with the WholeFile; nothing to say
        if (written == Written::Whole && file.commit())
            return true;
        reason = failureReason(fileName, target.file, file);
    }
    zarvelon::showMessage(notSavedText(fileName, reason).toStdString(), title.toStdString(),
                          zarvelon::MessageIcon::Error);
    return false;
}

Written writtenIf(bool whole) { return whole ? Written::Whole : Written::Failed; }

// Cancelled with its progress dialog, the file is not written at all.
Written writeCsv(QIODevice& file)
{
    bool complete = true;
    const zarvelon::TableOutcome outcome = zarvelon::writePointTable([&file, &complete](std::string_view piece) {
        complete = complete && file.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
    });
    if (outcome == zarvelon::TableOutcome::Cancelled)
        return Written::Cancelled;
    return writtenIf(complete && outcome == zarvelon::TableOutcome::Written);
}

// A page of a large record takes seconds, most of them going on Qt's writing
// it out at the end: it is painted by the painting job, with «Отмена».
// At the writer's own resolution where none is given.
Written writePdf(QIODevice& file, const ChartPage& page, const QPageLayout& layout, std::optional<int> resolution,
                 QWidget* over, const QString& title)
{
    QPdfWriter pdf(&file);
    pdf.setPageLayout(layout);
    if (resolution)
        pdf.setResolution(*resolution);
    pdf.setTitle(chartDocumentName());
    pdf.setCreator(QString::fromUtf8(zarvelon::window::TITLE));
    switch (runPaintJob(over, title, [&pdf, page](const PaintProgress& progress) {
        return paintChartPage(pdf, page, progress);
    })) {
    case JobEnd::Done:
        return Written::Whole;
    case JobEnd::Cancelled:
        return Written::Cancelled;
    case JobEnd::Failed:
        break;
    }
    return Written::Failed;
}

} // namespace

bool saveChart(const Canvas& canvas, const QString& fileName, ChartFormat format)
{
    if (format == ChartFormat::Csv && zarvelon::pointTableSize() == 0) {
        zarvelon::showMessage(zarvelon::window::NO_TABLE_TEXT, zarvelon::window::SAVING_TITLE,
                              zarvelon::MessageIcon::Warning);
        return false;
    }
    return writeWhole(fileName, SAVING_TITLE, [&canvas, format](WholeFile& file) {
        switch (format) {
        case ChartFormat::Png:
            return writtenIf(canvas.image().save(&file, "PNG"));
        case ChartFormat::Pdf:
            return writePdf(file, chartPageOf(canvas), chartPageLayout(), std::nullopt, canvas.window(), SAVING_TITLE);
        case ChartFormat::Csv:
            return writeCsv(file);
        }
        return Written::Failed;
    });
}

bool printToFile(const ChartPage& page, const QPrinter& printer, QWidget* over, const QString& title)
{
    return writeWhole(printer.outputFileName(), title, [&](WholeFile& file) {
        return writePdf(file, page, printer.pageLayout(), printer.resolution(), over, title);
    });
}
