#include "ui/chart_file.h"

#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrinter>
#include <functional>
#include <optional>

#include "chart/plot_list.h"
#include "outputs/point_table.h"
#include "outputs/table_workbook.h"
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

// The workbook is libxlsxwriter's to write, by the new file's name, its own
// temporary files beside it: a million rows take seconds, half of them
// packing, so it is written on the job's thread from a copy of the plots,
// with «Отмена», its bar busy while packed.
Written writeXlsx(WholeFile& file, QWidget* over)
{
    const std::string path = file.newFileName().toStdString();
    const std::string scratch = QFile::encodeName(QFileInfo(QFile::decodeName(file.newFileName())).absolutePath()).toStdString();
    zarvelon::WorkbookResult result{zarvelon::WorkbookResult::Outcome::Failed};
    switch (runJob(over, SAVING_TITLE, QString::fromUtf8(zarvelon::window::TABLE_PROGRESS_LABEL),
                   [&result, path, scratch, plots = zarvelon::plotsSinceClear()](const PaintProgress& progress) {
                       result = zarvelon::writeTableWorkbook(path, plots, scratch, progress);
                       return result.outcome == zarvelon::WorkbookResult::Outcome::Written;
                   })) {
    case JobEnd::Done:
        return Written::Whole;
    case JobEnd::Cancelled:
        return Written::Cancelled;
    case JobEnd::Failed:
        break;
    }
    file.failedWriting(result.error);
    return Written::Failed;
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
    const bool table = format == ChartFormat::Csv || format == ChartFormat::Xlsx;
    if (table && zarvelon::pointTableSize() == 0) {
        zarvelon::showMessage(zarvelon::window::NO_TABLE_TEXT, zarvelon::window::SAVING_TITLE,
                              zarvelon::MessageIcon::Warning);
        return false;
    }
    const bool saved = writeWhole(fileName, SAVING_TITLE, [&canvas, format](WholeFile& file) {
        switch (format) {
        case ChartFormat::Png:
            return writtenIf(canvas.image().save(&file, "PNG"));
        case ChartFormat::Pdf:
            return writePdf(file, chartPageOf(canvas), chartPageLayout(), std::nullopt, canvas.window(), SAVING_TITLE);
        case ChartFormat::Csv:
            return writeCsv(file);
        case ChartFormat::Xlsx:
            return writeXlsx(file, canvas.window());
        }
        return Written::Failed;
    });
    // The workbook says so on its second sheet.
    if (saved && format == ChartFormat::Csv)
        if (const std::string note = zarvelon::pointTableNote(); !note.empty())
            zarvelon::showMessage(note, zarvelon::window::SAVING_TITLE, zarvelon::MessageIcon::Warning);
    return saved;
}

bool printToFile(const ChartPage& page, const QPrinter& printer, QWidget* over, const QString& title)
{
    return writeWhole(printer.outputFileName(), title, [&](WholeFile& file) {
        return writePdf(file, page, printer.pageLayout(), printer.resolution(), over, title);
    });
}
