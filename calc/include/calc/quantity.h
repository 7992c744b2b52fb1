#pragma once
// The nine quantities of the motion, in field order: the one table the
// dialogue, the formulas and the window's captions all read.

#include <array>
#include <optional>
#include <string_view>

namespace zarvelon {

struct Quantity {
    char letter;            // what the user types to ask for it (Latin lower case)
    std::string_view caption;
    std::string_view unit;  // UTF-8
    int field;              // 0..8: txt1..txt9
    double k;               // roundResult factor: 1000 or 100
    bool takesRoute;        // found through either the x or the y relation
};

inline constexpr int QUANTITY_COUNT = 9;

// In field order, which is also the order the letters are tested in.
const std::array<Quantity, QUANTITY_COUNT>& quantities();

// letterCode is the code of the first character of an answer.
std::optional<Quantity> quantityByLetter(int letterCode);

} // namespace zarvelon
