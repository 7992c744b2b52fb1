#pragma once
// Doubles to and from decimal text with the C library, always in the "C"
// numeric locale (a full stop, whatever locale the program was started in).
// Written for both standard libraries the program is built with: the
// browser build's has no floating-point to_chars or from_chars.

#include <optional>
#include <string>
#include <string_view>

namespace zarvelon {

// printf's "%.15g": at most 15 significant digits, exponent form from 1e15 up
// and below 1e-4.
std::string decimalText15(double value);

// Text of the form [-]digits[.digits][e[-]digits], nothing else, read to the
// nearest double. Empty when the value lies beyond the range of a double:
// too large, or so small that it reads as zero although a digit is not.
std::optional<double> decimalValue(std::string_view text);

} // namespace zarvelon
