/*
 * Holds the fixed table of quantities and finds a row by letter.
 */
#include "calc/quantity.h"

namespace zarvelon {

namespace {
// Row order matters: other code indexes by position, such as 3 for s.
constexpr std::array<Quantity, QUANTITY_COUNT> TABLE{{
    {'v', "V", "м/с", 0, 1000, true},
    {'a', "A", "градус", 1, 100, true},
    {'h', "h", "м", 2, 1000, false},
    {'s', "S", "м", 3, 1000, false},
    {'t', "t", "с", 4, 100, false},
    {'f', "F", "Н", 5, 1000, true},
    {'b', "B", "градус", 6, 100, true},
    {'m', "m", "кг", 7, 1000, true},
    {'c', "C", "градус", 8, 100, false},
}};
} // namespace

const std::array<Quantity, QUANTITY_COUNT>& quantities() { return TABLE; }

// The match is exact: 'v' finds a row, 'V' does not.
std::optional<Quantity> quantityByLetter(int letterCode)
{
    for (const Quantity& q : TABLE)
        if (q.letter == letterCode)
            return q;
    return std::nullopt;
}

} // namespace zarvelon
