#pragma once

namespace zarvelon {

// The Calculate button: asks for the sought quantity (and route), evaluates
// its formula and writes the rounded result into that quantity's field.
void runCalculation();

} // namespace zarvelon
