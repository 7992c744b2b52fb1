// What the plots since Clear showed, as the chart's description tells it:
// the summary Plot keeps of each path against the points it drew.
#include <QtTest>

#include "chart/plot.h"
#include "chart/plot_list.h"
#include "chart/tau_steps.h"
#include "outputs/chart_description.h"
#include "testing/scripted_port.h"

using scripted::Op;

namespace {

struct Fields {
    std::string V, A, t, F, B, m;
};

void plot(const Fields& f)
{
    scripted::setFields({f.V, f.A, "", "", f.t, f.F, f.B, f.m, ""});
    zarvelon::runPlot();
}

void freshChart(const std::string& x = "20", const std::string& y = "10")
{
    scripted::reset();
    zarvelon::forgetPlots();
    scripted::state().extents = {x, y, "2", "1"};
}

// The summary found from every point drawn, one by one, as the canvas got them.
struct Seen {
    bool any = false;
    float highestX = 0, highestY = 0, lastX = 0, lastY = 0;
    std::uint64_t highestIndex = 0;
    bool left = false;
};
Seen fromThePoints(float right, float top, float bottom)
{
    Seen seen;
    std::uint64_t index = 0;
    for (const scripted::CanvasCall& p : scripted::calls(Op::PlotPoint)) {
        seen.lastX = p.x1;
        seen.lastY = p.y1;
        if (std::isnan(p.x1) || std::isnan(p.y1)) {
            ++index;
            continue;
        }
        if (!seen.any || p.y1 > seen.highestY) {
            seen.highestX = p.x1;
            seen.highestY = p.y1;
            seen.highestIndex = index;
        }
        ++index;
        seen.any = true;
        seen.left = seen.left || p.x1 < 0 || p.x1 > right || p.y1 > top || p.y1 < bottom;
    }
    return seen;
}

} // namespace

Q_DECLARE_METATYPE(Fields)

class TestChartDescription : public QObject {
    Q_OBJECT
private slots:
    void summaryIsThatOfThePointsDrawn_data();
    void summaryIsThatOfThePointsDrawn();
    void describesScaleAndEveryPlot();
    void describesTheLastTenPlots();
    void describesNothingYet();
};

void TestChartDescription::summaryIsThatOfThePointsDrawn_data()
{
    QTest::addColumn<QString>("extentX");
    QTest::addColumn<QString>("extentY");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<bool>("left");
    QTest::newRow("an arc inside the chart") << "20" << "10" << Fields{"10", "45", "1.4", "0", "0", "1"} << false;
    QTest::newRow("over the top") << "20" << "3" << Fields{"10", "60", "1", "0", "0", "1"} << true;
    // F holds it on the x axis; its last point lies on the right edge.
    QTest::newRow("to the right edge, not past") << "9.99" << "10" << Fields{"10", "0", "1", "9.8", "90", "1"} << false;
    QTest::newRow("past the right edge") << "5" << "10" << Fields{"10", "30", "1", "0", "0", "1"} << true;
    QTest::newRow("below the margin under the axis") << "20" << "10" << Fields{"10", "45", "3", "0", "0", "1"} << true;
    // x turns back at τ = 5 and leaves to the left; y never turns.
    QTest::newRow("pushed back left of the start") << "30" << "30" << Fields{"5", "0", "12", "1", "180", "1"} << true;
    // 30 000 points in two stretches, the top at τ = 16.384, where
    // one stretch of the loop ends and the next begins, and beside it.
    QTest::newRow("the top where two stretches meet")
        << "2000" << "2000" << Fields{"160.5632", "89", "30", "0", "0", "1"} << false;
    QTest::newRow("the top a half step before") << "2000" << "2000" << Fields{"160.5627", "89", "30", "0", "0", "1"} << false;
    QTest::newRow("the top a half step after") << "2000" << "2000" << Fields{"160.5637", "89", "30", "0", "0", "1"} << false;
    QTest::newRow("falling only: the top is the start") << "20" << "10" << Fields{"3", "-30", "0.3", "0", "0", "1"} << false;
    QTest::newRow("one point") << "20" << "10" << Fields{"10", "45", "0", "0", "0", "1"} << false;
    // The first point is 0·∞, no number; every later one infinitely far.
    QTest::newRow("an infinite speed") << "20" << "10" << Fields{"1e999", "45", "1", "0", "0", "1"} << true;
}

void TestChartDescription::summaryIsThatOfThePointsDrawn()
{
    QFETCH(QString, extentX);
    QFETCH(QString, extentY);
    QFETCH(Fields, fields);
    QFETCH(bool, left);
    freshChart(extentX.toStdString(), extentY.toStdString());
    plot(fields);
    const auto scale = scripted::calls(Op::SetScale).back(); // (0, top) to (right, bottom)
    const Seen seen = fromThePoints(scale.x2, scale.y1, scale.y2);
    const zarvelon::PathSummary& path = zarvelon::plotsSinceClear().back().path;
    QCOMPARE(path.anyPoint, seen.any);
    QCOMPARE(path.leftChart, seen.left);
    QCOMPARE(path.leftChart, left);
    if (!seen.any)
        return;
    QCOMPARE(float(path.highest.x), seen.highestX);
    QCOMPARE(float(path.highest.y), seen.highestY);
    QVERIFY(path.highestTau == zarvelon::tauAfterSteps(0, seen.highestIndex));
    QCOMPARE(float(path.last.x), seen.lastX);
    QCOMPARE(float(path.last.y), seen.lastY);
}

void TestChartDescription::describesScaleAndEveryPlot()
{
    freshChart();
    plot({"10", "45", "1.4", "0", "0", "1"});
    plot({"10", "60", "2", "0", "0", "1"});
    plot({"10", "45", "-1", "0", "0", "1"});
    QCOMPARE(QString::fromStdString(zarvelon::chartState()),
             QString("Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1. "
                     "Траектория 1: наивысшая точка x = 5.105, y = 2.551 при τ = 0.722 с; последняя точка x = 9.899, y = 0.295; "
                     "вся в пределах графика. "
                     "Траектория 2: наивысшая точка x = 4.42, y = 3.827 при τ = 0.884 с; на высоту броска возвращается "
                     "в точке x = 8.84 при τ = 1.768 с; последняя точка x = 10, y = -2.279; "
                     "выходит за пределы графика. "
                     "Траектория 3: ни одной точки."));
}

// After many plots a screen reader hears the last ten, not a list that
// grows with every Plot.
void TestChartDescription::describesTheLastTenPlots()
{
    freshChart();
    for (int i = 0; i < 12; ++i)
        plot({"10", "45", "-1", "0", "0", "1"});
    QString expected = "Масштаб: по оси x — 20, по оси y — 10. Цена деления: по оси x — 2, по оси y — 1. "
                       "Более ранних траекторий: 2.";
    for (int n = 3; n <= 12; ++n)
        expected += QString(" Траектория %1: ни одной точки.").arg(n);
    QCOMPARE(QString::fromStdString(zarvelon::chartState()), expected);
}

void TestChartDescription::describesNothingYet()
{
    scripted::reset();
    zarvelon::forgetPlots();
    QCOMPARE(QString::fromStdString(zarvelon::chartState()), QString("Масштаб не задан. Траектория не построена."));
}

QTEST_GUILESS_MAIN(TestChartDescription)
#include "tst_chart_description.moc"
