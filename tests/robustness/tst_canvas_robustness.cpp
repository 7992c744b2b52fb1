// The real canvas on the offscreen platform, fed what no chart should ask of
// it: coordinates that are not finite or far beyond single precision's useful
// range, and scales with no width or height. Nothing may crash, write outside
// the image or convert a coordinate out of the range of int (the sanitizer
// pass runs this file too); whatever is drawn is the part of the request that
// lies on the image.
#include <QtTest>
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "ui/canvas.h"

namespace {

constexpr QRgb BLACK = 0xFF000000;
constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb RED = 0xFFFF0000;
constexpr float INF = std::numeric_limits<float>::infinity();
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// Non-finite, and finite but far off any chart.
const float WILD[] = {NOT_A_NUMBER, INF, -INF, 1e30f, -1e30f, 3e38f, -3e38f};

QString nameOf(float v)
{
    return std::isnan(v) ? QStringLiteral("NaN") : QString::number(double(v), 'g', 3);
}

QList<QPoint> blackPixels(const QImage& image)
{
    QList<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == BLACK)
                found.append({x, y});
    return found;
}

bool allWhite(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != WHITE)
                return false;
    return true;
}

// The chart's own shape: x from 0 to 10, y from 10 at the top to -1 at the
// bottom, on a canvas of the window's size.
struct Chart {
    Canvas canvas;
    Chart(float x1 = 0, float y1 = 10, float x2 = 10, float y2 = -1)
    {
        canvas.resize(705, 401);
        canvas.setScale(x1, y1, x2, y2);
    }
    QImage image() const { return canvas.image(); }
};

// Device pixel of a user point under Chart's default scale, for lines whose
// other end is far: only their direction matters there.
QPoint pixelOf(const QImage& image, double x, double y)
{
    return {int(std::floor(x / 10 * image.width())), int(std::floor((y - 10) / -11 * image.height()))};
}

} // namespace

class TestCanvasRobustness : public QObject {
    Q_OBJECT
private slots:
    void wildPointsDrawNothing_data();
    void wildPointsDrawNothing();
    void farLinesAreClipped_data();
    void farLinesAreClipped();
    void linesBetweenFarEnds_data();
    void linesBetweenFarEnds();
    void wildBoxes_data();
    void wildBoxes();
    void everyScaleEveryCoordinate_data();
    void everyScaleEveryCoordinate();
    void densePlotLightsWhatSinglePointsLight_data();
    void densePlotLightsWhatSinglePointsLight();
};

void TestCanvasRobustness::wildPointsDrawNothing_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    for (float w : WILD) {
        QTest::addRow("x = %s", qPrintable(nameOf(w))) << w << 5.f;
        QTest::addRow("y = %s", qPrintable(nameOf(w))) << 5.f << w;
        QTest::addRow("both %s", qPrintable(nameOf(w))) << w << w;
    }
}

// A point off the image, its label, and a line of no length there.
void TestCanvasRobustness::wildPointsDrawNothing()
{
    QFETCH(float, x);
    QFETCH(float, y);
    Chart chart;
    chart.canvas.plotPoint(x, y);
    chart.canvas.printText(QStringLiteral(" 12.5"));
    chart.canvas.drawLine(x, y, x, y);
    QVERIFY(allWhite(chart.image()));
}

void TestCanvasRobustness::farLinesAreClipped_data()
{
    // From (5, 5), inside, to a far point; the pixels expected are those
    // from (5, 5) to the image's edge, whichever end the line starts from.
    QTest::addColumn<float>("farX");
    QTest::addColumn<float>("farY");
    QTest::addColumn<int>("pixels"); // -1: along a slope, not counted exactly
    const QImage image = Chart().image();
    const QPoint from = pixelOf(image, 5, 5);
    for (float far : {1e30f, 3e38f}) {
        const QString size = nameOf(far);
        QTest::addRow("right to %s", qPrintable(size)) << far << 5.f << image.width() - from.x();
        QTest::addRow("left to -%s", qPrintable(size)) << -far << 5.f << from.x() + 1;
        QTest::addRow("up to %s", qPrintable(size)) << 5.f << far << from.y() + 1;
        QTest::addRow("down to -%s", qPrintable(size)) << 5.f << -far << image.height() - from.y();
        QTest::addRow("up and right to %s", qPrintable(size)) << far << far << -1;
        QTest::addRow("down and left to -%s", qPrintable(size)) << -far << -far << -1;
    }
    // No direction to draw in: nothing.
    QTest::newRow("to +inf") << INF << 5.f << 0;
    QTest::newRow("to -inf, -inf") << -INF << -INF << 0;
    QTest::newRow("to NaN") << NOT_A_NUMBER << 5.f << 0;
}

void TestCanvasRobustness::farLinesAreClipped()
{
    QFETCH(float, farX);
    QFETCH(float, farY);
    QFETCH(int, pixels);

    Chart outwards, inwards;
    outwards.canvas.drawLine(5, 5, farX, farY);
    inwards.canvas.drawLine(farX, farY, 5, 5);
    const QImage image = outwards.image();
    QCOMPARE(inwards.image(), image);

    const QList<QPoint> lit = blackPixels(image);
    if (pixels >= 0)
        QCOMPARE(lit.size(), pixels);
    if (lit.isEmpty())
        return;
    // Every pixel is on the ray from (5, 5) towards the far point, and the
    // start is lit.
    const QPoint from = pixelOf(image, 5, 5);
    QVERIFY(lit.contains(from));
    const double dx = std::isfinite(farX - 5) ? (double(farX) - 5) / 10 * image.width() : 0;
    const double dy = std::isfinite(farY - 5) ? (double(farY) - 5) / -11 * image.height() : 0;
    const double length = std::hypot(dx, dy);
    for (const QPoint& p : lit) {
        const double ox = p.x() - from.x(), oy = p.y() - from.y();
        const double across = std::abs(ox * dy - oy * dx) / length;
        const double along = (ox * dx + oy * dy) / length;
        QVERIFY2(across <= 1.5 && along >= -1.5, qPrintable(QStringLiteral("pixel %1,%2").arg(p.x()).arg(p.y())));
    }
}

void TestCanvasRobustness::linesBetweenFarEnds_data()
{
    QTest::addColumn<QList<float>>("ends");
    QTest::addColumn<bool>("level"); // else upright, or slanting when neither
    QTest::addColumn<bool>("upright");
    QTest::newRow("level, ±1e30 at y = 5") << QList<float>{-1e30f, 5, 1e30f, 5} << true << false;
    QTest::newRow("level, ±3e38 at y = 5") << QList<float>{3e38f, 5, -3e38f, 5} << true << false;
    QTest::newRow("upright, ±1e30 at x = 5") << QList<float>{5, 1e30f, 5, -1e30f} << false << true;
    QTest::newRow("slanting across, ends 1e30 off") << QList<float>{-1e30f, -1.1e30f, 1e30f, 1.1e30f} << false << false;
    QTest::newRow("slanting across, ends 3e38 off") << QList<float>{3e38f, -3e38f, -3e38f, 3e38f} << false << false;
    // Through the origin, one end six times as far as the other: clipped in
    // double precision, an end comes out some 1e15 pixels off.
    QTest::newRow("slanting through the origin, ends unequally far")
        << QList<float>{-4.71560897e29f, -4.71560897e29f, 2.99721755e30f, 2.99721755e30f} << false << false;
    QTest::newRow("slanting past the image") << QList<float>{-1e30f, 2e30f, 1e30f, 4e30f} << false << false;
}

// Where neither end is near, a level or upright line still crosses the whole
// image. A slanting one is as exact as double precision at 1e30 allows: it
// must at least stay a line, converted to pixels without overflow.
void TestCanvasRobustness::linesBetweenFarEnds()
{
    QFETCH(QList<float>, ends);
    QFETCH(bool, level);
    QFETCH(bool, upright);
    Chart chart;
    chart.canvas.drawLine(ends[0], ends[1], ends[2], ends[3]);
    const QImage image = chart.image();
    const QList<QPoint> lit = blackPixels(image);
    const QPoint through = pixelOf(image, 5, 5);
    if (level) {
        QCOMPARE(lit.size(), image.width());
        QVERIFY(std::all_of(lit.begin(), lit.end(), [&](QPoint p) { return p.y() == through.y(); }));
    } else if (upright) {
        QCOMPARE(lit.size(), image.height());
        QVERIFY(std::all_of(lit.begin(), lit.end(), [&](QPoint p) { return p.x() == through.x(); }));
    } else {
        QVERIFY(lit.size() <= image.width() + image.height());
    }
}

void TestCanvasRobustness::wildBoxes_data()
{
    QTest::addColumn<QList<float>>("corners");
    QTest::addColumn<QRect>("filled"); // in device pixels; empty: nothing
    const QRect whole = Chart().image().rect();
    QTest::newRow("NaN corner") << QList<float>{NOT_A_NUMBER, 10, 10, -1} << QRect();
    QTest::newRow("infinite on every side") << QList<float>{-INF, INF, INF, -INF} << whole;
    QTest::newRow("1e30 on every side") << QList<float>{-1e30f, 1e30f, 1e30f, -1e30f} << whole;
    QTest::newRow("3e38 on every side") << QList<float>{-3e38f, 3e38f, 3e38f, -3e38f} << whole;
    QTest::newRow("far right of the image") << QList<float>{1e30f, 10, 3e38f, -1} << QRect();
    QTest::newRow("left half, to far below") << QList<float>{0, 10, 5, -1e30f}
                                             << QRect(0, 0, int(std::ceil(whole.width() / 2.0)), whole.height());
}

// A box as far as the image reaches; beyond it, nothing.
void TestCanvasRobustness::wildBoxes()
{
    QFETCH(QList<float>, corners);
    QFETCH(QRect, filled);
    Chart chart;
    chart.canvas.fillBox(corners[0], corners[1], corners[2], corners[3], RED);
    const QImage image = chart.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) == RED) != filled.contains(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

void TestCanvasRobustness::everyScaleEveryCoordinate_data()
{
    QTest::addColumn<QList<float>>("scale");
    QTest::addColumn<bool>("drawsNothing");
    QTest::newRow("the chart's own") << QList<float>{0, 10, 10, -1} << false;
    // Every x maps to ±infinity or NaN: a box can still span the width.
    QTest::newRow("no width") << QList<float>{5, 10, 5, -1} << false;
    QTest::newRow("no height") << QList<float>{0, 3, 10, 3} << false;
    QTest::newRow("a point") << QList<float>{0, 0, 0, 0} << false;
    QTest::newRow("NaN") << QList<float>{NOT_A_NUMBER, 10, 10, -1} << true;
    QTest::newRow("infinite width") << QList<float>{-INF, 10, INF, -1} << false;
    QTest::newRow("wider than a float") << QList<float>{-3e38f, 3e38f, 3e38f, -3e38f} << false;
    QTest::newRow("1e30 wide") << QList<float>{0, 1e30f, 1e30f, -1} << false;
    QTest::newRow("narrower than a float's step") << QList<float>{1, 1.0000001f, 1.0000002f, 1} << false;
    QTest::newRow("smallest subnormal wide") << QList<float>{0, 1e-45f, 1e-45f, 0} << false;
}

// Every drawing operation at every kind of coordinate, under the chart's scale
// and under scales no chart would set: nothing crashes or leaves the image
// (the sanitizers watch the conversions), and a scale with a NaN in it draws
// nothing at all.
void TestCanvasRobustness::everyScaleEveryCoordinate()
{
    QFETCH(QList<float>, scale);
    QFETCH(bool, drawsNothing);
    Chart chart(scale[0], scale[1], scale[2], scale[3]);
    Canvas& c = chart.canvas;

    QList<float> coordinates(std::begin(WILD), std::end(WILD));
    coordinates << 0.f << 1.f << -1.f << 5.f << 1e-45f << 1e10f << -1e10f;
    for (float a : coordinates)
        for (float b : coordinates) {
            c.plotPoint(a, b);
            c.printText(QStringLiteral("-0.5"));
            c.drawLine(a, b, b, a);
            c.drawLine(0, 0, a, b);
            c.fillBox(a, b, 0, 0, BLACK);
        }
    const QImage image = chart.image();
    QCOMPARE(image.size(), Chart().image().size());
    if (drawsNothing)
        QVERIFY(allWhite(image));
    // The pointer's tooltip under such a scale: coordinates, or nothing.
    for (const QPoint at : {QPoint(1, 1), QPoint(100, 100), QPoint(704, 400)}) {
        const QString tip = c.coordinatesAt(at);
        QVERIFY2(tip.isEmpty() || tip.startsWith(QStringLiteral("x = ")), qPrintable(tip));
    }
}

void TestCanvasRobustness::densePlotLightsWhatSinglePointsLight_data()
{
    QTest::addColumn<QList<float>>("scale");
    QTest::addColumn<float>("step"); // of the walk, in user units
    QTest::newRow("the chart, points a fiftieth of a pixel apart") << QList<float>{0, 10, 10, -1} << 0.0003f;
    QTest::newRow("axes flipped") << QList<float>{10, -1, 0, 10} << 0.0003f;
    QTest::newRow("far from the origin") << QList<float>{1e4f, 1e4f + 10, 1e4f + 10, 1e4f} << 0.003f;
    QTest::newRow("huge extents") << QList<float>{0, 1e30f, 1e30f, -1e28f} << 3e25f;
    QTest::newRow("tiny extents") << QList<float>{0, 1e-30f, 1e-30f, 0} << 3e-35f;
    QTest::newRow("a float step is most of a pixel") << QList<float>{1000, 1000.05f, 1000.05f, 1000} << 1e-4f;
}

// The canvas skips mapping a point that lands on the pixel the previous ones
// lit. Plotting a long, dense random walk in one go must light exactly the
// pixels that plotting it one point at a time lights (present() in between
// makes every point count as the first), and leave the same current position.
void TestCanvasRobustness::densePlotLightsWhatSinglePointsLight()
{
    QFETCH(QList<float>, scale);
    QFETCH(float, step);
    Chart dense(scale[0], scale[1], scale[2], scale[3]);
    Chart single(scale[0], scale[1], scale[2], scale[3]);

    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> turn(-1, 1);
    const float midX = (scale[0] + scale[2]) / 2, midY = (scale[1] + scale[3]) / 2;
    float x = midX, y = midY;
    for (int i = 0; i < 200'000; ++i) {
        x += step * (0.3f + turn(random)); // drifting right, as a flight does
        y += step * turn(random);
        if (i % 50'000 == 0) { // now and then a jump, off the image and back
            x = i % 100'000 ? scale[2] + (scale[2] - scale[0]) : midX;
            y = midY;
        }
        dense.canvas.plotPoint(x, y);
        single.canvas.plotPoint(x, y);
        single.canvas.present();
    }
    dense.canvas.printText(QStringLiteral("end"));
    single.canvas.printText(QStringLiteral("end"));
    const QImage image = dense.image();
    QVERIFY(blackPixels(image).size() > 100);
    QCOMPARE(image, single.image());
}

QTEST_MAIN(TestCanvasRobustness)
#include "tst_canvas_robustness.moc"
