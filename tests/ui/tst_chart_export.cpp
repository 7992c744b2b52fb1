// Saving and printing the chart from the real window: the file dialog, the
// PNG read back pixel for pixel, failures that leave nothing behind, and the
// printed page read back from its PDF with poppler's tools.
#include <QtTest>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPdfWriter>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/identity.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_export.h"
#include "ui/chart_page.h"
#include "ui/form1.h"
#include "ui/guide.h"

namespace {

const QString FAILURE_TITLE = "Сохранение графика";
// Typed as a user might: a comma, spaces, a field left empty.
const QStringList FLIGHT = {"10", "30", "", " 9,16 ", "1", "2", "60", "1", ""};
const QStringList SCALE = {"20", "10", "2", "1,5"};

void click(Form1& w, const char* button) { QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton); }

// Set scale 20 by 10 and the worked example's flight, plotted.
void plotExample(Form1& w)
{
    for (int i = 0; i < FLIGHT.size(); ++i)
        w.field(i)->setText(FLIGHT[i]);
    ModalAnswerer answerer;
    for (const QString& a : SCALE)
        answerer.answer(a);
    click(w, "Command6");
    click(w, "Command4");
    QVERIFY(answerer.allAnswered());
}

// FIFOs and dangling links too.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot | QDir::Hidden);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Output of a poppler tool, or empty with a failure recorded.
QString runTool(const QString& tool, const QStringList& arguments)
{
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        qWarning("%s failed (scripts/install-deps test installs poppler-utils): %s", qPrintable(tool),
                 qPrintable(process.errorString()));
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QAction* actionNamed(Form1& w, const QString& text)
{
    for (QAction* a : w.canvas()->actions())
        if (a->text() == text)
            return a;
    return nullptr;
}

// Answers the next file dialog as a user does: the folder, the offered name,
// the file type from its box when one is given, a name typed after that when
// one is given, then Save.
void answerSaveDialog(ModalAnswerer& answerer, const QString& folder, int filter = -1, const QString& retyped = {})
{
    answerer.handle([folder, filter, retyped](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* field = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!field)
            return false;
        dialog->setDirectory(folder);
        // Into the name field, which has the focus (selectFile leaves a focused field alone).
        field->setText("траектория.png");
        if (filter >= 0) {
            auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
            if (!types)
                return false;
            types->setCurrentIndex(filter);
            // Both signals a click in the box sends.
            emit types->activated(filter);
            emit types->textActivated(types->itemText(filter));
        }
        if (!retyped.isEmpty())
            field->setText(retyped);
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        return true;
    });
}

// The settings written by the tests go to a folder of their own.
QTemporaryDir configHome;

// A message box's text as the user reads it: the box may add zero-width
// spaces where a long path can break.
QString shownText(QString text) { return text.remove(QChar(0x200B)); }

// Answers the next file dialog with a name typed into its name field.
void typeInSaveDialog(ModalAnswerer& answerer, const QString& folder, const QString& typed)
{
    answerer.handle([folder, typed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
        if (!name)
            return false;
        dialog->setDirectory(folder);
        name->setCompleter(nullptr); // its popup of names would stand in the way
        // Typed into the field that has the focus, as a user does: Qt
        // rewrites the field from the files it selects only when it has not.
        QApplication::setActiveWindow(dialog);
        name->setFocus();
        if (!name->hasFocus())
            return false;
        name->clear();
        name->insert(typed);
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        return true;
    });
}

// A save that fails on writing: either a file size limit this process sets
// itself (writes past it fail, as on a full disk), or, as root, a small
// tmpfs filled up. Undone when it goes out of scope.
class FailingDisk {
public:
    enum Kind { SizeLimit, FullTmpfs };
    FailingDisk(Kind kind, const QString& folder) : kind_(kind), folder_(folder)
    {
        if (kind == SizeLimit)
            return;
        if (geteuid() != 0) {
            why_ = "mounting a tmpfs needs root";
            return;
        }
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0) {
            why_ = QString("cannot mount a tmpfs here: %1").arg(qt_error_string(errno));
            return;
        }
        mounted_ = true;
    }
    // Once the old files are in place: the disk is then made full.
    void fill()
    {
        if (kind_ == SizeLimit) {
            std::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &old_);
            rlimit small = old_;
            small.rlim_cur = 1024;
            ::setrlimit(RLIMIT_FSIZE, &small);
            limited_ = true;
            return;
        }
        QFile filler(QDir(folder_).filePath(".filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("x", 1) == 1) {
        }
    }
    ~FailingDisk()
    {
        if (limited_) {
            ::setrlimit(RLIMIT_FSIZE, &old_);
            std::signal(SIGXFSZ, SIG_DFL);
        }
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    QString unavailable() const { return why_; }

private:
    Kind kind_;
    QString folder_;
    QString why_;
    bool mounted_ = false;
    bool limited_ = false;
    rlimit old_ {};
};

} // namespace

class TestChartExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void menuOffersCopySaveAndPrint();
    void ctrlSOpensTheFileDialogOnce();
    void dialogWritesTheChosenFormat_data();
    void dialogWritesTheChosenFormat();
    void replacingAFileAsksFirst();
    void tableOfThePlottedPoints();
    void noTableWithoutAPlot_data();
    void noTableWithoutAPlot();
    void dialogReopensInTheFolderLastSavedTo();
    void pngIsTheCanvasPixelForPixel();
    void failedSaveLeavesNothing_data();
    void failedSaveLeavesNothing();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void typedNameIsOneName_data();
    void typedNameIsOneName();
    void specialNameIsRefusedBeforeAnyQuestion();
    void messageShowsTheNameAsTyped_data();
    void messageShowsTheNameAsTyped();
    void dialogsFitTheScreen_data();
    void dialogsFitTheScreen();
    void pageKeepsItsLayoutWhateverTheFields_data();
    void pageKeepsItsLayoutWhateverTheFields();
    void pageHoldsTheValuesAndTheChart_data();
    void pageHoldsTheValuesAndTheChart();
    void pageShowsTheFieldsInOrderAsTyped();
    void printedPathIsSmoothAt300Dpi();
    void chartTooLargeToRecordPrintsTheScreenImage();
    void ctrlPShowsThePrintPreview();
    void cancelledPageLeavesNothing_data();
    void cancelledPageLeavesNothing();
};

void TestChartExport::menuOffersCopySaveAndPrint()
{
    Form1 w;
    QStringList texts;
    for (QAction* a : w.canvas()->actions())
        texts << a->text();
    QCOMPARE(texts, QStringList({"Копировать график", "Сохранить график…", "Печать графика…"}));
    QCOMPARE(w.canvas()->contextMenuPolicy(), Qt::ActionsContextMenu);
    QCOMPARE(actionNamed(w, "Сохранить график…")->shortcut(), QKeySequence(QKeySequence::Save));
    QCOMPARE(actionNamed(w, "Печать графика…")->shortcut(), QKeySequence(QKeySequence::Print));
}

// Ctrl+S in a field (not only on the canvas) opens one file dialog, in
// Russian, in the Pictures folder, with the PNG and PDF filters; Cancel
// writes nothing.
void TestChartExport::ctrlSOpensTheFileDialogOnce()
{
    Form1 w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.field(0)->setFocus();
    ModalAnswerer answerer;
    QString title, folder, name;
    QStringList filters;
    answerer.handle([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        folder = dialog->directory().absolutePath();
        name = dialog->selectedFiles().value(0);
        dialog->reject();
        return true;
    });
    QTest::keyClick(w.field(0), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allAnswered());
    QTest::qWait(50);
    QVERIFY(answerer.allAnswered()); // and no second dialog
    QCOMPARE(title, QString("Сохранить график"));
    QCOMPARE(filters, QStringList({"Рисунок PNG (*.png)", "Документ PDF (*.pdf)", "Таблица точек CSV (*.csv)"}));
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QCOMPARE(folder, QFileInfo(pictures).isDir() ? QDir(pictures).absolutePath() : QDir::home().absolutePath());
    QCOMPARE(QFileInfo(name).fileName(), QString("траектория.png"));
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// Through the dialog: the filter chosen sets the ending, and the ending the format.
void TestChartExport::initTestCase()
{
    QVERIFY(configHome.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
    identifyApplication();
    installRussianTranslation(*QCoreApplication::instance());
}

void TestChartExport::dialogWritesTheChosenFormat_data()
{
    QTest::addColumn<int>("filter"); // -1: the type box left as it opens
    QTest::addColumn<QString>("retyped"); // the name typed after choosing the type; empty: the offered one
    QTest::addColumn<QString>("expected"); // the file written
    QTest::addColumn<QByteArray>("magic");
    const QByteArray png("\x89PNG"), pdf("%PDF"), csv("\xEF\xBB\xBF");
    QTest::newRow("PNG filter") << 0 << "" << "траектория.png" << png;
    QTest::newRow("PDF filter changes the ending") << 1 << "" << "траектория.pdf" << pdf;
    QTest::newRow("CSV filter changes the ending") << 2 << "" << "траектория.csv" << csv;
    QTest::newRow("the typed ending wins over the type") << 0 << "путь.CSV" << "путь.CSV" << csv;
    QTest::newRow("no ending gets the type's") << 2 << "путь" << "путь.csv" << csv;
    QTest::newRow("an unknown ending gets the type's after it") << 1 << "отчёт.txt" << "отчёт.txt.pdf" << pdf;
    QTest::newRow("an unknown ending with the type as it opens") << -1 << "отчёт.2026" << "отчёт.2026.png" << png;
}

void TestChartExport::dialogWritesTheChosenFormat()
{
    QFETCH(int, filter);
    QFETCH(QString, retyped);
    QFETCH(QString, expected);
    QFETCH(QByteArray, magic);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    answerSaveDialog(answerer, folder.path(), filter, retyped);
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(entries(folder.path()), QStringList{expected});
    QVERIFY(contents(folder.filePath(expected)).startsWith(magic));
}

// The dialog's own question comes first; No keeps the old file as it was.
void TestChartExport::replacingAFileAsksFirst()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("траектория.png");
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    answerSaveDialog(answerer, folder.path());
    answerer.handle([](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box || !box->button(QMessageBox::No))
            return false;
        box->button(QMessageBox::No)->click();
        return true;
    });
    // Back in the file dialog after No: the user gives up.
    answerer.handle([](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        dialog->reject();
        return true;
    });
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(contents(path), QByteArray("old"));
    QCOMPARE(entries(folder.path()), QStringList{"траектория.png"});
}

// The example's table: the BOM, the header, one row a point from τ = 0 to the
// last point drawn (t = 1: τ just below 1), semicolons and decimal commas.
void TestChartExport::tableOfThePlottedPoints()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const QString path = folder.filePath("траектория.csv");
    QVERIFY(saveChart(w, path, ChartFormat::Csv));
    const QByteArray bytes = contents(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList rows = QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    QCOMPARE(rows.size(), 1 + 1000);
    QCOMPARE(rows[0], QString("Время τ, с;x, м;y, м"));
    QCOMPARE(rows[1], QString("0;0;0"));
    QVERIFY2(rows[1000].startsWith("0,999;") || rows[1000].startsWith("0,99900000000"), qPrintable(rows[1000]));
    QCOMPARE(rows[1000].count(';'), 2);
    QCOMPARE(entries(folder.path()), QStringList{"траектория.csv"});
}

void TestChartExport::noTableWithoutAPlot_data()
{
    QTest::addColumn<bool>("plottedAndCleared");
    QTest::newRow("nothing plotted yet") << false;
    QTest::newRow("plotted, then cleared") << true;
}

void TestChartExport::noTableWithoutAPlot()
{
    QFETCH(bool, plottedAndCleared);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    if (plottedAndCleared) {
        plotExample(w);
        click(w, "Command5");
    }
    ModalAnswerer answerer;
    answerer.acknowledge();
    QVERIFY(!saveChart(w, folder.filePath("траектория.csv"), ChartFormat::Csv));
    QVERIFY(answerer.allAnswered());
    const SeenDialog& message = answerer.seen().at(0);
    QCOMPARE(message.title, FAILURE_TITLE);
    QCOMPARE(message.icon, int(QMessageBox::Warning));
    QCOMPARE(message.text, QString("Таблицу точек сохранить нельзя: график ещё не построен или очищен. "
                                   "Нажмите «построение графика» и сохраните снова."));
    QCOMPARE(entries(folder.path()), QStringList{});
}

// Kept in the program's own settings file; Qt's dialog history goes beside
// it, not into the shared QtProject.conf.
void TestChartExport::dialogReopensInTheFolderLastSavedTo()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    answerSaveDialog(answerer, folder.path());
    QString reopenedIn;
    answerer.handle([&reopenedIn](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        reopenedIn = dialog->directory().absolutePath();
        dialog->reject();
        return true;
    });
    actionNamed(w, "Сохранить график…")->trigger();
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(reopenedIn, QDir(folder.path()).absolutePath());
    const QString own = configHome.filePath("zarvelon/zarvelon.conf");
    QVERIFY2(contents(own).contains(QFile::encodeName(folder.path())), qPrintable(QString(contents(own))));
    QVERIFY(!QFile::exists(configHome.filePath("QtProject.conf")));
    QVERIFY(QFile::exists(configHome.filePath("zarvelon/QtProject.conf")));
}

// Run at scale factors 1 and 2 (a second ctest entry): the file holds the
// device pixels, the same image the clipboard gets.
void TestChartExport::pngIsTheCanvasPixelForPixel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    plotExample(w);
    const QString path = folder.filePath("траектория.png");
    QVERIFY(saveChart(w, path, ChartFormat::Png));
    const QImage saved = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QImage& drawn = w.canvas()->image();
    QCOMPARE(saved.size(), w.canvas()->contentsRect().size() * int(std::lround(w.canvas()->devicePixelRatioF())));
    QCOMPARE(saved, drawn);
    QVERIFY(saved.pixel(0, saved.height() / 2) == 0xFF000000); // the y axis: not a blank image
    QCOMPARE(entries(folder.path()), QStringList{"траектория.png"}); // no temporary file beside it
}

void TestChartExport::failedSaveLeavesNothing_data()
{
    QTest::addColumn<QString>("target");  // inside the temporary folder, unless absolute
    QTest::addColumn<QString>("reason");  // in the message
    QTest::addColumn<bool>("readOnly");   // the folder made read-only
    QTest::newRow("folder that is a file") << "file/траектория.png" << "это файл, а не папка" << false;
    QTest::newRow("folder missing") << "missing/траектория.png" << "папки «" << false;
    QTest::newRow("name taken by a folder") << "folder" << "под этим именем уже есть папка" << false;
    QTest::newRow("read-only folder keeps the old file") << "траектория.png" << "нельзя записывать" << true;
    // No one, root included, creates a file there.
    QTest::newRow("folder of a read-only file system") << "/proc/траектория.png" << "нельзя записывать" << false;
    // Refused before writing, each with its own reason.
    QTest::newRow("a FIFO") << "fifo" << "под этим именем уже есть именованный канал (FIFO)" << false;
    QTest::newRow("a link to a FIFO") << "tofifo.png" << "это символическая ссылка на «" << false;
    QTest::newRow("a dangling link names its folder") << "dangling.png" << "такого файла в папке «" << false;
    QTest::newRow("a link into a read-only folder names it")
        << "toversion.png" << "это символическая ссылка на «/proc/version»; в папку «/proc» нельзя записывать" << false;
    QTest::newRow("130 Cyrillic letters are 260 bytes") << QString(130, QChar(0x436)) + ".png"
                                                        << "имя файла слишком длинное для файловой системы: байтов в нём — 264, а в папке «" << false;
}

void TestChartExport::failedSaveLeavesNothing()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    QFETCH(bool, readOnly);
    if (readOnly && geteuid() == 0)
        QSKIP("root writes into a read-only folder");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // A regular file (where a folder is wanted), a folder with a file in it,
    // and a file that already has the name.
    for (const QString& name : {QString("file"), QString("folder/inside"), QString("траектория.png")}) {
        QVERIFY(QDir(folder.path()).mkpath(QFileInfo(folder.filePath(name)).path()));
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    }
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath("fifo")).constData(), 0600) == 0);
    QVERIFY(QFile::link("fifo", folder.filePath("tofifo.png")));
    QVERIFY(QFile::link("nowhere.png", folder.filePath("dangling.png")));
    QVERIFY(QFile::link("/proc/version", folder.filePath("toversion.png")));
    const QFile::Permissions writable = QFile(folder.path()).permissions();
    if (readOnly)
        QVERIFY(QFile(folder.path()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    const QStringList before = entries(folder.path());

    Form1 w;
    w.show();
    plotExample(w);
    const QImage drawn = w.canvas()->image();
    const QStringList fields = [&] {
        QStringList texts;
        for (int i = 0; i < 9; ++i)
            texts << w.field(i)->text();
        return texts;
    }();
    ModalAnswerer answerer;
    answerer.acknowledge();
    const QString path = QDir::isAbsolutePath(target) ? target : folder.filePath(target);
    const bool saved = saveChart(w, path, ChartFormat::Png);
    if (readOnly)
        QFile(folder.path()).setPermissions(writable);

    QVERIFY(!saved);
    QVERIFY(answerer.allAnswered());
    const SeenDialog& message = answerer.seen().at(0);
    QCOMPARE(message.title, FAILURE_TITLE);
    QCOMPARE(message.icon, int(QMessageBox::Critical));
    const QString text = shownText(message.text);
    QVERIFY2(text.startsWith("Не удалось сохранить график в файл «" + QDir::toNativeSeparators(path) + "»: "),
             qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    // Nothing left beside, nothing touched, nothing changed in the window.
    QCOMPARE(entries(folder.path()), before);
    QCOMPARE(entries(folder.filePath("folder")), QStringList{"inside"});
    QCOMPARE(contents(folder.filePath("траектория.png")), QByteArray("old"));
    QCOMPARE(contents(folder.filePath("file")), QByteArray("old"));
    QCOMPARE(w.canvas()->image(), drawn);
    for (int i = 0; i < 9; ++i)
        QCOMPARE(w.field(i)->text(), fields[i]);
}

// A write that fails only once the data leaves the file's buffer: the old
// file stays byte for byte, the failure is said, nothing new is left.
void TestChartExport::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    for (const auto& [disk, diskName] : {std::pair{FailingDisk::SizeLimit, "file size limit"},
                                         std::pair{FailingDisk::FullTmpfs, "full tmpfs"}}) {
        for (const auto& [format, formatName] : {std::pair{ChartFormat::Png, "PNG"}, std::pair{ChartFormat::Pdf, "PDF"}}) {
            const QString old = QString("old.") + QString(formatName).toLower();
            QTest::newRow(qPrintable(QString("%1, %2, onto an old file").arg(diskName, formatName)))
                << int(disk) << int(format) << old;
            QTest::newRow(qPrintable(QString("%1, %2, a new name").arg(diskName, formatName)))
                << int(disk) << int(format) << "new." + QString(formatName).toLower();
        }
    }
}

void TestChartExport::fullDiskKeepsTheOldFile()
{
    QFETCH(int, disk);
    QFETCH(int, format);
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    FailingDisk failing(FailingDisk::Kind(disk), folder.path());
    if (!failing.unavailable().isEmpty())
        QSKIP(qPrintable(failing.unavailable()));
    const QByteArray oldBytes = QByteArray("old contents ") + QByteArray(100, '*');
    for (const QString& old : {QString("old.png"), QString("old.pdf")}) {
        QFile f(folder.filePath(old));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(oldBytes) == oldBytes.size());
    }
    failing.fill();
    const QStringList before = entries(folder.path());
    ModalAnswerer answerer;
    answerer.acknowledge();
    const bool saved = saveChart(w, folder.filePath(name), ChartFormat(format));
    QVERIFY(!saved);
    QVERIFY(answerer.allAnswered());
    const QString text = shownText(answerer.seen().at(0).text);
    QVERIFY2(text.contains("данные не удалось записать до конца"), qPrintable(text));
    QCOMPARE(entries(folder.path()), before);
    QCOMPARE(contents(folder.filePath("old.png")), oldBytes);
    QCOMPARE(contents(folder.filePath("old.pdf")), oldBytes);
}

// Qt's dialog reads quotes as a list of names; here the typed text is one
// name in the folder shown, and nothing elsewhere is written or replaced.
void TestChartExport::typedNameIsOneName_data()
{
    QTest::addColumn<QString>("typed"); // OTHER stands for the other folder
    QTest::addColumn<QString>("written"); // in the folder shown; empty: none, and a message
    QTest::newRow("quotes inside a name") << "my \"best\" chart.png" << "my \"best\" chart.png";
    QTest::newRow("a quoted path of another folder") << "zzz \"OTHER/victim.png\" yyy.png" << "";
    QTest::newRow("quotes and no ending get the filter's") << "\"quoted\"" << "\"quoted\".png";
}

void TestChartExport::typedNameIsOneName()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir shown, other;
    QVERIFY(shown.isValid() && other.isValid());
    QFile victim(other.filePath("victim.png"));
    QVERIFY(victim.open(QIODevice::WriteOnly) && victim.write("old") == 3);
    victim.close();
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    typeInSaveDialog(answerer, shown.path(), QString(typed).replace("OTHER", other.path()));
    if (written.isEmpty())
        answerer.acknowledge(); // and no question about replacing
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    if (written.isEmpty()) {
        QCOMPARE(answerer.seen().at(0).title, FAILURE_TITLE);
        QCOMPARE(entries(shown.path()), QStringList());
    } else {
        QCOMPARE(entries(shown.path()), QStringList{written});
        QVERIFY(contents(shown.filePath(written)).startsWith("\x89PNG"));
    }
    QCOMPARE(entries(other.path()), QStringList{"victim.png"});
    QCOMPARE(contents(other.filePath("victim.png")), QByteArray("old"));
}

// A FIFO chosen in the dialog: the refusal comes first, with no question
// about replacing it, and the FIFO stays a FIFO.
void TestChartExport::specialNameIsRefusedBeforeAnyQuestion()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QByteArray fifo = QFile::encodeName(folder.filePath("pipe.png"));
    QVERIFY(::mkfifo(fifo.constData(), 0600) == 0);
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    typeInSaveDialog(answerer, folder.path(), "pipe.png");
    answerer.acknowledge();
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(answerer.seen().size(), std::size_t(1));
    QCOMPARE(answerer.seen().at(0).title, FAILURE_TITLE);
    QVERIFY2(shownText(answerer.seen().at(0).text).contains("именованный канал"), qPrintable(answerer.seen().at(0).text));
    struct stat status {};
    QVERIFY(::stat(fifo.constData(), &status) == 0 && S_ISFIFO(status.st_mode));
    QCOMPARE(entries(folder.path()), QStringList{"pipe.png"});
}

// Markup in a name is shown as typed, in the failure message and in the
// replace question alike; a long name wraps inside the screen.
void TestChartExport::messageShowsTheNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists"); // the replace question, else a failure
    QTest::newRow("markup, failure") << "missing/<h1>BIG</h1>.png" << false;
    QTest::newRow("markup, replace question") << "<h1>BIG.png" << true;
    QTest::newRow("a long unbroken name") << QString(120, QChar(0x436)) + ".png/x.png" << false;
}

void TestChartExport::messageShowsTheNameAsTyped()
{
    QFETCH(QString, name);
    QFETCH(bool, exists);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    if (exists) {
        QFile f(folder.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    }
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    typeInSaveDialog(answerer, folder.path(), name);
    Qt::TextFormat format = Qt::AutoText;
    QString text;
    bool fits = false;
    answerer.handle([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        format = box->textFormat();
        text = shownText(box->text());
        fits = box->screen()->availableGeometry().contains(box->frameGeometry());
        box->button(exists ? QMessageBox::No : QMessageBox::Ok)->click();
        return true;
    });
    if (exists) // back in the dialog after No
        answerer.handle([](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (dialog)
                dialog->reject();
            return dialog != nullptr;
        });
    actionNamed(w, "Сохранить график…")->trigger();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(format, Qt::PlainText);
    QVERIFY2(text.contains(QFileInfo(name).fileName()), qPrintable(text));
    QVERIFY2(fits, qPrintable(text));
    if (exists)
        QCOMPARE(contents(folder.filePath(name)), QByteArray("old"));
}

// Run also at scale factor 3 on a 1280 × 1024 screen and at 2 on a 640 × 480
// one (ctest entries of their own): each dialog lies on the screen, the save
// dialog's name field and buttons with it.
void TestChartExport::dialogsFitTheScreen_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("save") << "save";
    QTest::newRow("print preview") << "print";
    QTest::newRow("guide") << "guide";
}

void TestChartExport::dialogsFitTheScreen()
{
    QFETCH(QString, dialog);
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QRect screen = w.screen()->availableGeometry();
    QStringList outside;
    const auto check = [&](QWidget* shown) {
        if (!screen.contains(shown->frameGeometry()))
            outside << QString("%1 at %2,%3 %4x%5 on %6x%7")
                           .arg(shown->metaObject()->className())
                           .arg(shown->frameGeometry().x())
                           .arg(shown->frameGeometry().y())
                           .arg(shown->frameGeometry().width())
                           .arg(shown->frameGeometry().height())
                           .arg(screen.width())
                           .arg(screen.height());
        QList<QWidget*> parts;
        if (auto* name = shown->findChild<QLineEdit*>("fileNameEdit"))
            parts << name;
        if (auto* box = shown->findChild<QDialogButtonBox*>("buttonBox"))
            parts << box->buttons().value(0) << box->buttons().value(1);
        for (QWidget* part : parts) {
            const QRect global(part->mapToGlobal(QPoint(0, 0)), part->size());
            if (!part || part->width() < 8 || !screen.contains(global))
                outside << QString("%1 %2").arg(part->metaObject()->className(), part->objectName());
        }
    };
    if (dialog == "guide") {
        showGuide(&w);
        QWidget* guide = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == "guide")
                guide = top;
        QVERIFY(guide);
        QVERIFY(QTest::qWaitForWindowExposed(guide));
        check(guide);
        guide->close();
    } else {
        ModalAnswerer answerer;
        answerer.handle([&](QWidget* modal) {
            if (!qobject_cast<QDialog*>(modal))
                return false;
            check(modal);
            static_cast<QDialog*>(modal)->reject();
            return true;
        });
        actionNamed(w, dialog == "save" ? "Сохранить график…" : "Печать графика…")->trigger();
        QVERIFY(answerer.allAnswered());
    }
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join("; ")));
}

// However long the fields and the scale's answers, the page keeps its nine
// rows, its scale line and its chart at the size it has with short values;
// a value cut short says its full length.
void TestChartExport::pageKeepsItsLayoutWhateverTheFields_data()
{
    QTest::addColumn<QStringList>("fields"); // empty: as plotted
    QTest::addColumn<QStringList>("scale");  // empty: as answered
    QTest::addColumn<QString>("note");       // said for a cut value
    const QString digits = QString("8").repeated(10000);
    QTest::newRow("10 000 digits in V") << QStringList{digits} << QStringList() << "(10 000 знаков)";
    QStringList wide;
    for (int i = 0; i < 9; ++i)
        wide << QString(i % 2 ? "W" : "Ж").repeated(1001 + i);
    QTest::newRow("every field long, wide letters") << wide << QStringList() << "(1 001 знак)";
    QTest::newRow("spaces and long answers") << QStringList(9, QString("1 ").repeated(3000))
                                             << QStringList(4, QString("9").repeated(5000)) << "(5 000 знаков)";
}

void TestChartExport::pageKeepsItsLayoutWhateverTheFields()
{
    QFETCH(QStringList, fields);
    QFETCH(QStringList, scale);
    QFETCH(QString, note);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const auto paint = [&](const ChartPage& page, const QString& path) {
        QPdfWriter pdf(path);
        pdf.setPageLayout(chartPageLayout());
        return paintChartPage(pdf, page);
    };
    const ChartPage plain = chartPageOf(w);
    QVERIFY(paint(plain, folder.filePath("plain.pdf")));
    ChartPage page = plain;
    for (int i = 0; i < fields.size(); ++i)
        page.fields[std::size_t(i)].text = fields[i];
    if (!scale.isEmpty())
        page.scale = {scale[0].toStdString(), scale[1].toStdString(), scale[2].toStdString(), scale[3].toStdString()};
    const QString path = folder.filePath("long.pdf");
    QVERIFY(paint(page, path));

    QVERIFY(runTool("pdfinfo", {path}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text = runTool("pdftotext", {"-layout", path, "-"}).replace(QChar(0xA0), ' ');
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    // Three rows of three fields, each on one line with its caption and unit.
    const QStringList rows = {"^V .*м/с.*S .*м.*B .*градус", "^A .*градус.*t .*с.*m .*кг", "^h .*м.*F .*Н.*C .*градус"};
    const auto lineMatching = [&lines](const QRegularExpression& pattern) {
        return std::any_of(lines.begin(), lines.end(),
                           [&pattern](const QString& line) { return line.simplified().contains(pattern); });
    };
    for (const QString& row : rows)
        QVERIFY2(lineMatching(QRegularExpression(row)), qPrintable(row + " not in:\n" + text.left(3000)));
    QVERIFY2(lineMatching(QRegularExpression("^Масштаб: по оси x — .* по оси y — ")), qPrintable(text.left(3000)));
    QVERIFY2(lineMatching(QRegularExpression("Цена деления: по оси x — .* по оси y — .*\\.$")), qPrintable(text.left(3000)));
    QVERIFY2(text.contains("… " + note), qPrintable(text.left(2000)));
    // The chart as large as on the page with short values: a narrower chart
    // stands centred, so its labels at the left and right ends would move in.
    const auto labelLeft = [](const QString& pdf, const QString& word) {
        const QRegularExpression box("<word xMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) + "</word>");
        const QRegularExpressionMatch m = box.match(runTool("pdftotext", {"-bbox", pdf, "-"}));
        return m.hasMatch() ? m.captured(1).toDouble() : -1.0;
    };
    for (const QString label : {"4.5", "18"}) {
        const double plainAt = labelLeft(folder.filePath("plain.pdf"), label), longAt = labelLeft(path, label);
        QVERIFY2(plainAt > 0 && std::abs(longAt - plainAt) < 0.5,
                 qPrintable(QString("label %1 at %2 pt, with short values at %3 pt").arg(label).arg(longAt).arg(plainAt)));
    }
}

// The saved PDF and the page printed through QPrinter into a file: one A4
// landscape page with the heading, the nine fields as typed, the scale as
// answered and the chart, drawn for the page rather than placed as an image.
void TestChartExport::pageHoldsTheValuesAndTheChart_data()
{
    QTest::addColumn<bool>("printed");
    QTest::newRow("saved as PDF") << false;
    QTest::newRow("printed to a PDF file") << true;
}

void TestChartExport::pageHoldsTheValuesAndTheChart()
{
    QFETCH(bool, printed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const QString path = folder.filePath("траектория.pdf");
    if (printed) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setPageLayout(chartPageLayout());
        QVERIFY(paintChartPage(printer, chartPageOf(w)));
    } else {
        QVERIFY(saveChart(w, path, ChartFormat::Pdf));
    }

    const QString info = runTool("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("Page size:       842 x 595 pts (A4)"), qPrintable(info)); // landscape
    const QString text = runTool("pdftotext", {"-layout", path, "-"}).simplified();
    QVERIFY2(text.contains("Зарвелон"), qPrintable(text));
    QVERIFY2(text.contains(QDate::currentDate().toString("dd.MM.yyyy")), qPrintable(text));
    // Each field beside its caption and unit; an empty one shows nothing between them.
    for (const QString& row : QStringList{"V 10 м/с", "A 30 градус", "h м", "S 9,16 м", "t 1 с", "F 2 Н", "B 60 градус", "m 1 кг",
                               "C градус"})
        QVERIFY2(text.contains(row), qPrintable(row + " not in: " + text));
    QVERIFY2(text.contains("Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1,5."),
             qPrintable(text));
    // The chart is drawn for the page, not placed as the screen's image: no
    // image at all (it used to be the canvas's pixels, enlarged), and the
    // tick labels are text.
    const QStringList images = runTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 2); // the two heading lines only
    for (const QString label : {"18", "7.5", "4.5"})
        QVERIFY2(text.contains(label), qPrintable(label + " not in: " + text));
    QVERIFY2(!text.contains("разрешением экрана"), qPrintable(text));
}

// The page's fields in three rows, as the window's columns read across (V S
// B, A t m, h F C), each text as typed: markup in a field is printed, not obeyed.
void TestChartExport::pageShowsTheFieldsInOrderAsTyped()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    w.field(2)->setText("<b>1</b>");
    w.field(8)->setText("&amp; 5");
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(w, path, ChartFormat::Pdf));
    const QStringList lines = runTool("pdftotext", {"-layout", path, "-"}).split('\n');
    const QStringList rows{"V 10 м/с S 9,16 м B 60 градус", "A 30 градус t 1 с m 1 кг", "h <b>1</b> м F 2 Н C &amp; 5 градус"};
    int found = 0;
    for (const QString& line : lines)
        if (found < rows.size() && line.simplified() == rows[found])
            ++found;
    QVERIFY2(found == rows.size(), qPrintable(QString("row %1 not found in order in:\n").arg(found) + lines.join('\n')));
}

// The page rendered at 300 dpi, as a printer would get it: the path is
// smooth, where the screen image enlarged made it a staircase of one canvas
// pixel (some 4.6 dots at 300 dpi) a step.
void TestChartExport::printedPathIsSmoothAt300Dpi()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(w, path, ChartFormat::Pdf));
    runTool("pdftoppm", {"-r", "300", "-gray", "-singlefile", path, folder.filePath("page")});
    const QImage page(folder.filePath("page.pgm"));
    QVERIFY(!page.isNull());
    auto ink = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 50; }; // black, not the grey frame
    // The axes: the row and the column with the most ink.
    int axisRow = 0, axisColumn = 0, best = 0;
    for (int y = 0; y < page.height(); ++y) {
        int n = 0;
        for (int x = 0; x < page.width(); ++x)
            n += ink(x, y);
        if (n > best)
            best = n, axisRow = y;
    }
    best = 0;
    for (int x = 0; x < page.width(); ++x) {
        int n = 0;
        for (int y = 0; y < page.height(); ++y)
            n += ink(x, y);
        if (n > best)
            best = n, axisColumn = x;
    }
    int chartTop = axisRow; // where the y axis ends
    while (chartTop > 0 && ink(axisColumn, chartTop - 1))
        --chartTop;
    // The top edge of the path, column by column, clear of the y labels and the ticks.
    int previous = -1, largestStep = 0;
    for (int x = axisColumn + 150; x < axisColumn + 1000; ++x) {
        int y = chartTop + 5;
        while (y < axisRow - 25 && !ink(x, y))
            ++y;
        QVERIFY2(y < axisRow - 25, qPrintable(QString("no path in column %1").arg(x)));
        if (previous >= 0)
            largestStep = std::max(largestStep, std::abs(y - previous));
        previous = y;
    }
    QVERIFY2(largestStep <= 2, qPrintable(QString("the path steps by %1 dots").arg(largestStep)));
}

// Past the record's bound the page holds the canvas's pixels, as one
// lossless, unsmoothed image, and says why.
void TestChartExport::chartTooLargeToRecordPrintsTheScreenImage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    const std::size_t fits = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
    for (std::size_t i = 0; i <= fits; ++i)
        w.canvas()->drawLine(10, 5, 10.01f, 5);
    QVERIFY(!w.canvas()->record().complete());
    const QString path = folder.filePath("траектория.pdf");
    QVERIFY(saveChart(w, path, ChartFormat::Pdf));

    const QString text = runTool("pdftotext", {"-layout", path, "-"}).simplified();
    QVERIFY2(text.contains("График слишком подробен, чтобы нарисовать его заново для печати, и напечатан с "
                           "разрешением экрана."),
             qPrintable(text));
    // page num type width height color comp bpc enc interp ...
    const QStringList images = runTool("pdfimages", {"-list", path}).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 3); // two heading lines and one image
    const QStringList image = images[2].split(' ', Qt::SkipEmptyParts);
    QVERIFY2(image.size() > 9, qPrintable(images[2]));
    QCOMPARE(image[2], QString("image"));
    QCOMPARE(image[3].toInt(), w.canvas()->image().width());
    QCOMPARE(image[4].toInt(), w.canvas()->image().height());
    QVERIFY2(image[8] != "jpeg" && image[8] != "jpx", qPrintable(images[2]));
    QCOMPARE(image[9], QString("no"));
}

// Ctrl+P shows Qt's print preview of the page; closing it prints nothing.
void TestChartExport::ctrlPShowsThePrintPreview()
{
    Form1 w;
    w.show();
    plotExample(w);
    QApplication::setActiveWindow(&w); // again, after Set scale's prompts
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ModalAnswerer answerer;
    QString title;
    int pageCount = 0;
    answerer.handle([&](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!preview)
            return false;
        title = preview->windowTitle();
        const auto* pages = preview->findChild<QPrintPreviewWidget*>();
        pageCount = pages ? pages->pageCount() : -1;
        preview->reject();
        return true;
    });
    QTest::keyClick(w.canvas(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allAnswered());
    QCOMPARE(title, QString("Печать графика"));
    QCOMPARE(pageCount, 1);
}

// A record full to its bound (a path that keeps moving to a new pixel) takes
// seconds to paint: its progress shows, with «Отмена», and Cancel leaves no
// file and says nothing more; in the print preview it closes the preview.
void TestChartExport::cancelledPageLeavesNothing_data()
{
    QTest::addColumn<bool>("preview");
    QTest::newRow("saving the PDF") << false;
    QTest::newRow("the print preview") << true;
}

void TestChartExport::cancelledPageLeavesNothing()
{
    QFETCH(bool, preview);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    Canvas* canvas = w.canvas();
    canvas->setScale(0, 10, 20, -1);
    const std::size_t fits = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
    for (std::size_t i = 0; canvas->record().items().size() < fits; ++i) {
        const double a = double(i) * 0.01;
        canvas->plotPoint(float(10 + 9.5 * std::cos(a) * (1 - double(i) * 1e-7)), float(4.5 + 5 * std::sin(a * 1.01)));
    }
    QVERIFY(canvas->record().complete());
    const QString path = folder.filePath("траектория.pdf");
    ModalAnswerer answerer;
    if (preview) {
        // Printed to a file from the preview, through Qt's print dialog.
        answerer.handle([&path](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(modal);
            if (!dialog)
                return false;
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            for (QAction* action : dialog->findChildren<QAction*>())
                if (action->text() == "Печать")
                    QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
            return true;
        });
        answerer.handle([](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            if (!dialog)
                return false;
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
            return true;
        });
    }
    answerer.cancelProgress();
    if (preview)
        printChart(w);
    else
        QVERIFY(!saveChart(w, path, ChartFormat::Pdf));
    QCOMPARE(entries(folder.path()), QStringList());
    // The progress came and was cancelled; no message and no preview stayed open.
    QVERIFY(answerer.allAnswered());
    QVERIFY(!answerer.seen().empty());
    const SeenDialog& progress = answerer.seen().back();
    QCOMPARE(progress.kind, DialogKind::Progress);
    QCOMPARE(progress.title, preview ? QString("Печать графика") : FAILURE_TITLE);
    QCOMPARE(progress.buttons, QStringList{"Отмена"});
}

QTEST_MAIN(TestChartExport)
#include "tst_chart_export.moc"
