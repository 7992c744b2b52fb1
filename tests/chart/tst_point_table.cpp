// The table of the last Plot's points, from what the scripted port keeps.
#include <QtTest>

#include "calc/numeric_rules.h"
#include "chart/plot.h"
#include "chart/point_table.h"
#include "testing/scripted_port.h"

namespace {

const QByteArray BOM = "\xEF\xBB\xBF";
const QString HEADER = "Время τ, с;x, м;y, м";

// V = 10 at 45°, F = 2 at 60°, m = 1 for t seconds, on a 20 by 10 scale.
void plot(const std::string& t)
{
    // The reset comes first, since it would otherwise wipe the extents and fields set below. With
    // recordPoints off the port still counts the points and keeps the last plot's record, which is
    // what these tests read.
    scripted::reset();
    scripted::state().extents = {"20", "10"};
    scripted::state().recordPoints = false;
    scripted::setFields({"10", "45", "", "", t, "2", "60", "1", ""});
    zarvelon::runPlot();
}

// A table without the byte order mark gives no rows, so the row counts fail. Every line ends in
// "\r\n", the last one too, so splitting leaves one empty text at the end: n points make n + 2
// rows.
QStringList rowsOf(const std::string& table)
{
    const QByteArray bytes = QByteArray::fromStdString(table);
    if (!bytes.startsWith(BOM))
        return {};
    return QString::fromUtf8(bytes.mid(BOM.size())).split("\r\n");
}

double number(const QString& cell)
{
    bool ok = false;
    const double value = QString(cell).replace(',', '.').toDouble(&ok);
    return ok ? value : qQNaN();
}

// The tolerance is absolute up to 1 and relative above it: 1e-14 near 0.5, 2e-13 near 20. Writing
// 15 significant digits moves a value by at most 5e-15 of its size, so the rounding of the text
// fits within it.
bool close(double a, double b) { return std::abs(a - b) <= 1e-14 * std::max(1.0, std::abs(b)); }

} // namespace

// The tests run Plot or Clear against the scripted port and then ask for the table, which is made
// from the record the port keeps of the last plot. That state is shared by the whole process, so
// each test has to reset it, directly or through plot, before it relies on it.
class TestPointTable : public QObject {
    Q_OBJECT
private slots:
    void everyPointAsPlotComputedIt();
    void longPlotIsThinnedEvenly();
    void plotOfManyStretchesKeepsEveryPoint_data();
    void plotOfManyStretchesKeepsEveryPoint();
    void nothingWithoutAPlot_data();
    void nothingWithoutAPlot();
    void cancelledPlotKeepsWhatWasDrawn();
};

void TestPointTable::everyPointAsPlotComputedIt()
{
    plot("1.5");
    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + 1501 + 1); // header, the points, the empty text after the last line end
    QCOMPARE(rows.front(), HEADER);
    QCOMPARE(rows.at(1), QString("0;0;0"));
    QCOMPARE(rows.back(), QString());
    // τ accumulated as Plot does; x and y from the same flight.
    const double a = zarvelon::toRadians(45), b = zarvelon::toRadians(60);
    const double vx = 10 * std::cos(a), vy = 10 * std::sin(a), fx = 2 * std::cos(b), fy = 2 * std::sin(b);
    double tau = 0;
    // Row 0 is the header, so row i holds the point reached after i - 1 steps, and τ grows only
    // after its row is checked.
    for (int i = 1; i <= 1501; ++i, tau += zarvelon::TIME_STEP) {
        const QStringList cells = rows.at(i).split(';');
        QCOMPARE(cells.size(), 3);
        QVERIFY2(!rows.at(i).contains('.'), qPrintable(rows.at(i))); // a decimal comma
        // The mass is 1, so the force's components serve as accelerations without a division; 4.9
        // is half the acceleration of gravity.
        const double x = vx * tau + tau * tau * fx / 2, y = vy * tau - 4.9 * tau * tau + tau * tau * fy / 2;
        QVERIFY2(close(number(cells[0]), tau) && close(number(cells[1]), x) && close(number(cells[2]), y),
                 qPrintable(QString("row %1: %2").arg(i).arg(rows.at(i))));
    }
    // The accumulated τ, not 1500 · 0.001: just below 1.5, so Plot drew it.
    QCOMPARE(rows.at(1501).section(';', 0, 0), QString("1,49999999999995"));
}

void TestPointTable::longPlotIsThinnedEvenly()
{
    plot("1");
    zarvelon::PlotRecord record = scripted::state().lastPlot;
    QCOMPARE(record.points, std::uint64_t(1000));
    // Only the count in a copy of the record is raised and the copy handed back, so a table of
    // 2,500,000 points is tried without plotting them.
    record.points = 2'500'000; // as if t were 2500
    zarvelon::setLastPlot(record);

    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + int(zarvelon::MAX_TABLE_ROWS) + 1);
    QCOMPARE(rows.front(), QString("Время τ, с (в таблице каждая 2,5-я из 2500000 точек графика);x, м;y, м"));
    QCOMPARE(rows.at(1), QString("0;0;0"));
    double tau = 0, third = 0; // the second row is point 2.5 rounded: 3
    for (int i = 0; i < 3; ++i)
        third += zarvelon::TIME_STEP;
    QVERIFY(close(number(rows.at(2).section(';', 0, 0)), third));
    // The last row must be the plot's final point, number 2,499,999 counted from 0, so one step
    // fewer than the number of points is added. The sum is built up step by step because a product
    // would not carry the same rounding.
    for (std::uint64_t i = 0; i + 1 < record.points; ++i)
        tau += zarvelon::TIME_STEP;
    QVERIFY2(close(number(rows.at(int(zarvelon::MAX_TABLE_ROWS)).section(';', 0, 0)), tau),
             qPrintable(rows.at(int(zarvelon::MAX_TABLE_ROWS))));
}

// Plot draws its points in stretches of 16 384 between its progress reports:
// the table holds the points of every stretch, not only of the last one.
void TestPointTable::plotOfManyStretchesKeepsEveryPoint_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<int>("points");
    // 16,390 points are one stretch of 16,384 and 6 more; 40,000 are two stretches and 7,232 more.
    QTest::newRow("one whole stretch and a few points") << "16.39" << 16390;
    QTest::newRow("two stretches and part of a third") << "40" << 40000;
}

void TestPointTable::plotOfManyStretchesKeepsEveryPoint()
{
    QFETCH(QString, t);
    QFETCH(int, points);
    plot(t.toStdString());
    // Whether the point at t itself is drawn depends on how the accumulated τ was rounded, so the
    // count may be off by one. The checks after this use the count the port saw, not the nominal
    // one.
    QVERIFY(std::abs(int(scripted::state().pointCount) - points) <= 1);
    QCOMPARE(scripted::state().lastPlot.points, scripted::state().pointCount);
    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + int(scripted::state().pointCount) + 1);
    // The last row is the empty text after the final line end, so the final point is in the row
    // before it. Its τ may miss t by less than two steps of 0.001.
    QVERIFY2(std::abs(number(rows.at(rows.size() - 2).section(';', 0, 0)) - t.toDouble()) < 0.002,
             qPrintable(rows.at(rows.size() - 2)));
}

void TestPointTable::nothingWithoutAPlot_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("no plot yet") << "";
    QTest::newRow("plotted, then cleared") << "clear";
    QTest::newRow("a plot refused for m = 0 after a Clear") << "clear, m = 0";
    QTest::newRow("t below zero draws no point") << "t = -1";
}

void TestPointTable::nothingWithoutAPlot()
{
    QFETCH(QString, before);
    scripted::reset();
    // Both rows that begin with "clear" first make a real plot, so an empty table shows that Clear
    // removed it. In the second, the refused Plot that follows must not bring a record back.
    if (before.startsWith("clear")) {
        plot("1");
        zarvelon::runClear();
        if (before.endsWith("m = 0")) {
            scripted::setFields({"10", "45", "", "", "1", "0", "0", "0", ""});
            zarvelon::runPlot();
        }
    } else if (before == "t = -1") {
        plot("-1");
    }
    int pieces = 0;
    // Having nothing to write is told by the false result and by the callback never being called,
    // not even for a header.
    QVERIFY(!zarvelon::writePointTable([&pieces](std::string_view) { ++pieces; }));
    QCOMPARE(pieces, 0);
    QVERIFY(zarvelon::pointTable().empty());
}

void TestPointTable::cancelledPlotKeepsWhatWasDrawn()
{
    scripted::reset();
    scripted::state().extents = {"20", "10"};
    scripted::state().recordPoints = false;
    // At t = 1000000 the flight would have about a thousand million points, so the run depends on
    // the cancel at the first progress report to end early.
    scripted::state().cancelAfterReports = 1;
    scripted::setFields({"10", "45", "", "", "1000000", "0", "0", "1", ""});
    zarvelon::runPlot();
    QCOMPARE(scripted::state().lastPlot.points, scripted::state().pointCount);
    // One row for each drawn point holds only while their number stays within MAX_TABLE_ROWS;
    // beyond that the table would be thinned.
    QCOMPARE(rowsOf(zarvelon::pointTable()).size(), 1 + int(scripted::state().pointCount) + 1);
}

QTEST_GUILESS_MAIN(TestPointTable)
#include "tst_point_table.moc"
