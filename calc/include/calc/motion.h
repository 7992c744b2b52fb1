#pragma once
// The motion model: a body leaving the origin with speed V at angle A, under
// gravity and a constant force F at angle B, mass m.

#include "calc/numeric_rules.h"

namespace zarvelon {

struct MotionInputs {
    double V = 0, A = 0, h = 0, S = 0, t = 0, F = 0, B = 0, m = 0, C = 0;
};

struct Point {
    double x;
    double y;
};

// The launch values turned into the per-second terms once, so that a plot
// evaluates only the τ-dependent part per point. Same grouping, same bits as
// evaluating the whole expression each time.
struct Flight {
    double vx, vy; // V·cos a, V·sin a
    double fx, fy; // F·cos b, F·sin b
    double twoM;   // m·2

    static Flight of(const MotionInputs& in);
    Point at(double tau) const
    {
        const double tau2 = tau * tau;
        return {tau * vx + tau2 * fx / twoM,
                tau * vy + (GRAVITY / 2) * tau2 + tau2 * fy / twoM};
    }
    // The velocity at tau, from the same terms: V·cos a + F·cos b·τ/m and
    // V·sin a + g·τ + F·sin b·τ/m (2τ/(m·2) is τ/m exactly).
    Point velocityAt(double tau) const
    {
        return {vx + 2 * tau * fx / twoM, vy + GRAVITY * tau + 2 * tau * fy / twoM};
    }
};

} // namespace zarvelon
