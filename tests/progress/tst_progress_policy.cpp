// When the progress dialog of a long drawing shows and what its bar says,
// against a clock the test moves by hand.
#include <QtTest>

#include <cmath>
#include <limits>

#include "progress/progress_policy.h"

namespace {

// A report at a time (ms since start) with a fraction done, and what it
// should show: "" for nothing, "busy", or the step of the bar.
struct Report {
    double at;
    double fraction;
    QString shows;
};

QString shown(const std::optional<zarvelon::ProgressBar>& bar)
{
    if (!bar)
        return "";
    return bar->busy ? "busy" : QString::number(bar->step);
}

} // namespace

Q_DECLARE_METATYPE(QList<Report>)

class TestProgressPolicy : public QObject {
    Q_OBJECT
private slots:
    void reports_data();
    void reports();
    void aNewDrawingStartsHidden();
};

void TestProgressPolicy::reports_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::addColumn<QList<Report>>("reports");
    QTest::newRow("short work shows nothing") << QList<Report>{{0, 0.1, ""}, {250, 0.5, ""}, {499.9, 0.99, ""}};
    QTest::newRow("shown at half a second") << QList<Report>{{100, 0.1, ""}, {500, 0.25, "250"}};
    QTest::newRow("refreshed at most every 50 ms")
        << QList<Report>{{600, 0.3, "300"}, {620, 0.31, ""}, {649.9, 0.32, ""}, {650, 0.33, "330"}, {690, 0.4, ""},
                         {700, 0.41, "410"}};
    QTest::newRow("the fraction is truncated, never shown ahead")
        << QList<Report>{{500, 0.9999, "999"}, {550, 0.0019, "1"}, {600, 1, "1000"}, {650, 1.5, "1000"}};
    QTest::newRow("a bar that would stand at 0 is busy")
        << QList<Report>{{500, 0.0009, "busy"}, {550, 1e-300, "busy"}, {600, 0, "busy"}, {650, 0.001, "1"},
                         {700, nan, "busy"}, {750, -1, "busy"}};
}

void TestProgressPolicy::reports()
{
    QFETCH(QList<Report>, reports);
    double now = 10'000; // the clock's origin is not the start
    zarvelon::ProgressPolicy policy([&] { return now; });
    policy.start();
    for (const Report& r : reports) {
        now = 10'000 + r.at;
        QCOMPARE(shown(policy.report(r.fraction)), r.shows);
    }
}

// After a drawing that showed its dialog, the next one waits its half
// second again.
void TestProgressPolicy::aNewDrawingStartsHidden()
{
    double now = 0;
    zarvelon::ProgressPolicy policy([&] { return now; });
    policy.start();
    now = 600;
    QCOMPARE(shown(policy.report(0.5)), QString("500"));
    QVERIFY(policy.shown());
    policy.finish();
    QVERIFY(!policy.shown());
    now = 700;
    QCOMPARE(shown(policy.report(0.6)), QString("600"));
    now = 1000;
    policy.start(); // also without a finish first
    QVERIFY(!policy.shown());
    now = 1499;
    QCOMPARE(shown(policy.report(0.5)), QString(""));
    now = 1500;
    QCOMPARE(shown(policy.report(0.5)), QString("500"));
}

QTEST_APPLESS_MAIN(TestProgressPolicy)
#include "tst_progress_policy.moc"
