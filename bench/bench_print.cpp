// The printed page: the largest chart the canvas records (its record full of
// dots, its bound) painted into a PDF at the printer's resolution, beside the
// same page with the fallback screen image; and with --memory, the peak
// memory of a print preview, each case in a process of its own, beside a bare
// Qt print preview of one landscape page with one 703 × 399 image, its floor.
// Run it from a Release build: scripts/bench prints both.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

#include "best_of.h"
#include "failure.h"
#include "services/window_layout.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_print.h"
#include "ui/chart_page.h"
#include "ui/form1.h"

namespace {

// A path that keeps moving to a new pixel, round and round the canvas, until
// the record holds as many dots as it may.
void fillRecord(Form1& w)
{
    Canvas* canvas = w.canvas();
    canvas->setScale(0, 10, 20, -1);
    const std::size_t fits = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
    for (std::size_t i = 0; canvas->record().items().size() < fits; ++i) {
        const double a = i * 0.01;
        canvas->plotPoint(float(10 + 9.5 * std::cos(a) * (1 - i * 1e-7)), float(4.5 + 5 * std::sin(a * 1.01)));
    }
}

void print(benchmark::State& state, bool recorded)
{
    Form1 w;
    w.show();
    fillRecord(w);
    ChartPage page = chartPageOf(*w.canvas());
    if (!recorded)
        page.drawing.reset(); // as past the bound: the screen image
    const zarvelon::DrawingRecord& record = w.canvas()->record();
    if (!record.complete()) {
        failBenchmark(state, "the record is not as the case needs");
        return;
    }
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&out);
        pdf.setPageLayout(chartPageLayout());
        if (!paintChartPage(pdf, page))
            failBenchmark(state, "the page was not painted");
        bytes = out.size();
    }
    state.counters["items"] = double(record.items().size());
    state.counters["items MiB"] = double(record.items().size() * sizeof(zarvelon::DrawnItem)) / (1 << 20);
    state.counters["PDF MiB"] = double(bytes) / (1 << 20);
}

// ----- peak memory of a print preview, a process a case -----

constexpr char MEMORY_OPTION[] = "--memory";
constexpr char CASE_OPTION[] = "--preview-case";
// The floor first: the ratios are to it. Each window case with its record
// as it stands (empty, after Set scale with 9 999 ticks per axis, full),
// then the same with a print preview shown and closed.
enum class Record { Empty, Ticks, Full };
struct Case {
    const char* name;
    bool window; // else a bare Qt program
    bool preview;
    Record record = Record::Empty;
};
constexpr Case CASES[] = {
    {"bare Qt preview", false, true},
    {"bare QWidget", false, false},
    {"window", true, false},
    {"window, 9999 ticks", true, false, Record::Ticks},
    {"window, full record", true, false, Record::Full},
    {"preview", true, true},
    {"preview, 9999 ticks", true, true, Record::Ticks},
    {"preview, full record", true, true, Record::Full},
};
constexpr std::size_t BARE_PREVIEW = 0, BARE_WINDOW = 1;

double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// Shows the print preview that open() opens and closes it once it has drawn its page.
bool previewOnce(const std::function<void()>& open)
{
    bool seen = false;
    ModalAnswerer answerer;
    answerer.handle([&seen](QWidget* modal) {
        auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
        if (!preview)
            return false;
        seen = true;
        QCoreApplication::processEvents(); // its page painted and shown
        preview->reject();
        return true;
    });
    open();
    return seen && answerer.allAnswered();
}

bool bareQtPreview()
{
    QImage image(zarvelon::window::CANVAS.width, zarvelon::window::CANVAS.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(chartPageLayout());
    return previewOnce([&] {
        QPrintPreviewDialog preview(&printer);
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, [&image](QPrinter* target) {
            QPainter painter(target);
            const QRect page = painter.viewport();
            painter.drawImage(QRect(0, 0, page.width(), page.width() * image.height() / image.width()), image);
        });
        preview.exec();
    });
}

bool bareWindow()
{
    QWidget w;
    w.setFixedSize(zarvelon::window::CLIENT.width, zarvelon::window::CLIENT.height);
    w.show();
    QCoreApplication::processEvents();
    return true;
}

bool windowCase(const Case& which)
{
    Form1 w;
    w.show();
    QCoreApplication::processEvents();
    if (which.record == Record::Ticks) {
        ModalAnswerer answerer;
        for (const char* answer : {"9999", "9999", "1", "1"})
            answerer.answer(answer);
        w.findChild<QPushButton*>(zarvelon::window::SET_SCALE.name)->click();
        if (!answerer.allAnswered())
            return false;
    } else if (which.record == Record::Full) {
        fillRecord(w);
    }
    return !which.preview || previewOnce([&w] { printChart(*w.canvas()); });
}

int previewChild(const char* name, int argc, char** argv)
{
    QApplication app(argc, argv);
    const auto at = std::find_if(std::begin(CASES), std::end(CASES),
                                 [name](const Case& c) { return std::strcmp(c.name, name) == 0; });
    if (at == std::end(CASES))
        return 1;
    const bool ran = at->window ? windowCase(*at) : at->preview ? bareQtPreview() : bareWindow();
    if (!ran)
        return 1;
    std::printf("%.2f\n", peakMiB());
    return 0;
}

// Each case REPEAT times, interleaved, after one warm-up round: its peak in
// MiB, min and median, each as a ratio to the bare Qt preview's; and what a
// preview adds to the same window, beside what Qt's own adds to a bare
// widget.
int memoryTable(int repeat)
{
    std::vector<std::vector<double>> peaks(std::size(CASES));
    for (int round = -1; round < repeat; ++round) {
        for (std::size_t c = 0; c < std::size(CASES); ++c) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {CASE_OPTION, CASES[c].name});
            if (!child.waitForFinished(120000) || child.exitCode() != 0) {
                std::fprintf(stderr, "bench_print: the case «%s» did not run\n", CASES[c].name);
                return 1;
            }
            if (round >= 0)
                peaks[c].push_back(child.readAllStandardOutput().trimmed().toDouble());
        }
    }
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double floorMin = bestOf(peaks[BARE_PREVIEW]), floorMedian = median(peaks[BARE_PREVIEW]);
    const double qtAdds = median(peaks[BARE_PREVIEW]) - median(peaks[BARE_WINDOW]);
    std::printf("%-22s %10s %10s %9s %9s %12s\n", "peak memory", "best MiB", "median", "ratio", "(median)",
                "preview adds");
    for (std::size_t c = 0; c < std::size(CASES); ++c) {
        std::string adds;
        if (CASES[c].window && CASES[c].preview) {
            // The same window and record without the preview, three rows up.
            const double added = median(peaks[c]) - median(peaks[c - 3]);
            char text[64];
            std::snprintf(text, sizeof text, "%.1f (%.2f)", added, added / qtAdds);
            adds = text;
        } else if (c == BARE_PREVIEW) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f", qtAdds);
            adds = text;
        }
        std::printf("%-22s %10.1f %10.1f %9.2f %9.2f %12s\n", CASES[c].name, bestOf(peaks[c]), median(peaks[c]),
                    bestOf(peaks[c]) / floorMin, median(peaks[c]) / floorMedian, adds.c_str());
    }
    std::printf("\nratio: peak resident memory of the process ÷ the bare Qt print preview's "
                "(one landscape page, one %d × %d image);\npreview adds: MiB over the same process without "
                "the preview (for the bare preview, over a bare QWidget), and that ÷ what Qt's own adds\n",
                zarvelon::window::CANVAS.width, zarvelon::window::CANVAS.height);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], CASE_OPTION) == 0) {
        int childArgc = 1;
        return previewChild(argv[2], childArgc, argv);
    }
    if (argc >= 2 && std::strcmp(argv[1], MEMORY_OPTION) == 0) {
        QCoreApplication app(argc, argv);
        return memoryTable(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 5);
    }
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    for (bool recorded : {true, false})
        benchmark::RegisterBenchmark(recorded ? "print/full record" : "print/screen image", print, recorded)
            ->UseRealTime()
            ->ComputeStatistics("min", bestOf)
            ->Iterations(1)
            ->Repetitions(3)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchmarkFailed() ? 1 : 0;
}
