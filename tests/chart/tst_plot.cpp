// Plot and Clear through the scripted services.
#include <QtTest>
#include <cmath>

#include "chart/plot.h"
#include "testing/scripted_port.h"

using scripted::Op;

namespace {

// V = 10 horizontally, no extra force, m = 1: x = 10τ, y = -4.9τ².
void plotFlight(const std::string& t, const std::string& m = "1", const std::string& extentY = "200")
{
    scripted::reset();
    scripted::state().extents = {"20", extentY};
    scripted::setFields({"10", "0", "", "", t, "0", "0", m, ""});
    zarvelon::runPlot();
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
    void clearPaintsTheWholeCanvasWhite();
    void clearBeforeAnyScale();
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

QTEST_GUILESS_MAIN(TestPlot)
#include "tst_plot.moc"
