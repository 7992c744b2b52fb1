#pragma once
// The clock of the window's progress dialog: milliseconds from the first
// read. It is a library of its own (zarvelon_progress_clock), which the
// program links; a window test links a clock it drives in its place.

namespace zarvelon {

double progressClockMs();

} // namespace zarvelon
