// The chart taken from one screen to another of a different device-pixel
// ratio (two_ratios.json: a desk's screen and a projector of two device
// pixels to one), as a teacher drags the window: what was drawn stays, on
// the screen, in the image a copy and a saved PNG are, in the record the
// printed page is drawn from and in what the tooltip and the walk read out;
// and what is drawn after lands on it as on a window that never moved.
#include <QtTest>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolTip>
#include <cmath>

#include "services/window_layout.h"
#include "progress/progress_policy.h"
#include "testing/driven_clock.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/chart_file.h"
#include "ui/form1.h"
#include "ui/window_font.h"

namespace {

constexpr QRgb BLACK = 0xFF000000;

QScreen* screenNamed(const QString& name)
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name)
            return screen;
    return nullptr;
}

// The window dragged onto the screen: the platform moves it there, and the
// chart is painted at the screen's ratio.
void moveTo(Form1& w, const QString& name)
{
    QScreen* screen = screenNamed(name);
    QVERIFY2(screen, qPrintable(name));
    w.move(screen->geometry().topLeft() + QPoint(8, 8));
    QTRY_COMPARE(w.canvas()->devicePixelRatioF(), screen->devicePixelRatio());
    w.canvas()->repaint();
}

void showOn(Form1& w, const QString& name)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    moveTo(w, name);
}

void click(Form1& w, const char* button) { QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton); }

void typeFlight(Form1& w, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        w.findChild<QLineEdit*>(QString("txt%1").arg(i + 1))->setText(values[i]);
}

// Set scale 12 by 4 and a throw under it.
void setScaleAndPlot(Form1& w)
{
    ModalAnswerer answerer;
    for (const char* answer : {"12", "4", "1", "1"})
        answerer.answer(answer);
    click(w, "Command6");
    QVERIFY(answerer.allAnswered());
    typeFlight(w, {"10", "45", "", "", "1.5", "", "", "1"});
    click(w, "Command4");
}

// A second plot, long enough to show its progress: a slow throw whose force
// cancels gravity, a straight line still on the chart at the third of its
// six reports, which leaves it at its top. With its progress shown, the
// window is moved to each screen in turn at every second read of the clock.
void plotLong(Form1& w, bool progressShown, const QStringList& movedTo = {})
{
    typeFlight(w, {"0.1", "45", "", "", "100", "9.8", "90", "1"});
    if (!progressShown) {
        click(w, "Command4");
        return;
    }
    int reads = 0;
    {
        const DrivenClock clock(zarvelon::PROGRESS_SHOW_AFTER_MS, [&] {
            if (++reads % 2 == 0 && reads / 2 <= movedTo.size())
                moveTo(w, movedTo[reads / 2 - 1]);
        });
        click(w, "Command4");
    }
    QVERIFY(reads > 2 * movedTo.size());
}

// The canvas position of user coordinates under the 12 × 4 scale (the
// plot's bottom edge is −1), whatever its device pixels.
QPoint widgetPosOf(const Canvas& canvas, double x, double y)
{
    return canvas.contentsRect().topLeft() + QPoint(int(x * 703 / 12), int((y - 4) * 399 / -5));
}

QString tipAt(Canvas& canvas, QPoint at)
{
    QHelpEvent event(QEvent::ToolTip, at, canvas.mapToGlobal(at));
    QApplication::sendEvent(&canvas, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Every recorded item and text, as a digest.
QByteArray recordDigest(const zarvelon::DrawingRecord& record)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << record.complete() << record.background();
    for (const zarvelon::DrawnItem& item : record.items()) {
        out << int(item.kind) << item.x1 << item.y1 << item.x2 << item.y2;
        if (item.kind == zarvelon::DrawnItem::Kind::Label)
            out << QByteArray::fromStdString(record.text(item));
        else
            out << item.value;
    }
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// Whether the screen shows, inside the frame, the image scaled to the
// screen's device pixels: pixel for pixel where the ratios are the same.
bool screenShowsTheImage(Canvas& canvas)
{
    const QImage shown = canvas.grab(canvas.contentsRect()).toImage().convertToFormat(QImage::Format_RGB32);
    return shown == canvas.image().scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Whether the screen shows a drawn pixel at the middle of the walk's ring
// (its mark's colour, found in what the screen shows), a ring wholly on the chart.
bool ringAroundADrawnPixel(Canvas& canvas)
{
    const QImage screen = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor mark = qColour(zarvelon::window::PATH_MARK);
    QPointF sum;
    int count = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (std::abs(c.red() - mark.red()) < 40 && std::abs(c.green() - mark.green()) < 40 &&
                std::abs(c.blue() - mark.blue()) < 40) {
                sum += QPointF(x, y);
                ++count;
            }
        }
    if (count < 10)
        return false;
    const QPoint middle = (sum / count).toPoint();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (screen.pixel(middle + QPoint(dx, dy)) == BLACK)
                return true;
    return false;
}

// What a user gets of the chart: what the screen shows, its image, its
// record, a PNG saved of it, the tooltip over the first plot, the walk's
// words and its ring.
struct Seen {
    bool shown = false;
    QImage image;
    bool savedAsIs = false;
    QByteArray record;
    qsizetype items = 0;
    QString coordinates;
    QString tip;
    QStringList walked;
};

Seen seen(Form1& w, const QString& png)
{
    Canvas& canvas = *w.canvas();
    Seen seen;
    seen.image = canvas.image();
    seen.shown = screenShowsTheImage(canvas);
    seen.record = recordDigest(canvas.record());
    seen.items = qsizetype(canvas.record().items().size());
    const QPoint onTheFirstPlot = widgetPosOf(canvas, 3.5355, 2.3105);
    seen.coordinates = canvas.coordinatesAt(onTheFirstPlot);
    seen.tip = tipAt(canvas, onTheFirstPlot);
    QToolTip::hideText();
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Up}) {
        QTest::keyClick(&canvas, key);
        seen.walked << canvas.accessibleDescription();
    }
    // The first plot's top, inside the chart.
    seen.walked << (ringAroundADrawnPixel(canvas) ? "ring around a drawn pixel" : "ring elsewhere");
    QTest::keyClick(&canvas, Qt::Key_Escape);
    seen.savedAsIs = saveChart(canvas, png, ChartFormat::Png) &&
                     QImage(png).convertToFormat(QImage::Format_RGB32) == canvas.image();
    return seen;
}

void compareSeen(const Seen& actual, const Seen& expected)
{
    QCOMPARE(actual.image.size(), expected.image.size());
    QVERIFY(actual.image == expected.image);
    QCOMPARE(actual.items, expected.items);
    QCOMPARE(actual.record, expected.record);
    QCOMPARE(actual.coordinates, expected.coordinates);
    QCOMPARE(actual.tip, expected.tip);
    QCOMPARE(actual.walked, expected.walked);
    QVERIFY(actual.shown);
    QVERIFY(expected.shown);
    QVERIFY(actual.savedAsIs);
    QVERIFY(expected.savedAsIs);
}

} // namespace

class TestChartScreens : public QObject {
    Q_OBJECT
private slots:
    void init() { QToolTip::hideText(); }
    void cleanup() { QCOMPARE(QApplication::topLevelWidgets().size(), 0); }
    void chartOutlivesTheMove_data();
    void chartOutlivesTheMove();
    void clearedChartTakesTheNewScreensPixels();
};

void TestChartScreens::chartOutlivesTheMove_data()
{
    QTest::addColumn<QString>("drawnOn");
    QTest::addColumn<QStringList>("movedTo");
    QTest::addColumn<bool>("whilePlotting"); // moved during the second plot, or before it
    QTest::newRow("drawn on the desk, shown on the projector") << "desk" << QStringList{"projector"} << false;
    QTest::newRow("drawn on the desk, to the projector and back") << "desk" << QStringList{"projector", "desk"} << false;
    QTest::newRow("drawn on the projector, shown on the desk") << "projector" << QStringList{"desk"} << false;
    QTest::newRow("moved to the projector and back while plotting")
        << "desk" << QStringList{"projector", "desk"} << true;
}

// The same Set scale and two plots on a window left where it was drawn
// first, and on one moved: the image, the record, the PNG and the readout
// are the same, and on whichever screen the walk's ring stands over a drawn
// pixel of what the screen shows.
void TestChartScreens::chartOutlivesTheMove()
{
    QFETCH(QString, drawnOn);
    QFETCH(QStringList, movedTo);
    QFETCH(bool, whilePlotting);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Seen expected;
    {
        Form1 reference;
        showOn(reference, drawnOn);
        setScaleAndPlot(reference);
        plotLong(reference, whilePlotting);
        expected = seen(reference, folder.filePath("reference.png"));
    }
    QVERIFY(expected.items > 0);
    QCOMPARE(expected.walked.last(), "ring around a drawn pixel");

    Form1 w;
    showOn(w, drawnOn);
    setScaleAndPlot(w);
    const QImage first = w.canvas()->image();
    if (whilePlotting) {
        plotLong(w, true, movedTo);
    } else {
        for (const QString& screen : movedTo) {
            moveTo(w, screen);
            QVERIFY(w.canvas()->image() == first);
            QVERIFY(screenShowsTheImage(*w.canvas()));
        }
        plotLong(w, false);
    }
    compareSeen(seen(w, folder.filePath("moved.png")), expected);
}

// Cleared on the projector, the chart holds nothing a ratio could change: it
// takes the projector's device pixels, and what is drawn after is as sharp
// as on a window that stood there all along.
void TestChartScreens::clearedChartTakesTheNewScreensPixels()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    Seen expected;
    QString clearedCoordinates;
    {
        Form1 reference;
        showOn(reference, "projector");
        setScaleAndPlot(reference);
        click(reference, "Command5");
        clearedCoordinates = reference.canvas()->coordinatesAt(widgetPosOf(*reference.canvas(), 3.5, 2.3));
        click(reference, "Command4");
        expected = seen(reference, folder.filePath("reference.png"));
    }
    QVERIFY(!clearedCoordinates.isEmpty());
    QCOMPARE(expected.walked.last(), "ring around a drawn pixel");

    Form1 w;
    showOn(w, "desk");
    setScaleAndPlot(w);
    moveTo(w, "projector");
    click(w, "Command5");
    w.canvas()->repaint();
    QCOMPARE(w.canvas()->image().size(), w.canvas()->contentsRect().size() * screenNamed("projector")->devicePixelRatio());
    QCOMPARE(w.canvas()->coordinatesAt(widgetPosOf(*w.canvas(), 3.5, 2.3)), clearedCoordinates);
    click(w, "Command4");
    compareSeen(seen(w, folder.filePath("moved.png")), expected);
}

QTEST_MAIN(TestChartScreens)
#include "tst_chart_screens.moc"
