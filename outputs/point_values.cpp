#include "outputs/point_values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#if __has_include(<charconv>)
#include <charconv>
#endif

#include "calc/numeric_rules.h"
#include "calc/quantity.h"
#include "chart/tau_steps.h"

namespace zarvelon {

// Where the standard library has it, to_chars: the same characters as
// printf's, by the standard's definition, several times faster, which a
// table of a million rows shows.
void appendNumber(std::string& out, double value, bool fixed, int digits, char decimalPoint)
{
    char text[400]; // %.3f of the largest double
    int length;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto format = fixed ? std::chars_format::fixed : std::chars_format::general;
    length = int(std::to_chars(text, text + sizeof text, value, format, digits).ptr - text);
#else
    length = fixed ? std::snprintf(text, sizeof text, "%.*f", digits, value)
                   : std::snprintf(text, sizeof text, "%.*g", digits, value);
#endif
    for (int i = 0; i < length; ++i)
        out += text[i] == '.' || text[i] == ',' ? decimalPoint : text[i];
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
