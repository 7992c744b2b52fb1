#include "ui/chart_export.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <thread>
#include <unistd.h>

#include "outputs/point_table.h"
#include "outputs/printed_page.h"
#include "services/services.h"
#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/chart_page.h"
#include "ui/form1.h"
#include "ui/screen_fit.h"
#include "ui/settings_folder.h"
#include "ui/typed_text.h"
#include "ui/whole_file.h"

namespace {

const QString SAVE_TEXT = QString::fromUtf8(zarvelon::window::SAVE_CHART.text);
const QString PRINT_TEXT = QString::fromUtf8(zarvelon::window::PRINT_CHART.text);
const QString SAVE_TITLE = QStringLiteral("Сохранить график");
const QString PRINT_TITLE = QString::fromUtf8(zarvelon::page::PRINT_TITLE);
const QString DEFAULT_NAME = QString::fromUtf8(zarvelon::window::CHART_FILE_NAME);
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
const QString DOCUMENT_NAME = QString::fromUtf8(zarvelon::window::TITLE) + QStringLiteral(" — график траектории");
const std::string FAILURE_TITLE = zarvelon::window::SAVING_TITLE;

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

// The folder last saved to while it exists; else the user's Pictures folder,
// or home where there is none. Without a home folder (HOME unset or no
// folder, where Qt would say /) the current folder, which a bare name on the
// command line would mean too; Qt finds Pictures from home as well.
QString startFolder()
{
    const std::unique_ptr<QSettings> settings = programSettings();
    const QString last = settings ? settings->value(FOLDER_KEY).toString() : QString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return QDir::currentPath();
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : home;
}

// A name ending in .png, .pdf or .csv says the format itself; any other name
// gets the chosen type's ending, and that type.
QString nameWithEnding(const QString& fileName, const FileType& chosen)
{
    return typeOfName(fileName) ? fileName : fileName + '.' + QLatin1String(chosen.suffix);
}

// Links followed before a loop is assumed, as the kernel's own limit.
constexpr int MOST_LINKS = 40;

// What stands under the name when it is not a regular file, in words; empty
// for a regular file or nothing at all.
QString specialKind(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    if (S_ISREG(status.st_mode))
        return {};
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("папка");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("именованный канал (FIFO)");
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
        return QStringLiteral("устройство");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("сокет");
    return QStringLiteral("особый файл");
}

// A try tells what the permission bits cannot: root, read-only disks, ACLs.
bool canCreateIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".zarvelon-XXXXXX")));
    return probe.open();
}

// A full disk's ENOSPC, told apart from one that has room but no free inodes left.
bool outOfInodes(const QString& folder)
{
    struct statvfs disk {};
    return ::statvfs(QFile::encodeName(folder).constData(), &disk) == 0 && disk.f_files > 0 && disk.f_favail == 0;
}

// Why there is no room, or empty where the error is another.
QString noRoom(int error, const QString& folder)
{
    if (error == EDQUOT)
        return QStringLiteral("на диске нет места, отведённого вам (дисковая квота исчерпана).");
    if (error != ENOSPC)
        return {};
    return outOfInodes(folder)
               ? QStringLiteral("на диске нет места для нового файла: в файловой системе кончились индексные "
                                "дескрипторы (inode), хотя свободные байты могут быть.")
               : QStringLiteral("на диске нет места.");
}

// Why a file or folder may not be written, or empty where the error is another.
QString noPermission(int error, const QString& folder)
{
    if (error == EROFS)
        return QStringLiteral("в папку «%1» нельзя записывать: диск доступен только для чтения.").arg(shownPath(folder));
    if (error == EACCES || error == EPERM)
        return QStringLiteral("в папку «%1» нельзя записывать: нет прав.").arg(shownPath(folder));
    return {};
}

// Why the file could not be written, in words a user can act on, from the
// error of the step that failed; the system's own words stay as its detail
// where there are none better.
QString failureReason(const QString& fileName, const WholeFile& file)
{
    const int error = file.error();
    const QString detail = QStringLiteral(" Сообщение системы: %1.").arg(qt_error_string(error));
    const QString folder = QFileInfo(fileName).absolutePath();
    if (file.step() == WholeFile::Step::Checking && (error == EACCES || error == EPERM))
        return QStringLiteral("файл защищён от записи.");
    if (const QString room = noRoom(error, folder); !room.isEmpty())
        return file.step() == WholeFile::Step::Writing ? QStringLiteral("данные не удалось записать до конца: ") + room
                                                       : room;
    if (file.step() == WholeFile::Step::Writing)
        return QStringLiteral("данные не удалось записать до конца.") + detail;
    if (const QString permission = noPermission(error, folder); !permission.isEmpty())
        return permission;
    if (error == ENAMETOOLONG)
        return QStringLiteral("путь к файлу длиннее, чем допускает система: байтов в нём — %1, а можно не больше %2.")
            .arg(QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).size())
            .arg(PATH_MAX - 1);
    if (QFileInfo(folder).isFile())
        return QStringLiteral("«%1» — это файл, а не папка.").arg(shownPath(folder));
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("папки «%1» нет.").arg(shownPath(folder));
    if (error == ENOENT) // a folder that takes no new files, as /proc
        return QStringLiteral("в папку «%1» нельзя записывать.").arg(shownPath(folder));
    return QStringLiteral("файл с таким именем создать нельзя.") + detail;
}

// How a message about a name that is a link begins.
QString linkTo(const QString& target)
{
    return QStringLiteral("это символическая ссылка на «%1»").arg(shownPath(target));
}

// The checks made before anything is written: what the name stands for, and
// whether it fits the file system. Empty when writing may start; target is
// then the file to write, a link's own target where the name is a link.
QString refusal(const QString& fileName, QString& target)
{
    target = fileName;
    QString link;
    if (QFileInfo(fileName).isSymLink()) {
        for (int i = 0; i < MOST_LINKS && QFileInfo(target).isSymLink(); ++i)
            target = QFileInfo(QFileInfo(target).symLinkTarget()).absoluteFilePath();
        link = linkTo(target);
        if (QFileInfo(target).isSymLink())
            return link + QStringLiteral(", а та ведёт по кругу.");
        // Only ever onto a file that is there: a dangling link could lead anywhere.
        if (!QFileInfo::exists(target)) {
            const QString folder = QFileInfo(target).absolutePath();
            return link + (QFileInfo(folder).isDir()
                               ? QStringLiteral(", а такого файла в папке «%1» нет; по ссылке график записывается "
                                                "только в обычный файл, который уже есть.")
                               : QStringLiteral(", а папки «%1» нет."))
                              .arg(shownPath(folder));
        }
        link += QStringLiteral("; ");
    }
    const QString kind = specialKind(target);
    if (!kind.isEmpty())
        return (link.isEmpty() ? QStringLiteral("под этим именем уже есть %1") : link + QStringLiteral("там %1"))
                   .arg(kind) +
               QStringLiteral(", а записать график можно только в обычный файл.");
    const QFileInfo info(target);
    const long limit = ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
    const qsizetype bytes = QFile::encodeName(info.fileName()).size();
    if (limit > 0 && bytes > limit)
        return link + QStringLiteral("имя файла слишком длинное для файловой системы: байтов в нём — %1, "
                                     "а в папке «%2» можно не больше %3.")
                          .arg(bytes)
                          .arg(shownPath(info.absolutePath()))
                          .arg(limit);
    if (!link.isEmpty() && !canCreateIn(info.absolutePath()))
        return link + QStringLiteral("в папку «%1» нельзя записывать.").arg(shownPath(info.absolutePath()));
    return {};
}

bool writePng(QIODevice& file, Form1& window) { return window.canvas()->image().save(&file, "PNG"); }

// Cancelled with its progress dialog, the file is not written at all.
bool writeCsv(QIODevice& file, bool& cancelled)
{
    bool complete = true;
    const zarvelon::TableOutcome outcome = zarvelon::writePointTable([&file, &complete](std::string_view piece) {
        complete = complete && file.write(piece.data(), qint64(piece.size())) == qint64(piece.size());
    });
    cancelled = outcome == zarvelon::TableOutcome::Cancelled;
    return complete && outcome == zarvelon::TableOutcome::Written;
}

// A page of a large record takes seconds, and most of them go on Qt's
// writing of it at the end, which tells nothing: so a printer or a PDF file
// is painted on a thread of its own while this one shows the engine's
// progress policy's dialog, with «Отмена». Its bar counts the painting, then
// is busy while the page is written. Cancel stops the painting; what was
// written is then thrown away by the caller (a PDF's temporary file, a
// printer's job aborted). A print preview is painted here: it gets the
// drawing as one image, which is quick. True once painted whole; cancelled
// tells whether Cancel stopped it. The window is blocked meanwhile: before
// the dialog shows no event is handled, and then the dialog is modal.
bool paintWithProgress(QPagedPaintDevice& device, const ChartPage& page, const std::string& title, bool& cancelled)
{
    std::atomic<double> painted = 0;
    std::atomic<bool> stop = false, finished = false;
    const PaintProgress progress = [&painted, &stop](double fraction) {
        painted = fraction;
        return !stop;
    };
    zarvelon::startProgress(title, zarvelon::page::PROGRESS_LABEL);
    bool whole = false;
    if (keepsEveryCall(device)) {
        whole = paintChartPage(device, page, [&stop](double fraction) {
            stop = !zarvelon::reportProgress(fraction);
            return !stop;
        });
    } else {
        std::thread painter([&] {
            whole = paintChartPage(device, page, progress);
            finished = true;
        });
        while (!finished) {
            // Not a number: the bar is busy.
            const double fraction = painted < 1 ? painted.load() : std::numeric_limits<double>::quiet_NaN();
            if (!zarvelon::reportProgress(fraction))
                stop = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        painter.join();
    }
    zarvelon::finishProgress();
    cancelled = stop;
    return whole && !cancelled;
}

bool writePdf(QIODevice& file, Form1& window, bool& cancelled)
{
    QPdfWriter pdf(&file);
    pdf.setPageLayout(chartPageLayout());
    pdf.setTitle(DOCUMENT_NAME);
    pdf.setCreator(QString::fromUtf8(zarvelon::window::TITLE));
    return paintWithProgress(pdf, chartPageOf(window), FAILURE_TITLE, cancelled);
}

// Qt's save dialog, except for the typed name: Qt reads quotes in it as a list
// of names and would write the one it picks anywhere, and asks before
// replacing a file in rich text. Here a name with quotes is one name in the
// folder shown, and the question shows the name as typed.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const QString& title) : QFileDialog(parent, title)
    {
        // Our own widgets, so that the name is ours to read on every desktop.
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    QLineEdit* nameField() const { return findChild<QLineEdit*>(QStringLiteral("fileNameEdit")); }

    // The file chosen, once accepted.
    QString chosen() const { return chosen_; }

    void accept() override
    {
        const QString typed = nameField() ? nameField()->text() : QString();
        QString path;
        if (typed.contains('"')) {
            path = QDir(directory().absolutePath()).absoluteFilePath(typed);
        } else {
            const QStringList files = selectedFiles();
            if (files.isEmpty() || QFileInfo(files.constFirst()).isDir()) {
                QFileDialog::accept(); // into the folder, as Qt does
                return;
            }
            path = files.constFirst();
        }
        // Asked about, checked and written under the name with its ending.
        path = nameWithEnding(path, typeOfFilter(selectedNameFilter()));
        // A name that cannot be written is refused by the save itself, before any question.
        QString target;
        if (refusal(path, target).isEmpty() && QFileInfo::exists(path) && !replaceAllowed(path))
            return;
        chosen_ = path;
        QDialog::accept();
    }

private:
    bool replaceAllowed(const QString& path)
    {
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        QStringLiteral("«%1» уже существует. Заменить его?").arg(isolated(QFileInfo(path).fileName())),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setTextFormat(Qt::PlainText);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    QString chosen_;
};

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
    guardFileDialogHistory();
    SaveDialog dialog(&window, SAVE_TITLE);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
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
        QLineEdit* name = dialog.nameField();
        if (!name)
            return;
        const QString typed = name->text();
        if (typeOfName(typed))
            name->setText(typed.chopped(QFileInfo(typed).suffix().size()) + suffix);
    });
    fitToScreen(dialog, &window);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().isEmpty())
        return;
    const QString fileName = dialog.chosen();
    if (!saveChart(window, fileName, typeOfName(fileName)->format))
        return;
    // The one setting the program keeps: the folder last saved to.
    if (const std::unique_ptr<QSettings> settings = programSettings())
        settings->setValue(FOLDER_KEY, QFileInfo(fileName).absolutePath());
}

bool saveChart(Form1& window, const QString& fileName, ChartFormat format)
{
    if (format == ChartFormat::Csv && zarvelon::pointTableSize() == 0) {
        zarvelon::showMessage(zarvelon::window::NO_TABLE_TEXT, FAILURE_TITLE, zarvelon::MessageIcon::Warning);
        return false;
    }
    QString target;
    QString reason = refusal(fileName, target);
    if (reason.isEmpty()) {
        WholeFile file(target);
        bool written = file.begin(), cancelled = false;
        if (written) {
            switch (format) {
            case ChartFormat::Png:
                written = writePng(file, window);
                break;
            case ChartFormat::Pdf:
                written = writePdf(file, window, cancelled);
                break;
            case ChartFormat::Csv:
                written = writeCsv(file, cancelled);
                break;
            }
        }
        if (cancelled)
            return false; // the new file goes with the WholeFile, uncommitted
        if (written && file.commit())
            return true;
        if (cancelled)
            return false; // the new file goes with the WholeFile; nothing to say
        reason = failureReason(target, file);
        if (target != fileName)
            reason = linkTo(target) + QStringLiteral("; ") + reason;
    }
    const QString text = QStringLiteral("Не удалось сохранить график в файл «%1»: %2")
                             .arg(shownPath(QFileInfo(fileName).absoluteFilePath()), reason);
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
    fillRoom(preview, &window);
    // Cancel stops the printing or the preview whole: nothing half printed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&page, &preview](QPrinter* target) {
        bool cancelled = false;
        paintWithProgress(*target, page, PRINT_TITLE.toStdString(), cancelled);
        if (cancelled) {
            target->abort();
            // Printed to a file, the part written is no page: it goes. (The
            // printer emptied the file as it began, so nothing older is lost.)
            if (target->outputFormat() == QPrinter::PdfFormat && !target->outputFileName().isEmpty())
                QFile::remove(target->outputFileName());
            QMetaObject::invokeMethod(&preview, &QDialog::reject, Qt::QueuedConnection);
        }
    });
    preview.exec();
}
