#include "outputs/point_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calc/decimal_text.h"
#include "calc/numeric_rules.h"
#include "calc/quantity.h"
#include "chart/tau_steps.h"

namespace zarvelon {

// The exact integer formatting for what the table writes (15 digits, fixed
// to 6 decimals), the C library beyond it; always the same characters.
void appendNumber(std::string& out, double value, bool fixed, int digits, char decimalPoint)
{
    char text[DECIMAL_TEXT_ROOM];
    const char* end = fixed && digits <= 6 ? putFixedText(text, value, digits, decimalPoint)
                      : !fixed && digits == 15 ? putDecimalText15(text, value, decimalPoint)
                                               : nullptr;
    if (!end) {
        const int length = fixed ? std::snprintf(text, sizeof text, "%.*f", digits, value)
                                 : std::snprintf(text, sizeof text, "%.*g", digits, value);
        std::replace(text, text + std::max(length, 0), '.', decimalPoint);
        std::replace(text, text + std::max(length, 0), ',', decimalPoint);
        end = text + std::max(length, 0);
    }
    out.append(text, std::size_t(end - text));
}

// By the basic operations alone, which IEEE arithmetic rounds alike
// everywhere: the C libraries' hypot differ in the last digit, and both
// programs must write the same bytes. Scaled where a square would overflow
// or vanish.
double speed(const Point& v)
{
    if (std::isnan(v.x) || std::isnan(v.y))
        return std::abs(v.x + v.y);
    const double large = std::max(std::abs(v.x), std::abs(v.y));
    if (large == 0 || std::isinf(large))
        return large;
    if (large > 1e150 || large < 1e-150) {
        const double x = v.x / large, y = v.y / large;
        return large * std::sqrt(x * x + y * y);
    }
    return std::sqrt(v.x * v.x + v.y * v.y);
}

std::string asField(double value, int field)
{
    return formatNumber(roundResult(value, quantities()[std::size_t(field)].k));
}

std::string tauText(double tau)
{
    std::string text;
    appendNumber(text, tau, true, TIME_STEP_DECIMALS, '.');
    return text;
}

} // namespace zarvelon
