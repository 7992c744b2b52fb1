// The real canvas on the offscreen platform: its mapping, the pixels a plot
// lights, clearing, and a drawing that survives being hidden.
#include <QtTest>
#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QCryptographicHash>
#include <cmath>

#include "calc/motion.h"
#include "chart/plot.h"
#include "progress/progress_policy.h"

#include "testing/driven_clock.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/form1.h"

namespace {

constexpr QRgb BLACK = 0xFF000000;
constexpr QRgb WHITE = 0xFFFFFFFF;

int blackPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == BLACK;
    return count;
}

// Pixel of a user point under setScale(0, top, right, bottom), as the canvas maps it.
QPoint pixelOf(const QImage& image, double x, double y, double top, double right, double bottom)
{
    return {int(std::floor(x / right * image.width())), int(std::floor((y - top) / (bottom - top) * image.height()))};
}

void click(Form1& w, const char* button)
{
    QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton);
}

void setScaleThroughTheWindow(Form1& w, const QStringList& answers)
{
    ModalAnswerer answerer;
    for (const QString& a : answers)
        answerer.answer(a);
    click(w, "Command6");
    QVERIFY(answerer.allAnswered());
}

void typeFlight(Form1& w, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        w.findChild<QLineEdit*>(QString("txt%1").arg(i + 1))->setText(values[i]);
}

// Bounding box of the pixels not white.
QRect drawnBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != WHITE)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

} // namespace

class TestCanvas : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void originSitsOneHundredFirstAboveTheBottom();
    void lineIsOnePixelWide();
    void outsidePointsAreClipped_data();
    void outsidePointsAreClipped();
    void aBoxCoversTheLabelsPrintedBeforeIt();
    void edgesFallInTheLastColumnAndRow_data();
    void edgesFallInTheLastColumnAndRow();
    void tickAndLabelAtTheEndOfTheXAxis();
    void slantedLinesAreClippedToTheImage_data();
    void slantedLinesAreClippedToTheImage();
    void labelOnTheBottomEdgeStandsOnTheLastRow();
    void plotLightsTheParabola();
    void pathStartsOnTheDrawnXAxis_data();
    void pathStartsOnTheDrawnXAxis();
    void clearLeavesEveryPixelWhite();
    void drawingSurvivesHideAndShow();
    void frameShowsTheFocus();
    void dotsAndLabelsFollowTheDeviceScale();
    void onePressRepaintsTheCanvasOnce_data();
    void onePressRepaintsTheCanvasOnce();
    void longPlotCanBeCancelled_data();
    void longPlotCanBeCancelled();
    void plotsKeepTheirPixels_data();
    void plotsKeepTheirPixels();
    void setScaleKeepsItsLabelPixels_data();
    void setScaleKeepsItsLabelPixels();
};

void TestCanvas::originSitsOneHundredFirstAboveTheBottom()
{
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(0, 100, 10, -1);
    canvas.plotPoint(0, 0);
    const QImage& image = canvas.image();
    QCOMPARE(blackPixels(image), 1);
    const int row = int(std::floor(100.0 / 101 * image.height()));
    QCOMPARE(image.pixel(0, row), BLACK);
    // The pixel's top edge lies 1/101 of the height above the bottom edge, to a pixel.
    QVERIFY(std::abs((image.height() - row) - image.height() / 101.0) < 1);
}

void TestCanvas::lineIsOnePixelWide()
{
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(0, 10, 10, -1);
    canvas.drawLine(0, 0, 10, 0);
    const QImage& image = canvas.image();
    const int row = pixelOf(image, 0, 0, 10, 10, -1).y();
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(image.pixel(x, row), BLACK);
    QCOMPARE(blackPixels(image), image.width());
}

void TestCanvas::outsidePointsAreClipped_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    const float inf = std::numeric_limits<float>::infinity();
    QTest::newRow("just past the right edge") << std::nextafter(10.f, 11.f) << 5.f;
    QTest::newRow("just past the bottom edge") << 5.f << std::nextafter(-1.f, -2.f);
    QTest::newRow("below") << 5.f << -1.5f;
    QTest::newRow("left") << -0.001f << 5.f;
    QTest::newRow("huge") << 3e38f << 3e38f;
    QTest::newRow("infinite") << inf << -inf;
    QTest::newRow("not a number") << std::nanf("") << 1.f;
}

void TestCanvas::outsidePointsAreClipped()
{
    QFETCH(float, x);
    QFETCH(float, y);
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(0, 10, 10, -1);
    canvas.plotPoint(x, y);
    canvas.drawLine(x, y, x, y);
    canvas.printText("label");
    QCOMPARE(blackPixels(canvas.image()), 0);
}

// Labels are drawn some time after they are printed: a box filled after them
// must still cover them, and one filled before them must not.
void TestCanvas::aBoxCoversTheLabelsPrintedBeforeIt()
{
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(0, 10, 10, -1);
    canvas.plotPoint(5, 5);
    canvas.printText(" 8");
    canvas.fillBox(0, 10, 10, -1, WHITE);
    QCOMPARE(drawnBounds(canvas.image()), QRect());
    canvas.plotPoint(5, 5);
    canvas.fillBox(0, 10, 10, -1, WHITE);
    canvas.printText(" 8");
    QVERIFY(!drawnBounds(canvas.image()).isEmpty());
}

// The right and bottom edges map one past the image; exactly there a point
// or a line end is drawn in the last column or row.
void TestCanvas::edgesFallInTheLastColumnAndRow_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to"); // equal to from: a point
    QTest::addColumn<QList<QPoint>>("pixels"); // -1: the last column or row
    const int right = -1, bottom = -1;
    const int row5 = int(std::floor(5.0 / 11 * 399));
    const int column5 = int(std::floor(5.0 / 10 * 703));
    QTest::newRow("point on the right edge") << QPointF(10, 5) << QPointF(10, 5) << QList<QPoint>{{right, row5}};
    QTest::newRow("point on the bottom edge") << QPointF(5, -1) << QPointF(5, -1) << QList<QPoint>{{column5, bottom}};
    QTest::newRow("point on the corner") << QPointF(10, -1) << QPointF(10, -1) << QList<QPoint>{{right, bottom}};
    QTest::newRow("line along the right edge")
        << QPointF(10, 10) << QPointF(10, -1) << QList<QPoint>{{right, 0}, {right, row5}, {right, bottom}};
    QTest::newRow("line along the bottom edge")
        << QPointF(0, -1) << QPointF(10, -1) << QList<QPoint>{{0, bottom}, {column5, bottom}, {right, bottom}};
}

void TestCanvas::edgesFallInTheLastColumnAndRow()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QList<QPoint>, pixels);
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(0, 10, 10, -1);
    if (from == to)
        canvas.plotPoint(float(from.x()), float(from.y()));
    else
        canvas.drawLine(float(from.x()), float(from.y()), float(to.x()), float(to.y()));
    const QImage& image = canvas.image();
    QCOMPARE(image.size(), QSize(703, 399)); // inside the frame
    for (QPoint p : pixels) {
        p = {p.x() < 0 ? image.width() - 1 : p.x(), p.y() < 0 ? image.height() - 1 : p.y()};
        QVERIFY2(image.pixel(p) == BLACK, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }
    // A point is one pixel; a line along an edge is that whole edge and no more.
    const int expected = from == to ? 1 : from.x() == to.x() ? image.height() : image.width();
    QCOMPARE(blackPixels(image), expected);
}

// Both ends outside the image, under setScale(0, 10, 10, -1): what is drawn is
// the part inside, from where the line enters to where it leaves.
void TestCanvas::slantedLinesAreClippedToTheImage_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QPoint>("enters"); // the first and last pixel drawn; -1: the last column or row
    QTest::addColumn<QPoint>("leaves");
    QTest::addColumn<int>("pixels"); // 0: nothing drawn
    // y = 6 + 1.5x: in at (0, 6), out at the top at x = 2.67.
    QTest::newRow("across the top-left corner") << QPointF(-2, 3) << QPointF(4, 12) << QPoint(0, 145) << QPoint(187, 0)
                                                << 188;
    QTest::newRow("the same line the other way") << QPointF(4, 12) << QPointF(-2, 3) << QPoint(187, 0) << QPoint(0, 145)
                                                 << 188;
    // Through both corners: the whole diagonal, one pixel a column.
    QTest::newRow("corner to corner") << QPointF(-10, 21) << QPointF(20, -12) << QPoint(0, 0) << QPoint(-1, -1) << 703;
    QTest::newRow("passing by the corner") << QPointF(-5, 12) << QPointF(12, 20) << QPoint() << QPoint() << 0;
}

void TestCanvas::slantedLinesAreClippedToTheImage()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(QPoint, enters);
    QFETCH(QPoint, leaves);
    QFETCH(int, pixels);
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(0, 10, 10, -1);
    canvas.drawLine(float(from.x()), float(from.y()), float(to.x()), float(to.y()));
    const QImage& image = canvas.image();
    QCOMPARE(blackPixels(image), pixels);
    if (pixels == 0)
        return;
    for (QPoint p : {enters, leaves}) {
        p = {p.x() < 0 ? image.width() - 1 : p.x(), p.y() < 0 ? image.height() - 1 : p.y()};
        QVERIFY2(image.pixel(p) == BLACK, qPrintable(QString("%1,%2").arg(p.x()).arg(p.y())));
    }
}

// A label whose top would be on the bottom edge (past the last row) is lifted
// to stand on the last row, whole.
void TestCanvas::labelOnTheBottomEdgeStandsOnTheLastRow()
{
    auto labelAt = [](float y) {
        Canvas canvas;
        canvas.resize(705, 401);
        canvas.setScale(0, 10, 10, -1);
        canvas.plotPoint(5, y);
        canvas.fillAll(WHITE); // the label starts at the point, without its dot
        canvas.printText(" 8");
        return drawnBounds(canvas.image());
    };
    const QRect onEdge = labelAt(-1);
    const QRect midChart = labelAt(5);
    QVERIFY(!midChart.isEmpty());
    QCOMPARE(onEdge.size(), midChart.size());
    QCOMPARE(onEdge.bottom(), 398);
    QCOMPARE(onEdge.left(), midChart.left());
}

// Set scale 20 by 10, spacings 2 and 1: the tick at x = 20 stands in the last
// column and its label ends there, whole, below the axis.
void TestCanvas::tickAndLabelAtTheEndOfTheXAxis()
{
    Form1 w;
    w.show();
    setScaleThroughTheWindow(w, {"20", "10", "2", "1"});
    const QImage& image = w.canvas()->image();
    const int last = image.width() - 1;
    const int tickTop = pixelOf(image, 20, 0.1f, 10, 20, -1).y();
    const int tickBottom = pixelOf(image, 20, -0.1f, 10, 20, -1).y();
    for (int y = tickTop; y <= tickBottom; ++y)
        QVERIFY2(image.pixel(last, y) == BLACK, qPrintable(QString::number(y)));

    // The label " 20", below the axis line and left of the tick, right of the
    // label at 18: whole, the same ink as the label drawn mid-chart, and
    // ending at the tick (its measured ink can be a column wider than drawn).
    const int below = pixelOf(image, 20, 0, 10, 20, -1).y() + 1;
    const int left = pixelOf(image, 19, 0, 10, 20, -1).x();
    const QRect label = drawnBounds(image.copy(left, below, last - left, image.height() - below)).translated(left, below);
    Canvas reference;
    reference.resize(w.canvas()->size());
    reference.setScale(0, 10, 20, -1);
    reference.plotPoint(10, 5);
    reference.fillAll(WHITE); // the label starts at the point, without its dot
    reference.printText(" 20");
    const QRect whole = drawnBounds(reference.image());
    QCOMPARE(label.size(), whole.size());
    QVERIFY2(label.right() >= last - 1, qPrintable(QString("ends at %1 of %2").arg(label.right()).arg(last)));
}

void TestCanvas::plotLightsTheParabola()
{
    Form1 w;
    w.show();
    setScaleThroughTheWindow(w, {"10", "1", "1", "1"});
    const QImage axes = w.canvas()->image();
    typeFlight(w, {"10", "0", "", "", "1", "0", "0", "1", ""});
    click(w, "Command4");

    const QImage& image = w.canvas()->image();
    int lit = 0;
    double tau = 0;
    for (int i = 0; i < 1000; ++i, tau += 0.001) {
        const double x = 10 * tau, y = -4.9 * x * x / 100;
        if (y <= -1)
            break; // below the bottom edge: clipped
        const QPoint p = pixelOf(image, float(x), float(y), 1, 10, -1);
        QVERIFY2(image.pixel(p) == BLACK, qPrintable(QString("τ = %1 at %2,%3").arg(tau).arg(p.x()).arg(p.y())));
        ++lit;
    }
    QVERIFY(lit > 400);
    // Above the path, where nothing was drawn before, stays white.
    const QPoint above = pixelOf(image, 5, 0.5, 1, 10, -1);
    QCOMPARE(image.pixel(above), WHITE);
    QVERIFY(blackPixels(image) > blackPixels(axes));
}

// V = 30 at 45°, m = 1: the path read in the system Set scale drew the axes
// in, margin and all. Before, Plot used a one-unit margin, and the path ran
// 15 (y extent 50) or 19 (1000) rows below its axes.
void TestCanvas::pathStartsOnTheDrawnXAxis_data()
{
    QTest::addColumn<QString>("extentY");
    QTest::addColumn<float>("margin");
    QTest::addColumn<bool>("clearedFirst"); // Set scale, Plot, Clear, Set scale again, then the Plot looked at
    QTest::newRow("y extent 50") << "50" << 3.f << false;
    QTest::newRow("y extent 1000") << "1000" << 50.f << false;
    QTest::newRow("y extent 50 after Clear and Set scale") << "50" << 3.f << true;
    QTest::newRow("y extent 1000 after Clear and Set scale") << "1000" << 50.f << true;
}

void TestCanvas::pathStartsOnTheDrawnXAxis()
{
    QFETCH(QString, extentY);
    QFETCH(float, margin);
    QFETCH(bool, clearedFirst);
    const double top = extentY.toDouble(), right = 100, bottom = -margin;
    const QStringList scale{"100", extentY, "10", extentY == "50" ? "5" : "100"};
    Form1 w;
    w.show();
    typeFlight(w, {"30", "45", "", "", "4", "0", "0", "1", ""});
    setScaleThroughTheWindow(w, scale);
    if (clearedFirst) {
        click(w, "Command4");
        click(w, "Command5");
        setScaleThroughTheWindow(w, scale);
    }
    const QImage axes = w.canvas()->image();
    const QPoint origin = pixelOf(axes, 0, 0, top, right, bottom);
    QCOMPARE(axes.pixel(pixelOf(axes, 55, 0, top, right, bottom)), BLACK); // the x axis is in the origin's row
    click(w, "Command4");

    const QImage& image = w.canvas()->image();
    const double vx = 30 * std::cos(M_PI / 4), vy = 30 * std::sin(M_PI / 4);
    for (double tau : {0.0, 0.05, 0.5, 1.0, 2.0, 3.0, 3.999}) {
        const QPoint p = pixelOf(image, vx * tau, vy * tau - 9.8 / 2 * tau * tau, top, right, bottom);
        QVERIFY2(image.pixel(p) == BLACK, qPrintable(QString("τ = %1 at %2,%3").arg(tau).arg(p.x()).arg(p.y())));
        if (tau == 0) // the start is on the axis
            QCOMPARE(p, origin);
        else // and the rest is the path's own ink
            QCOMPARE(axes.pixel(p), WHITE);
    }
}

void TestCanvas::clearLeavesEveryPixelWhite()
{
    Form1 w;
    w.show();
    setScaleThroughTheWindow(w, {"20", "10", "2", "1"});
    typeFlight(w, {"10", "45", "", "", "1.4", "0", "0", "1", ""});
    click(w, "Command4");
    QVERIFY(blackPixels(w.canvas()->image()) > 0);
    click(w, "Command5");
    QCOMPARE(blackPixels(w.canvas()->image()), 0);
    QCOMPARE(w.chartExtents().extentX, std::string("20")); // the scale is kept
}

void TestCanvas::drawingSurvivesHideAndShow()
{
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setScaleThroughTheWindow(w, {"20", "10", "2", "1"});
    typeFlight(w, {"10", "45", "", "", "1.4", "0", "0", "1", ""});
    click(w, "Command4");
    const QImage drawn = w.canvas()->image();

    w.hide();
    QCoreApplication::processEvents();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // What the screen shows inside the frame is the drawing, pixel for pixel
    // (a device pixel each, at any scale).
    QImage shown = w.canvas()->grab(w.canvas()->contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    shown.setDevicePixelRatio(drawn.devicePixelRatio());
    QCOMPARE(shown.size(), drawn.size());
    QCOMPARE(shown, drawn);
}

void TestCanvas::frameShowsTheFocus()
{
    Form1 w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    Canvas* pic = w.canvas();
    const QColor unfocused = pic->grab().toImage().pixelColor(0, 0);
    pic->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(pic->hasFocus());
    QCOMPARE(pic->grab().toImage().pixelColor(0, 0), pic->palette().color(QPalette::Highlight));
    QVERIFY(unfocused != pic->palette().color(QPalette::Highlight));
}

// Run at scale factors 1 and 2 (a second ctest entry): a plotted point is one
// logical pixel, so ratio × ratio device pixels, and labels grow with it.
void TestCanvas::dotsAndLabelsFollowTheDeviceScale()
{
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    const int ratio = int(std::lround(canvas.devicePixelRatioF()));
    QCOMPARE(canvas.image().size(), canvas.contentsRect().size() * ratio);

    canvas.setScale(0, 10, 10, -1);
    canvas.plotPoint(5, 5);
    const QRect dot = drawnBounds(canvas.image());
    QCOMPARE(dot.size(), QSize(ratio, ratio));
    QCOMPARE(blackPixels(canvas.image()), ratio * ratio);

    canvas.fillAll(WHITE);
    canvas.plotPoint(1, 5); // the label starts at the pen: its dot lies inside the label's box
    canvas.printText("8");
    // An 11-pixel font: a digit stands some 8 logical pixels tall.
    const int height = drawnBounds(canvas.image()).height();
    QVERIFY2(height >= 6 * ratio && height <= 11 * ratio, qPrintable(QString::number(height)));
}

void TestCanvas::onePressRepaintsTheCanvasOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("answers");
    QTest::newRow("Set scale") << "Command6" << QStringList{"20", "10", "2", "1"};
    QTest::newRow("Plot") << "Command4" << QStringList{};
    QTest::newRow("Clear") << "Command5" << QStringList{};
}

void TestCanvas::onePressRepaintsTheCanvasOnce()
{
    QFETCH(QString, button);
    QFETCH(QStringList, answers);
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setScaleThroughTheWindow(w, {"20", "10", "2", "1"});
    typeFlight(w, {"10", "45", "", "", "1.4", "0", "0", "1", ""});
    // Only the press's own repaints count: those asked for before are done.
    QCoreApplication::sendPostedEvents();

    PaintCounter counter(w.canvas());
    ModalAnswerer answerer;
    for (const QString& a : answers)
        answerer.answer(a);
    click(w, qPrintable(button));
    // The repaints the press asked for are posted update requests.
    QCoreApplication::sendPostedEvents();
    QVERIFY(answerer.allAnswered());
    QCOMPARE(counter.paints, 1);
}

void TestCanvas::longPlotCanBeCancelled_data()
{
    QTest::addColumn<QString>("flight");
    QTest::addColumn<bool>("busy"); // the bar moves to and fro instead of counting
    QTest::newRow("1e4 s: the bar counts the flight done") << "1e4" << false;
    QTest::newRow("1e300 s: too long for the bar to move, it shows it is busy") << "1e300" << true;
}

// A diagonal straight line (the force cancels gravity) that meets the far
// corner after 9.9e6 points: its progress dialog comes up at the first
// report, half a second on, and Cancel there, pressed at the next report,
// stops the plot long before.
void TestCanvas::longPlotCanBeCancelled()
{
    QFETCH(QString, flight);
    QFETCH(bool, busy);
    Form1 w;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    setScaleThroughTheWindow(w, {"7e3", "7e3", "7e3", "7e3"});
    typeFlight(w, {"1", "45", "", "", flight, "9.8", "90", "1", ""});

    ModalAnswerer answerer;
    int barMaximum = -1, barValue = -1;
    QString title;
    QStringList buttons;
    answerer.handle([&](QWidget* open) {
        auto* dialog = qobject_cast<QProgressDialog*>(open);
        if (!dialog)
            return false;
        barMaximum = dialog->maximum();
        barValue = dialog->value();
        title = dialog->windowTitle();
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            buttons << b->text();
        dialog->cancel();
        return true;
    });
    {
        const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&answerer] { answerer.answerNow(); });
        click(w, "Command4");
    }
    QVERIFY(answerer.allAnswered());
    QCOMPARE(title, QString("Построение графика"));
    QVERIFY(buttons.contains("Отмена"));
    if (busy)
        QCOMPARE(barMaximum, 0);
    else
        QVERIFY2(barMaximum > 0 && barValue > 0, qPrintable(QString("%1 of %2").arg(barValue).arg(barMaximum)));

    const QImage& image = w.canvas()->image();
    QCOMPARE(image.pixel(image.width() - 1, 0), WHITE);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The digest of an image's pixels, row by row, without the padding at the end of a row.
QByteArray pixelDigest(const QImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)), image.width() * 4));
    return hash.result().toHex().left(24);
}

void TestCanvas::plotsKeepTheirPixels_data()
{
    QTest::addColumn<QList<double>>("flight"); // V, A, t, F, B, m
    QTest::addColumn<QRectF>("scale");         // x1, y1 as the top left, x2, y2 as the bottom right
    QTest::addColumn<QByteArray>("digest");
    const auto scale = [](double x1, double y1, double x2, double y2) { return QRectF(QPointF(x1, y1), QPointF(x2, y2)); };
    QTest::newRow("across, dense") << QList<double>{1, 45, 20, 9.8, 90, 1} << scale(0, 7.5, 7.5, -1)
                                   << QByteArray("1b9e16051f1218b16ad042a7");
    QTest::newRow("leaves to the right") << QList<double>{10, 45, 100, 0, 0, 1} << scale(0, 3, 11, -1)
                                         << QByteArray("e9fdd0a11a9ba4bb701237eb");
    QTest::newRow("leaves at the top and comes back") << QList<double>{10, 60, 2, 0, 0, 1} << scale(0, 3, 11, -1)
                                                      << QByteArray("61e408fe8ea136f3dc2f5bea");
    QTest::newRow("pushed back past the left edge") << QList<double>{10, 30, 4, 20, 180, 1} << scale(0, 5, 5, -5)
                                                    << QByteArray("3890f5bf1c6002d651c116ae");
    QTest::newRow("reversed axes") << QList<double>{10, 60, 2, 0, 0, 1} << scale(11, -1, 0, 3) << QByteArray("20f4f1661ebd9eb4ecca48ff");
    QTest::newRow("tiny scale") << QList<double>{1, 45, 0.002, 0, 0, 1} << scale(0, 1e-3, 1.5e-3, -1e-4)
                                << QByteArray("452f123e31c8775ecbac2557");
    QTest::newRow("huge scale") << QList<double>{1e20, 45, 10, 0, 0, 1} << scale(0, 1e21, 1e21, -1e20)
                                << QByteArray("303b5dd2362b204e083e8dd7");
    QTest::newRow("huge scale, reversed") << QList<double>{1e20, 45, 10, 0, 0, 1} << scale(1e21, -1e20, 0, 1e21)
                                          << QByteArray("1ade94d4712d67a0f86217cd");
}

// Plots whose pixels must not change however the drawing is made faster: the
// points of a flight, each handed to the canvas as Plot does, on scales where
// the path leaves the image and comes back, runs backwards, or where a pixel
// is a tiny or a huge step.
void TestCanvas::plotsKeepTheirPixels()
{
    QFETCH(QList<double>, flight);
    QFETCH(QRectF, scale);
    QFETCH(QByteArray, digest);
    zarvelon::MotionInputs in;
    in.V = flight[0];
    in.A = flight[1];
    in.t = flight[2];
    in.F = flight[3];
    in.B = flight[4];
    in.m = flight[5];
    const zarvelon::Flight path = zarvelon::Flight::of(in);
    Canvas canvas;
    canvas.resize(705, 401);
    canvas.setScale(float(scale.left()), float(scale.top()), float(scale.right()), float(scale.bottom()));
    // Plot's own walk and evaluation of the points.
    for (zarvelon::Stretch s{0, false, 0}; !s.ended;)
        s = zarvelon::walkFlight(path, s.tau, in.t, zarvelon::PROGRESS_EVERY,
                                 [&canvas](zarvelon::FloatPoint p) { canvas.plotPoint(p.x, p.y); });
    canvas.present();
    QVERIFY(blackPixels(canvas.image()) > 0);
    QCOMPARE(pixelDigest(canvas.image()), digest);
}

void TestCanvas::setScaleKeepsItsLabelPixels_data()
{
    QTest::addColumn<QStringList>("answers"); // extents x and y, tick spacings x and y
    QTest::addColumn<QByteArray>("digest");
    QTest::newRow("the worked example, a label on the right edge") << QStringList{"20", "10", "2", "1"}
                                                                   << QByteArray("4027a3175319911270c2a469");
    QTest::newRow("fractions") << QStringList{"7.5", "3", "0.5", "0.25"} << QByteArray("c227f3679f8af9fb7828ea28");
    QTest::newRow("exponents") << QStringList{"3e7", "2e-5", "5e6", "5e-6"} << QByteArray("4ff96d53e6f0f99caf81fc73");
    QTest::newRow("9999 overlapping labels a side") << QStringList{"9999", "9999", "1", "1"} << QByteArray("774e441e23d601a753ce7257");
}

// Set scale's labels, in the window's own font: their pixels must not change
// however the labels are laid out faster.
void TestCanvas::setScaleKeepsItsLabelPixels()
{
    QFETCH(QStringList, answers);
    QFETCH(QByteArray, digest);
    Form1 w;
    w.show();
    setScaleThroughTheWindow(w, answers);
    QCOMPARE(pixelDigest(w.canvas()->image()), digest);
}

QTEST_MAIN(TestCanvas)
#include "tst_canvas.moc"
