// The Calculate dialogue through the scripted services: every letter and
// route, the refused answers and the formulas that cannot be evaluated.
#include <QtTest>
#include <cmath>

#include "calc/calculation.h"
#include "calc/numeric_rules.h"
#include "testing/scripted_port.h"

using Fields = std::array<std::string, 9>;
using scripted::Answers;
using scripted::CANCEL;
// Qt Test keeps the data columns in QVariant, so addColumn and QFETCH need both types registered.
// The alias also keeps the comma of std::array<std::string, 9> out of the macro, which would take
// it for a second argument.
Q_DECLARE_METATYPE(Fields)
Q_DECLARE_METATYPE(Answers)

namespace {

// The tests compare these dialogue texts whole, so a changed letter or line break in the program
// must be repeated here.
const std::string TITLE = "Выбор неизвестной переменной";
const std::string SOUGHT = "Введите искомую переменную\n(на английском языке маленькими буквами)";
const std::string ROUTE =
    "Введите через какую кординату произвести подсчет.(через длину полета-х или через высоту полета-у)";

//                                V     A     h        S      t    F    B     m    C
const Fields WORKED_EXAMPLE = {"10", "30", "", "", "1", "2", "60", "1", ""};
// h and S are the worked example's own results rounded to three decimals: S = 10·cos 30° + 2·cos
// 60°/2 = 9.16 and h = 10·sin 30° + 2·sin 60°/2 − 4.9 = 0.966. Solving back from them therefore
// gives slightly inexact answers, such as 1.999 for F.
const Fields WITH_POSITION = {"10", "30", "0.966", "9.16", "1", "2", "60", "1", ""};
// With F = 0 only the throw and gravity remain: S = 10·cos 30° = 8.66 and h = 5 − 4.9 = 0.1, which
// the row below uses as its position.
const Fields NO_FORCE = {"10", "30", "", "", "1", "0", "0", "1", ""};
const Fields NO_FORCE_WITH_POSITION = {"10", "30", "0.1", "8.66", "1", "0", "0", "1", ""};
// F blank: a route read as no route leaves it so, whatever F the route gives.
const Fields WITH_POSITION_NO_F = {"10", "30", "0.966", "9.16", "1", "", "60", "1", ""};

// Runs one whole dialogue. Fields and answers have to be in place before runCalculation, which
// takes its answers from the queue; the tests then read the outcome from scripted::state().
void runWith(const Fields& fields, const Answers& answers)
{
    // The tests count prompts and messages from zero, so nothing may remain from the previous row.
    scripted::reset();
    scripted::setFields(fields);
    scripted::queueAnswers(answers);
    zarvelon::runCalculation();
}

// Every field but `written` keeps its text.
void verifyOthersUntouched(const Fields& before, int written)
{
    // Indexes follow the column order V, A, h, S, t, F, B, m, C. Passing -1 matches no index, so
    // all nine fields are compared, which is how the refusal and error tests use it.
    for (int i = 0; i < 9; ++i)
        if (i != written)
            QCOMPARE(scripted::state().fields[i], before[i]);
}

} // namespace

// Each table-driven test passes its row through runWith, then checks three things in the scripted
// state: the fields, the messages and, for answered or refused questions, the prompts. Success
// changes one field and shows no message; refusal and failure change no field.
class TestCalculation : public QObject {
    Q_OBJECT
private slots:
    void writesTheSoughtField_data();
    void writesTheSoughtField();
    void refusedAnswersChangeNothing_data();
    void refusedAnswersChangeNothing();
    void cannotEvaluate_data();
    void cannotEvaluate();
    void tinyDivisorIsNotAFault();
};

// Each row gives the nine starting texts, the queued answers, the index of the field to be written
// and its exact text. Letters with two answers can be solved from either S (x) or h (y).
void TestCalculation::writesTheSoughtField_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("s, worked example") << WORKED_EXAMPLE << Answers{"s"} << 3 << "9.16";
    QTest::newRow("h, worked example") << WORKED_EXAMPLE << Answers{"h"} << 2 << "0.966";
    // The flight time back to launch height is V·sin A / (4.9 − F·sin B/(2m)) = 5 / (4.9 − 0.866)
    // = 1.2395, written with two decimals as 1.24.
    QTest::newRow("t, worked example") << WORKED_EXAMPLE << Answers{"t"} << 4 << "1.24";
    // Taking the force's share off S leaves 9.16 − 0.5 = 8.66, and 8.66 / cos 30° rounds to 10.
    QTest::newRow("v by x") << WITH_POSITION << Answers{"v", "x"} << 0 << "10";
    QTest::newRow("v by y") << WITH_POSITION << Answers{"v", "y"} << 0 << "10";
    QTest::newRow("a by x") << WITH_POSITION << Answers{"a", "x"} << 1 << "30";
    QTest::newRow("a by y") << WITH_POSITION << Answers{"a", "y"} << 1 << "30";
    // The rounded S shows here: 2·(9.16 − 8.66025) / cos 60° = 1.99898, hence 1.999. By y the
    // error is smaller and rounds away to 2.
    QTest::newRow("f by x") << WITH_POSITION << Answers{"f", "x"} << 5 << "1.999";
    QTest::newRow("f by y") << WITH_POSITION << Answers{"f", "y"} << 5 << "2";
    // The cosine comes out as 0.499746 instead of 0.5, which is 60.017° and, with two decimals for
    // angles, 60.02.
    QTest::newRow("b by x") << WITH_POSITION << Answers{"b", "x"} << 6 << "60.02";
    QTest::newRow("b by y") << WITH_POSITION << Answers{"b", "y"} << 6 << "60";
    // F·cos B / (2·(S − V·cos A)) = 1 / 0.999492 = 1.0005, so three decimals give 1.001.
    QTest::newRow("m by x") << WITH_POSITION << Answers{"m", "x"} << 7 << "1.001";
    QTest::newRow("m by y") << WITH_POSITION << Answers{"m", "y"} << 7 << "1";
    // C is the launch direction left once force and gravity are taken out: 8.66 across and 0.966 −
    // 0.866 + 4.9 = 5 up, which is 30°.
    QTest::newRow("c") << WITH_POSITION << Answers{"c"} << 8 << "30";
    QTest::newRow("s without force") << NO_FORCE << Answers{"s"} << 3 << "8.66";
    QTest::newRow("h without force") << NO_FORCE << Answers{"h"} << 2 << "0.1";
    QTest::newRow("t without force") << NO_FORCE << Answers{"t"} << 4 << "1.02";
    QTest::newRow("a by x without force") << NO_FORCE_WITH_POSITION << Answers{"a", "x"} << 1 << "30";
    QTest::newRow("a by y without force") << NO_FORCE_WITH_POSITION << Answers{"a", "y"} << 1 << "30";
    // With S empty, and so 0, there is no sideways part: 5 + 4.9 = 9.9 points straight up. The
    // next row has −10 + 4.9 = −5.1 and points down.
    QTest::newRow("c thrown straight up") << Fields{"", "", "5", "", "1", "", "", "1", ""} << Answers{"c"} << 8 << "90";
    QTest::newRow("c thrown straight down") << Fields{"", "", "-10", "", "1", "", "", "1", ""} << Answers{"c"} << 8 << "-90";
    // The route prompt prints its x and y as Cyrillic х and у: typed as shown, they choose the same routes.
    QTest::newRow("f by Cyrillic х") << WITH_POSITION_NO_F << Answers{"f", "х"} << 5 << "1.999";
    QTest::newRow("f by Cyrillic у") << WITH_POSITION_NO_F << Answers{"f", "у"} << 5 << "2";
    // "velocity" counts as v and "xyz" as x, so the result equals that of "v by x".
    QTest::newRow("only the first letter counts") << WITH_POSITION << Answers{"velocity", "xyz"} << 0 << "10";
    // The ends of the arccosine and arcsine ranges must still be accepted. Here S/(V·t) = 10/10 =
    // 1; the next row reaches 1 through (5.1 + 4.9)/10, and the last reaches −1 through 2·(−1)/2.
    QTest::newRow("ratio exactly 1 is 0 degrees")
        << Fields{"10", "", "", "10", "1", "0", "0", "1", ""} << Answers{"a", "x"} << 1 << "0";
    QTest::newRow("ratio exactly 1 is 90 degrees")
        << Fields{"10", "", "5.1", "", "1", "0", "0", "1", ""} << Answers{"a", "y"} << 1 << "90";
    QTest::newRow("ratio exactly -1 is 180 degrees")
        << Fields{"0", "", "", "-1", "1", "2", "", "1", ""} << Answers{"b", "x"} << 6 << "180";
}

// Checks the written text, then that the other eight fields, the message list and the prompts are
// as they should be.
void TestCalculation::writesTheSoughtField()
{
    QFETCH(Fields, fields);
    QFETCH(Answers, answers);
    QFETCH(int, field);
    QFETCH(QString, text);

    runWith(fields, answers);
    const auto& s = scripted::state();
    QCOMPARE(QString::fromStdString(s.fields[field]), text);
    verifyOthersUntouched(fields, field);
    QVERIFY(s.messages.empty());

    // The route is asked exactly for the letters that take one.
    QCOMPARE(s.prompts.size(), std::size_t(answers.size()));
    // The count is compared first because a failed QCOMPARE leaves the test, so prompts[0] and
    // prompts[1] are indexed only when they exist.
    QCOMPARE(s.prompts[0].text, SOUGHT);
    QCOMPARE(s.prompts[0].title, TITLE);
    if (answers.size() == 2) {
        QCOMPARE(s.prompts[1].text, ROUTE);
        QCOMPARE(s.prompts[1].title, TITLE);
    }
}

// Two kinds of refusal are told apart: a wrong variable letter brings an error message after one
// prompt, while an empty or cancelled answer, or an unusable route, ends without one. The prompt
// count shows how far the dialogue got.
void TestCalculation::refusedAnswersChangeNothing_data()
{
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<bool>("wrongLetterMessage");
    QTest::addColumn<int>("prompts");

    QTest::newRow("upper-case letter") << Answers{"V"} << true << 1;
    QTest::newRow("digit") << Answers{"1"} << true << 1;
    // Unlike the route question, the variable question takes no Cyrillic look-alikes.
    QTest::newRow("Cyrillic look-alike letter") << Answers{"а"} << true << 1;
    // The blank is itself the first character, so it is judged and refused, not skipped.
    QTest::newRow("leading blank") << Answers{" v"} << true << 1;
    // The payload bits of C1 B6 spell 0x76, the letter v, but UTF-8 forbids such a two-byte form
    // for an ASCII letter, so it must not select V.
    QTest::newRow("overlong encoding of v") << Answers{"\xC1\xB6"} << true << 1;
    QTest::newRow("empty answer ends silently") << Answers{""} << false << 1;
    QTest::newRow("cancel ends silently") << Answers{CANCEL} << false << 1;
    QTest::newRow("other Cyrillic route letter") << Answers{"v", "ч"} << false << 2;
    QTest::newRow("Cyrillic upper-case route letter") << Answers{"v", "Х"} << false << 2;
    // The first letter decides here too; the x behind it is not searched for.
    QTest::newRow("Latin x after a Cyrillic letter") << Answers{"v", "жx"} << false << 2;
    // U+1E39: its first two bytes, read as a two-byte sequence, would spell x
    // (and f by x would change F).
    QTest::newRow("three-byte letter") << Answers{"f", "ḹ"} << false << 2;
    QTest::newRow("upper-case route letter") << Answers{"v", "X"} << false << 2;
    QTest::newRow("empty route answer") << Answers{"a", ""} << false << 2;
    QTest::newRow("route cancelled") << Answers{"m", CANCEL} << false << 2;
}

// Starts from fields with which the accepted letters can be solved, so an answer wrongly let
// through would show up as a result or an extra message.
void TestCalculation::refusedAnswersChangeNothing()
{
    QFETCH(Answers, answers);
    QFETCH(bool, wrongLetterMessage);
    QFETCH(int, prompts);

    runWith(WITH_POSITION, answers);
    const auto& s = scripted::state();
    verifyOthersUntouched(WITH_POSITION, -1);
    QCOMPARE(int(s.prompts.size()), prompts);
    // Silent endings have no message to inspect, so the test stops before indexing the list.
    if (!wrongLetterMessage) {
        QVERIFY(s.messages.empty());
        return;
    }
    QCOMPARE(s.messages.size(), std::size_t(1));
    QCOMPARE(s.messages[0].title, std::string("Неправильный ввод"));
    QCOMPARE(s.messages[0].text, std::string("Вы ввели неправильно. Прочтите справку и повторите ввод."));
    QCOMPARE(s.messages[0].icon, zarvelon::MessageIcon::Error);
}

// The rows lead each formula to a zero divisor, an impossible angle, an infinite result or an
// undefined one. Empty fields count as 0, which is how several divisors vanish.
void TestCalculation::cannotEvaluate_data()
{
    QTest::addColumn<Fields>("fields");
    QTest::addColumn<Answers>("answers");
    QTest::addColumn<QString>("reason");

    const QString zero = "в формуле получается деление на ноль.";
    const QString angle = "угла с такими значениями не существует.";
    const QString large = "результат слишком велик.";
    //                                                   V      A     h     S     t     F    B    m    C
    QTest::newRow("t = 0 in v by x") << Fields{"", "30", "", "5", "0", "", "", "1", ""} << Answers{"v", "x"} << zero;
    QTest::newRow("empty m in s") << Fields{"10", "30", "", "", "1", "2", "60", "", ""} << Answers{"s"} << zero;
    QTest::newRow("V = 0 in a by y") << Fields{"", "", "1", "", "1", "", "", "1", ""} << Answers{"a", "y"} << zero;
    QTest::newRow("F = 0 in b by x") << Fields{"10", "30", "", "9", "1", "", "", "1", ""} << Answers{"b", "x"} << zero;
    // The throw alone covers 10·cos 0°·1 = 10 = S, so nothing is left for the force to explain and
    // the divisor for m is 0.
    QTest::newRow("S at the launch point in m by x")
        << Fields{"10", "0", "", "10", "1", "2", "", "", ""} << Answers{"m", "x"} << zero;
    // h + 4.9·t² = −4.9 + 4.9 = 0 and S = 0: both parts of the direction vanish, so no angle can
    // be formed.
    QTest::newRow("no direction at all in c") << Fields{"", "", "-4.9", "", "1", "", "", "1", ""} << Answers{"c"} << zero;
    // The force lifts with 9.8·sin 90°/2 = 4.9, exactly cancelling gravity's 4.9 in the divisor.
    QTest::newRow("no net vertical force in t")
        << Fields{"10", "30", "", "", "", "9.8", "90", "1", ""} << Answers{"t"} << zero;
    QTest::newRow("ratio 2 in a by x") << Fields{"10", "", "", "20", "1", "", "", "1", ""} << Answers{"a", "x"} << angle;
    // The sine would have to be 2·(−30 + 4.9)/1 = −50.2, far outside −1 to 1.
    QTest::newRow("ratio far below -1 in b by y") << Fields{"", "", "-30", "", "1", "1", "", "1", ""} << Answers{"b", "y"} << angle;
    QTest::newRow("overflow in s") << Fields{"1e308", "0", "", "", "10", "", "", "1", ""} << Answers{"s"} << large;
    // 1e400 reads as infinite: V·sin a·t − 4.9·t² is ∞ − ∞.
    QTest::newRow("infinite t in h has no value")
        << Fields{"10", "30", "", "", "1e400", "", "", "1", ""} << Answers{"h"}
        << "значения так велики, что в формуле бесконечно большие величины вычитаются друг из друга или умножаются "
           "на ноль, и результат не определён.";
    // The same t in s with a force is only infinite: too large; without a
    // force 0·t² has no value.
    QTest::newRow("infinite t in s with a force is too large")
        << Fields{"10", "30", "", "", "1e400", "2", "60", "1", ""} << Answers{"s"} << large;
    QTest::newRow("infinite t in s without a force has no value")
        << Fields{"10", "30", "", "", "1e400", "", "", "1", ""} << Answers{"s"}
        << "значения так велики, что в формуле бесконечно большие величины вычитаются друг из друга или умножаются "
           "на ноль, и результат не определён.";
    // The distance 1e306 still fits a double, but scaling by 1000 to round to three decimals gives
    // 1e309, which does not.
    QTest::newRow("overflow in rounding") << Fields{"1e306", "0", "", "", "1", "", "", "1", ""} << Answers{"s"} << large;
}

// The reason column holds only the middle of the message; the fixed opening and closing sentences
// are added when comparing.
void TestCalculation::cannotEvaluate()
{
    QFETCH(Fields, fields);
    QFETCH(Answers, answers);
    QFETCH(QString, reason);

    runWith(fields, answers);
    const auto& s = scripted::state();
    verifyOthersUntouched(fields, -1);
    QCOMPARE(s.messages.size(), std::size_t(1));
    QCOMPARE(s.messages[0].title, std::string("Ошибка вычисления"));
    QCOMPARE(QString::fromStdString(s.messages[0].text),
             "Искомую величину нельзя вычислить: " + reason + " Проверьте введённые значения.");
    QCOMPARE(s.messages[0].icon, zarvelon::MessageIcon::Error);
}

// Marks the border of the division-by-zero rule: a divisor that is merely tiny gives a result, not
// an error.
void TestCalculation::tinyDivisorIsNotAFault()
{
    // cos 90° with the approximate π is about -2e-10: V by x is huge but written.
    const Fields fields{"", "90", "", "5", "1", "", "", "1", ""};
    runWith(fields, {"v", "x"});
    const auto& s = scripted::state();
    QVERIFY(s.messages.empty());
    // The magnitude matters here, not the digits, so the text is read back as a number. Text too
    // large for a double would read as infinite and fail the isfinite check.
    const double written = zarvelon::readFieldNumber(s.fields[0]);
    QVERIFY2(std::isfinite(written) && written < -1e9, s.fields[0].c_str());
    // Writing the number again must give the same text, which shows that the field holds the
    // program's normal number form.
    QCOMPARE(zarvelon::formatNumber(written), s.fields[0]);
}

QTEST_GUILESS_MAIN(TestCalculation)
#include "tst_calculation.moc"
