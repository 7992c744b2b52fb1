// The setup a link carries: written from the fields and the last Set scale,
// read back into them, and what a malformed or hostile fragment is refused.
#include <QtTest>

#include "chart/plot.h"
#include "chart/plot_list.h"
#include "chart/scale.h"
#include "outputs/setup_link.h"
#include "testing/scripted_port.h"

using scripted::Op;

namespace {

using Fields = std::array<std::string, 9>;

// A page as it starts: every field empty, no scale, nothing drawn.
void freshPage()
{
    // The plot list is kept apart from the scripted port's state, so each is cleared by its own
    // call. A plot left by an earlier row would make sideEffects() answer "a plot" for the next.
    scripted::reset();
    zarvelon::forgetPlots();
}

// Nothing asked, said or plotted (a calculation would show in the fields).
QString sideEffects()
{
    // Answers a phrase and not a bool, so that a failed QCOMPARE against QString() prints what
    // happened. Dialogs are looked for first: with both, "a dialog" is the answer.
    const auto& s = scripted::state();
    if (!s.prompts.empty() || !s.messages.empty())
        return "a dialog";
    if (!zarvelon::plotsSinceClear().empty())
        return "a plot";
    return {};
}

} // namespace

// Lets a QVariant hold the array, which addColumn and QFETCH need. The macro takes one argument,
// so the alias also hides the comma in std::array<std::string, 9>.
Q_DECLARE_METATYPE(Fields)

class TestSetupLink : public QObject {
    Q_OBJECT
private slots:
    void writtenReadably();
    void openedAsWritten();
    void refusedFieldByField_data();
    void refusedFieldByField();
    void openedAfresh_data();
    void openedAfresh();
};

void TestSetupLink::writtenReadably()
{
    freshPage();
    // The order is that of the keys: V, A, h, S, t, F, B, m, C. Writing judges nothing: "<b>" goes
    // into the link encoded, and it is openSetup() that refuses such a value.
    scripted::setFields({"10", "45", "", "", "1,5", "-2", "1e3", " 1 ", "<b>"});
    QCOMPARE(QString::fromStdString(zarvelon::setupFragment()),
             QString("V=10&A=45&h=&S=&t=1%2C5&F=-2&B=1e3&m=%201%20&C=%3Cb%3E"));
    // With the extents empty, as above, no scale part is written. A comma inside a value becomes
    // %2C, so the three bare commas left can separate the four values: "0,5" is written 0%2C5.
    scripted::state().extents = {"20", "10", "0,5", "1"};
    QVERIFY(QString::fromStdString(zarvelon::setupFragment()).endsWith("&C=%3Cb%3E&scale=20,10,0%2C5,1"));
}

// The link of a setup opens it: the same fields, the same Set scale's axes,
// and no question asked.
void TestSetupLink::openedAsWritten()
{
    freshPage();
    const Fields typed{"10", "45", "", "", "1,5", "-2", "60", " 1 ", ""};
    scripted::setFields(typed);
    // Queued before runSetScale(), which asks for the four values in this order; the third ends up
    // as spacingX.
    scripted::queueAnswers({"20", "10", "0,5", "1"});
    zarvelon::runSetScale();
    // A copy, since freshPage() resets the state these calls are held in, and they are compared
    // after it.
    const std::vector<scripted::CanvasCall> axes = scripted::state().canvas;
    const std::string fragment = zarvelon::setupFragment();

    freshPage();
    zarvelon::openSetup(fragment);
    QCOMPARE(scripted::state().fields, typed);
    QCOMPARE(scripted::state().extents.spacingX, std::string("0,5"));
    // A failed QCOMPARE returns from the test, so the loop below can't index past the end of the
    // new canvas.
    QCOMPARE(scripted::state().canvas.size(), axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i)
        QVERIFY(scripted::state().canvas[i].op == axes[i].op && scripted::state().canvas[i].x1 == axes[i].x1 &&
                scripted::state().canvas[i].y2 == axes[i].y2 && scripted::state().canvas[i].text == axes[i].text);
    QCOMPARE(sideEffects(), QString());
}

void TestSetupLink::refusedFieldByField_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<bool>("scaled");
    // Good values after the one under test: each row using them also shows that refusing V does
    // not stop the reading of t, m and the scale.
    const QString rest = "&t=1&m=2&scale=20,10,2,1";
    // What is left when V is refused: t at index 4 and m at index 7. The lambda puts an accepted V
    // back at index 0.
    const Fields taken{"", "", "", "", "1", "", "", "2", ""};
    const auto with = [&taken](std::size_t field, const std::string& value) {
        Fields f = taken;
        f[field] = value;
        return f;
    };
    QTest::newRow("all fine") << "V=5" + rest << with(0, "5") << true;
    QTest::newRow("a lower-case escape") << "V=%2d1%2e5" + rest << with(0, "-1.5") << true;
    QTest::newRow("markup") << "V=%3Cimg%20src%3Dx%20onerror%3Dalert(1)%3E" + rest << taken << true;
    QTest::newRow("markup not encoded") << "V=<b>1</b>" + rest << taken << true;
    QTest::newRow("NaN") << "V=NaN" + rest << taken << true;
    QTest::newRow("infinity") << "V=inf" + rest << taken << true;
    QTest::newRow("beyond a double") << "V=1e999" + rest << taken << true;
    QTest::newRow("a number and more") << "V=10%20%D0%BC%2F%D1%81" + rest << taken << true;
    QTest::newRow("a bidirectional override") << "V=%E2%80%AE10" + rest << taken << true;
    // The escape is cut short by the next pair: the text reads "V=1%2&t=1...", and the ampersand
    // still separates, so t is taken.
    QTest::newRow("a broken escape") << "V=1%2" + rest << taken << true;
    QTest::newRow("a value too long") << "V=" + QString(65, '1') + rest << taken << true;
    // The row above and this one fix the limit between 65 and 64 characters. 64 ones are about
    // 1.1e63, well within a double, so length alone decides.
    QTest::newRow("the longest value") << "V=" + QString(64, '1') + rest << with(0, std::string(64, '1')) << true;
    // Neither the first nor the last wins: a repeated key leaves its field empty.
    QTest::newRow("a field twice") << "V=1&V=2" + rest << taken << true;
    QTest::newRow("a key in the wrong case") << "v=1" + rest << taken << true;
    QTest::newRow("no equals sign") << "V" + rest << taken << true;
    // A scale is taken whole or not at all, and refusing it leaves the fields as read.
    QTest::newRow("three scale values") << "V=5&t=1&m=2&scale=20,10,2" << with(0, "5") << false;
    QTest::newRow("five scale values") << "V=5&t=1&m=2&scale=20,10,2,1,1" << with(0, "5") << false;
    QTest::newRow("an empty scale value") << "V=5&t=1&m=2&scale=20,,2,1" << with(0, "5") << false;
    QTest::newRow("a scale Set scale refuses") << "V=5&t=1&m=2&scale=0,10,2,1" << with(0, "5") << false;
    QTest::newRow("a spacing with markup after it")
        << "V=5&t=1&m=2&scale=20,10,2%3Cb%3Ex%3C%2Fb%3E,1" << with(0, "5") << false;
    QTest::newRow("a spacing with a unit") << "V=5&t=1&m=2&scale=20,10,2,1%20%D0%BC" << with(0, "5") << false;
    // %26 is an ampersand, encoded so that it does not end the pair: the spacing read is "&H2".
    QTest::newRow("a spacing as a hexadecimal") << "V=5&t=1&m=2&scale=20,10,%26H2,1" << with(0, "5") << false;
    // Blanks around a number and a decimal comma are accepted: the spacings decode to " 2 " and
    // "1,5".
    QTest::newRow("spacings with blanks around") << "V=5&t=1&m=2&scale=20,10,%202%20,1%2C5" << with(0, "5") << true;
    QTest::newRow("a scale of NaN") << "V=5&t=1&m=2&scale=NaN,10,2,1" << with(0, "5") << false;
    QTest::newRow("a scale twice") << "V=5&t=1&m=2&scale=20,10,2,1&scale=20,10,2,1" << with(0, "5") << false;
    // Here even the good V, t, m and scale are dropped: past its length limit a fragment is
    // refused as a whole, not pair by pair.
    QTest::newRow("a huge fragment") << "V=5" + rest + "&x=" + QString(5000, 'x') << Fields{} << false;
    QTest::newRow("empty") << "" << Fields{} << false;
    QTest::newRow("ampersands only") << "&&&&" << Fields{} << false;
}

void TestSetupLink::refusedFieldByField()
{
    QFETCH(QString, fragment);
    QFETCH(Fields, fields);
    QFETCH(bool, scaled);
    freshPage();
    zarvelon::openSetup(fragment.toStdString());
    QCOMPARE(scripted::state().fields, fields);
    QCOMPARE(!scripted::state().extents.extentX.empty(), scaled);
    // The extents stored and the scale drawn are checked apart, so a scale applied halfway fails
    // one of the two.
    QCOMPARE(!scripted::calls(Op::SetScale).empty(), scaled);
    QCOMPARE(sideEffects(), QString());
}

// A second link in the same window: what the first set up and drew is gone,
// as on a page opened by the second link.
void TestSetupLink::openedAfresh_data()
{
    QTest::addColumn<QString>("fragment");
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<QString>("spacingX");
    QTest::newRow("a whole setup") << "V=5&A=&h=&S=&t=2&F=&B=&m=3&C=&scale=30,20,5,1"
                                   << Fields{"5", "", "", "", "2", "", "", "3", ""} << "5";
    // Keys the link does not name must end up empty, not keep what the first setup had in them.
    QTest::newRow("two fields, no scale") << "V=5&t=2" << Fields{"5", "", "", "", "2", "", "", "", ""} << "";
    QTest::newRow("a refused field and scale") << "V=NaN&t=2&scale=20,10,2x,1"
                                               << Fields{"", "", "", "", "2", "", "", "", ""} << "";
}

void TestSetupLink::openedAfresh()
{
    QFETCH(QString, fragment);
    QFETCH(Fields, fields);
    QFETCH(QString, spacingX);
    freshPage();
    // Every field is filled, so a value left over from the first setup shows in whichever field
    // the link leaves empty.
    scripted::setFields({"10", "45", "1", "2", "1", "-2", "60", "1", "3"});
    scripted::queueAnswers({"20", "10", "2", "1"});
    zarvelon::runSetScale();
    zarvelon::runPlot();
    QCOMPARE(zarvelon::plotsSinceClear().size(), std::size_t(1));
    // Emptied so that front() below is the first thing openSetupAfresh() draws, not a call of the
    // first setup.
    scripted::state().canvas.clear();

    zarvelon::openSetupAfresh(fragment.toStdString());
    QCOMPARE(scripted::state().fields, fields);
    QCOMPARE(QString::fromStdString(scripted::state().extents.spacingX), spacingX);
    QVERIFY(zarvelon::plotsSinceClear().empty());
    const auto& canvas = scripted::state().canvas;
    QVERIFY(!canvas.empty());
    QVERIFY(canvas.front().op == Op::FillCanvas && canvas.front().rgb == 0xFFFFFF);
    // Without a scale in the link, SetScale must not be called at all; a call would mean the first
    // setup's 20, 10, 2, 1 was drawn again.
    QCOMPARE(std::count_if(canvas.begin(), canvas.end(), [](const auto& c) { return c.op == Op::SetScale; }) > 0,
             !spacingX.isEmpty());
}

QTEST_GUILESS_MAIN(TestSetupLink)
#include "tst_setup_link.moc"
