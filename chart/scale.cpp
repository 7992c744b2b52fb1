#include "chart/scale.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "calc/numeric_rules.h"
#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

namespace {

const std::string SCALE_TITLE = window::SET_SCALE.accessibleName;
const std::string SPACING_TITLE = "Задание цены деления";
const std::string EXTENT_X_PROMPT = "Введите масштаб графика по оси х \n(положительное целое число)";
const std::string EXTENT_Y_PROMPT = "Введите масштаб графика по оси у \n(положительное целое число)";
const std::string SPACING_X_PROMPT =
    "Введите единичный отрезок для оси х\n(положительное число, возможны и не целые значения)";
const std::string SPACING_Y_PROMPT =
    "Введите единичный отрезок для оси у\n(положительное число, возможны и не целые значения)";
// The extent refusals: what is wrong, for the axis it is wrong on.
const std::string BAD_EXTENT_START = "Масштаб графика по оси ";
const std::string BAD_EXTENT_MIDDLE = " задан неправильно: ";
const std::string NOT_A_NUMBER_REASON = "это не число. Введите одно число без единиц и других знаков, например 10.";
const std::string TOO_LARGE_REASON = "число слишком велико по модулю. Введите число поменьше, например 1000.";
const std::string NO_WIDTH_REASON =
    "при масштабе 0 (или слишком близком к 0) у графика нет ширины. Введите другое число, например 20.";
// Only -1 meets the margin below the axis (1 for every y extent under 30).
const std::string NO_HEIGHT_REASON =
    "при масштабе -1 верхний край графика совпадает с нижним, и у графика нет высоты. "
    "Введите другое число, например 10.";
const std::string PROGRESS_LABEL = "Идёт построение осей…";
// Ticks between two looks at the clock: a stretch takes about a millisecond.
constexpr int TICKS_EVERY = 256;
const std::string BAD_SPACING_TEXT =
    "Цена деления задана неправильно: введите положительное число, не слишком малое по сравнению с масштабом.";

// The tick counter runs from 0 towards the extent, accumulated, and stops once
// it has passed the extent in the direction of the spacing.
bool tickBeforeEnd(double i, double end, double spacing)
{
    return spacing > 0 ? i <= end : (spacing < 0 && i >= end);
}

// The count of ticks an axis gets, or none when the spacing is unusable: its
// tick loop must end, after at most MAX_TICKS_PER_AXIS ticks. Run the loop
// dry: that is exactly the loop that will draw.
std::optional<int> tickCount(double end, double spacing)
{
    if (spacing == 0)
        return std::nullopt;
    int ticks = 0;
    for (double i = 0; tickBeforeEnd(i, end, spacing); i += spacing)
        if (++ticks > MAX_TICKS_PER_AXIS || i + spacing == i)
            return std::nullopt;
    return ticks;
}

std::string badExtentText(const char* axis, const std::string& reason)
{
    return BAD_EXTENT_START + axis + BAD_EXTENT_MIDDLE + reason;
}

// Why an extent answer is no number the canvas can take, or empty; value is
// the answer as strictNumber read it. The canvas gets single precision, so
// beyond its range is too large as well.
std::string numberProblem(const char* axis, const std::string& text, std::optional<double> value)
{
    if (!value) // the number that starts it overflows, or there is none
        return badExtentText(axis, std::isinf(readFieldNumber(text)) ? TOO_LARGE_REASON : NOT_A_NUMBER_REASON);
    if (!std::isfinite(static_cast<float>(*value)))
        return badExtentText(axis, TOO_LARGE_REASON);
    return {};
}

// The first thing wrong with the two extent answers, as the message to show;
// empty when the canvas gets a width and a height from them.
std::string extentsProblem(const std::string& textX, std::optional<double> extentX, const std::string& textY,
                           std::optional<double> extentY)
{
    if (std::string problem = numberProblem("х", textX, extentX); !problem.empty())
        return problem;
    if (std::string problem = numberProblem("у", textY, extentY); !problem.empty())
        return problem;
    if (static_cast<float>(*extentX) == 0)
        return badExtentText("х", NO_WIDTH_REASON);
    const float bottom = static_cast<float>(-axisMargin(*extentY));
    if (static_cast<float>(*extentY) == bottom)
        return badExtentText("у", NO_HEIGHT_REASON);
    return {};
}

std::string tickLabel(double value)
{
    std::string label = formatNumber(value);
    if (value >= 0)
        label.insert(label.begin(), ' '); // the place of a minus sign
    return label;
}

enum class Axis { X, Y };

// Coordinates of a point given along and across an axis.
struct AxisPoint {
    float x, y;
    AxisPoint(Axis axis, double along, double across)
        : x(static_cast<float>(axis == Axis::X ? along : across)),
          y(static_cast<float>(axis == Axis::X ? across : along))
    {
    }
};

void drawAxisLine(Axis axis, double extent)
{
    const AxisPoint origin(axis, 0, 0), far(axis, extent, 0);
    drawLine(origin.x, origin.y, far.x, far.y);
}

// An axis's ticks, drawn a stretch at a time: the counter runs from 0
// towards the extent, accumulated.
struct AxisTicks {
    Axis axis;
    double extent, spacing;
    double next = 0;
};

// Up to TICKS_EVERY ticks from ticks.next on, each a short line across the
// axis and its label; how many. Out of line, apart from the progress, so that
// the page's Asyncify leaves the drawing uninstrumented.
[[gnu::noinline]] int drawTicks(AxisTicks& ticks)
{
    int drawn = 0;
    for (; drawn < TICKS_EVERY && tickBeforeEnd(ticks.next, ticks.extent, ticks.spacing); ++drawn) {
        const double i = ticks.next;
        const AxisPoint low(ticks.axis, i, -TICK_HALF), high(ticks.axis, i, TICK_HALF), tick(ticks.axis, i, 0);
        drawLine(low.x, low.y, high.x, high.y);
        plotPoint(tick.x, tick.y); // the label starts here
        printText(tickLabel(i));
        ticks.next += ticks.spacing;
    }
    return drawn;
}

// Both axes' ticks in turn, the progress shown between stretches, as Plot
// shows it. Cancelled, the ticks drawn so far stay, each where it belongs, on
// axes already drawn whole.
void drawAllTicks(AxisTicks x, AxisTicks y, int count)
{
    int drawn = 0;
    for (AxisTicks* ticks : {&x, &y})
        while (const int stretch = drawTicks(*ticks)) {
            drawn += stretch;
            if (!reportProgress(double(drawn) / count))
                return;
        }
}
} // namespace

double axisMargin(double extentY)
{
    if (extentY < 30)
        return 1;
    if (extentY < 100)
        return 3;
    if (extentY < 150)
        return 5;
    if (extentY < 350)
        return 10;
    if (extentY < 1500)
        return 50;
    return 100;
}

void runSetScale()
{
    // All four questions first; a Cancel anywhere leaves everything as it was.
    const std::string extentXText = askText(EXTENT_X_PROMPT, SCALE_TITLE);
    if (extentXText.empty())
        return;
    const std::string extentYText = askText(EXTENT_Y_PROMPT, SCALE_TITLE);
    if (extentYText.empty())
        return;
    const std::string spacingXText = askText(SPACING_X_PROMPT, SPACING_TITLE);
    if (spacingXText.empty())
        return;
    const std::string spacingYText = askText(SPACING_Y_PROMPT, SPACING_TITLE);
    if (spacingYText.empty())
        return;

    const ChartExtents answers{extentXText, extentYText, spacingXText, spacingYText};
    if (const std::optional<ScaleRefusal> refusal = scaleRefusal(answers)) {
        showMessage(refusal->text, refusal->title, MessageIcon::Error);
        return;
    }
    drawScale(answers);
}

std::optional<ScaleRefusal> scaleRefusal(const ChartExtents& answers)
{
    const std::optional<double> extentX = strictNumber(answers.extentX);
    const std::optional<double> extentY = strictNumber(answers.extentY);
    if (std::string problem = extentsProblem(answers.extentX, extentX, answers.extentY, extentY); !problem.empty())
        return ScaleRefusal{std::move(problem), SCALE_TITLE};
    if (!tickCount(*extentX, readFieldNumber(answers.spacingX)) ||
        !tickCount(*extentY, readFieldNumber(answers.spacingY)))
        return ScaleRefusal{BAD_SPACING_TEXT, SPACING_TITLE};
    return std::nullopt;
}

void drawScale(const ChartExtents& answers)
{
    const double extentX = *strictNumber(answers.extentX);
    const double extentY = *strictNumber(answers.extentY);
    const double spacingX = readFieldNumber(answers.spacingX);
    const double spacingY = readFieldNumber(answers.spacingY);
    // The scale holds from here, cancelled or not: what is drawn is on it.
    setChartExtents(answers);
    const double margin = axisMargin(extentY);
    setScale(0, static_cast<float>(extentY), static_cast<float>(extentX), static_cast<float>(-margin));
    drawAxisLine(Axis::X, extentX);
    drawAxisLine(Axis::Y, extentY);
    startProgress(SCALE_TITLE, PROGRESS_LABEL);
    drawAllTicks({Axis::X, extentX, spacingX}, {Axis::Y, extentY, spacingY},
                 *tickCount(extentX, spacingX) + *tickCount(extentY, spacingY));
    finishProgress();
}

} // namespace zarvelon
