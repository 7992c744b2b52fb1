#include "calc/decimal_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace zarvelon {

namespace {

// The window toolkit sets the user's locale at start-up, and a comma locale
// would make printf write, and strtod expect, a decimal comma. The "C" locale
// is taken for this thread only while a conversion runs.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(cLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t cLocale()
    {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
        return c;
    }
    locale_t previous_;
};

bool hasNonZeroDigit(std::string_view text)
{
    for (char c : text) {
        if (c == 'e')
            break;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// The C library's own text, in the "C" locale, with `point` for its full stop.
char* putPrinted(char* at, const char* format, int digits, double value, char point)
{
    int length;
    {
        const CLocaleScope scope;
        length = std::snprintf(at, DECIMAL_TEXT_ROOM, format, digits, value);
    }
    char* const end = at + std::max(length, 0);
    std::replace(at, end, '.', point);
    return end;
}

// Wide enough for a significand times 10^20; both compilers have it.
__extension__ typedef unsigned __int128 Wide;

constexpr std::array<Wide, 21> POWERS_OF_TEN = [] {
    std::array<Wide, 21> powers{};
    Wide power = 1;
    for (Wide& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// A finite, non-zero double as significand · 2^exponent; normal numbers only.
struct Binary {
    std::uint64_t significand;
    int exponent;
};
Binary binaryOf(double magnitude)
{
    std::uint64_t bits; // no std::bit_cast in the browser build's library
    std::memcpy(&bits, &magnitude, sizeof bits);
    return {(bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52), int(bits >> 52) - 1075};
}

// value · 10^scale rounded to an integer, ties to even, as printf rounds the
// exact binary value; scale at most 20, the exponent of value below 0.
std::uint64_t scaledRounded(Binary value, int scale)
{
    const Wide product = Wide(value.significand) * POWERS_OF_TEN[std::size_t(scale)];
    const int shift = -value.exponent;
    Wide whole = product >> shift;
    const Wide rest = product - (whole << shift), half = Wide(1) << (shift - 1);
    if (rest > half || (rest == half && (whole & 1)))
        ++whole;
    return std::uint64_t(whole);
}

// "00" to "99": two digits at a time, half the divisions.
constexpr std::array<char, 200> DIGIT_PAIRS = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[std::size_t(2 * i)] = char('0' + i / 10);
        pairs[std::size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// The last `count` (at most 8) digits of value, zeros in front, ending at end.
void putSmallDigits(char* end, std::uint32_t value, int count)
{
    for (; count >= 2; count -= 2) {
        end -= 2;
        std::memcpy(end, &DIGIT_PAIRS[std::size_t(2 * (value % 100))], 2);
        value /= 100;
    }
    if (count == 1)
        *--end = char('0' + value % 10);
}

// The digits of value, exactly `count` (at most 16) of them, zeros in front,
// eight at a time in 32 bits: the browser's 64-bit division is slow.
void putDigits(char* end, std::uint64_t value, int count)
{
    constexpr std::uint64_t EIGHT_DIGITS = 100'000'000;
    if (count > 8) {
        putSmallDigits(end, std::uint32_t(value % EIGHT_DIGITS), 8);
        putSmallDigits(end - 8, std::uint32_t(value / EIGHT_DIGITS), count - 8);
    } else {
        putSmallDigits(end, std::uint32_t(value), count);
    }
}

constexpr std::uint64_t LEAST_OF_15_DIGITS = 100'000'000'000'000;

} // namespace

char* putDecimalText15(char* at, double value, char point)
{
    const double magnitude = std::abs(value);
    if (!(magnitude >= 1e-5 && magnitude < 1e15))
        return putPrinted(at, "%.*g", 15, value, point);
    const Binary binary = binaryOf(magnitude);
    // The decimal exponent, from below: 2^e lies within a factor 2 of magnitude.
    int exponent = int(std::floor((binary.exponent + 52) * 0.30102999566398120));
    std::uint64_t digits = scaledRounded(binary, 14 - exponent);
    if (digits > 10 * LEAST_OF_15_DIGITS) // a digit more than was thought
        digits = scaledRounded(binary, 14 - ++exponent);
    if (digits == 10 * LEAST_OF_15_DIGITS) { // rounded up to a power of ten
        digits = LEAST_OF_15_DIGITS;
        ++exponent;
    }
    std::array<char, 15> text{};
    putDigits(text.data() + text.size(), digits, 15);
    int kept = 15;
    while (text[std::size_t(kept - 1)] == '0')
        --kept;
    if (value < 0)
        *at++ = '-';
    const auto copy = [&at](const char* from, int count) { at = std::copy(from, from + count, at); };
    if (exponent < -4 || exponent >= 15) {
        *at++ = text[0];
        if (kept > 1) {
            *at++ = point;
            copy(text.data() + 1, kept - 1);
        }
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int size = std::abs(exponent);
        *at++ = char('0' + size / 10);
        *at++ = char('0' + size % 10);
    } else if (exponent < 0) {
        *at++ = '0';
        *at++ = point;
        at = std::fill_n(at, -exponent - 1, '0');
        copy(text.data(), kept);
    } else {
        copy(text.data(), exponent + 1);
        if (kept > exponent + 1) {
            *at++ = point;
            copy(text.data() + exponent + 1, kept - exponent - 1);
        }
    }
    return at;
}

char* putFixedText(char* at, double value, int decimals, char point)
{
    const double magnitude = std::abs(value);
    // From 2^-60 the scaled value keeps in 128 bits, and below 2^33 in 53.
    if (!(magnitude >= 0x1p-60 && magnitude < 0x1p33) || decimals < 0 || decimals > 6)
        return putPrinted(at, "%.*f", decimals, value, point);
    const auto unit = std::uint64_t(POWERS_OF_TEN[std::size_t(decimals)]);
    const std::uint64_t scaled = scaledRounded(binaryOf(magnitude), decimals);
    std::array<char, 24> text{};
    char* const end = text.data() + text.size();
    char* const fraction = end - decimals;
    putDigits(end, scaled % unit, decimals);
    char* start = fraction;
    std::uint64_t whole = scaled / unit;
    do {
        *--start = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (value < 0)
        *at++ = '-';
    at = std::copy(start, fraction, at);
    if (decimals > 0) {
        *at++ = point;
        at = std::copy(fraction, end, at);
    }
    return at;
}

std::string decimalText15(double value)
{
    std::array<char, DECIMAL_TEXT_ROOM> text{};
    return std::string(text.data(), putDecimalText15(text.data(), value, '.'));
}

std::optional<double> decimalValue(std::string_view text)
{
    const std::string terminated(text);
    double value;
    {
        const CLocaleScope scope;
        value = std::strtod(terminated.c_str(), nullptr);
    }
    // Decided from the result, not errno: C libraries differ on whether a
    // subnormal result sets ERANGE.
    if (std::isinf(value) || (value == 0 && hasNonZeroDigit(text)))
        return std::nullopt;
    return value;
}

} // namespace zarvelon
