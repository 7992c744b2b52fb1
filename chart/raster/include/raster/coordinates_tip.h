#pragma once

#include <string>

namespace zarvelon {

// "x = 3.25; y = 1.5" for the user point under the pointer, to the precision
// one pixel resolves: stepX and stepY are the user distances to the next pixel.
std::string coordinatesTip(double x, double y, double stepX, double stepY);

} // namespace zarvelon
