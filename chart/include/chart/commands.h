#pragma once

// The six buttons, each with the handler it runs, in the window's tab order:
// both windows make their buttons from these rows. After a handler the
// window shows the canvas once.

#include "calc/calculation.h"
#include "chart/plot.h"
#include "chart/scale.h"
#include "services/services.h"
#include "services/window_layout.h"
#include "services/window_texts.h"

namespace zarvelon {

inline void showHelp() { showMessage(HELP_TEXT, HELP_TITLE, MessageIcon::Warning); }
inline void showAbout() { showMessage(ABOUT_TEXT, ABOUT_TITLE, MessageIcon::Question); }

struct Command {
    const window::Button& button;
    void (*run)();
};

inline constexpr Command COMMANDS[] = {
    {window::CALCULATE, runCalculation}, {window::HELP, showHelp},    {window::ABOUT, showAbout},
    {window::PLOT, runPlot},             {window::CLEAR, runClear},   {window::SET_SCALE, runSetScale},
};

} // namespace zarvelon
