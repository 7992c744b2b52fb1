#pragma once
// A setup carried by a link: the nine fields as typed and the last Set
// scale's four answers, in the address's fragment, readably:
// V=10&A=45&h=&S=&t=1&F=2&B=60&m=1&C=&scale=20,10,2,1 (the fields by their
// captions, each value percent-encoded).

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvelon {

// A longer fragment is no setup: nothing of it is read.
inline constexpr std::size_t MAX_SETUP_FRAGMENT = 4096;
// Nor is a value longer than this, once decoded.
inline constexpr std::size_t MAX_SETUP_VALUE = 64;

// The fragment for the fields as they are and the last Set scale (no
// scale= before the first).
std::string setupFragment();

// Fills each field the fragment gives a number or nothing for, and repeats
// Set scale with its answers, asking nothing, when Set scale would take
// them. A value that is no number (markup, NaN, too long), a field given
// twice, a scale of other than four numbers is passed over, and the rest
// stays as it was. Neither plots nor calculates.
void openSetup(std::string_view fragment);

// The setup of a link opened in a window that shows another, as a page
// opened by that link would show it: the plots forgotten, no scale, the
// chart blank and every field empty; then openSetup.
void openSetupAfresh(std::string_view fragment);

} // namespace zarvelon
