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

// A point as the chart is given it, in single precision.
struct FloatPoint {
    float x;
    float y;
};

#if defined(__SSE2__)
// τ in both lanes of a pair of doubles, where the processor has such pairs,
// so that x and y are evaluated side by side without copying τ into a pair
// at every point; plain τ elsewhere.
using TauLanes = double __attribute__((vector_size(16)));
inline TauLanes tauLanes(double tau) { return TauLanes{tau, tau}; }
inline double tauOf(TauLanes tau) { return tau[0]; }
#else
using TauLanes = double;
inline TauLanes tauLanes(double tau) { return tau; }
inline double tauOf(TauLanes tau) { return tau; }
#endif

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

// A flight's terms as Plot's walk evaluates them, at(τ) narrowed to single
// precision with τ in both lanes of a TauLanes. Where the processor has pairs
// of double lanes, x is worked out in one lane and y in the other, each with
// at's operations in at's order, so the bits are at's: x's and y's divisions
// become one packed division, the dearest step of a point. In x's lane the
// gravity term is −0 · τ², which adds nothing even to a −0 (τ² is finite:
// Plot's τ counter stops growing long before it could overflow). Made once
// a walk, so that the pairs are made once too.
#if defined(__SSE2__)
class PairedFlight {
public:
    explicit PairedFlight(const Flight& f)
        : v_{f.vx, f.vy}, f_{f.fx, f.fy}, m_{f.twoM, f.twoM}, g_{-0.0, GRAVITY / 2} {}
    FloatPoint at(TauLanes tau) const
    {
        const TauLanes tau2 = tau * tau;
        // Narrowed as a pair: the compiler's own conversion of two lanes works on four.
        const auto p = __builtin_ia32_cvtpd2ps(tau * v_ + g_ * tau2 + tau2 * f_ / m_);
        return {p[0], p[1]};
    }

private:
    TauLanes v_, f_, m_, g_;
};
#else
class PairedFlight {
public:
    explicit PairedFlight(const Flight& f) : flight_(f) {}
    FloatPoint at(TauLanes tau) const
    {
        const Point p = flight_.at(tau);
        return {static_cast<float>(p.x), static_cast<float>(p.y)};
    }

private:
    Flight flight_;
};
#endif

} // namespace zarvelon
