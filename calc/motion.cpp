/*
 * Converts the angles from degrees, then splits speed and force into Flight's x and y terms.
 */
#include "calc/motion.h"

#include <cmath>

namespace zarvelon {

Flight Flight::of(const MotionInputs& in)
{
    const double a = toRadians(in.A);
    const double b = toRadians(in.B);
    return {in.V * std::cos(a), in.V * std::sin(a), in.F * std::cos(b), in.F * std::sin(b), in.m * 2};
}

} // namespace zarvelon
