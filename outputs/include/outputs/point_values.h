#pragma once
// What the table of points and the readout of a point both write: a number
// as printf writes it, with the decimal point each wants, and the speed.

#include <string>

#include "calc/motion.h"

namespace zarvelon {

// printf's "%.*g" (general) or "%.*f" (fixed), with decimalPoint whatever
// the C locale's separator is.
void appendNumber(std::string& out, double value, bool fixed, int digits, char decimalPoint);

// |v|, the same bits in both programs.
double speed(const Point& v);

} // namespace zarvelon
