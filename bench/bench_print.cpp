// The printed page of the largest chart the canvas records: the record full
// of dots (its bound), painted into a PDF at the printer's resolution, beside
// the same page with the fallback screen image. Run it from a Release build:
// build-bench/bench/bench_print after scripts/bench has built it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QPdfWriter>
#include <cmath>

#include "best_of.h"
#include "failure.h"
#include "ui/canvas.h"
#include "ui/chart_page.h"
#include "ui/form1.h"

namespace {

// A path that keeps moving to a new pixel, round and round the canvas, until
// the record holds as many dots as it may.
ChartPage fullPage(Form1& w)
{
    Canvas* canvas = w.canvas();
    canvas->setScale(0, 10, 20, -1);
    const std::size_t fits = zarvelon::DrawingRecord::MAX_BYTES / sizeof(zarvelon::DrawnItem);
    for (std::size_t i = 0; canvas->record().items().size() < fits; ++i) {
        const double a = i * 0.01;
        canvas->plotPoint(float(10 + 9.5 * std::cos(a) * (1 - i * 1e-7)), float(4.5 + 5 * std::sin(a * 1.01)));
    }
    return chartPageOf(w);
}

void print(benchmark::State& state, bool recorded)
{
    Form1 w;
    w.show();
    ChartPage page = fullPage(w);
    if (!recorded)
        page.drawing = nullptr; // as past the bound: the screen image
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
    state.counters["record MiB"] = double(record.bytes()) / (1 << 20);
    state.counters["PDF MiB"] = double(bytes) / (1 << 20);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
