#include "calc/formulas.h"

#include <cmath>

#include "calc/numeric_rules.h"

namespace zarvelon {

namespace {

// Arithmetic that remembers the first reason it could not give a number.
// Faults are told from the operations themselves, not guessed from inputs.
struct Checked {
    EvalFault fault = EvalFault::None;

    double div(double numerator, double divisor)
    {
        if (divisor == 0)
            note(EvalFault::DivisionByZero);
        return numerator / divisor;
    }
    double root(double x)
    {
        if (x < 0)
            note(EvalFault::NoSuchAngle);
        return std::sqrt(x);
    }
    // Arccosine and arcsine through the arctangent, in degrees. A ratio of
    // exactly ±1 divides by a zero root: atan(±inf) is a right angle, not a fault.
    double arccosDegrees(double p) { return toDegrees(2 * std::atan(1.0) + std::atan(-p / root(1 - p * p))); }
    double arcsinDegrees(double q) { return toDegrees(std::atan(q / root(1 - q * q))); }

private:
    void note(EvalFault f)
    {
        if (fault == EvalFault::None)
            fault = f;
    }
};

double evaluate(const MotionInputs& in, char letter, Route route, Checked& c)
{
    const double V = in.V, h = in.h, S = in.S, t = in.t, F = in.F, m = in.m;
    const double a = toRadians(in.A), b = toRadians(in.B);
    const double g = GRAVITY;
    const double t2 = t * t;
    const bool x = route == Route::X;

    switch (letter) {
    case 'v':
        return x ? c.div(S - c.div(F * std::cos(b) * t2, 2 * m), std::cos(a) * t)
                 : c.div(h - g * t2 / 2 - c.div(F * std::sin(b) * t2, 2 * m), std::sin(a) * t);
    case 'a':
        return x ? c.arccosDegrees(c.div(S - c.div(F * std::cos(b) * t2, 2 * m), V * t))
                 : c.arcsinDegrees(c.div(h - (g / 2) * t2 - c.div(F * std::sin(b) * t2, 2 * m), V * t));
    case 'h':
        return V * std::sin(a) * t + (g / 2) * t2 + c.div(F * std::sin(b) * t2, 2 * m);
    case 's':
        return V * std::cos(a) * t + c.div(F * std::cos(b) * t2, 2 * m);
    case 't':
        return c.div(2 * V * std::sin(a) * m, -F * std::sin(b) - g * m);
    case 'f':
        return x ? c.div((S - V * std::cos(a) * t) * 2 * m, std::cos(b) * t2)
                 : c.div((h - V * std::sin(a) * t - (g / 2) * t2) * 2 * m, std::sin(b) * t2);
    case 'b':
        return x ? c.arccosDegrees(c.div(2 * m * (S - V * std::cos(a) * t), F * t2))
                 : c.arcsinDegrees(c.div(2 * m * (h - V * std::sin(a) * t - (g / 2) * t2), F * t2));
    case 'm':
        return x ? c.div(F * std::cos(b) * t2, 2 * (S - V * std::cos(a) * t))
                 : c.div(F * std::sin(b) * t2, 2 * (h - V * std::sin(a) * t - (g / 2) * t2));
    case 'c': {
        const double vy = c.div(h - g * t2 / 2 - c.div(F * std::sin(b) * t2, 2 * m), t);
        const double vx = c.div(S - c.div(F * std::cos(b) * t2, 2 * m), t);
        // Straight up or down: vy / ±0 is ±infinity and its arctangent a right
        // angle, signed by vy whatever the sign of the zero. Only a body with
        // no speed at all has no direction.
        if (vx == 0 && vy != 0)
            return toDegrees(std::atan(std::copysign(HUGE_VAL, vy)));
        return toDegrees(std::atan(c.div(vy, vx)));
    }
    }
    return 0;
}

} // namespace

std::optional<Route> routeFromCode(int routeCode)
{
    constexpr int CYRILLIC_HA = 0x0445; // х
    constexpr int CYRILLIC_U = 0x0443;  // у
    if (routeCode == 'x' || routeCode == CYRILLIC_HA)
        return Route::X;
    if (routeCode == 'y' || routeCode == CYRILLIC_U)
        return Route::Y;
    return std::nullopt;
}

SolveOutcome solveFor(const MotionInputs& inputs, const Quantity& sought, Route route)
{
    Checked c;
    const double value = evaluate(inputs, sought.letter, route, c);
    if (c.fault == EvalFault::None && !std::isfinite(value))
        return {value, std::isnan(value) ? EvalFault::Undefined : EvalFault::TooLarge};
    return {value, c.fault};
}

} // namespace zarvelon
