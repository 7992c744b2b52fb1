// Every handler, driven through the scripted services with thousands of
// generated inputs from fixed seeds: field texts that are numbers, empty,
// junk, huge, tiny, signed zeros or very long; answers that are letters,
// Cyrillic look-alikes, words, empty or Cancel; extents and spacings of every
// kind. Whatever comes in, the handler returns, writes at most the one field
// it was asked for, writes a finite number that reads back as written, and
// shows only the program's own messages.
#include <QtTest>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "calc/calculation.h"
#include "calc/numeric_rules.h"
#include "chart/plot.h"
#include "chart/scale.h"
#include "chart/tau_steps.h"
#include "testing/scripted_port.h"

using scripted::Op;
using zarvelon::MessageIcon;

namespace {

// The program's own texts, as the user sees them.
using Message = std::tuple<std::string, std::string, MessageIcon>; // title, text, icon
// Must stay above the set that appends it: objects at namespace scope in one file are initialized
// in order of definition. It starts with a space because it follows a finished sentence.
const std::string CHECK = " Проверьте введённые значения.";
// Compared whole, so one changed character in a text the program shows, or another icon, makes
// checkMessages fail.
const std::set<Message> CALCULATION_MESSAGES = {
    {"Неправильный ввод", "Вы ввели неправильно. Прочтите справку и повторите ввод.", MessageIcon::Error},
    {"Ошибка вычисления", "Искомую величину нельзя вычислить: в формуле получается деление на ноль." + CHECK,
     MessageIcon::Error},
    {"Ошибка вычисления", "Искомую величину нельзя вычислить: угла с такими значениями не существует." + CHECK,
     MessageIcon::Error},
    {"Ошибка вычисления", "Искомую величину нельзя вычислить: результат слишком велик." + CHECK, MessageIcon::Error},
    {"Ошибка вычисления",
     "Искомую величину нельзя вычислить: значения так велики, что в формуле бесконечно большие величины вычитаются "
     "друг из друга или умножаются на ноль, и результат не определён." + CHECK,
     MessageIcon::Error},
};
const std::set<Message> SCALE_MESSAGES = {
    {"Задание масштаба",
     "Масштаб графика по оси х задан неправильно: это не число. Введите одно число без единиц и других знаков, "
     "например 10.",
     MessageIcon::Error},
    {"Задание масштаба",
     "Масштаб графика по оси у задан неправильно: это не число. Введите одно число без единиц и других знаков, "
     "например 10.",
     MessageIcon::Error},
    {"Задание масштаба",
     "Масштаб графика по оси х задан неправильно: число слишком велико по модулю. Введите число поменьше, "
     "например 1000.",
     MessageIcon::Error},
    {"Задание масштаба",
     "Масштаб графика по оси у задан неправильно: число слишком велико по модулю. Введите число поменьше, "
     "например 1000.",
     MessageIcon::Error},
    {"Задание масштаба",
     "Масштаб графика по оси х задан неправильно: при масштабе 0 (или слишком близком к 0) у графика нет ширины. "
     "Введите другое число, например 20.",
     MessageIcon::Error},
    {"Задание масштаба",
     "Масштаб графика по оси у задан неправильно: при масштабе -1 верхний край графика совпадает с нижним, и у "
     "графика нет высоты. Введите другое число, например 10.",
     MessageIcon::Error},
    {"Задание цены деления",
     "Цена деления задана неправильно: введите положительное число, не слишком малое по сравнению с масштабом.",
     MessageIcon::Error},
};
const std::set<Message> PLOT_MESSAGES = {
    {"Построение графика", "Сначала задайте масштаб графика кнопкой «задание масштаба».", MessageIcon::Warning},
    {"Построение графика", "Масса m должна быть отлична от нуля.", MessageIcon::Error},
};
// A set, because which prompts appear depends on the letter answered; the scale prompts below are
// a list, because there the order is checked too.
const std::set<std::string> CALCULATION_PROMPTS = {
    "Введите искомую переменную\n(на английском языке маленькими буквами)",
    "Введите через какую кординату произвести подсчет.(через длину полета-х или через высоту полета-у)",
};
const std::vector<std::string> SCALE_PROMPTS = {
    "Введите масштаб графика по оси х \n(положительное целое число)",
    "Введите масштаб графика по оси у \n(положительное целое число)",
    "Введите единичный отрезок для оси х\n(положительное число, возможны и не целые значения)",
    "Введите единичный отрезок для оси у\n(положительное число, возможны и не целые значения)",
};

// Field order V A h S t F B m C; the letter that asks for each, and whether it
// takes a route; two decimals for time and angles, three for the rest.
constexpr char LETTERS[] = "vahstfbmc";
// Indexed by field, like LETTERS: v at 0 takes a route, so a written V means two prompts were
// shown, while s at 3 takes none and means one.
constexpr bool TAKES_ROUTE[] = {true, true, false, false, false, true, true, true, false};
// Powers of ten handed to roundResult: 1000 keeps three decimals, 100 keeps two.
constexpr double DECIMALS_K[] = {1000, 100, 1000, 1000, 100, 1000, 100, 1000, 100};

using Fields = std::array<std::string, 9>;
using scripted::Answer;

// Cuts long texts so that a failure message stays readable: 700 nines come out as the first 40 in
// quotes, then …(700). The length is in bytes, so a Cyrillic letter counts as two.
std::string shown(const std::string& s)
{
    return s.size() > 40 ? '"' + s.substr(0, 40) + "\"…(" + std::to_string(s.size()) + ")" : '"' + s + '"';
}
// Cancel is left without quotes, to tell it from the same word typed as an answer.
std::string shown(const Answer& a) { return a ? shown(*a) : std::string("Cancel"); }

std::string describe(const Fields& fields, const std::vector<Answer>& answers)
{
    std::string s = "fields";
    for (const auto& f : fields)
        s += ' ' + shown(f);
    s += "; answers";
    for (const auto& a : answers)
        s += ' ' + shown(a);
    return s;
}

// Inputs of every kind, from a seed. The engine's output is the same on every
// platform; picks are taken from it directly, not through distributions,
// whose results the standard leaves to the library.
class Inputs {
public:
    explicit Inputs(std::uint32_t seed) : random_(seed) {}

    // Gives 0 to n - 1; n must not be 0, since the remainder would be undefined. The remainder
    // favours small values, but for the small n used here the difference is negligible.
    std::size_t below(std::size_t n) { return random_() % n; }
    // percent(15) holds for the draws 0 to 14 of 100.
    bool percent(unsigned p) { return below(100) < p; }
    // N comes from the array itself, so a list can grow without a count to update. The result
    // refers into the list, which must outlive it; the lists here are static.
    template <class T, std::size_t N>
    const T& oneOf(const T (&list)[N])
    {
        return list[below(N)];
    }
    // Both ends can occur: the engine's smallest output, 0, gives low and its largest gives high.
    double between(double low, double high) { return low + (high - low) * (double(random_()) / random_.max()); }

    // A plain number of 1 to 9 significant digits and any magnitude from 1e-6 to 1e6.
    std::string number()
    {
        // The exponent is drawn evenly, not the value, so small numbers are as common as large
        // ones: a draw of -3 gives 0.001 and 3 gives 1000. Drawn evenly over the value itself,
        // nearly all would be large.
        const double magnitude = std::pow(10.0, between(-6, 6));
        const double value = (percent(15) ? -1 : 1) * magnitude;
        std::array<char, 64> text{};
        // The precision counts significant digits, and the general format switches to an exponent
        // when the number has more whole digits than that: 123456 with three digits becomes
        // 1.23e+05. So the handlers meet both notations.
        const auto end = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::general,
                                       int(1 + below(9)))
                             .ptr;
        return std::string(text.data(), end);
    }

    std::string fieldText()
    {
        // The byte \xff occurs in no valid UTF-8, so one of these is not even well-formed text.
        static const char* const JUNK[] = {"abc", "x1", "—", "один", ".", "-", "+-1", "e5", "1e", "1e+", "--1", "?",
                                           "&", "&H", "&Q1", "1..2", "١٢", "1\xff", "\t", "0x1F"};
        // These lie on both sides of the largest finite double, about 1.798e308; the last one's
        // exponent does not fit a 32-bit integer either.
        static const char* const HUGE[] = {"1e308", "-1e308", "1.7976931348623157e308", "1e309", "-1e400",
                                           "9e99999999999"};
        // 4.9e-324 stands for the smallest positive double; 1e-400 lies below it and underflows to
        // zero.
        static const char* const TINY[] = {"1e-308", "4.9e-324", "-4.9e-324", "1e-400", "2.2e-308", "1e-99999999999"};
        static const char* const ZEROS[] = {"0", "-0", "+0", "-0.0", "0e5", "-.0", "&H0", "0,0"};
        // The long &H text has more digits than a 64-bit integer can hold.
        static const char* const ODD[] = {"12,5", "3.5abc", "1 2", "-.5", "2.5D-3", "&H1F", "&o17", " 7 ", "1e3",
                                          "+1.25E+02", "&HFFFFFFFFFFFFFFFFFFFFFFFF", "10 000"};
        // Two draws in nine give a plain number, and one in nine each of the other kinds.
        switch (below(9)) {
        case 0:
        case 1:
            return number();
        case 2:
            // One to four blanks are a different input from the empty text, so both are drawn.
            return percent(50) ? std::string() : std::string(below(4) + 1, ' ');
        case 3:
            return oneOf(JUNK);
        case 4:
            return oneOf(HUGE);
        case 5:
            return oneOf(TINY);
        case 6:
            return oneOf(ZEROS);
        case 7:
            return oneOf(ODD);
        default:
            return longText();
        }
    }

    std::string longText()
    {
        switch (below(4)) {
        case 0:
            // At least 400 digits, so the value lies past the range of a double.
            return std::string(400 + below(400), '9');
        case 1:
            return "0." + std::string(500, '0') + "1";
        case 2:
            // Three hundred ones are about 1.11e299, so the whole stands for about 0.111: an
            // ordinary value whose digits and exponent are both extreme when taken apart.
            return std::string(300, '1') + "e-300";
        default: {
            std::string s;
            // n is drawn once, in the initializer; in the condition it would be drawn anew on each
            // turn. The text has 2000 to 4999 printable ASCII characters, codes 32 to 126.
            for (std::size_t i = 0, n = 2000 + below(3000); i < n; ++i)
                s += char(32 + below(95));
            return s;
        }
        }
    }

    // A flight the formulas can mostly evaluate, with the odd zero.
    Fields sensibleFlight()
    {
        // Each field has a chance of 8% to be a zero or empty, half each, so about half of the
        // flights (1 - 0.92^9, or 53%) have at least one such field.
        auto value = [&](double low, double high) {
            if (percent(8))
                return std::string(percent(50) ? "0" : "");
            std::array<char, 32> text{};
            const auto end = std::to_chars(text.data(), text.data() + text.size(), between(low, high),
                                           std::chars_format::general, int(1 + below(6)))
                                 .ptr;
            return std::string(text.data(), end);
        };
        // In the field order V A h S t F B m C; the ranges from -90 to 90 belong to the angles A,
        // B and C.
        return {value(0, 50),   value(-90, 90), value(-20, 20), value(0, 60), value(0, 5),
                value(0, 20),   value(-90, 90), value(0, 10),   value(-90, 90)};
    }

    Fields anyFields()
    {
        Fields f;
        for (auto& text : f)
            text = fieldText();
        return f;
    }

    // Letters: the ones the program asks for, any Latin letter, Cyrillic
    // look-alikes, words; and empty, Cancel and junk.
    Answer answer(const char* wanted)
    {
        // Each takes two bytes in UTF-8, neither of them ASCII, so none can match an entry of
        // LETTERS by its first byte.
        static const char* const CYRILLIC[] = {"а", "в", "с", "е", "м", "т", "х", "у", "Х", "У", "н", "ь"};
        // "velocity" starts with v and may fill V, since calculation() looks at the first
        // character alone; " v" and "V" must leave the fields as they were.
        static const char* const WORDS[] = {"velocity", "xyz", "yes", " v", "\tx", "V", "X", "Y", "s!", "c c"};
        static const char* const JUNK[] = {"1", "?", "\n", "\x01", "\xff", "-", "."};
        switch (below(9)) {
        case 0:
        case 1:
        case 2:
            // Three draws in nine take a wanted letter, so that the formulas are reached often.
            // The list must not be empty, or below() would divide by 0.
            return std::string(1, wanted[below(std::strlen(wanted))]);
        case 3:
            return std::string(1, char(percent(50) ? 'a' + below(26) : 'A' + below(26)));
        case 4:
            return std::string(oneOf(CYRILLIC));
        case 5:
            return std::string(oneOf(WORDS));
        case 6:
            // Written as Answer on both sides, because an empty text and Cancel are different
            // answers and must stay apart.
            return percent(50) ? Answer(std::string()) : Answer(std::nullopt);
        case 7:
            return std::string(oneOf(JUNK));
        default:
            return longText();
        }
    }

    // Extents and tick spacings: whole numbers as asked, and everything else.
    std::string extent()
    {
        // 3e38 still fits a float, whose largest value is about 3.4e38, while 1e39 does not; 1e308
        // fits a double.
        static const char* const ODD[] = {"0", "-10", "1e39", "3e38", "1e-45", "1e308", "-0", "10abc", "1,5",
                                          " 20 ", "1e-300", "0.0000001", "7.5", "&H10", ""};
        switch (below(4)) {
        case 0:
            return std::to_string(1 + below(2000));
        case 1:
            return number();
        case 2:
            return oneOf(ODD);
        default:
            return fieldText();
        }
    }
    std::string spacing()
    {
        // A tiny spacing asks for far too many ticks: an extent of 20 at 1e-7 would need 200
        // million on one axis. setScale() checks that the limit on ticks holds for these too.
        static const char* const ODD[] = {"0", "-1", "0.1", "1e-300", "1e-7", "-0", "1e308", "2.5", "3", "", "abc",
                                          "0,5"};
        switch (below(3)) {
        case 0:
            return number();
        case 1:
            return oneOf(ODD);
        default:
            return fieldText();
        }
    }

private:
    // The one source of chance: every draw advances it, so adding or dropping a draw changes the
    // inputs that come after it.
    std::mt19937 random_;
};

// Empty when the messages shown are at most one, and one of `known`.
std::string checkMessages(const std::set<Message>& known)
{
    // Trouble is returned as text, not checked with QVERIFY here, because a failed QVERIFY leaves
    // only the function it stands in and the calling slot would run on. The local name hides the
    // function shown().
    const auto& shown = scripted::state().messages;
    if (shown.size() > 1)
        return std::to_string(shown.size()) + " messages";
    for (const auto& m : shown)
        if (!known.count({m.title, m.text, m.icon}))
            return "a message of its own: " + m.title + ": " + m.text;
    return {};
}

// Empty when `text`, written into `field`, is a finite number that reads back,
// leniently and strictly, to a value written the same way, rounded to the
// field's decimals.
std::string checkWritten(const std::string& text, int field)
{
    const double value = zarvelon::readFieldNumber(text);
    // Comes before the comparisons, because NaN is unequal even to itself and would be reported
    // below for the wrong reason.
    if (!std::isfinite(value))
        return "wrote a text that reads as " + std::to_string(value) + ": " + shown(text);
    // Catches a text of which the lenient reader takes only the start: if 3.5abc is read as 3.5,
    // the number is written back as 3.5 and differs.
    if (zarvelon::formatNumber(value) != text)
        return "wrote " + shown(text) + ", which reads back as " + zarvelon::formatNumber(value);
    const auto strict = zarvelon::strictNumber(text);
    if (!strict || *strict != value)
        return "wrote " + shown(text) + ", which is no extent";
    // A rounded value must survive a second rounding: 12.345 in A, with the factor 100, would lose
    // its last digit and be reported. From 1e12 on this is skipped; near 1e13 neighbouring doubles
    // are about 0.002 apart, too coarse for three decimals.
    if (std::abs(value) < 1e12 && zarvelon::roundResult(value, DECIMALS_K[field]) != value)
        return "wrote " + shown(text) + " with more decimals than the field shows";
    return {};
}

bool finite(const scripted::CanvasCall& c)
{
    return std::isfinite(c.x1) && std::isfinite(c.y1) && std::isfinite(c.x2) && std::isfinite(c.y2);
}

// Cast to int because QCOMPARE wants both sides to have the same type.
int canvasCount(Op op) { return int(scripted::calls(op).size()); }

// Says what a data row generates. Each slot tests for the values it singles out and sends the rest
// to an else branch, so a new value needs its own branch to have an effect.
enum class Mix { Sensible, AnyFieldsWantedLetters, Anything, WholeNumbers, ShortFlights, LongFlights };

} // namespace

// Lets Mix travel in a QVariant, as addColumn and QFETCH need; the macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Mix)

class TestRobustness : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with its data by name: calculation_data() fills the table, then
    // calculation() runs once for each row. Renaming one without the other breaks the pair.
    void calculation_data();
    void calculation();
    void setScale_data();
    void setScale();
    void plot_data();
    void plot();
    void clear();
};

void TestRobustness::calculation_data()
{
    QTest::addColumn<Mix>("mix");
    QTest::addColumn<unsigned>("seed");
    // The u suffix matters: Qt Test checks that the type of each value matches the type of its
    // column, here unsigned.
    QTest::newRow("sensible flights, answers of every kind") << Mix::Sensible << 11u;
    QTest::newRow("fields of every kind, the letters asked for") << Mix::AnyFieldsWantedLetters << 12u;
    QTest::newRow("fields and answers of every kind") << Mix::Anything << 13u;
}

void TestRobustness::calculation()
{
    QFETCH(Mix, mix);
    QFETCH(unsigned, seed);
    Inputs in(seed);
    for (int n = 0; n < 1000; ++n) {
        const Fields before = mix == Mix::Sensible ? in.sensibleFlight() : in.anyFields();
        std::vector<Answer> answers;
        // Two answers are queued even when the letter takes no route; the second is then left
        // over.
        if (mix == Mix::AnyFieldsWantedLetters)
            answers = {std::string(1, LETTERS[in.below(9)]), std::string(1, "xy"[in.below(2)])};
        else
            answers = {in.answer(LETTERS), in.answer("xy")};
        // The scripted state is shared by all rounds, so each one first clears what the last
        // recorded and only then sets its own inputs.
        scripted::reset();
        scripted::setFields(before);
        scripted::queueAnswers(answers);

        zarvelon::runCalculation();

        const auto& s = scripted::state();
        // Describes the fields as they were before the run, since the handler may have overwritten
        // one by now.
        const std::string inputs = describe(before, answers);
        // Compared as text, so a result equal to what the field already held counts as no change,
        // and the round ends at the continue below.
        std::vector<int> changed;
        for (int i = 0; i < 9; ++i)
            if (s.fields[std::size_t(i)] != before[std::size_t(i)])
                changed.push_back(i);
        QVERIFY2(changed.size() <= 1, inputs.c_str());
        const std::string messages = checkMessages(CALCULATION_MESSAGES);
        QVERIFY2(messages.empty(), (messages + "; " + inputs).c_str());
        for (const auto& p : s.prompts)
            QVERIFY2(CALCULATION_PROMPTS.count(p.text) && p.title == "Выбор неизвестной переменной", inputs.c_str());
        // With two answers queued, a third prompt would find the queue empty and be counted here.
        QCOMPARE(s.unansweredPrompts, 0);
        QVERIFY(s.canvas.empty());
        if (changed.empty())
            continue;

        // Only the field of the letter answered, and only with no message.
        const int field = changed.front();
        const Answer& sought = answers.front();
        // The order of the tests matters: Cancel has no value to look into, and an empty text has
        // no first character.
        QVERIFY2(sought && !sought->empty() && sought->front() == LETTERS[field], inputs.c_str());
        QVERIFY2(s.messages.empty(), inputs.c_str());
        QCOMPARE(int(s.prompts.size()), TAKES_ROUTE[field] ? 2 : 1);
        const std::string written = checkWritten(s.fields[std::size_t(field)], field);
        QVERIFY2(written.empty(), (written + "; " + inputs).c_str());
    }
}

void TestRobustness::setScale_data()
{
    QTest::addColumn<Mix>("mix");
    QTest::addColumn<unsigned>("seed");
    // The spacings come from number(), so about 15% are negative and some are tiny; this row is
    // not made of good input alone.
    QTest::newRow("whole-number extents, plain spacings") << Mix::WholeNumbers << 21u;
    QTest::newRow("extents and spacings of every kind") << Mix::Anything << 22u;
}

void TestRobustness::setScale()
{
    QFETCH(Mix, mix);
    QFETCH(unsigned, seed);
    Inputs in(seed);
    for (int n = 0; n < 600; ++n) {
        std::vector<Answer> answers;
        if (mix == Mix::WholeNumbers)
            answers = {std::to_string(1 + in.below(3000)), std::to_string(1 + in.below(3000)), in.number(),
                       in.number()};
        else
            answers = {in.extent(), in.extent(), in.spacing(), in.spacing()};
        // Cancel replaces an answer at a random place, so the dialog can be broken off at any of
        // the four prompts.
        if (in.percent(5))
            answers[in.below(4)] = scripted::CANCEL;
        // Starts with or without an earlier scale, so that the check after a refusal covers both.
        const zarvelon::ChartExtents earlier =
            in.percent(50) ? zarvelon::ChartExtents{} : zarvelon::ChartExtents{"20", "10"};
        const Fields fields = in.anyFields();
        scripted::reset();
        scripted::setFields(fields);
        scripted::state().extents = earlier;
        scripted::queueAnswers(answers);

        zarvelon::runSetScale();

        const auto& s = scripted::state();
        const std::string inputs = describe(fields, answers);
        QVERIFY2(s.fields == fields, inputs.c_str());
        const std::string messages = checkMessages(SCALE_MESSAGES);
        QVERIFY2(messages.empty(), (messages + "; " + inputs).c_str());
        // The count is checked before the loop uses i as an index into SCALE_PROMPTS.
        QVERIFY2(s.prompts.size() <= SCALE_PROMPTS.size(), inputs.c_str());
        for (std::size_t i = 0; i < s.prompts.size(); ++i)
            QVERIFY2(s.prompts[i].text == SCALE_PROMPTS[i], inputs.c_str());

        // Any canvas call is taken as the sign that the scale was accepted; from here on the two
        // outcomes have different rules.
        const bool drew = !s.canvas.empty();
        if (!drew) {
            // Refused or cancelled: the earlier scale stands.
            QVERIFY2(s.extents.extentX == earlier.extentX && s.extents.extentY == earlier.extentY, inputs.c_str());
            continue;
        }
        QVERIFY2(s.messages.empty(), inputs.c_str());
        // The extents must be stored as typed, not rewritten: for an accepted 1e3 the stored text
        // is 1e3, not 1000.
        QVERIFY2(s.extents.extentX == *answers[0] && s.extents.extentY == *answers[1], inputs.c_str());
        const auto x = zarvelon::strictNumber(s.extents.extentX), y = zarvelon::strictNumber(s.extents.extentY);
        QVERIFY2(x && y, inputs.c_str());
        // The coordinate system comes first, because the ticks and labels after it are placed in
        // its units.
        QVERIFY2(s.canvas.front().op == Op::SetScale, inputs.c_str());
        for (const auto& call : s.canvas)
            QVERIFY2(finite(call), inputs.c_str());
        // At most MAX_TICKS_PER_AXIS ticks on each axis, each with its label,
        // and the label a number that reads back.
        QVERIFY2(canvasCount(Op::PlotPoint) <= 2 * zarvelon::MAX_TICKS_PER_AXIS, inputs.c_str());
        QCOMPARE(canvasCount(Op::PrintText), canvasCount(Op::PlotPoint));
        for (const auto& label : scripted::calls(Op::PrintText)) {
            // One leading blank may stand before the number, so " 2.5" is compared as 2.5; a
            // second blank would make the comparison fail.
            const std::string number = label.text.front() == ' ' ? label.text.substr(1) : label.text;
            QVERIFY2(zarvelon::formatNumber(zarvelon::readFieldNumber(number)) == number,
                     (shown(label.text) + "; " + inputs).c_str());
        }
    }
}

void TestRobustness::plot_data()
{
    QTest::addColumn<Mix>("mix");
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("flights of at most 5 s, extents of every kind") << Mix::ShortFlights << 31u;
    QTest::newRow("endless flights, stopped at the first progress report") << Mix::LongFlights << 32u;
}

void TestRobustness::plot()
{
    QFETCH(Mix, mix);
    QFETCH(unsigned, seed);
    Inputs in(seed);
    for (int n = 0; n < 400; ++n) {
        Fields fields = in.percent(50) ? in.sensibleFlight() : in.anyFields();
        if (mix == Mix::ShortFlights) {
            static const char* const SHORT[] = {"", "0", "-0", "-1", "0.0005", "1", "2.5", "5", "abc", "1e-300",
                                                "-1e308"};
            // Position 4 is t. Replacing it bounds the number of points, and with it the running
            // time, whatever the other fields hold.
            fields[4] = in.oneOf(SHORT);
        } else {
            // Rows with these times rely on the cancellation set below to come to an end.
            static const char* const LONG[] = {"1e308", "1e9", "1e400", "1e16", "86400"};
            fields[4] = in.oneOf(LONG);
        }
        const zarvelon::ChartExtents extents{in.extent(), in.extent()};
        scripted::reset();
        scripted::setFields(fields);
        scripted::state().extents = extents;
        // Points are then only counted in pointCount. Recorded, they would join the canvas list
        // and break the check below that it holds a single SetScale.
        scripted::state().recordPoints = false;
        // reportProgress returns false from the first report on, which asks the plot to stop; a
        // second report would mean that it went on.
        if (mix == Mix::LongFlights)
            scripted::state().cancelAfterReports = 1;

        zarvelon::runPlot();

        const auto& s = scripted::state();
        const std::string inputs =
            describe(fields, {extents.extentX, extents.extentY});
        QVERIFY2(s.fields == fields, inputs.c_str());
        QVERIFY2(s.prompts.empty(), inputs.c_str());
        const std::string messages = checkMessages(PLOT_MESSAGES);
        QVERIFY2(messages.empty(), (messages + "; " + inputs).c_str());
        // A refused plot must stop before it draws or begins its progress, so the checks for a
        // finished plot do not apply.
        if (!s.messages.empty()) {
            QVERIFY2(s.canvas.empty() && s.pointCount == 0 && s.progressStarts == 0, inputs.c_str());
            continue;
        }
        // One coordinate system, then nothing but points; the progress begun
        // is ended, and reports fractions of the flight.
        QVERIFY2(s.canvas.size() == 1 && s.canvas.front().op == Op::SetScale, inputs.c_str());
        QCOMPARE(s.progressStarts, 1);
        // Holds for the cancelled flights too: stopping early must not skip the end of the
        // progress.
        QCOMPARE(s.progressFinishes, 1);
        for (double fraction : s.progressReports)
            QVERIFY2(fraction >= 0 && fraction <= 1, (std::to_string(fraction) + "; " + inputs).c_str());
        const double t = zarvelon::readFieldNumber(fields[4]);
        // max keeps the bound from going below zero: for t = -1 it allows 2 points, for 2.5 it
        // allows 2.5 / TIME_STEP + 2.
        if (mix == Mix::ShortFlights)
            QVERIFY2(double(s.pointCount) <= std::max(0.0, t) / zarvelon::TIME_STEP + 2, inputs.c_str());
        else
            QVERIFY2(s.progressReports.size() == 1, inputs.c_str());
    }
}

// Whatever extents are stored, Clear paints the canvas white and does nothing
// else.
void TestRobustness::clear()
{
    // One seed and no data rows, as the rounds here all draw the same kind of input.
    Inputs in(41);
    for (int n = 0; n < 600; ++n) {
        const zarvelon::ChartExtents extents{in.extent(), in.extent()};
        const Fields fields = in.anyFields();
        scripted::reset();
        scripted::setFields(fields);
        scripted::state().extents = extents;

        zarvelon::runClear();

        const auto& s = scripted::state();
        const std::string inputs = describe(fields, {extents.extentX, extents.extentY});
        QVERIFY2(s.fields == fields && s.prompts.empty() && s.messages.empty(), inputs.c_str());
        // Either call may do the painting, but there must be exactly one of them. Checking this
        // first also ensures that the canvas list is not empty, which back() and front() below
        // need.
        const auto fills = scripted::calls(Op::FillBox).size() + scripted::calls(Op::FillCanvas).size();
        QVERIFY2(fills == 1, inputs.c_str());
        QVERIFY2(s.canvas.back().rgb == zarvelon::WHITE, inputs.c_str());
        // If more than the fill was recorded, the first call has to be the one that sets the
        // scale.
        QVERIFY2(s.canvas.size() == 1 || s.canvas.front().op == Op::SetScale, inputs.c_str());
    }
}

// The .moc file included after this holds the meta-object code for TestRobustness, needed here
// because a class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TestRobustness)
#include "tst_robustness.moc"
