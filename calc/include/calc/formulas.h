#pragma once
// Each motion relation solved for each quantity.

#include <optional>

#include "calc/motion.h"
#include "calc/quantity.h"

namespace zarvelon {

// Which relation a formula goes through: x uses S, y uses h.
enum class Route { X, Y };
// 'x' and 'y', and the Cyrillic х and у that the route prompt itself shows;
// routeCode is a Unicode code point.
std::optional<Route> routeFromCode(int routeCode);

// Why a formula has no value.
// Undefined: infinite terms that cancel or vanish (∞ − ∞, 0 · ∞), from a value
// beyond the double range such as t = 1e400.
enum class EvalFault { None, DivisionByZero, NoSuchAngle, TooLarge, Undefined };

struct SolveOutcome {
    double value = 0; // unrounded; meaningful only without a fault
    EvalFault fault = EvalFault::None;
};

// The sought quantity's formula; route is ignored for the quantities that
// take none.
SolveOutcome solveFor(const MotionInputs& inputs, const Quantity& sought, Route route);

} // namespace zarvelon
