// The path read point by point in the window: the tooltip's line for the
// nearest drawn point, the keys that walk the plots with the chart focused,
// what the accessibility tree then gives of the chart and the event a screen
// reader is told by (accessibility_events.cpp), and the mark over the
// chart, which its image never holds.
#include <QtTest>
#include <QAccessible>
#include <QClipboard>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>
#include <cmath>

#include "accessibility_events.h"
#include "outputs/chart_description.h"
#include "services/window_layout.h"
#include "testing/modal_answerer.h"
#include "ui/canvas.h"
#include "ui/form1.h"

namespace window = zarvelon::window;

namespace {

// Active, so that the focus moves as a user moves it. The offscreen
// platform gives a tooltip window the activation when it shows, and takes it
// away with it: the window is made active again before the focus moves.
void activate(Form1& w)
{
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
void showActive(Form1& w)
{
    w.show();
    activate(w);
}

void click(Form1& w, const char* button) { QTest::mouseClick(w.findChild<QPushButton*>(button), Qt::LeftButton); }

void typeFlight(Form1& w, const QStringList& values)
{
    for (int i = 0; i < values.size(); ++i)
        w.findChild<QLineEdit*>(QString("txt%1").arg(i + 1))->setText(values[i]);
}

// Two throws under a 12 × 4 scale; the second, steeper, crosses the first
// at x = 7.47, y = 2.
void twoPlots(Form1& w)
{
    ModalAnswerer answerer;
    for (const char* answer : {"12", "4", "1", "1"})
        answerer.answer(answer);
    click(w, "Command6");
    QVERIFY(answerer.allAnswered());
    typeFlight(w, {"10", "45", "", "", "1.5", "", "", "1"});
    click(w, "Command4");
    typeFlight(w, {"10", "60", "", "", "1.8", "", "", "1"});
    click(w, "Command4");
}

// A canvas pixel of the 703 × 399 chart, in the canvas's own coordinates,
// whatever its device pixels.
QPoint widgetPosOf(const Canvas& canvas, QPointF pixel)
{
    return canvas.contentsRect().topLeft() + pixel.toPoint();
}
// The canvas pixel of user coordinates under that scale (0 to 12 across, 4
// down to the plot's bottom edge −1).
QPointF pixelOf(double x, double y) { return {std::floor(x * 703 / 12), std::floor((y - 4) * 399 / -5)}; }

QString tipAt(Canvas& canvas, QPoint at)
{
    QHelpEvent event(QEvent::ToolTip, at, canvas.mapToGlobal(at));
    QApplication::sendEvent(&canvas, &event);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

QString description(QWidget* widget)
{
    return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
}

QByteArray imageHash(const QImage& image)
{
    return QCryptographicHash::hash(
        QByteArrayView(image.constBits(), image.sizeInBytes()), QCryptographicHash::Sha256);
}

// Pixels of the mark's colour in the chart as the screen shows it.
int markPixels(Canvas& canvas)
{
    const QImage shown = canvas.grab().toImage();
    const QColor mark(window::PATH_MARK.red, window::PATH_MARK.green, window::PATH_MARK.blue);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            count += std::abs(c.red() - mark.red()) < 40 && std::abs(c.green() - mark.green()) < 40 &&
                     std::abs(c.blue() - mark.blue()) < 40;
        }
    return count;
}

// A key pressed on the chart: a key's name as the rows write it, Shift+ first.
void press(Canvas& canvas, const QString& key)
{
    static const QMap<QString, Qt::Key> keys{{"→", Qt::Key_Right},      {"←", Qt::Key_Left},   {"↑", Qt::Key_Up},
                                             {"↓", Qt::Key_Down},       {"Home", Qt::Key_Home}, {"End", Qt::Key_End},
                                             {"PageUp", Qt::Key_PageUp}, {"PageDown", Qt::Key_PageDown},
                                             {"Esc", Qt::Key_Escape}};
    const bool shift = key.startsWith("Shift+");
    QTest::keyClick(&canvas, keys.value(shift ? key.mid(6) : key), shift ? Qt::ShiftModifier : Qt::NoModifier);
}

} // namespace

class TestChartReadout : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        QToolTip::hideText();
        accessibilityEvents().clear();
    }
    void tooltipNamesThePathsPointThere_data();
    void tooltipNamesThePathsPointThere();
    void keysWalkThePathAndEachStepIsTold_data();
    void keysWalkThePathAndEachStepIsTold();
    void escAndLeavingTakeTheMarkAway();
    void plotStartsTheWalkAfresh();
};

void TestChartReadout::tooltipNamesThePathsPointThere_data()
{
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QString>("line");
    QTest::newRow("on the first plot at τ = 0.5") << pixelOf(3.5355, 2.3105)
                                                  << "График 1: τ = 0.500 с; x = 3.536 м; y = 2.311 м; |v| = 7.397 м/с";
    QTest::newRow("where the two cross")
        << QPointF(437, 159)
        << "График 2: τ = 1.493 с; x = 7.465 м; y = 2.007 м; |v| = 7.788 м/с; здесь же проходят и более ранние графики: 1";
    QTest::newRow("far from both") << pixelOf(11, 3.5) << "";
}

void TestChartReadout::tooltipNamesThePathsPointThere()
{
    QFETCH(QPointF, pixel);
    QFETCH(QString, line);
    Form1 w;
    showActive(w);
    twoPlots(w);
    const QStringList tip = tipAt(*w.canvas(), widgetPosOf(*w.canvas(), pixel)).split('\n');
    QVERIFY2(QRegularExpression("^x = \\S+; y = \\S+$").match(tip.front()).hasMatch(), qPrintable(tip.front()));
    QCOMPARE(tip.size() > 1 ? tip.at(1) : QString(), line);
}

void TestChartReadout::keysWalkThePathAndEachStepIsTold_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("told");
    // One device pixel to a canvas pixel: → steps pixel by pixel. At two
    // (tst_chart_readout_scale_2) the pixels are others, the rest the same.
    if (qFuzzyCompare(qApp->devicePixelRatio(), 1.0))
        QTest::newRow("pixel by pixel, and on")
            << QStringList{"Home", "→", "→", "Shift+→", "↑", "↓", "PageUp", "End"}
            << QStringList{"График 2: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                           "График 2: τ = 0.001 с; x = 0.005 м; y = 0.009 м; |v| = 9.992 м/с",
                           "График 2: τ = 0.002 с; x = 0.01 м; y = 0.017 м; |v| = 9.983 м/с",
                           "График 2: τ = 0.102 с; x = 0.51 м; y = 0.832 м; |v| = 9.148 м/с",
                           "График 2: τ = 0.884 с; x = 4.42 м; y = 3.827 м; |v| = 5 м/с",
                           "График 2: τ = 1.768 с; x = 8.84 м; y = -0.005 м; |v| = 10.005 м/с",
                           "График 1: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                           "График 1: τ = 1.500 с; x = 10.607 м; y = -0.418 м; |v| = 10.402 м/с"};
    QTest::newRow("by time, top, return and plot")
        << QStringList{"Home", "Shift+→", "Shift+→", "Shift+←", "↑", "↓", "PageUp", "↑", "PageDown", "End"}
        << QStringList{"График 2: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                       "График 2: τ = 0.100 с; x = 0.5 м; y = 0.817 м; |v| = 9.164 м/с",
                       "График 2: τ = 0.200 с; x = 1 м; y = 1.536 м; |v| = 8.36 м/с",
                       "График 2: τ = 0.100 с; x = 0.5 м; y = 0.817 м; |v| = 9.164 м/с",
                       "График 2: τ = 0.884 с; x = 4.42 м; y = 3.827 м; |v| = 5 м/с",
                       "График 2: τ = 1.768 с; x = 8.84 м; y = -0.005 м; |v| = 10.005 м/с",
                       "График 1: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                       "График 1: τ = 0.722 с; x = 5.105 м; y = 2.551 м; |v| = 7.071 м/с",
                       "График 2: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с",
                       "График 2: τ = 1.800 с; x = 9 м; y = -0.288 м; |v| = 10.278 м/с"};
}

// Each step: the chart's accessible description is the point's words, and
// Qt tells a screen reader that it changed; the tooltip above the mark shows
// the same words; the mark is on the screen, never in the image.
void TestChartReadout::keysWalkThePathAndEachStepIsTold()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, told);
    Form1 w;
    showActive(w);
    twoPlots(w);
    Canvas& canvas = *w.canvas();
    canvas.setFocus();
    const QByteArray drawn = imageHash(canvas.image());
    QStringList heard, shown;
    for (const QString& key : keys) {
        accessibilityEvents().clear();
        press(canvas, key);
        heard << description(&canvas);
        shown << (QToolTip::isVisible() ? QToolTip::text() : QString());
        const bool toldOfIt = std::any_of(accessibilityEvents().begin(), accessibilityEvents().end(), [&](const auto& e) {
            return e.type == QAccessible::DescriptionChanged && e.object == &canvas;
        });
        QVERIFY2(toldOfIt, qPrintable(key));
        QVERIFY2(markPixels(canvas) > 10, qPrintable(key));
    }
    QCOMPARE(heard, told);
    QCOMPARE(shown, told);
    // The image (which a saved PNG is) and its copy are as they were drawn.
    QCOMPARE(imageHash(canvas.image()), drawn);
    canvas.copyToClipboard();
    QCOMPARE(imageHash(QGuiApplication::clipboard()->image().convertToFormat(canvas.image().format())), drawn);
}

void TestChartReadout::escAndLeavingTakeTheMarkAway()
{
    Form1 w;
    showActive(w);
    twoPlots(w);
    Canvas& canvas = *w.canvas();
    const QString described = QString::fromStdString(window::chartDescription(zarvelon::chartState()));
    QCOMPARE(description(&canvas), described);
    canvas.setFocus();
    press(canvas, "End");
    QVERIFY(markPixels(canvas) > 10);
    accessibilityEvents().clear();
    press(canvas, "Esc");
    QCOMPARE(markPixels(canvas), 0);
    QCOMPARE(description(&canvas), described);
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(!accessibilityEvents().empty());
    // The walk goes on from where it stood.
    press(canvas, "←");
    QCOMPARE(description(&canvas), QString("График 2: τ = 1.799 с; x = 8.995 м; y = -0.279 м; |v| = 10.269 м/с"));
    // Leaving the chart takes the mark away too.
    activate(w);
    QVERIFY(canvas.hasFocus());
    w.findChild<QLineEdit*>("txt1")->setFocus();
    QCOMPARE(markPixels(canvas), 0);
    QCOMPARE(description(&canvas), described);
}

void TestChartReadout::plotStartsTheWalkAfresh()
{
    Form1 w;
    showActive(w);
    twoPlots(w);
    Canvas& canvas = *w.canvas();
    canvas.setFocus();
    press(canvas, "End");
    typeFlight(w, {"10", "45", "", "", "1", "", "", "1"});
    click(w, "Command4");
    canvas.setFocus();
    press(canvas, "→");
    QCOMPARE(description(&canvas), QString("График 3: τ = 0.000 с; x = 0 м; y = 0 м; |v| = 10 м/с"));
    click(w, "Command5");
    canvas.setFocus();
    press(canvas, "→");
    QCOMPARE(markPixels(canvas), 0);
    QCOMPARE(description(&canvas), QString::fromStdString(window::chartDescription(zarvelon::chartState())));
}

QTEST_MAIN(TestChartReadout)
#include "tst_chart_readout.moc"
