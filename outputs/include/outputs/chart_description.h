#pragma once
// What the chart shows, in words, for a screen reader: the last Set scale's
// answers, and each plot since Clear (the last ten, after the count of the
// others) with its highest point and its τ, where it comes back to the
// launch height, its last point and whether it left the chart, numbers
// written as the fields write them and τ as the table does. Both
// programs put it before the chart's accessible description after every
// handler.

#include <string>

namespace zarvelon {

std::string chartState();

} // namespace zarvelon
