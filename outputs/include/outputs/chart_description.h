#pragma once
// What the chart shows, in words, for a screen reader: the last Set scale's
// answers, and each plot since Clear (the last ten, after the count of the
// others) with its highest and last points and whether it left the chart,
// numbers written as the fields write them. Both
// programs put it before the chart's accessible description after every
// handler.

#include <string>

namespace zarvelon {

std::string chartState();

} // namespace zarvelon
