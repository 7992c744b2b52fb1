#include "raster/coordinates_tip.h"

#include <algorithm>
#include <cmath>

#include "calc/numeric_rules.h"

namespace zarvelon {

namespace {

// Finer than a micro-unit is noise in single-precision chart coordinates.
constexpr int MAX_TIP_DECIMALS = 6;

// Enough decimals that neighbouring pixels, one step apart, read differently.
// A step of 0.1 that single precision made 0.0999999 still gets one decimal.
double tipRounding(double step)
{
    if (!(step > 0) || !std::isfinite(step))
        return 1;
    const int decimals = std::clamp(int(std::ceil(-std::log10(step) - 1e-4)), 0, MAX_TIP_DECIMALS);
    return std::pow(10.0, decimals);
}

std::string tipNumber(double value, double step) { return formatNumber(roundResult(value, tipRounding(step))); }

} // namespace

std::string coordinatesTip(double x, double y, double stepX, double stepY)
{
    return "x = " + tipNumber(x, stepX) + "; y = " + tipNumber(y, stepY);
}

} // namespace zarvelon
