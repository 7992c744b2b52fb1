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

// Only the first byte counts: a Cyrillic letter starts with a byte above 127
// and so never matches a Latin code.
int firstCode(const std::string& answer) { return static_cast<unsigned char>(answer.front()); }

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
