// A search along a plot's track looks at a few points, however long the
// flight: counted (counted_track_point.cpp), not timed, on flights of a
// billion points.
#include <QtTest>

#include <functional>
#include <optional>

#include "chart/plot_list.h"
#include "counted_track_point.h"
#include "outputs/plot_track.h"

using zarvelon::PixelPosition;
using zarvelon::TrackPoint;

namespace {

constexpr std::uint64_t BILLION = 1'000'000'000;
// Points a search may look at: a hundred-thousandth of the flight.
constexpr std::uint64_t MOST_LOOKED_AT = 10'000;
constexpr int WIDTH = 703, HEIGHT = 399;

zarvelon::PlotEntry billionPoints(zarvelon::MotionInputs inputs, zarvelon::ChartBox box)
{
    zarvelon::PlotEntry plot;
    plot.inputs = inputs;
    plot.points = BILLION;
    plot.box = box;
    return plot;
}

} // namespace

Q_DECLARE_METATYPE(zarvelon::PlotEntry)

class TestTrackWork : public QObject {
    Q_OBJECT
private slots:
    void searchesLookAtFewPoints_data();
    void searchesLookAtFewPoints();
};

void TestTrackWork::searchesLookAtFewPoints_data()
{
    QTest::addColumn<zarvelon::PlotEntry>("plot");
    // Held up by the force, it creeps up the chart for all its 10^6 s, x
    // turning back at 7·10^5 s (the force's direction, 90° by PI_APPROX,
    // leans a little left).
    QTest::newRow("creeping across the chart")
        << billionPoints({2e-3, 45, 0, 0, 1e6, 9.8, 90, 1, 0}, {1000, 2000, -100});
    QTest::newRow("gone from the chart in two seconds")
        << billionPoints({10, 45, 0, 0, 1e6, 0, 0, 1, 0}, {20, 10, -1});
}

void TestTrackWork::searchesLookAtFewPoints()
{
    QFETCH(zarvelon::PlotEntry, plot);
    const zarvelon::PlotTrack track(plot, WIDTH, HEIGHT);
    QCOMPARE(track.points(), BILLION);
    // Points on the path to aim at, and the pixels beside them.
    std::vector<TrackPoint> aims;
    for (const std::uint64_t k : {std::uint64_t(0), std::uint64_t(700), BILLION / 3, BILLION / 2, BILLION - 1})
        aims.push_back(track.at(k));
    const auto looks = [](const char* what, const std::function<void()>& search) {
        trackPointsLookedAt = 0;
        search();
        QVERIFY2(trackPointsLookedAt <= MOST_LOOKED_AT,
                 qPrintable(QString("%1: %2 points looked at").arg(what).arg(trackPointsLookedAt)));
    };
    looks("the track made", [&] { zarvelon::PlotTrack(plot, WIDTH, HEIGHT); });
    for (const TrackPoint& aim : aims) {
        for (const double radius : {3.0, 21.5})
            looks("nearest", [&] { track.nearest({aim.pixel.x + 2, aim.pixel.y - 1}, radius); });
        std::optional<TrackPoint> next, previous;
        looks("next pixel", [&] { next = track.nextPixel(aim); });
        looks("previous pixel", [&] { previous = track.previousPixel(aim); });
        // Where the path is on the chart, one pixel on: the point before it
        // still on the pixel aimed at.
        if (next && track.drawn(aim)) {
            const TrackPoint before = track.at(next->index - 1);
            QCOMPARE(before.pixel.x, aim.pixel.x);
            QCOMPARE(before.pixel.y, aim.pixel.y);
            QVERIFY(next->pixel.x != aim.pixel.x || next->pixel.y != aim.pixel.y);
        }
        if (previous && previous->index > 0) {
            const TrackPoint before = track.at(previous->index - 1);
            QVERIFY(before.pixel.x != previous->pixel.x || before.pixel.y != previous->pixel.y);
        }
        looks("first drawn", [&] { track.firstDrawnFrom(aim.index); });
        looks("last drawn", [&] { track.lastDrawnUpTo(aim.index); });
    }
    looks("highest", [&] { track.highestDrawn(); });
    looks("back at the launch height", [&] { track.backAtLaunchHeight(true); });
    looks("back at the launch height, drawn or not", [&] { track.backAtLaunchHeight(false); });
}

QTEST_GUILESS_MAIN(TestTrackWork)
#include "tst_track_work.moc"
