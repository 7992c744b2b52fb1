#pragma once

#include <optional>
#include <string>

#include "services/services.h"

namespace zarvelon {

inline constexpr double TICK_HALF = 0.1;      // user units of the other axis
inline constexpr int MAX_TICKS_PER_AXIS = 10'000;

// Depth in y units of the band under the x axis that holds its labels.
double axisMargin(double extentY);

// The Set scale button: asks the extents and spacings, keeps the extents,
// sets the coordinate system and draws both axes with ticks and labels.
void runSetScale();

// Why four answers to Set scale make no chart: the message and its title.
struct ScaleRefusal {
    std::string text, title;
};
std::optional<ScaleRefusal> scaleRefusal(const ChartExtents& answers);

// Set scale with answers that scaleRefusal takes, asking nothing: keeps them
// and draws both axes.
void drawScale(const ChartExtents& answers);

} // namespace zarvelon
