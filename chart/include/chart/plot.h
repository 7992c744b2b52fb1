#pragma once

namespace zarvelon {

inline constexpr double TIME_STEP = 0.001;   // seconds of flight between points
inline constexpr unsigned WHITE = 0xFFFFFF;

// The Plot button: the path from τ = 0 to t as separate points.
void runPlot();

// The Clear button: the whole canvas white.
void runClear();

} // namespace zarvelon
