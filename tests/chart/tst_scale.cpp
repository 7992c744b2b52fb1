// Set scale through the scripted services: the margin table, the ticks and
// labels it draws, and the answers it refuses.
#include <QtTest>

#include "chart/scale.h"
#include "testing/scripted_port.h"

using scripted::Answers;
using scripted::CANCEL;
using scripted::Op;
// Lets a whole list of answers be a column of the data tables below and be fetched back with
// QFETCH.
Q_DECLARE_METATYPE(Answers)

namespace {

// Filled by ticksOf from three recorded calls in a row, so a tick without its point or its label
// does not become one.
struct Tick {
    // Position along the axis in chart units, kept as the float the canvas was given.
    float at;
    // Text exactly as printed, leading space included: " 2.5", but "-0.25".
    std::string label;
};

// The ticks of one axis from the recorded calls: each is a short line across
// the axis, the point on the axis and its label.
std::vector<Tick> ticksOf(bool xAxis)
{
    std::vector<Tick> ticks;
    const auto& calls = scripted::state().canvas;
    // Adding to i instead of subtracting from size() keeps an empty or very short record from
    // wrapping the unsigned count around.
    for (std::size_t i = 0; i + 2 < calls.size(); ++i) {
        const auto& line = calls[i];
        // Exact comparison works because the same float constants come back from the record. The
        // axis lines themselves do not match: they start at 0, not at -0.1.
        const bool across = xAxis ? (line.x1 == line.x2 && line.y1 == -0.1f && line.y2 == 0.1f)
                                  : (line.y1 == line.y2 && line.x1 == -0.1f && line.x2 == 0.1f);
        if (line.op != Op::DrawLine || !across)
            continue;
        const auto& point = calls[i + 1];
        const auto& text = calls[i + 2];
        const float at = xAxis ? line.x1 : line.y1;
        // The point must lie on the axis at the line's own coordinate: for the x axis a line at
        // 2.5 needs the point (2.5, 0), for the y axis (0, 2.5). A short line followed by anything
        // else is passed over.
        if (point.op != Op::PlotPoint || text.op != Op::PrintText || point.x1 != (xAxis ? at : 0) ||
            point.y1 != (xAxis ? 0 : at))
            continue;
        ticks.push_back({at, text.text});
    }
    return ticks;
}

// Runs one Set scale from a clean state. The answers are x extent, y extent, x spacing, y spacing,
// and must be queued before the run that asks for them.
void setScaleWith(const Answers& answers)
{
    scripted::reset();
    // An earlier scale of 5 by 5, set after the reset, so that a refused run can be seen to have
    // left it alone.
    scripted::state().extents = {"5", "5"};
    scripted::queueAnswers(answers);
    zarvelon::runSetScale();
}

} // namespace

// QtTest runs each test slot once per row of the _data slot that shares its name, or once if there
// is none. The tests that run Set scale reset the scripted state first, so they do not depend on
// their order.
class TestScale : public QObject {
    Q_OBJECT
private slots:
    void axisMargin_data();
    void axisMargin();
    void asksFourQuestions();
    void ticks_data();
    void ticks();
    void marginFollowsTheYExtent();
    void manyTicksShowProgress();
    void cancelKeepsTheScaleAndWholeAxes();
    void refusedAnswersChangeNothing_data();
    void refusedAnswersChangeNothing();
    void acceptedNearTheLimits_data();
    void acceptedNearTheLimits();
};

// The margin grows in steps, and each step includes its lower bound: 29.999 still gives 1 while 30
// gives 3, and 1499.999 gives 50 while 1500 gives 100. A negative extent takes the smallest
// margin, whatever its size.
void TestScale::axisMargin_data()
{
    QTest::addColumn<double>("extentY");
    QTest::addColumn<double>("margin");
    QTest::newRow("negative") << -5.0 << 1.0;
    QTest::newRow("29") << 29.0 << 1.0;
    QTest::newRow("just below 30") << 29.999 << 1.0;
    QTest::newRow("30") << 30.0 << 3.0;
    QTest::newRow("99") << 99.0 << 3.0;
    QTest::newRow("100") << 100.0 << 5.0;
    QTest::newRow("149") << 149.0 << 5.0;
    QTest::newRow("150") << 150.0 << 10.0;
    QTest::newRow("349") << 349.0 << 10.0;
    QTest::newRow("350") << 350.0 << 50.0;
    QTest::newRow("just below 1500") << 1499.999 << 50.0;
    QTest::newRow("1500") << 1500.0 << 100.0;
    QTest::newRow("a million") << 1e6 << 100.0;
}

void TestScale::axisMargin()
{
    QFETCH(double, extentY);
    QFETCH(double, margin);
    QCOMPARE(zarvelon::axisMargin(extentY), margin);
}

void TestScale::asksFourQuestions()
{
    // Four different answers, so two of them swapped between axes or between extent and spacing
    // would show.
    setScaleWith({"20", "10", "2", "1"});
    const auto& s = scripted::state();
    QCOMPARE(s.prompts.size(), std::size_t(4));
    QCOMPARE(s.prompts[0].text, std::string("Введите масштаб графика по оси х \n(положительное целое число)"));
    QCOMPARE(s.prompts[1].text, std::string("Введите масштаб графика по оси у \n(положительное целое число)"));
    QCOMPARE(s.prompts[2].text,
             std::string("Введите единичный отрезок для оси х\n(положительное число, возможны и не целые значения)"));
    QCOMPARE(s.prompts[3].text,
             std::string("Введите единичный отрезок для оси у\n(положительное число, возможны и не целые значения)"));
    QCOMPARE(s.prompts[0].title, std::string("Задание масштаба"));
    QCOMPARE(s.prompts[1].title, std::string("Задание масштаба"));
    QCOMPARE(s.prompts[2].title, std::string("Задание цены деления"));
    QCOMPARE(s.prompts[3].title, std::string("Задание цены деления"));
    QCOMPARE(s.extents.extentX, std::string("20"));
    QCOMPARE(s.extents.extentY, std::string("10"));
    // The spacings are kept as typed too, for the printed chart.
    QCOMPARE(s.extents.spacingX, std::string("2"));
    QCOMPARE(s.extents.spacingY, std::string("1"));
    QVERIFY(s.messages.empty());

    // The coordinate system comes first, then both axis lines, then the ticks.
    const auto& first = s.canvas.at(0);
    // The corners run from the top left (0, 10) to the bottom right (20, -1): x ends at its
    // extent, and y starts at its extent and falls to minus the margin, which is 1 for an extent
    // of 10.
    QCOMPARE(first.op, Op::SetScale);
    QCOMPARE(first.x1, 0.f);
    QCOMPARE(first.y1, 10.f);
    QCOMPARE(first.x2, 20.f);
    QCOMPARE(first.y2, -1.f);
    const auto lines = scripted::calls(Op::DrawLine);
    QCOMPARE(lines.front().x2, 20.f); // x axis (0,0)-(20,0)
    QCOMPARE(lines.front().y2, 0.f);
    // Searched for, not taken by index. The x axis tick at 0 is also a line along x = 0, but it
    // ends at 0.1, so only the full length of 10 marks the axis.
    const auto yAxis = std::find_if(lines.begin(), lines.end(), [](auto& l) { return l.x1 == 0 && l.x2 == 0 && l.y2 == 10; });
    QVERIFY(yAxis != lines.end());
}

void TestScale::ticks_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("xAxis");
    QTest::addColumn<QList<float>>("positions");
    QTest::addColumn<QStringList>("labels");

    QTest::newRow("10 by 2.5") << Answers{"10", "10", "2.5", "1"} << true << QList<float>{0, 2.5, 5, 7.5, 10}
                               << QStringList{" 0", " 2.5", " 5", " 7.5", " 10"};
    // After 9 the next tick would be 12, past the extent, so the axis ends without a label of its
    // own.
    QTest::newRow("10 by 3 has no tick at 10")
        << Answers{"10", "10", "3", "1"} << true << QList<float>{0, 3, 6, 9} << QStringList{" 0", " 3", " 6", " 9"};
    QTest::newRow("comma spacing") << Answers{"10", "10", "2,5", "1"} << true << QList<float>{0, 2.5, 5, 7.5, 10}
                                   << QStringList{" 0", " 2.5", " 5", " 7.5", " 10"};
    // Accumulated 0.1 ends just below 1: not past it, so drawn, and labelled 1.
    QList<float> tenths;
    QStringList tenthLabels;
    // The two ends are written apart because the pattern would give " 0.0" and " 0.10" where the
    // axis says " 0" and " 1".
    for (int i = 0; i <= 10; ++i) {
        tenths << i / 10.f;
        tenthLabels << (i == 10 ? " 1" : i == 0 ? " 0" : QString(" 0.%1").arg(i));
    }
    QTest::newRow("1 by 0.1 gives eleven ticks") << Answers{"1", "10", "0.1", "1"} << true << tenths << tenthLabels;
    // Accepted without a message, yet not even the tick at 0 is drawn, since the spacing points
    // away from the extent.
    QTest::newRow("negative spacing draws no ticks")
        << Answers{"10", "10", "-1", "1"} << true << QList<float>{} << QStringList{};
    QTest::newRow("y axis 4 by 1")
        << Answers{"10", "4", "5", "1"} << false << QList<float>{0, 1, 2, 3, 4} << QStringList{" 0", " 1", " 2", " 3", " 4"};
    // Extent and spacing share their sign, so the ticks run down from 0. A minus takes the place
    // of the space that leads the other labels.
    QTest::newRow("negative y extent counts down")
        << Answers{"10", "-0.5", "5", "-0.25"} << false << QList<float>{0, -0.25, -0.5} << QStringList{" 0", "-0.25", "-0.5"};
}

void TestScale::ticks()
{
    QFETCH(Answers, answers);
    QFETCH(bool, xAxis);
    QFETCH(QList<float>, positions);
    QFETCH(QStringList, labels);

    setScaleWith(answers);
    // Needed for the row that expects no ticks: a refused scale would leave none either.
    QVERIFY(scripted::state().messages.empty());
    const std::vector<Tick> ticks = ticksOf(xAxis);
    // The sizes must agree before the loop, which indexes both lists by the same i.
    QCOMPARE(int(ticks.size()), positions.size());
    for (int i = 0; i < positions.size(); ++i) {
        // qFuzzyCompare is relative and of no use next to 0, so both sides are moved by 1. A row
        // with a tick at -1 would bring the 0 back; the lowest here is -0.5.
        QVERIFY2(qFuzzyCompare(1 + ticks[i].at, 1 + positions[i]), qPrintable(QString::number(ticks[i].at)));
        QCOMPARE(QString::fromStdString(ticks[i].label), labels[i]);
    }
}

void TestScale::marginFollowsTheYExtent()
{
    // A y extent of 200 lies between 150 and 350, so the margin is 10 and the chart's bottom edge
    // -10.
    setScaleWith({"20", "200", "5", "50"});
    const auto scale = scripted::calls(Op::SetScale);
    QCOMPARE(scale.size(), std::size_t(1));
    QCOMPARE(scale[0].y2, -10.f);
}

// Rows with an empty title end without a message: a cancel at a question, or an empty answer. The
// others name the one message expected, made of the axis at fault and the reason.
void TestScale::refusedAnswersChangeNothing_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("title"); // of the message; empty: none
    QTest::addColumn<QString>("text");

    const QString scale = "Задание масштаба";
    const QString spacing = "Задание цены деления";
    const QString onX = "Масштаб графика по оси х задан неправильно: ";
    const QString onY = "Масштаб графика по оси у задан неправильно: ";
    const QString notANumber = "это не число. Введите одно число без единиц и других знаков, например 10.";
    const QString tooLarge = "число слишком велико по модулю. Введите число поменьше, например 1000.";
    const QString noWidth =
        "при масштабе 0 (или слишком близком к 0) у графика нет ширины. Введите другое число, например 20.";
    // With an extent of -1 the margin is 1, so top and bottom would both be -1.
    const QString noHeight = "при масштабе -1 верхний край графика совпадает с нижним, и у графика нет высоты. "
                             "Введите другое число, например 10.";
    const QString badSpacing =
        "Цена деления задана неправильно: введите положительное число, не слишком малое по сравнению с масштабом.";
    QTest::newRow("cancel x extent") << Answers{CANCEL} << "" << "";
    QTest::newRow("cancel y extent") << Answers{"10", CANCEL} << "" << "";
    QTest::newRow("cancel x spacing") << Answers{"10", "10", CANCEL} << "" << "";
    // An empty answer counts as a cancel, while a blank one, as in the y extent row below, is
    // refused as no number.
    QTest::newRow("empty y spacing") << Answers{"10", "10", "1", ""} << "" << "";
    QTest::newRow("x extent not a number") << Answers{"abc", "10", "1", "1"} << scale << onX + notANumber;
    QTest::newRow("y extent with junk") << Answers{"10", "12abc", "1", "1"} << scale << onY + notANumber;
    QTest::newRow("y extent blank") << Answers{"10", " ", "1", "1"} << scale << onY + notANumber;
    QTest::newRow("both wrong: x is named") << Answers{"2 м", "abc", "1", "1"} << scale << onX + notANumber;
    // Whether each is a number comes before whether the chart has a width.
    QTest::newRow("x 0 and y no number: y is named") << Answers{"0", "abc", "1", "1"} << scale << onY + notANumber;
    QTest::newRow("x 0 and y -1: x is named") << Answers{"0", "-1", "1", "1"} << scale << onX + noWidth;
    QTest::newRow("x extent 0 has no width") << Answers{"0", "10", "1", "1"} << scale << onX + noWidth;
    // 1e-50 is above 0 as a double but becomes 0 as a float, the type the canvas works in.
    QTest::newRow("x extent 0 in single precision") << Answers{"1e-50", "10", "1", "1"} << scale << onX + noWidth;
    QTest::newRow("y extent -1 has no height") << Answers{"10", "-1", "1", "1"} << scale << onY + noHeight;
    // The largest float is about 3.4e38, so 1e39 is a good double that the canvas could not hold.
    QTest::newRow("extent beyond single precision") << Answers{"1e39", "10", "1", "1"} << scale << onX + tooLarge;
    QTest::newRow("negative extent beyond single precision")
        << Answers{"10", "-1e39", "1", "1"} << scale << onY + tooLarge;
    QTest::newRow("extent beyond double precision") << Answers{"10", "1e400", "1", "1"} << scale << onY + tooLarge;
    QTest::newRow("spacing 0") << Answers{"10", "10", "0", "1"} << spacing << badSpacing;
    // Unlike an extent, a spacing that is no number is not told apart from 0 and gets the same
    // message.
    QTest::newRow("spacing reads 0") << Answers{"10", "10", "1", "abc"} << spacing << badSpacing;
    // 1 / 0.0001 is 10000 steps, and the tick at 0 makes 10001, one more than the most accepted
    // below.
    QTest::newRow("10001 ticks") << Answers{"1", "10", "0.0001", "1"} << spacing << badSpacing;
    // Near 1e16 neighbouring doubles lie 2 apart, so adding 1 would not move the tick on.
    QTest::newRow("spacing lost in the extent") << Answers{"1e16", "10", "1", "1"} << spacing << badSpacing;
    QTest::newRow("y spacing far too small") << Answers{"10", "10", "1", "1e-9"} << spacing << badSpacing;
}

void TestScale::refusedAnswersChangeNothing()
{
    QFETCH(Answers, answers);
    QFETCH(QString, title);
    QFETCH(QString, text);

    setScaleWith(answers);
    const auto& s = scripted::state();
    // Not even the coordinate system is set, so the answers must be checked before the first
    // canvas call.
    QVERIFY(s.canvas.empty());
    QCOMPARE(s.extents.extentX, std::string("5"));
    QCOMPARE(s.extents.extentY, std::string("5"));
    if (title.isEmpty()) {
        QVERIFY(s.messages.empty());
        return;
    }
    // One message even where both extents are wrong.
    QCOMPARE(s.messages.size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(s.messages[0].title), title);
    QCOMPARE(s.messages[0].icon, zarvelon::MessageIcon::Error);
    QCOMPARE(QString::fromStdString(s.messages[0].text), text);
}

void TestScale::acceptedNearTheLimits_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<float>("bottom");
    // 9999 steps of 1 and the tick at 0: exactly 10000.
    QTest::newRow("10000 ticks") << Answers{"9999", "10", "1", "1"} << -1.f;
    // The top, -3, lies below the bottom, -1. The chart is upside down but has a height, so it is
    // accepted.
    QTest::newRow("y extent -3 over margin 1") << Answers{"10", "-3", "1", "-1"} << -1.f;
    QTest::newRow("negative x extent mirrors") << Answers{"-10", "10", "-1", "1"} << -1.f;
}

void TestScale::acceptedNearTheLimits()
{
    QFETCH(Answers, answers);
    QFETCH(float, bottom);
    setScaleWith(answers);
    const auto& s = scripted::state();
    QVERIFY(s.messages.empty());
    QCOMPARE(s.extents.extentX, answers[0].value());
    QCOMPARE(scripted::calls(Op::SetScale).at(0).y2, bottom);
}

// Makes a main without a GUI application. The tests defined after it still run, because moc lists
// the slots from the class declaration.
QTEST_GUILESS_MAIN(TestScale)
#include "tst_scale.moc"

// 9 999 ticks a side take long enough on a slow machine to need the
// progress: reported between stretches of ticks, up to the whole.
void TestScale::manyTicksShowProgress()
{
    setScaleWith({"9999", "9999", "1", "1"});
    const auto& s = scripted::state();
    // One start and one finish cover both axes together.
    QCOMPARE(s.progressStarts, 1);
    QCOMPARE(s.progressFinishes, 1);
    QVERIFY(s.progressReports.size() > 10);
    // Equal neighbours pass; only a fraction that falls back fails.
    QVERIFY(std::is_sorted(s.progressReports.begin(), s.progressReports.end()));
    QCOMPARE(s.progressReports.back(), 1.0);
    QCOMPARE(int(ticksOf(true).size()), 10'000);
    QCOMPARE(int(ticksOf(false).size()), 10'000);
}

// A cancelled Set scale still holds: both axes whole, the scale kept for the
// next Plot, and the ticks so far, each where it belongs, none after.
void TestScale::cancelKeepsTheScaleAndWholeAxes()
{
    // The steps of setScaleWith are spelled out here because the cancel has to be set between its
    // reset and its run.
    scripted::reset();
    scripted::state().cancelAfterReports = 3;
    scripted::queueAnswers({"9999", "5000", "1", "1"});
    zarvelon::runSetScale();
    const auto& s = scripted::state();
    QCOMPARE(s.progressFinishes, 1);
    QCOMPARE(int(s.progressReports.size()), 3);
    QCOMPARE(s.extents.extentX, std::string("9999"));
    QCOMPARE(s.extents.extentY, std::string("5000"));
    const auto lines = scripted::calls(Op::DrawLine);
    // Matches a line from the origin to the given end, so a tick or an axis cut short does not
    // count.
    const auto axis = [&lines](float x2, float y2) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](auto& l) { return l.x1 == 0 && l.y1 == 0 && l.x2 == x2 && l.y2 == y2; });
    };
    QVERIFY(axis(9999, 0));
    QVERIFY(axis(0, 5000));
    const std::vector<Tick> ticks = ticksOf(true);
    // Some ticks, but fewer than the 10000 a full x axis has: the cancel fell in the middle of
    // that axis.
    QVERIFY(ticks.size() > 0 && ticks.size() < 10'000);
    for (std::size_t i = 0; i < ticks.size(); ++i)
        QCOMPARE(ticks[i].at, float(i));
    // The y ticks come after all the x ticks, so a cancel among the latter leaves none.
    QVERIFY(ticksOf(false).empty());
    // Nothing drawn after the cancel: the last call is the last tick's label.
    QCOMPARE(s.canvas.back().op, Op::PrintText);
    // Ticks count from 0 in steps of 1, so after 300 ticks the last label would be " 299".
    QCOMPARE(s.canvas.back().text, std::string(" ") + std::to_string(ticks.size() - 1));
}
