// Many steps of the τ counter at once give the bits of the steps one by one.
#include <QtTest>
#include <cmath>
#include <random>

#include "chart/tau_steps.h"

class TestTauSteps : public QObject {
    Q_OBJECT
private slots:
    void fromZeroAsPlotCounts();
    void fromAnywhereAcrossBinades_data();
    void fromAnywhereAcrossBinades();
    void runsGiveEachPointsTauAndBack();
    void runsEndWhereTheCounterStops();
};

// Every count of steps up to 2^22 from 0, checked at each step for the first
// thousands (τ = 0, the binades below TIME_STEP, the one with ties) and then
// at uneven counts: 70 binades of spacing crossed.
void TestTauSteps::fromZeroAsPlotCounts()
{
    double tau = 0;
    for (std::uint64_t k = 0; k <= (1u << 22); ++k) {
        if (k < 5000 || k % 997 == 0)
            QVERIFY2(zarvelon::tauAfterSteps(0, k) == tau, qPrintable(QString("after %1 steps").arg(k)));
        zarvelon::advanceTau(tau);
    }
}

void TestTauSteps::fromAnywhereAcrossBinades_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("steps");
    // [2^-7, 2^-6): the only binade where TIME_STEP falls half way between
    // two spacings, and the sum rounds by τ's last bit.
    QTest::newRow("where a step is a tie") << std::ldexp(1.0, -7) << 7;
    QTest::newRow("just below 1") << 1 - 3 * zarvelon::TIME_STEP << 100'000;
    QTest::newRow("just below 1024") << 1024 - 5.5 * zarvelon::TIME_STEP << 200'000;
    QTest::newRow("around 2^33, the spacing a thousandth") << std::ldexp(1.0, 33) - 7 * zarvelon::TIME_STEP << 50'000;
    // Spacing 0.00195: TIME_STEP rounds up to a whole spacing, then at 2^42
    // a step adds nothing and the counter stops.
    QTest::newRow("below 2^42, where it stops growing") << std::ldexp(1.0, 42) - 20 * zarvelon::TIME_STEP << 100;
    QTest::newRow("past it") << std::ldexp(1.0, 43) << 1000;
}

void TestTauSteps::fromAnywhereAcrossBinades()
{
    QFETCH(double, start);
    QFETCH(int, steps);
    std::mt19937_64 random(42);
    // Starting points on the counter's grid near `start`, each stepped with
    // random counts and held against the steps one by one.
    for (int trial = 0; trial < 20; ++trial) {
        double tau = start;
        for (int i = 0; i < trial; ++i)
            tau = std::nextafter(tau, INFINITY); // odd and even last bits in turn
        double expected = tau;
        const auto count = std::uint64_t(random() % std::uint64_t(steps));
        for (std::uint64_t i = 0; i < count; ++i)
            zarvelon::advanceTau(expected);
        QVERIFY2(zarvelon::tauAfterSteps(tau, count) == expected,
                 qPrintable(QString("from %1, %2 steps: %3, not %4")
                                .arg(tau, 0, 'g', 17)
                                .arg(count)
                                .arg(zarvelon::tauAfterSteps(tau, count), 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)));
    }
}

// A plot's points by index, each τ as Plot counted it, and from each τ (and
// the floats beside it) back to the first point at or past it.
void TestTauSteps::runsGiveEachPointsTauAndBack()
{
    constexpr std::uint64_t POINTS = 1u << 22;
    const zarvelon::TauRuns runs(POINTS);
    QCOMPARE(runs.points(), POINTS);
    double tau = 0;
    for (std::uint64_t k = 0; k < POINTS; ++k) {
        QVERIFY2(runs.tau(k) == tau, qPrintable(QString("point %1").arg(k)));
        QCOMPARE(runs.firstAtOrPast(tau), k);
        QCOMPARE(runs.firstAtOrPast(std::nextafter(tau, INFINITY)), k + 1);
        if (k > 0)
            QCOMPARE(runs.firstAtOrPast(std::nextafter(tau, 0.0)), k);
        zarvelon::advanceTau(tau);
    }
    QCOMPARE(runs.firstAtOrPast(-1), std::uint64_t(0));
    QCOMPARE(runs.firstAtOrPast(NAN), POINTS);
}

// However many points are asked for, the runs end with the one Plot draws
// where τ + TIME_STEP is τ again.
void TestTauSteps::runsEndWhereTheCounterStops()
{
    const zarvelon::TauRuns runs(UINT64_MAX);
    const std::uint64_t last = runs.points() - 1;
    const double end = runs.tau(last);
    QVERIFY(end + zarvelon::TIME_STEP == end);
    QVERIFY(runs.tau(last - 1) + zarvelon::TIME_STEP > runs.tau(last - 1));
    QVERIFY(zarvelon::tauAfterSteps(0, last) == end);
    QCOMPARE(runs.firstAtOrPast(INFINITY), runs.points());
}

QTEST_GUILESS_MAIN(TestTauSteps)
#include "tst_tau_steps.moc"
