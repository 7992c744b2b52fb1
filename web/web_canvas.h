#pragma once
// The chart canvas of the page: a backing image in the module's memory, drawn
// by the same pixel rules as the desktop canvas and shown on the page's
// <canvas> at most once per handler (presentCanvas).

#include <cstdint>
#include <string>

#include "outputs/drawing_record.h"
#include "services/window_layout.h"

namespace web {

inline constexpr int CANVAS_WIDTH = zarvelon::window::CANVAS.width; // inside the chart's frame
inline constexpr int CANVAS_HEIGHT = zarvelon::window::CANVAS.height;

// Puts the backing image on the screen if anything was drawn since the last time.
void presentCanvas();

// What the canvas drew since it was last cleared, in its pixels, for the
// printed page to draw again (labels without a size: the chart's font).
const zarvelon::DrawingRecord& drawingRecord();

// Runs work, then puts back the canvas's mapping, current position and lit
// pixel as they were: for work whose points light nothing.
void keepingRaster(void (*work)());

// "x = 3.25; y = 1.5" for a pixel of the backing image; empty before a scale is set.
std::string coordinatesAtPixel(int x, int y);

} // namespace web
