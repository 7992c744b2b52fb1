// Printing the chart from the real window: Qt's print preview, a printout to
// a PDF file from it, which is a save, and Cancel at any moment of a heavy
// page's painting, which leaves the program running and every file sound.
#include <QtTest>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <cmath>

#include "chart_export_support.h"
#include "progress/progress_policy.h"
#include "testing/driven_clock.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/chart_page.h"
#include "ui/chart_print.h"
#include "ui/form1.h"

namespace {

constexpr std::size_t FITS = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
// A heavy page, a quarter of the bound: some sixteen reports to cancel at,
// and far too many shapes for a preview.
constexpr std::size_t HEAVY = FITS / 4;

// A record full to its bound, or holding `items`: a path that keeps moving to
// a new pixel, round and round the canvas.
void fillRecord(Form1& w, std::size_t items = FITS)
{
    Canvas* canvas = w.canvas();
    canvas->setScale(0, 10, 20, -1);
    for (std::size_t i = 0; canvas->record().items().size() < items; ++i) {
        const double a = double(i) * 0.01;
        canvas->plotPoint(float(10 + 9.5 * std::cos(a) * (1 - double(i) * 1e-7)), float(4.5 + 5 * std::sin(a * 1.01)));
    }
}

// As the crash was first seen: eight Set scales of 9 999 ticks each way, then the example's plot.
void setScalesOfManyTicks(Form1& w)
{
    plotExample(w);
    for (int i = 0; i < 8; ++i) {
        ModalAnswerer answerer;
        for (const char* answer : {"9999", "9999", "1", "1"})
            answerer.answer(answer);
        click(w, "Command6");
        QVERIFY(answerer.allAnswered());
    }
    click(w, "Command4");
}

// The preview's printer button, then Qt's print dialog accepted with a PDF
// file named (set on the printer, the dialog does not ask about replacing it).
void printFromPreviewTo(ModalAnswerer& answerer, const QString& path)
{
    answerer.handle([path](QWidget* modal) {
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

// A device that keeps every call, as a print preview does, counting the
// images and the rectangles and lines it is given. Laid out as a PDF
// writer, whose page it has.
class KeepingDevice : public QPdfWriter {
public:
    explicit KeepingDevice(QIODevice* out) : QPdfWriter(out) {}
    int images() const { return engine_.images; }
    int shapes() const { return engine_.shapes; } // rectangles and lines

protected:
    QPaintEngine* paintEngine() const override { return &engine_; }

private:
    struct Counting : QPaintEngine {
        Counting() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        Type type() const override { return Picture; }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++images; }
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override { ++images; }
        void drawRects(const QRectF*, int count) override { shapes += count; }
        void drawRects(const QRect*, int count) override { shapes += count; }
        void drawLines(const QLineF*, int count) override { shapes += count; }
        void drawLines(const QLine*, int count) override { shapes += count; }
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem&) override {}
        int images = 0, shapes = 0;
    };
    mutable Counting engine_;
};

enum class Task { SavePdf, Preview, PrintToFile };
enum class Moment { AsItShows, HalfPainted, WrittenOut };

// The progress dialog of the task at that moment of it: a printout's stands
// over the preview, the preview's own over the window.
bool atMoment(const QProgressDialog& progress, Task task, Moment moment)
{
    const bool overPreview = qobject_cast<QPrintPreviewDialog*>(progress.parentWidget()) != nullptr;
    if (overPreview != (task == Task::PrintToFile))
        return false;
    switch (moment) {
    case Moment::AsItShows:
        return true;
    case Moment::HalfPainted:
        return progress.maximum() > 0 && progress.value() >= zarvelon::PROGRESS_STEPS / 2;
    case Moment::WrittenOut:
        return progress.maximum() == 0;
    }
    return false;
}

void clickCancel(QProgressDialog& progress)
{
    const QList<QPushButton*> buttons = progress.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 1);
    QCOMPARE(buttons.front()->text(), QString("Отмена"));
    buttons.front()->click();
}

// The next progress dialog is let be: the test acts on it at a clock read of
// its own, and the answerer gives it no Cancel.
void letProgressBe(ModalAnswerer& answerer)
{
    answerer.handle([](QWidget* modal) { return qobject_cast<QProgressDialog*>(modal) != nullptr; });
}

// The steps of a task's dialogs, in the order they come with the clock driven.
void expectDialogsOf(ModalAnswerer& answerer, Task task, const QString& path)
{
    letProgressBe(answerer); // the page's own, or the preview's image's
    if (task != Task::PrintToFile)
        return;
    printFromPreviewTo(answerer, path);
    letProgressBe(answerer); // the printout's
}

// A PDF's first page as pixels, as poppler draws it.
QByteArray rendered(const QString& pdf)
{
    QProcess process;
    process.start("pdftoppm", {"-r", "40", "-gray", pdf});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

const QByteArray OLD_BYTES = "%PDF-1.4 an old file, to be kept byte for byte\n";

} // namespace

class TestChartPrint : public QObject {
    Q_OBJECT
    QTemporaryDir configHome;
private slots:
    void initTestCase() { startChartTests(configHome); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void ctrlPShowsThePrintPreview();
    void previewShowsAFullRecord();
    void deviceKeepingEveryCallGetsALargeDrawingAsOneImage_data();
    void deviceKeepingEveryCallGetsALargeDrawingAsOneImage();
    void cancelAtAnyMomentLeavesEverythingSound_data();
    void cancelAtAnyMomentLeavesEverythingSound();
    void printToFileReplacesTheOldFileOnlyWhenWhole_data();
    void printToFileReplacesTheOldFileOnlyWhenWhole();
    void pagePaintedIsThePageAskedFor();
};

// Ctrl+P shows Qt's print preview of the page, large enough to read (Qt
// would size it before the page exists: a strip with a thumbnail of the page);
// closing it prints nothing.
void TestChartPrint::ctrlPShowsThePrintPreview()
{
    Form1 w;
    w.show();
    plotExample(w);
    QApplication::setActiveWindow(&w); // again, after Set scale's prompts
    QVERIFY(QTest::qWaitForWindowActive(&w));
    ModalAnswerer answerer;
    QString title;
    int pageCount = 0;
    QSize shown, screen;
    answerer.handle([&](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!preview)
            return false;
        title = preview->windowTitle();
        const auto* pages = preview->findChild<QPrintPreviewWidget*>();
        pageCount = pages ? pages->pageCount() : -1;
        shown = pages ? pages->size() : QSize();
        screen = preview->screen()->availableGeometry().size();
        preview->reject();
        return true;
    });
    QTest::keyClick(w.canvas(), Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(answerer.allAnswered());
    QCOMPARE(title, QString("Печать графика"));
    QCOMPARE(pageCount, 1);
    QVERIFY2(shown.width() * 2 >= screen.width() && shown.height() * 2 >= screen.height(),
             qPrintable(QString("the page shown in %1 × %2 of a %3 × %4 screen")
                            .arg(shown.width()).arg(shown.height()).arg(screen.width()).arg(screen.height())));
}

// The preview of a full record (drawn for it as one image, the record being
// too large to hand it shape by shape) shows the drawing: the spiral's ink
// covers some 5 % of the preview, the text and frame alone under 1 %.
void TestChartPrint::previewShowsAFullRecord()
{
    Form1 w;
    w.show();
    fillRecord(w);
    ModalAnswerer answerer;
    double inked = -1;
    answerer.handle([&inked](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        auto* pages = preview ? preview->findChild<QPrintPreviewWidget*>() : nullptr;
        if (!pages)
            return false;
        pages->fitInView();
        QCoreApplication::processEvents();
        const QImage shown = pages->grab().toImage();
        qsizetype dark = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                dark += qGray(shown.pixel(x, y)) < 128;
        inked = double(dark) / (double(shown.width()) * shown.height());
        preview->reject();
        return true;
    });
    printChart(*w.canvas());
    QVERIFY(answerer.allAnswered());
    QVERIFY2(inked > 0.03, qPrintable(QString("%1 of the preview inked").arg(inked)));
}

// A preview keeps every call until it closes, some hundred bytes each: a full
// record's million dots come to it as one image, painted once, where the
// example's few hundred shapes come as shapes.
void TestChartPrint::deviceKeepingEveryCallGetsALargeDrawingAsOneImage_data()
{
    QTest::addColumn<bool>("full");
    QTest::newRow("a full record") << true;
    QTest::newRow("the example's plot") << false;
}

void TestChartPrint::deviceKeepingEveryCallGetsALargeDrawingAsOneImage()
{
    QFETCH(bool, full);
    Form1 w;
    w.show();
    if (full)
        fillRecord(w);
    else
        plotExample(w);
    QVERIFY(w.canvas()->record().complete());
    QBuffer out;
    QVERIFY(out.open(QIODevice::WriteOnly));
    KeepingDevice device(&out);
    device.setPageLayout(chartPageLayout());
    QVERIFY(keepsEveryCall(device));
    QVERIFY(paintChartPage(device, chartPageOf(*w.canvas())));
    QCOMPARE(device.images(), full ? 1 : 0);
    // The text's boxes and the frame are some dozens.
    if (full)
        QVERIFY2(device.shapes() < 1000, qPrintable(QString::number(device.shapes())));
}

// Cancel (or Esc) as a heavy page's progress shows, with the page half
// painted, or while it is written out: the cancelled dialog stays until the
// task has stopped, the program goes on, no preview opens after it, no
// message comes, and the old file under the name is there byte for byte with
// nothing beside it. Each moment is reached by the bar the dialog shows, its
// clock driven; a report waits for its answer, so Cancel lands there.
void TestChartPrint::cancelAtAnyMomentLeavesEverythingSound_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("moment");
    QTest::addColumn<bool>("ticks");
    QTest::addColumn<bool>("esc"); // else «Отмена» is clicked
    const std::pair<Task, const char*> tasks[] = {{Task::SavePdf, "saving the PDF"},
                                                  {Task::Preview, "the print preview"},
                                                  {Task::PrintToFile, "printing to an old PDF file"}};
    const std::pair<Moment, const char*> moments[] = {{Moment::AsItShows, "as its progress shows"},
                                                      {Moment::HalfPainted, "half painted"},
                                                      {Moment::WrittenOut, "while written out"}};
    for (const auto& [task, taskName] : tasks)
        for (const auto& [moment, momentName] : moments)
            if (task != Task::Preview || moment != Moment::WrittenOut) // a preview's image is not written out
                QTest::newRow(qPrintable(QString("%1, %2").arg(taskName, momentName))) << int(task) << int(moment)
                                                                                         << false << false;
    QTest::newRow("the print preview of eight scales of 9 999 ticks, as its progress shows")
        << int(Task::Preview) << int(Moment::AsItShows) << true << false;
    QTest::newRow("saving the PDF, Esc half painted") << int(Task::SavePdf) << int(Moment::HalfPainted) << false << true;
    QTest::newRow("printing to an old PDF file, Esc while written out")
        << int(Task::PrintToFile) << int(Moment::WrittenOut) << false << true;
}

void TestChartPrint::cancelAtAnyMomentLeavesEverythingSound()
{
    QFETCH(int, task);
    QFETCH(int, moment);
    QFETCH(bool, ticks);
    QFETCH(bool, esc);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("old.pdf");
    QVERIFY(writeFile(path, OLD_BYTES));
    Form1 w;
    w.show();
    if (ticks)
        setScalesOfManyTicks(w);
    else
        fillRecord(w, HEAVY);
    QVERIFY(w.canvas()->record().complete());
    ModalAnswerer answerer;
    expectDialogsOf(answerer, Task(task), path);
    bool cancelled = false, stayed = false;
    {
        const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&] {
            answerer.answerNow();
            auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!cancelled && progress && atMoment(*progress, Task(task), Moment(moment))) {
                cancelled = true;
                if (esc)
                    QTest::keyClick(progress, Qt::Key_Escape);
                else
                    clickCancel(*progress);
                // Until the task has stopped, nothing else takes a click.
                stayed = progress->isVisible() && QApplication::activeModalWidget() == progress;
            }
        });
        if (Task(task) == Task::SavePdf)
            QVERIFY(!saveChart(*w.canvas(), path, ChartFormat::Pdf));
        else
            printChart(*w.canvas());
    }
    QVERIFY(cancelled);
    QVERIFY(stayed);
    QVERIFY(answerer.allAnswered());
    QCOMPARE(entries(folder.path()), QStringList{"old.pdf"});
    QCOMPARE(contents(path), OLD_BYTES);
}

// A printout to a file is a save: the old file stays byte for byte until the
// new page is whole, which pdfinfo and qpdf then read as one A4 page; a disk
// that fills up keeps the old file, and the message says which and why.
void TestChartPrint::printToFileReplacesTheOldFileOnlyWhenWhole_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("whole") << false;
    QTest::newRow("the disk full") << true;
}

void TestChartPrint::printToFileReplacesTheOldFileOnlyWhenWhole()
{
    QFETCH(bool, fullDisk);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("old.pdf");
    QVERIFY(writeFile(path, OLD_BYTES));
    Form1 w;
    w.show();
    plotExample(w);
    ModalAnswerer answerer;
    printFromPreviewTo(answerer, path);
    if (fullDisk)
        answerer.acknowledge();
    {
        FailingDisk disk(FailingDisk::SizeLimit, folder.path());
        if (fullDisk)
            disk.fill();
        printChart(*w.canvas());
    }
    QVERIFY(answerer.allAnswered());
    QCOMPARE(entries(folder.path()), QStringList{"old.pdf"});
    if (fullDisk) {
        QCOMPARE(contents(path), OLD_BYTES);
        const SeenDialog& message = answerer.seen().back();
        QCOMPARE(message.title, QString("Печать графика"));
        QVERIFY2(shownText(message.text).startsWith(
                     QString("Не удалось сохранить график в файл «%1»: данные не удалось записать до конца.").arg(path)),
                 qPrintable(message.text));
        return;
    }
    const QString info = runTool("pdfinfo", {path});
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("Page size:       842 x 595 pts (A4)"), qPrintable(info));
    QVERIFY2(!runTool("qpdf", {"--check", path}).isEmpty(), "qpdf --check fails");
    const QString text = runTool("pdftotext", {"-layout", path, "-"}).simplified();
    QVERIFY2(text.contains("Масштаб: по оси x — 20, по оси y — 10."), qPrintable(text));
}

// The page is painted on a thread of its own from what the window showed
// when it was asked for. Cleared and plotted again meanwhile, and moved to a
// screen of another device-pixel ratio where the test has one, the window
// changes; the page does not: it is the same page as one painted with the
// window left alone.
void TestChartPrint::pagePaintedIsThePageAskedFor()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Form1 w;
    w.show();
    plotExample(w);
    fillRecord(w, HEAVY);
    const std::size_t drawn = w.canvas()->record().items().size();
    const QString alone = folder.filePath("alone.pdf"), meanwhile = folder.filePath("meanwhile.pdf");
    QVERIFY(saveChart(*w.canvas(), alone, ChartFormat::Pdf));
    QScreen* other = nullptr;
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->devicePixelRatio() != w.devicePixelRatioF())
            other = screen;
    int reads = 0;
    {
        const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&] {
            if (++reads != 3) // the painting's second report
                return;
            Canvas* canvas = w.canvas();
            canvas->fillAll(0xFFFFFF);
            canvas->setScale(0, 10, 20, -1);
            for (int i = 0; i < 1000; ++i)
                canvas->plotPoint(float(i) / 50, float(i % 10));
            canvas->present();
            if (other) {
                w.windowHandle()->setScreen(other);
                canvas->repaint();
            }
        });
        QVERIFY(saveChart(*w.canvas(), meanwhile, ChartFormat::Pdf));
    }
    QVERIFY(reads > 3);
    QVERIFY(w.canvas()->record().items().size() != drawn);
    if (other)
        QCOMPARE(w.canvas()->devicePixelRatioF(), other->devicePixelRatio());
    const QByteArray page = rendered(alone);
    QVERIFY(!page.isEmpty());
    QVERIFY(page == rendered(meanwhile));
    if (!other)
        QSKIP("one device-pixel ratio on this screen setup: cleared and plotted again only");
}

QTEST_MAIN(TestChartPrint)
#include "tst_chart_print.moc"
