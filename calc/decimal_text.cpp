#include "calc/decimal_text.h"

#include <array>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace zarvelon {

namespace {

// The window toolkit sets the user's locale at start-up, and a comma locale
// would make printf write, and strtod expect, a decimal comma. The "C" locale
// is taken for this thread only while a conversion runs.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t previous_;
};

bool hasNonZeroDigit(std::string_view text)
{
    for (char c : text) {
        if (c == 'e')
            break;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

} // namespace

std::string decimalText15(double value)
{
    std::array<char, 64> buffer{};
    const CLocaleScope scope;
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.15g", value);
    return length > 0 ? std::string(buffer.data(), std::size_t(length)) : std::string();
}

std::optional<double> decimalValue(std::string_view text)
{
    const std::string terminated(text);
    double value;
    {
        const CLocaleScope scope;
        value = std::strtod(terminated.c_str(), nullptr);
    }
    // Decided from the result, not errno: C libraries differ on whether a
    // subnormal result sets ERANGE.
    if (std::isinf(value) || (value == 0 && hasNonZeroDigit(text)))
        return std::nullopt;
    return value;
}

} // namespace zarvelon
