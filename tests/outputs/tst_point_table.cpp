// The table of the points of every plot since Clear, from the engine's list of plots.
#include <QtTest>

#include "calc/numeric_rules.h"
#include "chart/plot.h"
#include "chart/plot_list.h"
#include "chart/scale.h"
#include "chart/tau_steps.h"
#include "outputs/point_table.h"
#include "testing/scripted_port.h"

namespace {

const QByteArray BOM = "\xEF\xBB\xBF";
// The same in every file, thinned or not; a name with a comma in quotes.
const QString HEADER = "№ графика;\"Время τ, с\";\"x, м\";\"y, м\";\"vx, м/с\";\"vy, м/с\";\"|v|, м/с\"";

// A fresh chart, 20 by 10.
void freshChart()
{
    scripted::reset();
    zarvelon::forgetPlots();
    scripted::state().extents = {"20", "10", "2", "1"};
    scripted::state().recordPoints = false;
}

// Plot with V, A, t, F, B, m on the chart as it is.
void plot(const std::array<std::string, 6>& v)
{
    scripted::setFields({v[0], v[1], "", "", v[2], v[3], v[4], v[5], ""});
    zarvelon::runPlot();
}

// V = 10 at 45°, F = 2 at 60°, m = 1 for t seconds.
void plot(const std::string& t) { plot({"10", "45", t, "2", "60", "1"}); }

QStringList rowsOf(const std::string& table)
{
    const QByteArray bytes = QByteArray::fromStdString(table);
    if (!bytes.startsWith(BOM))
        return {};
    return QString::fromUtf8(bytes.mid(BOM.size())).split("\r\n");
}

// A row's cells, each field that holds a comma in quotes and no other, so
// that an import splitting on commas too reads it whole; empty when a
// field is quoted otherwise.
QStringList cellsOf(const QString& row)
{
    QStringList cells;
    for (const QString& field : row.split(';')) {
        const bool quoted = field.size() >= 2 && field.startsWith('"') && field.endsWith('"');
        const QString cell = quoted ? field.mid(1, field.size() - 2) : field;
        if (cell.contains('"') || cell.contains(',') != quoted)
            return {};
        cells << cell;
    }
    return cells;
}

QString cell(const QString& row, int column) { return cellsOf(row).value(column); }

double number(const QString& cell)
{
    bool ok = false;
    const double value = QString(cell).replace(',', '.').toDouble(&ok);
    return ok ? value : qQNaN();
}

bool close(double a, double b) { return std::abs(a - b) <= 1e-13 * std::max(1.0, std::abs(b)); }

// τ after `points` steps, accumulated as Plot does.
double tauAfter(std::uint64_t points)
{
    double tau = 0;
    for (std::uint64_t i = 0; i < points; ++i)
        tau += zarvelon::TIME_STEP;
    return tau;
}

QString timeCell(double tau) { return QString::number(tau, 'f', 3).replace('.', ','); }

// The row a launch V at A, F at B, mass m gives at τ, from the motion
// equations as written: x, y and the velocity.
struct Expected {
    double x, y, vx, vy, speed;
};
Expected expected(double V, double A, double F, double B, double m, double tau)
{
    const double a = zarvelon::toRadians(A), b = zarvelon::toRadians(B);
    const double vx = V * std::cos(a) + F * std::cos(b) * tau / m;
    const double vy = V * std::sin(a) - 9.8 * tau + F * std::sin(b) * tau / m;
    return {V * std::cos(a) * tau + F * std::cos(b) * tau * tau / (2 * m),
            V * std::sin(a) * tau - 4.9 * tau * tau + F * std::sin(b) * tau * tau / (2 * m), vx, vy,
            std::sqrt(vx * vx + vy * vy)};
}

QString rowProblem(const QString& row, int plotNumber, double tau, const Expected& e)
{
    const QStringList c = cellsOf(row);
    if (c.size() != 7)
        return "not seven cells, each quoted where it holds a comma: " + row;
    if (row.contains('.'))
        return "a decimal point: " + row;
    if (c[0] != QString::number(plotNumber) || c[1] != timeCell(tau))
        return QString("plot %1 at τ %2 expected: %3").arg(plotNumber).arg(timeCell(tau), row);
    const double values[] = {e.x, e.y, e.vx, e.vy, e.speed};
    for (int i = 0; i < 5; ++i)
        if (!close(number(c[2 + i]), values[i]))
            return QString("cell %1 should be %2: %3").arg(2 + i).arg(values[i], 0, 'g', 15).arg(row);
    return {};
}

} // namespace

class TestPointTable : public QObject {
    Q_OBJECT
private slots:
    void everyPointWithItsVelocity();
    void everyPlotSinceClearInTurn();
    void longTableIsThinnedEvenlyOverAllPlots();
    void plotOfManyStretchesKeepsEveryPoint_data();
    void plotOfManyStretchesKeepsEveryPoint();
    void nothingWithoutAPoint_data();
    void nothingWithoutAPoint();
    void cancelledPlotKeepsWhatWasDrawn();
    void cancelledTableIsNoTable();
};

void TestPointTable::everyPointWithItsVelocity()
{
    freshChart();
    plot("1.5");
    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + 1501 + 1); // header, the points, the empty text after the last line end
    QCOMPARE(rows.front(), HEADER);
    QCOMPARE(rows.back(), QString());
    for (int i = 0; i < 1501; ++i) {
        const double tau = tauAfter(std::uint64_t(i));
        const QString problem = rowProblem(rows.at(i + 1), 1, tau, expected(10, 45, 2, 60, 1, tau));
        QVERIFY2(problem.isEmpty(), qPrintable(QString("row %1: %2").arg(i + 1).arg(problem)));
    }
    // τ to the step's decimals: the accumulated 0.998000000000001 and the
    // 1.49999999999995 Plot drew last, written as the step has them.
    QCOMPARE(cell(rows.at(999), 1), QString("0,998"));
    QCOMPARE(cell(rows.at(1501), 1), QString("1,500"));
    QCOMPARE(rows.at(1).section(';', 0, 3), QString("1;\"0,000\";0;0"));
    QVERIFY(zarvelon::pointTableNote().empty());
}

void TestPointTable::everyPlotSinceClearInTurn()
{
    freshChart();
    plot("1");
    scripted::queueAnswers({"30", "20", "5", "5"});
    zarvelon::runSetScale(); // leaves the plots
    plot({"20", "30", "0.5", "0", "0", "2"});
    const auto& plots = zarvelon::plotsSinceClear();
    QCOMPARE(plots.size(), std::size_t(2));
    QCOMPARE(plots[1].typed, (std::array<std::string, 6>{"20", "30", "0.5", "0", "0", "2"}));
    QCOMPARE(plots[1].points, std::uint64_t(500)); // the 500th step is just past 0.5

    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + 1000 + 500 + 1);
    QVERIFY(rows.at(1000).startsWith("1;\"0,999\";"));
    for (int i = 0; i < 500; ++i) {
        const double tau = tauAfter(std::uint64_t(i));
        const QString problem = rowProblem(rows.at(1001 + i), 2, tau, expected(20, 30, 0, 0, 2, tau));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void TestPointTable::longTableIsThinnedEvenlyOverAllPlots()
{
    freshChart();
    plot("1");
    zarvelon::PlotEntry first = zarvelon::plotsSinceClear().back();
    zarvelon::forgetPlots();
    first.points = 1'500'000; // as if t were 1500
    zarvelon::PlotEntry second = first;
    second.inputs.V = 20;
    second.points = 1'000'000;
    zarvelon::addPlot(first);
    zarvelon::addPlot(second);

    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + int(zarvelon::MAX_TABLE_ROWS) + 1);
    QCOMPARE(rows.front(), HEADER);
    QCOMPARE(QString::fromStdString(zarvelon::pointTableNote()),
             QString("Точек больше, чем строк в таблице: в ней 1\u00A0000\u00A0000 строк из 2\u00A0500\u00A0000 точек "
                     "всех построений, взятых через равные промежутки; первая и последняя точки в таблице есть."));
    QVERIFY(rows.at(1).startsWith("1;\"0,000\";0;0;"));
    QCOMPARE(cellsOf(rows.at(2)).mid(0, 2), QStringList({"1", timeCell(tauAfter(3))})); // point 2.5 rounded: 3
    // Row k is point round(k·step) of all, step = 2 499 999 / 999 999: the
    // first row past the first plot's points starts the second plot.
    const double step = 2'499'999.0 / 999'999.0;
    std::uint64_t k = 0;
    while (std::llround(double(k) * step) < 1'500'000)
        ++k;
    const auto pointOf = [step](std::uint64_t row) { return std::uint64_t(std::llround(double(row) * step)); };
    QCOMPARE(cellsOf(rows.at(int(k))).mid(0, 2), QStringList({"1", timeCell(tauAfter(pointOf(k - 1)))}));
    QCOMPARE(cellsOf(rows.at(int(k) + 1)).mid(0, 2), QStringList({"2", timeCell(tauAfter(pointOf(k) - 1'500'000))}));
    const double tau = tauAfter(999'999);
    const QString problem = rowProblem(rows.at(int(zarvelon::MAX_TABLE_ROWS)), 2, tau, expected(20, 45, 2, 60, 1, tau));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

// Plot draws its points in stretches of 16 384 between its progress reports:
// the table holds the points of every stretch, not only of the last one.
void TestPointTable::plotOfManyStretchesKeepsEveryPoint_data()
{
    QTest::addColumn<QString>("t");
    QTest::addColumn<int>("points");
    QTest::newRow("one whole stretch and a few points") << "16.39" << 16390;
    QTest::newRow("two stretches and part of a third") << "40" << 40000;
}

void TestPointTable::plotOfManyStretchesKeepsEveryPoint()
{
    QFETCH(QString, t);
    QFETCH(int, points);
    freshChart();
    plot(t.toStdString());
    QVERIFY(std::abs(int(scripted::state().pointCount) - points) <= 1);
    QCOMPARE(zarvelon::plotsSinceClear().back().points, scripted::state().pointCount);
    const QStringList rows = rowsOf(zarvelon::pointTable());
    QCOMPARE(rows.size(), 1 + int(scripted::state().pointCount) + 1);
    QVERIFY2(std::abs(number(cell(rows.at(rows.size() - 2), 1)) - t.toDouble()) < 0.002,
             qPrintable(rows.at(rows.size() - 2)));
}

void TestPointTable::nothingWithoutAPoint_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("no plot yet") << "";
    QTest::newRow("plotted, then cleared") << "clear";
    QTest::newRow("a plot refused for m = 0 after a Clear") << "clear, m = 0";
    QTest::newRow("t below zero draws no point") << "t = -1";
}

void TestPointTable::nothingWithoutAPoint()
{
    QFETCH(QString, before);
    freshChart();
    if (before.startsWith("clear")) {
        plot("1");
        zarvelon::runClear();
        QVERIFY(zarvelon::plotsSinceClear().empty());
        if (before.endsWith("m = 0"))
            plot({"10", "45", "1", "0", "0", "0"});
    } else if (before == "t = -1") {
        plot("-1");
    }
    int pieces = 0;
    QCOMPARE(zarvelon::writePointTable([&pieces](std::string_view) { ++pieces; }), zarvelon::TableOutcome::NoPoints);
    QCOMPARE(pieces, 0);
    QCOMPARE(zarvelon::pointTableSize(), std::uint64_t(0));
    QVERIFY(zarvelon::pointTable().empty());
    QCOMPARE(scripted::state().progressStarts, before.isEmpty() ? 0 : 1); // the plot's only
}

void TestPointTable::cancelledPlotKeepsWhatWasDrawn()
{
    freshChart();
    scripted::state().cancelAfterReports = 1;
    plot({"10", "45", "1000000", "0", "0", "1"});
    QCOMPARE(zarvelon::plotsSinceClear().back().points, scripted::state().pointCount);
    scripted::state().cancelAfterReports.reset();
    QCOMPARE(rowsOf(zarvelon::pointTable()).size(), 1 + int(scripted::state().pointCount) + 1);
}

void TestPointTable::cancelledTableIsNoTable()
{
    freshChart();
    plot("1");
    zarvelon::PlotEntry entry = zarvelon::plotsSinceClear().back();
    entry.points = 1'000'000'000'000; // a million points between two rows
    zarvelon::addPlot(entry);
    scripted::state().cancelAfterReports = 3;
    std::size_t written = 0;
    QCOMPARE(zarvelon::writePointTable([&written](std::string_view piece) { written += piece.size(); }),
             zarvelon::TableOutcome::Cancelled);
    // Stopped at the third report, its progress shown and closed once; the
    // reports come while τ is stepped between two rows too, so Cancel is
    // seen within a few milliseconds.
    QCOMPARE(scripted::state().progressReports.size(), std::size_t(3));
    QVERIFY2(scripted::state().progressReports.back() * 1e12 < 1e6, qPrintable(QString::number(scripted::state().progressReports.back())));
    QCOMPARE(scripted::state().progressStarts - 1, 1);
    QCOMPARE(scripted::state().progressFinishes - 1, 1);
    QVERIFY(written < std::size_t(1) << 20);
    QVERIFY(zarvelon::pointTable().empty());
}

QTEST_GUILESS_MAIN(TestPointTable)
#include "tst_point_table.moc"
