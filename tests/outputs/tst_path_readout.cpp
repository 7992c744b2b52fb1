// The path read point by point through the scripted port: which point of
// which plot the pointer names, what the walk's keys reach, and the words
// said for each. Pointers are aimed at the pixels the canvas drew a plot's
// points on, found from the points Plot handed it.
#include <QtTest>

#include <optional>
#include <vector>

#include "chart/plot.h"
#include "chart/plot_list.h"
#include "outputs/chart_description.h"
#include "outputs/path_readout.h"
#include "raster/raster.h"
#include "testing/scripted_port.h"

using scripted::Op;
using zarvelon::PixelPosition;
using zarvelon::WalkStep;

namespace {

constexpr zarvelon::CanvasImage IMAGE{703, 399};

struct Fields {
    std::string V, A, t;
};

// The pixels of every plot's points, as the canvas put them.
std::vector<std::vector<PixelPosition>> drawn;

void freshChart(const std::string& x, const std::string& y)
{
    scripted::reset();
    zarvelon::forgetPlots();
    drawn.clear();
    scripted::state().extents = {x, y, "1", "1"};
}

void plot(const Fields& f)
{
    scripted::state().canvas.clear();
    scripted::setFields({f.V, f.A, "", "", f.t, "0", "0", "1", ""});
    zarvelon::runPlot();
    std::vector<PixelPosition> pixels;
    if (!scripted::calls(Op::SetScale).empty()) {
        const auto scale = scripted::calls(Op::SetScale).back();
        zarvelon::Raster raster;
        raster.resize(IMAGE.width, IMAGE.height, 1);
        raster.setScale(scale.x1, scale.y1, scale.x2, scale.y2);
        for (const scripted::CanvasCall& p : scripted::calls(Op::PlotPoint))
            pixels.push_back(raster.pixelPosition(p.x1, p.y1));
    }
    drawn.push_back(pixels);
}

// The scenes the rows play in.
enum class Scene { Arc, Crossing, OverTheTop, TwoScales, MiddlePlotEmpty, NeverBack };

void play(Scene scene)
{
    const Fields arc{"10", "45", "1.5"};
    switch (scene) {
    case Scene::Arc: freshChart("12", "4"); plot(arc); break;
    // Plot 2, steeper, crosses plot 1 at x = 7.47, y = 2.
    case Scene::Crossing: freshChart("12", "4"); plot(arc); plot({"10", "60", "1.8"}); break;
    // Above y = 3 from τ = 0.42 to 1.51.
    case Scene::OverTheTop: freshChart("10", "3"); plot({"10", "70", "2"}); break;
    // The same throw under a scale twice as large.
    case Scene::TwoScales:
        freshChart("12", "4");
        plot(arc);
        scripted::state().extents = {"24", "8", "1", "1"};
        plot(arc);
        break;
    case Scene::MiddlePlotEmpty: freshChart("12", "4"); plot(arc); plot({"10", "45", "-1"}); plot({"10", "60", "1.8"}); break;
    // Still climbing when it ends.
    case Scene::NeverBack: freshChart("12", "4"); plot({"10", "45", "1"}); break;
    }
}

std::string wordsUnder(PixelPosition at, double radius)
{
    const auto reading = zarvelon::pointUnder(IMAGE, at, radius);
    return reading ? zarvelon::readingWords(*reading) : std::string();
}

// A key as the rows write it, by the page's name for it, Shift first.
WalkStep stepNamed(const QString& key)
{
    static const QMap<QString, QString> names{{"→", "ArrowRight"}, {"←", "ArrowLeft"}, {"↑", "ArrowUp"},
                                              {"↓", "ArrowDown"}};
    const bool shift = key.startsWith("S") && key.size() == 2;
    const QString bare = shift ? key.mid(1) : key;
    const auto step = zarvelon::walkStepOfKey(names.value(bare, bare).toStdString(), shift);
    Q_ASSERT(step);
    return *step;
}

// Each step of a walk, keys apart by spaces: where it stands after it.
std::vector<std::optional<zarvelon::PathPoint>> walkedTo(const QString& keys)
{
    std::vector<std::optional<zarvelon::PathPoint>> steps;
    for (const QString& key : keys.split(' ', Qt::SkipEmptyParts))
        steps.push_back(zarvelon::walkPath(stepNamed(key), IMAGE));
    return steps;
}

// The words of each step.
QStringList walked(const QString& keys)
{
    QStringList words;
    for (const auto& at : walkedTo(keys))
        words << (at ? QString::fromStdString(zarvelon::pointWords(*at)) : QString());
    return words;
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestPathReadout : public QObject {
    Q_OBJECT
private slots:
    void pointerNamesThePointThere_data();
    void pointerNamesThePointThere();
    void walkKeysReach_data();
    void walkKeysReach();
    void walkSpeaksEachStep();
    void plotAndClearStartTheWalkAfresh();
    void otherKeysAreNotTheWalks();
    void descriptionNamesThePointsUpAndDownReach();
};

void TestPathReadout::pointerNamesThePointThere_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<int>("plot"); // aimed at the pixel of this plot's point k, moved by (dx, dy)
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("dy");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("words");
    QTest::newRow("on the arc") << Scene::Arc << 0 << 500 << 0 << 0 << 3.0
                                << "График 1: τ = 0.500 с; x = 3.536 м; y = 2.311 м; |v| = 7.397 м/с";
    QTest::newRow("beside it, within reach") << Scene::Arc << 0 << 500 << 2 << 2 << 3.0
                                             << "График 1: τ = 0.503 с; x = 3.557 м; y = 2.317 м; |v| = 7.388 м/с";
    QTest::newRow("out of a pointer's reach") << Scene::Arc << 0 << 500 << -2 << -5 << 3.0 << "";
    QTest::newRow("in a finger's") << Scene::Arc << 0 << 500 << -2 << -5 << 21.5
                                   << "График 1: τ = 0.499 с; x = 3.528 м; y = 2.308 м; |v| = 7.4 м/с";
    QTest::newRow("just over the top") << Scene::Arc << 0 << 722 << 1 << -3 << 3.0
                                       << "График 1: τ = 0.725 с; x = 5.127 м; y = 2.551 м; |v| = 7.071 м/с";
    QTest::newRow("where two plots cross") << Scene::Crossing << 0 << 1057 << 0 << 0 << 3.0
                                           << "График 2: τ = 1.493 с; x = 7.465 м; y = 2.007 м; |v| = 7.788 м/с"
                                              "; здесь же проходят и более ранние графики: 1";
    QTest::newRow("at the launch, both") << Scene::Crossing << 0 << 0 << 0 << 0 << 3.0
                                         << "График 2: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с"
                                            "; здесь же проходят и более ранние графики: 1";
    QTest::newRow("on the earlier plot alone") << Scene::Crossing << 0 << 722 << 0 << 0 << 3.0
                                               << "График 1: τ = 0.722 с; x = 5.105 м; y = 2.551 м; |v| = 7.071 м/с";
    // Under the top edge where the path is above the chart: its points there
    // are drawn nowhere, and the nearest drawn ones are far.
    QTest::newRow("off the chart") << Scene::OverTheTop << 0 << 900 << 0 << 1 << 3.0 << "";
    QTest::newRow("each plot in the scale it was drawn in")
        << Scene::TwoScales << 0 << 722 << 0 << 0 << 3.0 << "График 1: τ = 0.722 с; x = 5.105 м; y = 2.551 м; |v| = 7.071 м/с";
    // Where points 720 to 722 share a pixel, the first of them.
    QTest::newRow("the later one in its own")
        << Scene::TwoScales << 1 << 722 << 0 << 0 << 3.0 << "График 2: τ = 0.720 с; x = 5.091 м; y = 2.551 м; |v| = 7.071 м/с";
}

void TestPathReadout::pointerNamesThePointThere()
{
    QFETCH(Scene, scene);
    QFETCH(int, plot);
    QFETCH(int, k);
    QFETCH(int, dx);
    QFETCH(int, dy);
    QFETCH(double, radius);
    QFETCH(QString, words);
    play(scene);
    PixelPosition at = drawn.at(std::size_t(plot)).at(std::size_t(k));
    if (at.y < 0) // a point above the chart: aim at the top row over it
        at.y = 0;
    at = {at.x + dx, at.y + dy};
    QCOMPARE(QString::fromStdString(wordsUnder(at, radius)), words);
}

void TestPathReadout::walkKeysReach_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("reached"); // the plot's number and τ
    QTest::newRow("→ first: the latest plot's first point") << Scene::Crossing << "→" << "2 0.000";
    QTest::newRow("← first: its last") << Scene::Crossing << "←" << "2 1.800";
    QTest::newRow("the next pixel, and back") << Scene::Arc << "Home → → → ← ←" << "1 0.001";
    QTest::newRow("Home, and ← stays") << Scene::Arc << "End Home ←" << "1 0.000";
    QTest::newRow("End, and → stays") << Scene::Arc << "End →" << "1 1.500";
    QTest::newRow("Shift+→ three tenths") << Scene::Arc << "Home S→ S→ S→" << "1 0.300";
    QTest::newRow("and one back") << Scene::Arc << "Home S→ S→ S→ S←" << "1 0.200";
    QTest::newRow("Shift+← at the start stays") << Scene::Arc << "Home S←" << "1 0.000";
    QTest::newRow("Shift+→ at the end stays") << Scene::Arc << "End S←  S→ S→" << "1 1.500";
    QTest::newRow("↑ the top") << Scene::Arc << "↑" << "1 0.722";
    QTest::newRow("↓ back at the launch height") << Scene::Arc << "Home ↓" << "1 1.444";
    QTest::newRow("↓ with no return stays") << Scene::NeverBack << "Home → ↓" << "1 0.001";
    // Off the chart from 0.42 s to 1.51 s: ↑ reaches the highest drawn
    // point, at the top edge, and Shift+→ leaps to where the path comes back.
    QTest::newRow("↑ under the chart's top") << Scene::OverTheTop << "↑" << "1 0.404";
    QTest::newRow("Shift+→ over the part off the chart") << Scene::OverTheTop << "↑ S→" << "1 1.514";
    QTest::newRow("→ over it too") << Scene::OverTheTop << "Home ↑ →" << "1 1.514";
    QTest::newRow("PageUp to the earlier plot") << Scene::Crossing << "End PageUp" << "1 0.000";
    QTest::newRow("and no further") << Scene::Crossing << "PageUp PageUp PageUp" << "1 0.000";
    QTest::newRow("PageDown back") << Scene::Crossing << "PageUp PageUp PageDown" << "2 0.000";
    QTest::newRow("past a plot with nothing drawn") << Scene::MiddlePlotEmpty << "Home PageUp" << "1 0.000";
    QTest::newRow("each plot's top in its own scale") << Scene::TwoScales << "PageUp ↑" << "2 0.722";
}

void TestPathReadout::walkKeysReach()
{
    QFETCH(Scene, scene);
    QFETCH(QString, keys);
    QFETCH(QString, reached);
    play(scene);
    const auto at = walkedTo(keys).back();
    QVERIFY(at);
    QCOMPARE(QString("%1 %2").arg(at->plot + 1).arg(at->point.tau, 0, 'f', 3), reached);
    // It stands on a drawn point, the very pixel the canvas drew it on.
    const PixelPosition pixel = drawn.at(at->plot).at(at->point.index);
    QCOMPARE(at->point.pixel.x, pixel.x);
    QCOMPARE(at->point.pixel.y, pixel.y);
    QVERIFY(pixel.x >= 0 && pixel.x < IMAGE.width && pixel.y >= 0 && pixel.y < IMAGE.height);
}

// What a screen reader hears, step by step.
void TestPathReadout::walkSpeaksEachStep()
{
    play(Scene::Crossing);
    QCOMPARE(walked("Home → → S→ ↑ ↓ PageUp End"),
             QStringList({"График 2: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                          "График 2: τ = 0.001 с; x = 0.005 м; y = 0.009 м; |v| = 9.992 м/с",
                          "График 2: τ = 0.002 с; x = 0.01 м; y = 0.017 м; |v| = 9.983 м/с",
                          "График 2: τ = 0.102 с; x = 0.51 м; y = 0.832 м; |v| = 9.148 м/с",
                          "График 2: τ = 0.884 с; x = 4.42 м; y = 3.827 м; |v| = 5 м/с",
                          "График 2: τ = 1.768 с; x = 8.84 м; y = -0.005 м; |v| = 10.005 м/с",
                          "График 1: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                          "График 1: τ = 1.500 с; x = 10.607 м; y = -0.418 м; |v| = 10.402 м/с"}));
}

void TestPathReadout::plotAndClearStartTheWalkAfresh()
{
    play(Scene::Arc);
    QCOMPARE(walked("End"), QStringList{"График 1: τ = 1.500 с; x = 10.607 м; y = -0.418 м; |v| = 10.402 м/с"});
    // ← from there would be plot 1's point before; afresh, it is the new plot's last.
    plot({"10", "60", "1.8"});
    QCOMPARE(walked("←"), QStringList{"График 2: τ = 1.800 с; x = 9 м; y = -0.288 м; |v| = 10.278 м/с"});
    // A canvas of another size: the pixels walked are no longer the same.
    QVERIFY(zarvelon::walkPath(WalkStep::PreviousPixel, {IMAGE.width * 2, IMAGE.height * 2})->point.index == 1800);
    zarvelon::runClear();
    QVERIFY(!zarvelon::walkPath(WalkStep::NextPixel, IMAGE));
    QVERIFY(!zarvelon::pointUnder(IMAGE, {0, 319}, 3));
}

void TestPathReadout::otherKeysAreNotTheWalks()
{
    QCOMPARE(zarvelon::walkStepOfKey("ArrowRight", true), std::optional(WalkStep::Forward));
    QCOMPARE(zarvelon::walkStepOfKey("PageDown", false), std::optional(WalkStep::NextPlot));
    for (const auto& [key, shift] : {std::pair{"Home", true}, {"Escape", false}, {"Tab", false}, {"a", false}})
        QVERIFY2(!zarvelon::walkStepOfKey(key, shift), key);
}

// Each plot's sentence in the chart's description gives the τ of its top
// and where it comes back to the launch height: the points ↑ and ↓ reach,
// as the tooltip's words give them.
void TestPathReadout::descriptionNamesThePointsUpAndDownReach()
{
    play(Scene::Crossing);
    const QString state = QString::fromStdString(zarvelon::chartState());
    const QRegularExpression point("^График (\\d): τ = ([0-9.]+) с; x = ([-0-9.]+) м; y = ([-0-9.]+) м");
    for (const char* plot : {"", "PageUp "}) {
        const QStringList words = walked(QString(plot) + "↑ ↓");
        const auto top = point.match(words.at(words.size() - 2)), back = point.match(words.last());
        QVERIFY(top.hasMatch() && back.hasMatch());
        const QString told = QString("Траектория %1: наивысшая точка x = %2, y = %3 при τ = %4 с; на высоту броска "
                                     "возвращается в точке x = %5 при τ = %6 с;")
                                 .arg(top.captured(1), top.captured(3), top.captured(4), top.captured(2),
                                      back.captured(3), back.captured(2));
        QVERIFY2(state.contains(told), qPrintable(told + "\n" + state));
    }
}

QTEST_GUILESS_MAIN(TestPathReadout)
#include "tst_path_readout.moc"
