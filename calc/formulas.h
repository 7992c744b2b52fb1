#pragma once
// Each motion relation solved for each quantity.

#include <optional>

#include "calc/motion.h"

namespace zarvelon {

// Which relation a formula goes through: x uses S, y uses h.
enum class Route { X, Y };
std::optional<Route> routeFromCode(int routeCode); // 'x' and 'y' only

enum class RouteNeed { No, Yes, Rejected };
RouteNeed needsRoute(int letterCode);

// Why a formula has no value.
enum class EvalFault { None, DivisionByZero, NoSuchAngle, TooLarge };

struct SolveOutcome {
    enum class Kind { Value, CannotEvaluate, NoResult, Rejected };
    Kind kind = Kind::Rejected;
    double value = 0;  // unrounded
    int field = -1;    // 0..8
    double k = 0;      // roundResult factor
    EvalFault fault = EvalFault::None;
};

// routeCode is ignored for letters that take no route.
SolveOutcome solveFor(const MotionInputs& inputs, int letterCode, int routeCode);

} // namespace zarvelon
