#include "calc/calculation.h"

#include <cmath>
#include <optional>
#include <string>

#include "calc/field_reading.h"
#include "calc/formulas.h"
#include "calc/numeric_rules.h"
#include "calc/quantity.h"
#include "services/services.h"

namespace zarvelon {

namespace {

const std::string QUESTION_TITLE = "Выбор неизвестной переменной";
const std::string SOUGHT_PROMPT = "Введите искомую переменную\n(на английском языке маленькими буквами)";
const std::string ROUTE_PROMPT =
    "Введите через какую кординату произвести подсчет.(через длину полета-х или через высоту полета-у)";
const std::string WRONG_LETTER_TITLE = "Неправильный ввод";
const std::string WRONG_LETTER_TEXT = "Вы ввели неправильно. Прочтите справку и повторите ввод.";
const std::string EVAL_ERROR_TITLE = "Ошибка вычисления";

std::string faultText(EvalFault fault)
{
    const std::string check = " Проверьте введённые значения.";
    switch (fault) {
    case EvalFault::DivisionByZero:
        return "Искомую величину нельзя вычислить: в формуле получается деление на ноль." + check;
    case EvalFault::NoSuchAngle:
        return "Искомую величину нельзя вычислить: угла с такими значениями не существует." + check;
    case EvalFault::Undefined:
        return "Искомую величину нельзя вычислить: значения так велики, что в формуле бесконечно большие величины "
               "вычитаются друг из друга или умножаются на ноль, и результат не определён." +
               check;
    case EvalFault::TooLarge:
    case EvalFault::None: // finite, but not once rounded
        break;
    }
    return "Искомую величину нельзя вычислить: результат слишком велик." + check;
}

// Only the first character counts, as a code point: a Cyrillic letter then
// never matches a Latin one, yet the route's х and у can be told apart.
// A byte that does not start a two-byte sequence stands for itself; so does
// an overlong lead (0xC0, 0xC1), which must not spell a Latin letter.
int firstCode(const std::string& answer)
{
    const auto lead = static_cast<unsigned char>(answer.front());
    if (lead < 0xC2 || lead > 0xDF || answer.size() < 2)
        return lead;
    const auto next = static_cast<unsigned char>(answer[1]);
    if ((next & 0xC0) != 0x80)
        return lead;
    return ((lead & 0x1F) << 6) | (next & 0x3F);
}

} // namespace

void runCalculation()
{
    const MotionInputs inputs = readMotionInputs();

    const std::string letterAnswer = askText(SOUGHT_PROMPT, QUESTION_TITLE);
    if (letterAnswer.empty())
        return;
    const std::optional<Quantity> sought = quantityByLetter(firstCode(letterAnswer));
    if (!sought) {
        showMessage(WRONG_LETTER_TEXT, WRONG_LETTER_TITLE, MessageIcon::Error);
        return;
    }

    Route route = Route::X;
    if (sought->takesRoute) {
        const std::string routeAnswer = askText(ROUTE_PROMPT, QUESTION_TITLE);
        const std::optional<Route> chosen = routeAnswer.empty() ? std::nullopt : routeFromCode(firstCode(routeAnswer));
        if (!chosen)
            return;
        route = *chosen;
    }

    const SolveOutcome outcome = solveFor(inputs, *sought, route);
    const double shown = roundResult(outcome.value, sought->k);
    if (outcome.fault != EvalFault::None || !std::isfinite(shown)) {
        // A value that overflows only in the rounding has no fault of its own.
        showMessage(faultText(outcome.fault), EVAL_ERROR_TITLE, MessageIcon::Error);
        return;
    }
    setFieldText(sought->field, formatNumber(shown));
}

} // namespace zarvelon
