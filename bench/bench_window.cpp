// Plot throughput through the real canvas, and the window's start-up, each
// beside its floor: the same τ arithmetic with no drawing, and a bare widget
// of the window's size with no children.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>
#include <cpuid.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "best_of.h"
#include "failure.h"
#include "calc/motion.h"
#include "calc/numeric_rules.h"
#include "chart/plot.h"
#include "chart/plot_list.h"
#include "app/identity.h"
#include "services/services.h"
#include "services/window_layout.h"
#include "ui/canvas.h"
#include "ui/form1.h"
#include "ui/window_font.h"
#include "testing/modal_answerer.h"

namespace {

// Across: V = 1 at 45°, and a force of 9.8 N straight up on 1 kg cancels
// gravity: the path is the chart's diagonal, so every point lands on the
// canvas and is drawn, none is clipped away early; extents a quarter beyond
// the path's end at t.
// Leaving: V = 10 at 45° under gravity alone on an 11 × 3 chart: the path
// falls below the bottom edge after about 1.5 s, and every later point is
// refused.
enum class Path { Across, Leaving };

zarvelon::MotionInputs flight(Path path, double t)
{
    zarvelon::MotionInputs in;
    in.V = path == Path::Across ? 1 : 10;
    in.A = 45;
    in.t = t;
    in.F = path == Path::Across ? 9.8 : 0;
    in.B = path == Path::Across ? 90 : 0;
    in.m = 1;
    return in;
}
zarvelon::ChartExtents extentsFor(Path path, double t)
{
    if (path == Path::Leaving)
        return {"11", "3"};
    const std::string e = zarvelon::formatNumber(std::ceil(t * 0.75));
    return {e, e};
}

// Counts the paint events a widget receives, or with Inside::Too anything
// in the window it is.
class PaintWatch : public QObject {
public:
    enum class Inside { No, Too };
    PaintWatch(QWidget* widget, Inside inside) : widget_(widget), inside_(inside) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    int paints() const { return paints_; }

    // Processes events until another paint has been delivered. A paint pass
    // runs to its end inside processEvents, so every child is painted too.
    bool waitForPaint()
    {
        const int before = paints_;
        QElapsedTimer clock;
        clock.start();
        while (paints_ == before) {
            if (clock.elapsed() > 5000)
                return false;
            QCoreApplication::processEvents();
        }
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == widget_ || (inside_ == Inside::Too && static_cast<QWidget*>(watched)->window() == widget_)))
            ++paints_;
        return false;
    }

private:
    QWidget* widget_;
    Inside inside_;
    int paints_ = 0;
};

// Whether the upper halves of the wide vector registers are in use (the
// processor's XINUSE state), or -1 where the processor does not say.
int wideUpperHalvesInUse()
{
#if defined(__x86_64__)
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid_count(0xD, 1, &a, &b, &c, &d) || !(a & 4)) // XGETBV with ECX = 1
        return -1;
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
    return int((low >> 2) & 1);
#else
    return -1;
#endif
}

// Leaves the upper halves of one wide register in use, as code built for
// the wide registers may leave them for Plot's loop.
void dirtyUpperHalves()
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx"))
        asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
#endif
}

// The Plot button of a shown window, through runPlot, the Qt services and the
// canvas, then the one screen repaint that follows it.
void plot(benchmark::State& state, Path path, double t)
{
    Form1 window;
    const zarvelon::MotionInputs in = flight(path, t);
    const double values[] = {in.V, in.A, in.h, in.S, in.t, in.F, in.B, in.m, in.C};
    for (int i = 0; i < 9; ++i)
        window.field(i)->setText(QString::fromStdString(zarvelon::formatNumber(values[i])));
    window.chartExtents() = extentsFor(path, t);
    auto* button = window.findChild<QPushButton*>("Command4");
    auto* canvas = window.canvas();
    // Only the canvas: a field's blinking cursor repaints on its own.
    PaintWatch watch(canvas, PaintWatch::Inside::No);
    window.show();
    if (!watch.waitForPaint()) {
        failBenchmark(state, "the window was never painted");
        return;
    }
    const int firstPaint = watch.paints();
    int upperAtClick = -1;
    for (auto _ : state) {
        upperAtClick = wideUpperHalvesInUse();
        button->click();
        if (!watch.waitForPaint()) {
            failBenchmark(state, "the plot was never shown");
            return;
        }
    }
    benchmark::DoNotOptimize(canvas->image().constBits());
    // The points the last Plot drew, as it keeps them (its counter is
    // accumulated, so not exactly 1000·t + 1).
    const auto points = std::int64_t(zarvelon::plotsSinceClear().back().points);
    state.SetItemsProcessed(points * state.iterations());
    state.counters["points"] = double(points);
    // Whether the upper halves of the wide registers were in use when Plot
    // was clicked, the state its clearing finds.
    state.counters["upper"] = upperAtClick;
    // Screen repaints of the canvas per plot: one.
    state.counters["repaints"] = double(watch.paints() - firstPaint) / double(state.iterations());
}

// Plot's floor: its walk over the flight with the drawing taken out, the
// arithmetic alone, in the same stretches, each point's coordinates handed
// on in single precision. PairedFlight does x's and y's divisions as one
// packed division, with at's bits (tst_numeric_rules holds it to them).
// With Upper::Dirty the upper halves are left in use instead of cleared, to
// show what clearWideVectorState saves on this processor.
enum class Upper { Cleared, Dirty };
template <Upper upper>
[[gnu::noinline]] zarvelon::Stretch floorStretch(const zarvelon::Flight& path, double from, double end)
{
    if constexpr (upper == Upper::Cleared)
        zarvelon::clearWideVectorState(); // as each stretch of Plot does
    else
        dirtyUpperHalves();
    return zarvelon::walkFlight(path, from, end, zarvelon::PROGRESS_EVERY, [](zarvelon::FloatPoint p) {
        benchmark::DoNotOptimize(p.x);
        benchmark::DoNotOptimize(p.y);
    });
}

template <Upper upper>
void floorLoop(benchmark::State& state, Path which, double t)
{
    const zarvelon::Flight path = zarvelon::Flight::of(flight(which, t));
    std::int64_t points = 0;
    std::uint64_t drawn = 0;
    for (auto _ : state) {
        drawn = 0;
        for (zarvelon::Stretch s{0, false, 0}; !s.ended;) {
            s = floorStretch<upper>(path, s.tau, t);
            drawn += s.points;
        }
        points += std::int64_t(drawn);
    }
    // The state the last stretch left: a dirty run that finds them clear measures nothing.
    const int inUse = wideUpperHalvesInUse();
    if (upper == Upper::Dirty && inUse == 0)
        failBenchmark(state, "the upper halves were not left in use");
    state.SetItemsProcessed(points);
    state.counters["points"] = double(drawn);
    state.counters["repaints"] = 0; // as noPointCounters: every run reports the same counters
    state.counters["upper"] = inUse;
}

// After a timed run: its tidying up, untimed, then the benchmark stopped
// with `failure` unless the run succeeded. Whether to go on.
template <class Tidy>
bool tidyUntimed(benchmark::State& state, Tidy tidy, bool succeeded, const char* failure)
{
    state.PauseTiming();
    tidy();
    state.ResumeTiming();
    if (!succeeded)
        failBenchmark(state, failure);
    return succeeded;
}

// Every run reports the same counters: the CSV report wants it.
void noPointCounters(benchmark::State& state)
{
    state.counters["points"] = 0;
    state.counters["repaints"] = 0;
    state.counters["upper"] = -1;
}

// Set scale through the window, its four questions answered, to the repaint
// that shows the axes: `ticks` ticks per axis (extents ticks, spacing 1).
void setScale(benchmark::State& state, int ticks)
{
    Form1 window;
    auto* button = window.findChild<QPushButton*>("Command6");
    PaintWatch watch(window.canvas(), PaintWatch::Inside::No);
    window.show();
    if (!watch.waitForPaint()) {
        failBenchmark(state, "the window was never painted");
        return;
    }
    const QString extent = QString::number(ticks);
    for (auto _ : state) {
        ModalAnswerer answerer;
        for (const QString& answer : {extent, extent, QString("1"), QString("1")})
            answerer.answer(answer);
        button->click();
        if (!answerer.allAnswered() || !watch.waitForPaint()) {
            failBenchmark(state, "Set scale did not draw");
            return;
        }
    }
    noPointCounters(state);
}

template <class Window>
void start(benchmark::State& state)
{
    for (auto _ : state) {
        auto window = std::make_unique<Window>();
        if constexpr (std::is_same_v<Window, QWidget>)
            window->setFixedSize(zarvelon::window::CLIENT.width, zarvelon::window::CLIENT.height);
        PaintWatch watch(window.get(), PaintWatch::Inside::Too);
        window->show();
        const bool painted = watch.waitForPaint();
        const auto destroy = [&window] {
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        };
        if (!tidyUntimed(state, destroy, painted, "the window was never painted"))
            return;
    }
    noPointCounters(state);
}

// The program's start as its main() makes it, in a process of its own, or a
// bare widget's, or a label that shows one caption in the window's font: the
// floor for any window with text, which pays for the font configuration, the
// font database and the glyphs. One byte on stdout at the first paint tells
// the parent.
constexpr char FIRST_PAINT_OPTION[] = "--first-paint-of";
enum class Child { Form1, Bare, Text };
// Each child's name on the command line, in the order of Child.
constexpr const char* CHILD_NAMES[] = {"form1", "widget", "text"};
static_assert(std::size(CHILD_NAMES) == std::size_t(Child::Text) + 1);
int firstPaintChild(Child kind, int argc, char** argv)
{
    QApplication app(argc, argv);
    std::unique_ptr<QWidget> window;
    if (kind == Child::Text) {
        auto label = std::make_unique<QLabel>(QString::fromUtf8(zarvelon::window::CALCULATE.text));
        label->setFont(windowFont(zarvelon::window::CONTROL_POINTS, QFont::Bold));
        window = std::move(label);
    } else if (kind == Child::Bare) {
        window = std::make_unique<QWidget>();
    } else {
        identifyApplication();
        installRussianTranslation(app);
        window = std::make_unique<Form1>();
    }
    if (kind != Child::Form1)
        window->setFixedSize(zarvelon::window::CLIENT.width, zarvelon::window::CLIENT.height);
    PaintWatch watch(window.get(), PaintWatch::Inside::Too);
    window->show();
    if (!watch.waitForPaint())
        return 1;
    std::fputc('p', stdout);
    std::fflush(stdout);
    return 0;
}

// From starting the process to its first paint; its exit is not timed.
void processStart(benchmark::State& state, Child which)
{
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            failBenchmark(state, "no pipe");
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        char self[] = "/proc/self/exe";
        char option[sizeof FIRST_PAINT_OPTION];
        std::memcpy(option, FIRST_PAINT_OPTION, sizeof option);
        std::string kind = CHILD_NAMES[int(which)];
        char* const args[] = {self, option, kind.data(), nullptr};
        pid_t child = 0;
        const int spawned = posix_spawn(&child, self, &actions, nullptr, args, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeEnds[1]);
        char marker = 0;
        const bool painted = spawned == 0 && read(pipeEnds[0], &marker, 1) == 1 && marker == 'p';
        const auto reap = [&] {
            close(pipeEnds[0]);
            int status = 0;
            if (spawned == 0)
                waitpid(child, &status, 0);
        };
        if (!tidyUntimed(state, reap, painted, "the child process never painted"))
            return;
    }
    noPointCounters(state);
}

} // namespace

int main(int argc, char** argv)
{
    // The figures are for the offscreen platform, whatever display there is.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], FIRST_PAINT_OPTION) == 0) {
        int childArgc = 1;
        for (int kind = 0; kind < int(std::size(CHILD_NAMES)); ++kind)
            if (std::strcmp(argv[2], CHILD_NAMES[kind]) == 0)
                return firstPaintChild(Child(kind), childArgc, argv);
        return 1; // no such child: the parent reports that it never painted
    }
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);

    const auto add = [](const std::string& name, auto&&... run) {
        benchmark::RegisterBenchmark(name.c_str(), run...)
            ->UseRealTime()
            ->ComputeStatistics("min", bestOf)
            ->Unit(benchmark::kMillisecond);
    };
    for (double t : {1, 100, 10'000}) {
        const std::string at = "/t=" + zarvelon::formatNumber(t);
        add("plot" + at, plot, Path::Across, t);
        add("floor loop" + at, floorLoop<Upper::Cleared>, Path::Across, t);
    }
    add("plot/leaving t=10000", plot, Path::Leaving, 10'000);
    add("floor loop/leaving t=10000", floorLoop<Upper::Cleared>, Path::Leaving, 10'000);
    add("floor loop/upper halves in use t=10000", floorLoop<Upper::Dirty>, Path::Across, 10'000);
    // One tick per axis: what the four dialogs cost alone.
    add("set scale/9999 ticks", setScale, 9999);
    add("set scale/1 tick", setScale, 1);
    add("window start/Form1", start<Form1>);
    add("window start/bare QWidget", start<QWidget>);
    add("process start/Form1", processStart, Child::Form1);
    add("process start/bare QWidget", processStart, Child::Bare);
    add("process start/one label", processStart, Child::Text);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchmarkFailed() ? 1 : 0;
}
