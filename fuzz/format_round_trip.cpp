// A written result read back. The first 8 bytes are a double x (any finite
// one); a 9th byte, if there, picks the rounding of a field result.
//  - formatNumber(x) reads back, leniently and strictly, to one value whose
//    text is formatNumber(x) again;
//  - to x itself when x has at most 15 significant digits, as every result
//    written into a field does: roundResult(y, 1000 or 100) below 1e12.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "calc/numeric_rules.h"
#include "require.h"

namespace {

// An independent judge of "at most 15 significant digits": the C library's
// own shortest-15-digit text reads back to x.
bool fifteenDigits(double x)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", x);
    return std::strtod(text, nullptr) == x;
}

void checkRoundTrip(double x)
{
    const std::string text = zarvelon::formatNumber(x);
    const double back = zarvelon::readFieldNumber(text);
    require(zarvelon::formatNumber(back) == text, "formatNumber(readFieldNumber(formatNumber(x))) == formatNumber(x)",
            text);
    const auto strict = zarvelon::strictNumber(text);
    require(strict && sameNumber(*strict, back), "strictNumber reads a written number as readFieldNumber does", text);
    if (fifteenDigits(x))
        require(back == x, "a number of at most 15 digits reads back exactly", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double))
        return -1;
    double y;
    std::memcpy(&y, data, sizeof y);
    if (!std::isfinite(y))
        return -1;
    checkRoundTrip(y);

    const double k = size > sizeof y && (data[sizeof y] & 1) ? 100 : 1000;
    const double x = zarvelon::roundResult(y, k);
    if (std::isfinite(x) && std::abs(x) < 1e12) {
        require(fifteenDigits(x), "a rounded result below 1e12 has at most 15 digits", zarvelon::formatNumber(x));
        checkRoundTrip(x);
    }
    return 0;
}
