// The table of points of a million rows (a plot of t = 999.999 s): written by
// the table's writer into memory, as the page collects its pieces, and saved
// through the save dialog's own path into a file (written whole, reaching the
// disk), as a CSV and as a workbook. scripts/bench-web sets the page's
// figures for the same table beside them.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <string>

#include "best_of.h"
#include "chart/plot_list.h"
#include "failure.h"
#include "outputs/point_table.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/form1.h"

namespace {

// V = 10 at 45°, m = 1 for 999.999 s, as Plot keeps it: 1 000 000 points, each a row.
void keepLongPlot()
{
    zarvelon::forgetPlots();
    zarvelon::PlotEntry plot;
    plot.inputs.V = 10;
    plot.inputs.A = 45;
    plot.inputs.t = 999.999;
    plot.inputs.m = 1;
    plot.points = 1'000'000;
    zarvelon::addPlot(plot);
}

void written(benchmark::State& state)
{
    keepLongPlot();
    std::string table;
    for (auto _ : state) {
        table.clear();
        if (zarvelon::writePointTable([&table](std::string_view piece) { table += piece; }) !=
            zarvelon::TableOutcome::Written) {
            failBenchmark(state, "the table was not written");
            return;
        }
    }
    state.counters["bytes"] = double(table.size());
}

void saved(benchmark::State& state, ChartFormat format, const char* name)
{
    QTemporaryDir folder;
    Form1 window;
    keepLongPlot();
    const QString path = folder.filePath(QString::fromUtf8(name));
    for (auto _ : state)
        if (!saveChart(*window.canvas(), path, format)) {
            failBenchmark(state, "the file was not saved");
            return;
        }
    state.counters["bytes"] = double(QFileInfo(path).size());
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    const auto add = [](const char* name, auto&&... run) {
        benchmark::RegisterBenchmark(name, run...)
            ->UseRealTime()
            ->ComputeStatistics("min", bestOf)
            ->Unit(benchmark::kMillisecond);
    };
    add("table/csv written", written);
    add("table/csv saved", saved, ChartFormat::Csv, "траектория.csv");
    add("table/xlsx saved", saved, ChartFormat::Xlsx, "траектория.xlsx");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchmarkFailed() ? 1 : 0;
}
