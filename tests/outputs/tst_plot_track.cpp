// A plot's track against the points Plot handed the canvas, one by one,
// each put through the canvas's own pixel rule: every search names the very
// point a walk over all of them finds.
#include <QtTest>

#include <cmath>
#include <optional>
#include <vector>

#include "chart/plot.h"
#include "chart/plot_list.h"
#include "outputs/plot_track.h"
#include "raster/raster.h"
#include "testing/scripted_port.h"

using scripted::Op;
using zarvelon::PixelPosition;
using zarvelon::TrackPoint;

namespace {

struct Fields {
    std::string V, A, t, F, B, m;
};

struct Size {
    int width, height;
};

// Every point Plot drew, by index: where the canvas put it, as a canvas of
// that size would.
struct Drawn {
    bool onImage;
    PixelPosition pixel;
    float y;
    double tableY;
};
std::vector<Drawn> drawnPoints(Size size)
{
    const auto scale = scripted::calls(Op::SetScale).back();
    zarvelon::Raster raster;
    raster.resize(size.width, size.height, 1);
    raster.setScale(scale.x1, scale.y1, scale.x2, scale.y2);
    std::vector<uint32_t> pixels(std::size_t(size.width) * size.height);
    const zarvelon::PixelImage image{pixels.data(), size.width};
    std::vector<Drawn> out;
    const zarvelon::PlotEntry& plot = zarvelon::plotsSinceClear().back();
    const zarvelon::Flight flight = zarvelon::Flight::of(plot.inputs);
    double tau = 0;
    for (const scripted::CanvasCall& call : scripted::calls(Op::PlotPoint)) {
        // A pixel counts as drawn where the canvas lit it.
        std::fill(pixels.begin(), pixels.end(), 0);
        raster.forgetLitCell();
        const bool lit = raster.plotNewPoint(image, call.x1, call.y1);
        const PixelPosition at = raster.pixelPosition(call.x1, call.y1);
        if (lit)
            Q_ASSERT(pixels[std::size_t(at.y) * size.width + at.x] != 0);
        out.push_back({lit, at, call.y1, flight.at(tau).y});
        zarvelon::advanceTau(tau);
    }
    return out;
}

void plot(const Fields& f, const std::string& extentX, const std::string& extentY)
{
    scripted::reset();
    zarvelon::forgetPlots();
    scripted::state().extents = {extentX, extentY, "1", "1"};
    scripted::setFields({f.V, f.A, "", "", f.t, f.F, f.B, f.m, ""});
    zarvelon::runPlot();
}

bool samePixel(PixelPosition a, PixelPosition b) { return a.x == b.x && a.y == b.y; }

std::optional<std::uint64_t> indexOf(const std::optional<TrackPoint>& p)
{
    return p ? std::optional<std::uint64_t>(p->index) : std::nullopt;
}

QString named(std::optional<std::uint64_t> k) { return k ? QString::number(*k) : QString("none"); }

#define COMPARE_POINTS(found, expected, what)                                                                         \
    QVERIFY2(indexOf(found) == (expected),                                                                              \
             qPrintable(QString("%1: %2, not %3").arg(what, named(indexOf(found)), named(expected))))

// The reference answers, by walking every point.
std::optional<std::uint64_t> nearestByWalking(const std::vector<Drawn>& points, PixelPosition c, double radius)
{
    std::optional<std::uint64_t> best;
    double bestDistance = 0;
    for (std::uint64_t k = 0; k < points.size(); ++k) {
        if (!points[k].onImage)
            continue;
        const double dx = points[k].pixel.x - c.x, dy = points[k].pixel.y - c.y;
        const double d = dx * dx + dy * dy;
        if (d <= radius * radius && (!best || d < bestDistance)) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace

Q_DECLARE_METATYPE(Fields)

class TestPlotTrack : public QObject {
    Q_OBJECT
private slots:
    void searchesFindWhatAWalkFinds_data();
    void searchesFindWhatAWalkFinds();
};

void TestPlotTrack::searchesFindWhatAWalkFinds_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("extentX");
    QTest::addColumn<QString>("extentY");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    const Fields arc{"10", "45", "1.5", "0", "0", "1"};
    QTest::newRow("an arc across the chart") << arc << "12" << "4" << 703 << 399;
    QTest::newRow("the same at twice the device pixels") << arc << "12" << "4" << 1406 << 798;
    QTest::newRow("dense: many points to a pixel") << Fields{"1", "60", "3", "0", "0", "1"} << "20" << "10" << 703 << 399;
    QTest::newRow("over the top and back") << Fields{"10", "70", "2", "0", "0", "1"} << "10" << "3" << 703 << 399;
    QTest::newRow("past the right edge") << Fields{"10", "30", "1", "0", "0", "1"} << "5" << "10" << 703 << 399;
    // Held up against gravity and pushed back: x turns at τ = 0.51 and the
    // path leaves to the left.
    QTest::newRow("pushed back left of the start") << Fields{"5", "10", "1.5", "13.86", "135", "1"} << "2" << "2" << 703 << 399;
    // Up and down the same column of pixels.
    QTest::newRow("straight up and down") << Fields{"10", "89.99", "2.2", "0", "0", "1"} << "100" << "6" << 703 << 399;
    QTest::newRow("nearly straight up and down") << Fields{"10", "89.99", "2.2", "0", "0", "1"} << "0.01" << "6" << 703 << 399;
    QTest::newRow("falling only") << Fields{"3", "-30", "0.8", "0", "0", "1"} << "5" << "1" << 703 << 399;
    // Blown back while it climbs and falls: x turns at τ = 0.71, y at 0.58.
    QTest::newRow("blown back") << Fields{"8", "60", "2", "6", "200", "1"} << "3" << "3" << 703 << 399;
    QTest::newRow("one point") << arc << "12" << "4" << 703 << 399;
}

void TestPlotTrack::searchesFindWhatAWalkFinds()
{
    QFETCH(Fields, fields);
    QFETCH(QString, extentX);
    QFETCH(QString, extentY);
    QFETCH(int, width);
    QFETCH(int, height);
    if (QByteArray(QTest::currentDataTag()) == "one point")
        fields.t = "0";
    plot(fields, extentX.toStdString(), extentY.toStdString());
    const std::vector<Drawn> points = drawnPoints({width, height});
    const zarvelon::PlotTrack track(zarvelon::plotsSinceClear().back(), width, height);
    QCOMPARE(track.points(), std::uint64_t(points.size()));

    std::optional<std::uint64_t> first, last, highest, back;
    for (std::uint64_t k = 0; k < points.size(); ++k) {
        const TrackPoint p = track.at(k);
        QVERIFY(samePixel(p.pixel, points[k].pixel));
        QCOMPARE(track.drawn(p), points[k].onImage);
        if (!points[k].onImage)
            continue;
        if (!first)
            first = k;
        last = k;
        if (!highest || points[k].y > points[*highest].y)
            highest = k;
        if (!back && k > 0 && points[k].tableY <= 0)
            back = k;
    }
    COMPARE_POINTS(track.firstDrawnFrom(0), first, "first");
    COMPARE_POINTS(track.lastDrawnUpTo(points.size() - 1), last, "last");
    COMPARE_POINTS(track.highestDrawn(), highest, "highest");
    COMPARE_POINTS(track.backAtLaunchHeight(true), back, "back at the launch height");

    // From each drawn point (every so many of a long plot's), the next on
    // another pixel and, before it, the first of the run on the last other pixel.
    const std::uint64_t every = std::max<std::uint64_t>(1, points.size() / 2000);
    for (std::uint64_t k = 0; k < points.size(); ++k) {
        if (!points[k].onImage || k % every != 0)
            continue;
        std::optional<std::uint64_t> next, previous;
        for (std::uint64_t j = k + 1; j < points.size() && !next; ++j)
            if (points[j].onImage && !samePixel(points[j].pixel, points[k].pixel))
                next = j;
        for (std::uint64_t j = k; j-- > 0 && !previous;)
            if (points[j].onImage && !samePixel(points[j].pixel, points[k].pixel))
                previous = j;
        while (previous && *previous > 0 && points[*previous - 1].onImage &&
               samePixel(points[*previous - 1].pixel, points[*previous].pixel))
            --*previous;
        const TrackPoint p = track.at(k);
        COMPARE_POINTS(track.nextPixel(p), next, QString("after %1").arg(k));
        COMPARE_POINTS(track.previousPixel(p), previous, QString("before %1").arg(k));
        COMPARE_POINTS(track.firstDrawnFrom(k), std::optional<std::uint64_t>(k), "drawn from itself");
    }

    // Pointers all over the chart and past its edges, and on and beside the
    // path, within a pointer's reach and a finger's.
    std::vector<PixelPosition> pointers;
    for (int y = -5; y < height + 5; y += 8)
        for (int x = -5; x < width + 5; x += 8)
            pointers.push_back({x, y});
    for (std::uint64_t k = 0; k < points.size(); k += 50)
        for (const int dx : {-4, 0, 3})
            for (const int dy : {-3, 0, 4})
                pointers.push_back({points[k].pixel.x + dx, points[k].pixel.y + dy});
    for (const double radius : {3.0, 21.5})
        for (const PixelPosition c : pointers)
            COMPARE_POINTS(track.nearest(c, radius), nearestByWalking(points, c, radius),
                           QString("nearest to %1, %2 within %3").arg(c.x).arg(c.y).arg(radius));
}

QTEST_GUILESS_MAIN(TestPlotTrack)
#include "tst_plot_track.moc"
