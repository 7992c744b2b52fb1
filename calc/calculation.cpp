/*
 * Runs one calculation as a dialogue: it reads the fields, asks for a letter and, if that letter
 * needs one, a route, then hands all three to solveFor. The rounded result goes into the field
 * solveFor names, or a message gives the reason there is none. The field is written last, so every
 * early return leaves the window's values as they were.
 */
#include "calc/calculation.h"

#include <cmath>
#include <string>

#include "calc/formulas.h"
#include "calc/numeric_rules.h"
#include "ui/services.h"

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
    case EvalFault::TooLarge:
    // Reached with a finite value that overflows in roundResult: with k = 1000, 1e306 becomes
    // 1e309, which is infinite.
    case EvalFault::None:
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

    const std::string sought = askText(SOUGHT_PROMPT, QUESTION_TITLE);
    if (sought.empty())
        return;
    const int letter = firstCode(sought);
    const RouteNeed need = needsRoute(letter);
    if (need == RouteNeed::Rejected) {
        showMessage(WRONG_LETTER_TEXT, WRONG_LETTER_TITLE, MessageIcon::Error);
        return;
    }

    int route = 0;
    if (need == RouteNeed::Yes) {
        const std::string answer = askText(ROUTE_PROMPT, QUESTION_TITLE);
        // The empty test must come first, because firstCode calls front(), which is undefined on
        // an empty string. An unknown route ends the run silently, unlike a wrong letter.
        if (answer.empty() || !routeFromCode(firstCode(answer)))
            return;
        route = firstCode(answer);
    }

    const SolveOutcome outcome = solveFor(inputs, letter, route);
    // NoResult and Rejected end here without a message.
    if (outcome.kind != SolveOutcome::Kind::Value && outcome.kind != SolveOutcome::Kind::CannotEvaluate)
        return;
    const double shown = roundResult(outcome.value, outcome.k);
    if (outcome.kind == SolveOutcome::Kind::CannotEvaluate || !std::isfinite(shown)) {
        showMessage(faultText(outcome.fault), EVAL_ERROR_TITLE, MessageIcon::Error);
        return;
    }
    setFieldText(outcome.field, formatNumber(shown));
}

} // namespace zarvelon
