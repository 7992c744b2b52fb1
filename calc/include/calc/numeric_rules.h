#pragma once
// Between the window's text and the arithmetic: reading numbers, rounding
// results and writing them back.

#include <optional>
#include <string>
#include <string_view>

namespace zarvelon {

inline constexpr double GRAVITY = -9.8;           // m/s², y points up
inline constexpr double PI_APPROX = 3.141592654;  // every degree/radian conversion

// Lenient: blanks ignored, the longest leading number is read, the rest is
// ignored, no number reads as 0. Full stop or comma as the decimal separator.
// "&H" / "&O" read a hexadecimal / octal whole number.
double readFieldNumber(std::string_view text);

// Strict: blanks around one number and nothing else; a value beyond the range
// of a double is a failure too.
std::optional<double> strictNumber(std::string_view text);

// Rounds value·k to the nearest whole number, halves to even, then divides by k.
double roundResult(double value, double k);

// Shortest general text with at most 15 significant digits, always with a
// full stop; exponent form from 1e15 up and below 1e-4.
std::string formatNumber(double value);

double toRadians(double degrees);
double toDegrees(double radians);

} // namespace zarvelon
