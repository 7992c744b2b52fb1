// The pixel rules on their own: a point the inline test refuses as off the
// image, or as on the pixel the last points lit, is one the full mapping
// would not have drawn anew either.
#include <QtTest>

#include <cmath>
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

// Points on and around each edge of the image, on and off it: the inline
// test may let an off-image point through to the mapping, never the other
// way round.
void TestRaster::offImageRefusalMatchesTheMapping()
{
    QFETCH(QList<float>, scale);
    std::vector<float> xs = around(scale[0], 40), ys = around(scale[1], 40);
    for (float v : around(scale[2], 40))
        xs.push_back(v);
    for (float v : around(scale[3], 40))
        ys.push_back(v);
    std::vector<std::uint32_t> pixels(std::size_t(WIDTH) * HEIGHT);
    int drawn = 0;
    for (float x : xs)
        for (float y : ys) {
            zarvelon::Raster fast, full;
            for (zarvelon::Raster* r : {&fast, &full}) {
                r->resize(WIDTH, HEIGHT, 1);
                r->setScale(scale[0], scale[1], scale[2], scale[3]);
            }
            const zarvelon::PixelImage image{pixels.data(), WIDTH};
            const bool fastLit = !fast.moveChangingNothing(x, y) && fast.plotNewPoint(image, x, y);
            const bool fullLit = full.plotNewPoint(image, x, y);
            QVERIFY2(fastLit == fullLit, qPrintable(QString("%1, %2").arg(double(x), 0, 'g', 9).arg(double(y), 0, 'g', 9)));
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
    QTest::newRow("the lit pixel") << QPointF(5.25, 2.75) << true;
    QTest::newRow("same column, another row") << QPointF(5.5, 5.5) << false;
    QTest::newRow("same row, another column") << QPointF(2.5, 2.5) << false;
    QTest::newRow("the mirror pixel") << QPointF(2.5, 5.5) << false;
    // One to a pixel: x = 6 and y = 2 are the first of the next column and row.
    QTest::newRow("the next column's first x") << QPointF(6.0, 2.5) << false;
    QTest::newRow("the next row's first y") << QPointF(5.5, 2.0) << false;
}

// Three points on one pixel make it the lit one; the next point is refused
// only when it lands there too.
void TestRaster::litPixelRefusesOnlyItsOwnPoints()
{
    QFETCH(QPointF, next);
    QFETCH(bool, onLitPixel);
    std::vector<std::uint32_t> pixels(100);
    zarvelon::Raster raster;
    raster.resize(10, 10, 1);
    raster.setScale(0, 10, 10, 0);
    for (int i = 0; i < 3; ++i)
        QVERIFY(raster.moveChangingNothing(5.5f, 2.5f) || raster.plotNewPoint({pixels.data(), 10}, 5.5f, 2.5f));
    QCOMPARE(raster.moveChangingNothing(float(next.x()), float(next.y())), onLitPixel);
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
