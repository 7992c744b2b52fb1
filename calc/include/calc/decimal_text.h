#pragma once
// Doubles to and from decimal text with the C library, always in the "C"
// numeric locale (a full stop, whatever locale the program was started in).
// Written for both standard libraries the program is built with: the
// browser build's has no floating-point to_chars or from_chars.

#include <cstddef>
#include <locale.h>
#include <optional>
#include <string>
#include <string_view>

namespace zarvelon {

// The window toolkit sets the user's locale at start-up, and a comma locale
// would make printf write, and strtod expect, a decimal comma. The "C" locale
// is taken for this thread only while a scope lives: a conversion here, or a
// library that prints numbers (the workbook's).
class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale();
    locale_t previous_;
};

// printf's "%.15g": at most 15 significant digits, exponent form from 1e15 up
// and below 1e-4.
std::string decimalText15(double value);

// Room for any text below: %.6f of the largest double.
inline constexpr std::size_t DECIMAL_TEXT_ROOM = 400;

// The same characters written at `at` with `point` for the decimal point; the
// text's end. From 1e-5 to 1e15 printf's exactly rounded digits are found
// with integer arithmetic, several times faster than printf, which is all the
// browser build's library has (no floating-point to_chars); elsewhere by
// the C library.
char* putDecimalText15(char* at, double value, char point);

// printf's "%.*f" with `decimals` (0 to 6) digits after `point`, written at `at`.
char* putFixedText(char* at, double value, int decimals, char point);

// Text of the form [-]digits[.digits][e[-]digits], nothing else, read to the
// nearest double. Empty when the value lies beyond the range of a double:
// too large, or so small that it reads as zero although a digit is not.
std::optional<double> decimalValue(std::string_view text);

} // namespace zarvelon
