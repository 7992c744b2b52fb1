// Plot and Clear through the scripted services.
#include <QtTest>
#include <bit>
#include <cmath>
#include <limits>
#include <vector>

#include "chart/plot.h"
#include "chart/plot_list.h"
#include "chart/tau_steps.h"
#include "testing/scripted_port.h"

using scripted::Op;

Q_DECLARE_METATYPE(zarvelon::MotionInputs)

namespace {

// V = 10 horizontally, no extra force, m = 1: x = 10τ, y = -4.9τ².
void plotFlight(const std::string& t, const std::string& m = "1", const std::string& extentY = "200")
{
    scripted::reset();
    scripted::state().extents = {"20", extentY};
    scripted::setFields({"10", "0", "", "", t, "0", "0", m, ""});
    zarvelon::runPlot();
}

// The points of a walk as Plot's τ counter gives them one at a time, each τ
// tested against end before its point and for growth after it.
struct Walk {
    std::vector<double> taus;
    zarvelon::Stretch stop;
};
Walk countedWalk(double from, double end, std::uint64_t most)
{
    Walk walk{{}, {from, false, most}};
    double tau = from;
    for (std::uint64_t done = 0; done < most; ++done) {
        if (!(tau <= end))
            return {walk.taus, {tau, true, done}};
        walk.taus.push_back(tau);
        if (!zarvelon::advanceTau(tau))
            return {walk.taus, {tau, true, done + 1}};
    }
    walk.stop.tau = tau;
    return walk;
}

// The floats' bits, so that −0 is told from 0; any NaN is as good as another.
bool sameFloat(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (std::isnan(a) && std::isnan(b));
}

} // namespace

class TestPlot : public QObject {
    Q_OBJECT
private slots:
    void loopEnd_data();
    void loopEnd();
    void pointsLieOnTheParabola();
    void bottomEdgeIsSetScalesMargin_data();
    void bottomEdgeIsSetScalesMargin();
    void refused_data();
    void refused();
    void cancelStopsTheLoop();
    void walkFollowsTheCounter_data();
    void walkFollowsTheCounter();
    void pairedFlightHasAtsBits_data();
    void pairedFlightHasAtsBits();
    void clearPaintsTheWholeCanvasWhite();
    void clearBeforeAnyScale();
    void listChangesWithEachPlotAndClear();
};

void TestPlot::loopEnd_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<int>("points");
    QTest::addColumn<double>("lastTau");
    // After 1000 additions of 0.001 the counter is just above 1; after 1500 just below 1.5.
    QTest::newRow("t = 1 ends at 0.999") << "1" << 1000 << 0.999;
    QTest::newRow("t = 1.5 draws 1.5") << "1.5" << 1501 << 1.5;
    QTest::newRow("t = 0 draws the origin") << "0" << 1 << 0.0;
    QTest::newRow("negative t draws nothing") << "-1" << 0 << 0.0;
}

void TestPlot::loopEnd()
{
    QFETCH(QString, t);
    QFETCH(int, points);
    QFETCH(double, lastTau);

    plotFlight(t.toStdString());
    const auto drawn = scripted::calls(Op::PlotPoint);
    QCOMPARE(int(drawn.size()), points);
    QCOMPARE(scripted::state().progressFinishes, 1);
    if (points == 0)
        return;
    QCOMPARE(drawn.front().x1, 0.f);
    QCOMPARE(drawn.front().y1, 0.f);
    QVERIFY2(std::abs(drawn.back().x1 - 10 * lastTau) < 1e-4, qPrintable(QString::number(drawn.back().x1)));
}

void TestPlot::pointsLieOnTheParabola()
{
    plotFlight("1");
    for (const auto& p : scripted::calls(Op::PlotPoint)) {
        const double expected = -4.9 * double(p.x1) * p.x1 / 100;
        QVERIFY2(std::abs(p.y1 - expected) < 1e-5, qPrintable(QString("%1, %2").arg(p.x1).arg(p.y1)));
    }
    // Nothing but points: no lines, no labels, no clearing.
    QCOMPARE(scripted::state().canvas.size(), scripted::calls(Op::PlotPoint).size() + 1);
}

// Plot and Clear use the margin Set scale drew the axes with, so the path's
// origin lies on the drawn x axis. (The edge used to be -1 whatever the y
// extent, which put the path below its axes from a y extent of 30 on.)
void TestPlot::bottomEdgeIsSetScalesMargin_data()
{
    QTest::addColumn<QString>("extentY");
    QTest::addColumn<float>("bottom");
    QTest::newRow("under 30: one unit") << "29.9" << -1.f;
    QTest::newRow("30: three") << "30" << -3.f;
    QTest::newRow("200: ten") << "200" << -10.f;
    QTest::newRow("1000: fifty") << "1000" << -50.f;
    QTest::newRow("1500: a hundred") << "1500" << -100.f;
    QTest::newRow("negative: one unit") << "-5" << -1.f;
}

void TestPlot::bottomEdgeIsSetScalesMargin()
{
    QFETCH(QString, extentY);
    QFETCH(float, bottom);
    const float top = extentY.toFloat();
    for (bool clear : {false, true}) {
        if (clear) {
            scripted::reset();
            scripted::state().extents = {"20", extentY.toStdString()};
            zarvelon::runClear();
        } else {
            plotFlight("1", "1", extentY.toStdString());
        }
        const auto& calls = scripted::state().canvas;
        QCOMPARE(calls.front().op, Op::SetScale);
        QCOMPARE(calls.front().x1, 0.f);
        QCOMPARE(calls.front().y1, top);
        QCOMPARE(calls.front().x2, 20.f);
        QCOMPARE(calls.front().y2, bottom);
        if (clear) { // the white box covers the same rectangle
            QCOMPARE(calls.at(1).op, Op::FillBox);
            QCOMPARE(calls.at(1).y1, top);
            QCOMPARE(calls.at(1).y2, bottom);
        } else { // the plot keeps the scale it was drawn in
            const zarvelon::ChartBox box = zarvelon::plotsSinceClear().back().box;
            QCOMPARE(box.right, 20.f);
            QCOMPARE(box.top, top);
            QCOMPARE(box.bottom, bottom);
        }
    }
}

void TestPlot::refused_data()
{
    QTest::addColumn<QString>("extentX");
    QTest::addColumn<QString>("m");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");

    const QString title = "Построение графика";
    QTest::newRow("before any scale") << "" << "1" << title
                                      << "Сначала задайте масштаб графика кнопкой «задание масштаба»."
                                      << int(zarvelon::MessageIcon::Warning);
    QTest::newRow("m = 0") << "20" << "0" << title << "Масса m должна быть отлична от нуля."
                           << int(zarvelon::MessageIcon::Error);
    QTest::newRow("m empty") << "20" << "" << title << "Масса m должна быть отлична от нуля."
                             << int(zarvelon::MessageIcon::Error);
}

void TestPlot::refused()
{
    QFETCH(QString, extentX);
    QFETCH(QString, m);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(int, icon);

    scripted::reset();
    scripted::state().extents = {extentX.toStdString(), extentX.isEmpty() ? "" : "10"};
    scripted::setFields({"10", "45", "", "", "1", "0", "0", m.toStdString(), ""});
    zarvelon::runPlot();
    const auto& s = scripted::state();
    QVERIFY(s.canvas.empty());
    QCOMPARE(s.messages.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(s.messages[0].title), title);
    QCOMPARE(QString::fromStdString(s.messages[0].text), text);
    QCOMPARE(int(s.messages[0].icon), icon);
}

void TestPlot::cancelStopsTheLoop()
{
    scripted::reset();
    scripted::state().extents = {"20", "10"};
    scripted::state().recordPoints = false;
    scripted::state().cancelAfterReports = 2;
    scripted::setFields({"10", "45", "", "", "1000000", "0", "0", "1", ""});
    zarvelon::runPlot();
    const auto& s = scripted::state();
    QCOMPARE(s.progressReports.size(), std::size_t(2));
    QVERIFY(s.pointCount > 0 && s.pointCount < 1'000'000);
    QCOMPARE(s.progressFinishes, 1);
    // Progress is reported as the fraction of the flight done.
    QVERIFY(s.progressReports[0] > 0 && s.progressReports[0] < s.progressReports[1] && s.progressReports[1] < 1);
    // At a steady count of points, the same between any two reports, and
    // the stop comes at once: not a point after the cancelling report.
    const std::uint64_t every = s.pointsAtReports[0];
    QVERIFY(every > 1000);
    QCOMPARE(s.pointsAtReports[1], 2 * every);
    QCOMPARE(s.pointCount, s.pointsAtReports[1]);
    // The fraction is the τ of the next point over the flight's time.
    QVERIFY(std::abs(s.progressReports[0] - double(every) * 0.001 / 1e6) < 1e-12);
}

void TestPlot::clearPaintsTheWholeCanvasWhite()
{
    scripted::reset();
    scripted::state().extents = {"20", "200"};
    zarvelon::runClear();
    const auto& calls = scripted::state().canvas;
    QCOMPARE(calls.size(), std::size_t(2));
    QCOMPARE(calls[0].op, Op::SetScale);
    QCOMPARE(calls[0].y2, -10.f); // the margin Set scale uses for 200 (it was -1)
    QCOMPARE(calls[1].op, Op::FillBox);
    QCOMPARE(calls[1].x1, 0.f);
    QCOMPARE(calls[1].y1, 200.f);
    QCOMPARE(calls[1].x2, 20.f);
    QCOMPARE(calls[1].y2, -10.f);
    QCOMPARE(calls[1].rgb, 0xFFFFFFu);
    QCOMPARE(scripted::state().extents.extentY, std::string("200"));
}

void TestPlot::clearBeforeAnyScale()
{
    scripted::reset();
    zarvelon::runClear();
    const auto& calls = scripted::state().canvas;
    QCOMPARE(calls.size(), std::size_t(1)); // no coordinate system set
    QCOMPARE(calls[0].op, Op::FillCanvas);
    QCOMPARE(calls[0].rgb, 0xFFFFFFu);
    QVERIFY(scripted::state().messages.empty());
}

// What is made from the plots since Clear (the walk along them) is made
// again after a Plot or a Clear, and only then: a refused Plot keeps no plot.
void TestPlot::listChangesWithEachPlotAndClear()
{
    plotFlight("1");
    const std::uint64_t before = zarvelon::plotListChanges();
    zarvelon::runPlot();
    QCOMPARE(zarvelon::plotListChanges(), before + 1);
    scripted::setFields({"10", "0", "", "", "1", "0", "0", "0", ""}); // m = 0: refused
    zarvelon::runPlot();
    QCOMPARE(zarvelon::plotListChanges(), before + 1);
    zarvelon::runClear();
    QCOMPARE(zarvelon::plotListChanges(), before + 2);
    QVERIFY(zarvelon::plotsSinceClear().empty());
}

QTEST_GUILESS_MAIN(TestPlot)
#include "tst_plot.moc"

// The walk skips the counter's tests where surePoints vouches for them: it
// must go through the very τ the counter does, and stop where it stops.
void TestPlot::walkFollowsTheCounter_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("end");
    QTest::addColumn<qulonglong>("most");
    constexpr double INF = std::numeric_limits<double>::infinity();
    const double TWO_44 = std::ldexp(1.0, 44), TWO_42 = std::ldexp(1.0, 42);
    QTest::newRow("t = 1, the counter just above 1 after 1000 steps") << 0.0 << 1.0 << qulonglong(16384);
    QTest::newRow("t = 1.5, reached exactly") << 0.0 << 1.5 << qulonglong(16384);
    QTest::newRow("an end between two steps") << 0.0 << 2.0005 << qulonglong(16384);
    QTest::newRow("a stretch cut by its count") << 0.0 << 100.0 << qulonglong(1000);
    QTest::newRow("a later stretch, ending inside it") << 16.384 << 20.0 << qulonglong(16384);
    QTest::newRow("t = 0") << 0.0 << 0.0 << qulonglong(16384);
    QTest::newRow("negative t") << 0.0 << -1.0 << qulonglong(16384);
    QTest::newRow("t not a number") << 0.0 << std::nan("") << qulonglong(16384);
    QTest::newRow("each sum rounded by almost a step") << TWO_42 << TWO_42 + 10 << qulonglong(16384);
    QTest::newRow("the counter stops growing, t infinite") << TWO_44 - 4 << INF << qulonglong(16384);
    QTest::newRow("the counter stops growing, t finite") << TWO_44 - 4 << 2 * TWO_44 << qulonglong(16384);
}

void TestPlot::walkFollowsTheCounter()
{
    QFETCH(double, from);
    QFETCH(double, end);
    QFETCH(qulonglong, most);
    const Walk expected = countedWalk(from, end, most);
    std::vector<double> taus;
    // The flight's x is τ itself, in single precision: the walk's τ is told
    // by its point alone (where floats still tell τ apart), and its count
    // and its τ at the stop tell the rest: τ is the sum of that many steps.
    const zarvelon::Flight flight{1, 0, 0, 0, 2};
    const zarvelon::Stretch stop = zarvelon::walkFlight(flight, from, end, most, [&](zarvelon::FloatPoint p) {
        taus.push_back(p.x);
    });
    std::vector<double> expectedX;
    for (double tau : expected.taus)
        expectedX.push_back(float(tau));
    QCOMPARE(taus.size(), expectedX.size());
    QVERIFY(taus == expectedX);
    QCOMPARE(stop.points, expected.stop.points);
    QCOMPARE(stop.ended, expected.stop.ended);
    QVERIFY(std::bit_cast<std::uint64_t>(stop.tau) == std::bit_cast<std::uint64_t>(expected.stop.tau) ||
            (std::isnan(stop.tau) && std::isnan(expected.stop.tau)));
}

// Plot evaluates both coordinates side by side (one packed division for
// both); every point of these flights must keep at's bits, narrowed.
void TestPlot::pairedFlightHasAtsBits_data()
{
    QTest::addColumn<zarvelon::MotionInputs>("in");
    const auto flight = [](double V, double A, double F, double B, double m, double t) {
        zarvelon::MotionInputs in;
        in.V = V;
        in.A = A;
        in.F = F;
        in.B = B;
        in.m = m;
        in.t = t;
        return in;
    };
    // The benchmark's two flights, every one of their 1e7 points.
    QTest::newRow("across the chart") << flight(1, 45, 9.8, 90, 1, 10'000);
    QTest::newRow("leaving the chart") << flight(10, 45, 0, 0, 1, 10'000);
    QTest::newRow("backwards, x from -0") << flight(-10, 30, -2, 60, 1, 10);
    QTest::newRow("a mass of 3, divisions not exact") << flight(7, 80, 5, 200, 3, 10);
    QTest::newRow("a negative mass") << flight(7, 80, 5, 200, -0.7, 10);
    QTest::newRow("a tiny mass, terms overflow") << flight(1e300, 10, 1e300, 20, 1e-300, 1);
    QTest::newRow("a huge mass, terms below the normal floats") << flight(1e-300, 10, 1e-30, 20, 1e300, 1);
    QTest::newRow("infinite terms, NaN in x and y") << flight(1e308, 0, std::numeric_limits<double>::infinity(), 0, 1, 1);
}

void TestPlot::pairedFlightHasAtsBits()
{
    QFETCH(zarvelon::MotionInputs, in);
    const zarvelon::Flight flight = zarvelon::Flight::of(in);
    const zarvelon::PairedFlight paired(flight);
    std::uint64_t points = 0, mismatches = 0;
    for (double tau = 0; tau <= in.t; ++points) {
        const zarvelon::Point p = flight.at(tau);
        const zarvelon::FloatPoint q = paired.at(zarvelon::tauLanes(tau));
        mismatches += !sameFloat(q.x, float(p.x)) || !sameFloat(q.y, float(p.y));
        if (!zarvelon::advanceTau(tau))
            break;
    }
    QVERIFY(points > 0);
    QCOMPARE(mismatches, std::uint64_t(0));
}
