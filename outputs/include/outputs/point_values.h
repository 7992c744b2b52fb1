#pragma once
// What the table of points, the chart's description and the readout of a
// point write of it: a number as printf writes it, with the decimal point
// each wants, a value as its field writes it, τ, and the speed.

#include <string>

#include "calc/motion.h"

namespace zarvelon {

// printf's "%.*g" (general) or "%.*f" (fixed), with decimalPoint whatever
// the C locale's separator is.
void appendNumber(std::string& out, double value, bool fixed, int digits, char decimalPoint);

// |v|, the same bits in both programs.
double speed(const Point& v);

// The fields of x (S), y (h) and the speed (V), by position.
inline constexpr int X_FIELD = 3, Y_FIELD = 2, SPEED_FIELD = 0;
// A value rounded and written as a calculation writes it into that field.
std::string asField(double value, int field);
// τ to the step's decimals, with a decimal point.
std::string tauText(double tau);

} // namespace zarvelon
