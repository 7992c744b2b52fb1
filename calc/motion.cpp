#include "calc/motion.h"

#include <cmath>

#include "calc/numeric_rules.h"
#include "ui/services.h"

namespace zarvelon {

MotionInputs readMotionInputs()
{
    auto field = [](int position) { return readFieldNumber(fieldText(position)); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8)};
}

Flight Flight::of(const MotionInputs& in)
{
    const double a = toRadians(in.A);
    const double b = toRadians(in.B);
    return {in.V * std::cos(a), in.V * std::sin(a), in.F * std::cos(b), in.F * std::sin(b), in.m * 2};
}

Point trajectoryPoint(double V, double A, double F, double B, double m, double tau)
{
    MotionInputs in;
    in.V = V;
    in.A = A;
    in.F = F;
    in.B = B;
    in.m = m;
    return Flight::of(in).at(tau);
}

} // namespace zarvelon
