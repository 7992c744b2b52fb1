#pragma once

// The two messages that are the whole of the Help and About buttons, shown
// alike by every window that implements the port.

#include "services/services.h"
#include "services/window_layout.h"

namespace zarvelon {

inline constexpr const char* HELP_TITLE = window::HELP.accessibleName;
inline constexpr const char* HELP_TEXT =
    "Перед началом работы советую ознакомиться с текстовым документом 'Инструкция'.";

inline constexpr const char* ABOUT_TITLE = window::ABOUT.accessibleName;
inline constexpr const char* ABOUT_TEXT =
    " Эта программа предназначена для нахождения любой переменной в баллистическом движении (с учетом "
    "внешних сил) через известные и графического представления данного движения.\n"
    " \n"
    "Версия 1.0\n"
    " \n"
    "Свободная программа: распространяется на условиях лицензии MIT, без каких-либо гарантий.\n"
    " \n"
    "Подробное руководство — в документе 'Инструкция', который прилагается к программе.";

// The Help and About buttons' handlers.
// Help's message names the guide, and offers to open it.
inline void showHelp() { showMessage(HELP_TEXT, HELP_TITLE, MessageIcon::Warning, MessageOffer::Guide); }
inline void showAbout() { showMessage(ABOUT_TEXT, ABOUT_TITLE, MessageIcon::Question); }

} // namespace zarvelon
