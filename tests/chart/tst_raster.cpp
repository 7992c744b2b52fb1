// The pixel rules on their own: a point the inline test refuses as off the
// image, or as on the pixel the last points lit, is one the full mapping
// would not have drawn anew either.
#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "raster/raster.h"

namespace {

constexpr int WIDTH = 703, HEIGHT = 399;

// The floats from `steps` below v to `steps` above it.
std::vector<float> around(float v, int steps)
{
    std::vector<float> out;
    float low = v;
    for (int i = 0; i < steps; ++i)
        low = std::nextafter(low, -std::numeric_limits<float>::infinity());
    for (int i = 0; i <= 2 * steps; ++i, low = std::nextafter(low, std::numeric_limits<float>::infinity()))
        out.push_back(low);
    return out;
}

} // namespace

class TestRaster : public QObject {
    Q_OBJECT
private slots:
    void offImageRefusalMatchesTheMapping_data();
    void offImageRefusalMatchesTheMapping();
    void litPixelRefusesOnlyItsOwnPoints_data();
    void litPixelRefusesOnlyItsOwnPoints();
    void litPixelRefusalMatchesTheMapping_data() { offImageRefusalMatchesTheMapping_data(); }
    void litPixelRefusalMatchesTheMapping();
    void nothingIsDrawnBeforeAScale_data();
    void nothingIsDrawnBeforeAScale();
    void dotStopsAtTheImagesEdge_data();
    void dotStopsAtTheImagesEdge();
};

void TestRaster::offImageRefusalMatchesTheMapping_data()
{
    QTest::addColumn<QList<float>>("scale"); // x1, y1, x2, y2
    QTest::newRow("as Plot sets it") << QList<float>{0, 3, 11, -1};
    QTest::newRow("reversed") << QList<float>{11, -1, 0, 3};
    QTest::newRow("far from zero") << QList<float>{1e6f, 1e6f + 3, 1e6f + 11, 1e6f - 1};
    QTest::newRow("one end far larger") << QList<float>{-1e9f, 1e-20f, 1e-20f, -1e9f};
    QTest::newRow("tiny") << QList<float>{0, 1e-30f, 1e-30f, -1e-31f};
    QTest::newRow("huge") << QList<float>{-3e38f, 3e38f, 3e38f, -3e38f};
    QTest::newRow("no width") << QList<float>{5, 3, 5, -1};
}

// Points on and around each edge of the image, on and off it, each after a
// point that leaves the refused cell a side of the image (itself, or one far
// past each side): the inline test may let an off-image point through to the
// mapping, never the other way round.
void TestRaster::offImageRefusalMatchesTheMapping()
{
    QFETCH(QList<float>, scale);
    std::vector<float> xs = around(scale[0], 40), ys = around(scale[1], 40);
    for (float v : around(scale[2], 40))
        xs.push_back(v);
    for (float v : around(scale[3], 40))
        ys.push_back(v);
    constexpr float FAR = std::numeric_limits<float>::infinity();
    std::vector<std::uint32_t> pixels(std::size_t(WIDTH) * HEIGHT);
    const zarvelon::PixelImage image{pixels.data(), WIDTH};
    int drawn = 0;
    for (float x : xs)
        for (float y : ys)
            for (const QPointF before : {QPointF(x, y), QPointF(-FAR, y), QPointF(FAR, y), QPointF(x, -FAR), QPointF(x, FAR)}) {
                zarvelon::Raster fast, full;
                for (zarvelon::Raster* r : {&fast, &full}) {
                    r->resize(WIDTH, HEIGHT, 1);
                    r->setScale(scale[0], scale[1], scale[2], scale[3]);
                }
                const float bx = float(before.x()), by = float(before.y());
                if (!fast.moveChangingNothing(bx, by) && fast.plotNewPoint(image, bx, by))
                    continue; // lit: the refused cell is no side
                const bool fastLit = !fast.moveChangingNothing(x, y) && fast.plotNewPoint(image, x, y);
                const bool fullLit = full.plotNewPoint(image, x, y);
                QVERIFY2(fastLit == fullLit, qPrintable(QString("%1, %2 after %3, %4")
                                                            .arg(double(x), 0, 'g', 9)
                                                            .arg(double(y), 0, 'g', 9)
                                                            .arg(double(bx))
                                                            .arg(double(by))));
                drawn += fullLit;
            }
    if (scale[0] != scale[2])
        QVERIFY(drawn > 0);
}

void TestRaster::litPixelRefusesOnlyItsOwnPoints_data()
{
    // x and y share one range and the lit pixel, at (5.5, 2.5), lies off
    // the diagonal, so a coordinate tested against the other axis's bounds
    // of the lit pixel would pass at its mirror, where it should not.
    QTest::addColumn<QPointF>("next");
    QTest::addColumn<bool>("onLitPixel");
    QTest::addColumn<bool>("leftFirst"); // a point off the image between
    QTest::newRow("the lit pixel") << QPointF(5.25, 2.75) << true << false;
    QTest::newRow("same column, another row") << QPointF(5.5, 5.5) << false << false;
    QTest::newRow("same row, another column") << QPointF(2.5, 2.5) << false << false;
    QTest::newRow("the mirror pixel") << QPointF(2.5, 5.5) << false << false;
    // One to a pixel: x = 6 and y = 2 are the first of the next column and row.
    QTest::newRow("the next column's first x") << QPointF(6.0, 2.5) << false << false;
    QTest::newRow("the next row's first y") << QPointF(5.5, 2.0) << false << false;
    QTest::newRow("the lit pixel, back from off the image") << QPointF(5.25, 2.75) << true << true;
    QTest::newRow("another pixel, back from off the image") << QPointF(2.5, 2.5) << false << true;
}

// Three points on one pixel make it the lit one; the next point is refused
// only when it lands there too, inline, or once the path has left the image,
// by plotNewPoint, which refuses the lit pixel inline again from then on.
void TestRaster::litPixelRefusesOnlyItsOwnPoints()
{
    QFETCH(QPointF, next);
    QFETCH(bool, onLitPixel);
    QFETCH(bool, leftFirst);
    std::vector<std::uint32_t> pixels(100);
    const zarvelon::PixelImage image{pixels.data(), 10};
    zarvelon::Raster raster;
    raster.resize(10, 10, 1);
    raster.setScale(0, 10, 10, 0);
    const auto plot = [&](float x, float y) { return !raster.moveChangingNothing(x, y) && raster.plotNewPoint(image, x, y); };
    for (int i = 0; i < 3; ++i)
        plot(5.5f, 2.5f);
    const float x = float(next.x()), y = float(next.y());
    if (!leftFirst) {
        QCOMPARE(raster.moveChangingNothing(x, y), onLitPixel);
        return;
    }
    QVERIFY(!plot(20, 2.5f));
    QVERIFY(raster.moveChangingNothing(30, 2.5f));
    QCOMPARE(plot(x, y), !onLitPixel);
    if (onLitPixel)
        QVERIFY(raster.moveChangingNothing(5.5f, 2.5f));
}

// A pixel in the middle of the image lit by three points at its centre, then
// the floats on and around each of its edges: the inline test refuses only
// those the full mapping puts on that same pixel.
void TestRaster::litPixelRefusalMatchesTheMapping()
{
    QFETCH(QList<float>, scale);
    if (scale[0] == scale[2])
        return; // nothing maps onto a pixel
    const int px = WIDTH / 2, py = HEIGHT / 2;
    std::vector<std::uint32_t> pixels(std::size_t(WIDTH) * HEIGHT);
    const zarvelon::PixelImage image{pixels.data(), WIDTH};
    std::uint32_t& litPixel = pixels[std::size_t(py) * WIDTH + px];
    zarvelon::Raster fast, full;
    for (zarvelon::Raster* r : {&fast, &full}) {
        r->resize(WIDTH, HEIGHT, 1);
        r->setScale(scale[0], scale[1], scale[2], scale[3]);
    }
    const auto user = [&](double dx, double dy) {
        const zarvelon::DevicePoint u = *full.toUser(dx, dy);
        return QPointF(double(float(u.x)), double(float(u.y)));
    };
    const QPointF centre = user(px + 0.5, py + 0.5), low = user(px, py), high = user(px + 1, py + 1);
    for (int i = 0; i < 3; ++i)
        if (!fast.moveChangingNothing(float(centre.x()), float(centre.y())))
            fast.plotNewPoint(image, float(centre.x()), float(centre.y()));
    QVERIFY(litPixel != 0);
    std::vector<float> xs = around(float(low.x()), 40), ys = around(float(low.y()), 40);
    for (float v : around(float(high.x()), 40))
        xs.push_back(v);
    for (float v : around(float(high.y()), 40))
        ys.push_back(v);
    int refused = 0;
    for (float x : xs)
        for (float y : ys) {
            if (!fast.moveChangingNothing(x, y))
                continue;
            litPixel = 0;
            full.plotNewPoint(image, x, y);
            QVERIFY2(litPixel != 0, qPrintable(QString("%1, %2").arg(double(x), 0, 'g', 9).arg(double(y), 0, 'g', 9)));
            full.forgetLitCell();
            ++refused;
        }
    QVERIFY(refused > 0);
}

void TestRaster::nothingIsDrawnBeforeAScale_data()
{
    // Points the inline test lets through to the mapping, and one it refuses.
    QTest::addColumn<float>("before");
    constexpr float INF = std::numeric_limits<float>::infinity();
    QTest::newRow("after minus infinity") << -INF;
    QTest::newRow("after NaN") << std::numeric_limits<float>::quiet_NaN();
    QTest::newRow("after a point on the image") << 5.0f;
}

// Before a scale the mapping is a placeholder: no point, whatever came
// before it, lights a pixel.
void TestRaster::nothingIsDrawnBeforeAScale()
{
    QFETCH(float, before);
    std::vector<std::uint32_t> pixels(100);
    const zarvelon::PixelImage image{pixels.data(), 10};
    zarvelon::Raster raster;
    raster.resize(10, 10, 1);
    for (const float v : {before, 5.0f, 2.0f})
        QVERIFY(raster.moveChangingNothing(v, v) || !raster.plotNewPoint(image, v, v));
}

void TestRaster::dotStopsAtTheImagesEdge_data()
{
    QTest::addColumn<QPointF>("at");
    QTest::newRow("the last column") << QPointF(9.9, 5.5);
    QTest::newRow("the last row") << QPointF(5.5, 0.05);
    QTest::newRow("the corner") << QPointF(9.9, 0.05);
}

// A point two device pixels a side (a scale-2 screen) on the last column or
// row is cut at the image's edge: the column right of it and the row below,
// here a guard in the same buffer, stay untouched.
void TestRaster::dotStopsAtTheImagesEdge()
{
    QFETCH(QPointF, at);
    constexpr int SIDE = 10, STRIDE = SIDE + 1;
    std::vector<std::uint32_t> pixels(STRIDE * (SIDE + 1));
    zarvelon::Raster raster;
    raster.resize(SIDE, SIDE, 2);
    raster.setScale(0, 10, 10, 0);
    QVERIFY(raster.plotNewPoint({pixels.data(), STRIDE}, float(at.x()), float(at.y())));
    int lit = 0;
    for (int y = 0; y <= SIDE; ++y)
        for (int x = 0; x < STRIDE; ++x) {
            if (x == SIDE || y == SIDE)
                QCOMPARE(pixels[std::size_t(y * STRIDE + x)], 0u);
            else
                lit += pixels[std::size_t(y * STRIDE + x)] != 0;
        }
    QVERIFY(lit > 0);
}

QTEST_APPLESS_MAIN(TestRaster)
#include "tst_raster.moc"
