#include "ui/chart_export.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "chart/point_table.h"
#include "services/services.h"
#include "ui/canvas.h"
#include "ui/chart_page.h"
#include "ui/form1.h"

namespace {

const QString SAVE_TEXT = QStringLiteral("Сохранить график…");
const QString PRINT_TEXT = QStringLiteral("Печать графика…");
const QString SAVE_TITLE = QStringLiteral("Сохранить график");
const QString PRINT_TITLE = QStringLiteral("Печать графика");
const QString DEFAULT_NAME = QStringLiteral("траектория.png");
const QString PNG_FILTER = QStringLiteral("Рисунок PNG (*.png)");
const QString PDF_FILTER = QStringLiteral("Документ PDF (*.pdf)");
const QString CSV_FILTER = QStringLiteral("Таблица точек CSV (*.csv)");
// The type box of the dialog, in order, with the ending each type writes.
struct FileType {
    const QString& filter;
    const char* suffix;
    ChartFormat format;
};
const FileType FILE_TYPES[] = {
    {PNG_FILTER, "png", ChartFormat::Png}, {PDF_FILTER, "pdf", ChartFormat::Pdf}, {CSV_FILTER, "csv", ChartFormat::Csv}};
const QString FOLDER_KEY = QStringLiteral("save/folder");
const std::string NOTHING_TO_SAVE_TEXT =
    "Таблицу точек сохранить нельзя: график ещё не построен или очищен. Нажмите «построение графика» и сохраните снова.";
const QString DOCUMENT_NAME = QStringLiteral("Зарвелон — график траектории");
const std::string FAILURE_TITLE = "Сохранение графика";

const FileType& typeOfFilter(const QString& filter)
{
    for (const FileType& type : FILE_TYPES)
        if (type.filter == filter)
            return type;
    return FILE_TYPES[0];
}

// The type a name's ending says, if it says one.
const FileType* typeOfName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    for (const FileType& type : FILE_TYPES)
        if (suffix == QLatin1String(type.suffix))
            return &type;
    return nullptr;
}

// The one setting the program keeps: the folder last saved to.
QSettings programSettings() { return QSettings(QSettings::UserScope, QStringLiteral("zarvelon")); }

// The folder last saved to while it exists; else the user's Pictures folder,
// or home where there is none.
QString startFolder()
{
    const QString last = programSettings().value(FOLDER_KEY).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// A name ending in .png, .pdf or .csv says the format itself; any other name
// gets the chosen type's ending, and that type.
QString nameWithEnding(const QString& fileName, const FileType& chosen)
{
    return typeOfName(fileName) ? fileName : fileName + '.' + QLatin1String(chosen.suffix);
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// Why the file could not be written, in words a user can act on. Qt's own
// error text is English and speaks of the temporary file, so the folder is
// looked at directly; it stays only as the system's detail.
QString failureReason(const QString& fileName, const QSaveFile& file, bool opened)
{
    const QString detail = QStringLiteral(" Сообщение системы: %1.").arg(file.errorString());
    if (opened)
        return QStringLiteral("данные не удалось записать до конца, возможно, на диске нет места.") + detail;
    const QFileInfo info(fileName);
    const QString folder = info.absolutePath();
    if (QFileInfo(folder).isFile())
        return QStringLiteral("«%1» — это файл, а не папка.").arg(nativePath(folder));
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("папки «%1» нет.").arg(nativePath(folder));
    if (info.isDir())
        return QStringLiteral("под этим именем уже есть папка.");
    // A try tells what the permission bits cannot: root, read-only disks, ACLs.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zarvelon-XXXXXX")));
    if (!probe.open())
        return QStringLiteral("в папку «%1» нельзя записывать.").arg(nativePath(folder));
    if (info.exists() && !info.isWritable())
        return QStringLiteral("файл защищён от записи.");
    return QStringLiteral("файл с таким именем создать нельзя.") + detail;
}

bool writePng(QSaveFile& file, Form1& window) { return window.canvas()->image().save(&file, "PNG"); }

bool writeCsv(QSaveFile& file)
{
    bool complete = true;
    zarvelon::writePointTable([&file, &complete](std::string_view piece) {
        complete = complete && file.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
    });
    return complete;
}

bool writePdf(QSaveFile& file, Form1& window)
{
    QPdfWriter pdf(&file);
    pdf.setPageLayout(chartPageLayout());
    pdf.setTitle(DOCUMENT_NAME);
    pdf.setCreator(QStringLiteral("Зарвелон"));
    return paintChartPage(pdf, chartPageOf(window));
}

} // namespace

void addChartExport(Form1* window)
{
    Canvas* canvas = window->canvas();
    // Anywhere in the window: no field or button takes Ctrl+S or Ctrl+P itself.
    auto* save = new QAction(SAVE_TEXT, canvas);
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(save, &QAction::triggered, window, [window] { saveChartAs(*window); });
    canvas->addAction(save);

    auto* print = new QAction(PRINT_TEXT, canvas);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(print, &QAction::triggered, window, [window] { printChart(*window); });
    canvas->addAction(print);
}

void saveChartAs(Form1& window)
{
    QFileDialog dialog(&window, SAVE_TITLE);
    dialog.setAcceptMode(QFileDialog::AcceptSave); // asks before replacing a file
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const FileType& type : FILE_TYPES)
        filters << type.filter;
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QStringLiteral("png"));
    dialog.setDirectory(startFolder());
    dialog.selectFile(DEFAULT_NAME);
    // Choosing another type changes the ending of the name in the field,
    // and a name typed without an ending gets the chosen type's.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const QString suffix = QLatin1String(typeOfFilter(filter).suffix);
        dialog.setDefaultSuffix(suffix);
        const QStringList typed = dialog.selectedFiles();
        if (typed.size() != 1)
            return;
        const QFileInfo name(typed.constFirst());
        if (typeOfName(name.fileName()))
            dialog.selectFile(name.completeBaseName() + '.' + suffix);
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString chosen = dialog.selectedFiles().constFirst();
    const QString fileName = nameWithEnding(chosen, typeOfFilter(dialog.selectedNameFilter()));
    // The dialog asked about replacing the name it was given, not this one.
    if (fileName != chosen && QFileInfo::exists(fileName)
        && QMessageBox::question(&window, SAVE_TITLE,
                                 QStringLiteral("Файл «%1» уже существует. Заменить его?").arg(QFileInfo(fileName).fileName()))
               != QMessageBox::Yes)
        return;
    if (saveChart(window, fileName, typeOfName(fileName)->format))
        programSettings().setValue(FOLDER_KEY, QFileInfo(fileName).absolutePath());
}

bool saveChart(Form1& window, const QString& fileName, ChartFormat format)
{
    // Until commit() everything goes to a temporary file beside the target,
    // which the QSaveFile removes unless committed.
    if (format == ChartFormat::Csv && zarvelon::lastPlot().points == 0) {
        zarvelon::showMessage(NOTHING_TO_SAVE_TEXT, FAILURE_TITLE, zarvelon::MessageIcon::Warning);
        return false;
    }
    QSaveFile file(fileName);
    const bool opened = file.open(QIODevice::WriteOnly);
    bool written = opened;
    if (opened) {
        switch (format) {
        case ChartFormat::Png: written = writePng(file, window); break;
        case ChartFormat::Pdf: written = writePdf(file, window); break;
        case ChartFormat::Csv: written = writeCsv(file); break;
        }
    }
    if (written && file.commit())
        return true;
    const QString text = QStringLiteral("Не удалось сохранить график в файл «%1»: %2")
                             .arg(nativePath(QFileInfo(fileName).absoluteFilePath()),
                                  failureReason(fileName, file, opened));
    zarvelon::showMessage(text.toStdString(), FAILURE_TITLE, zarvelon::MessageIcon::Error);
    return false;
}

void printChart(Form1& window)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(chartPageLayout());
    printer.setDocName(DOCUMENT_NAME);
    // The page as the window stood when Print was chosen.
    const ChartPage page = chartPageOf(window);
    QPrintPreviewDialog preview(&printer, &window);
    preview.setWindowTitle(PRINT_TITLE);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&page](QPrinter* target) { paintChartPage(*target, page); });
    preview.exec();
}
