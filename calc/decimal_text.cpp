#include "calc/decimal_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zarvelon {

CLocaleScope::CLocaleScope() : previous_(uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope() { uselocale(previous_); }

locale_t CLocaleScope::cLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return c;
}

namespace {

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

constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// 128 bits as two halves, multiplied from 32-bit quarters: the browser has
// no wider multiplication than 64 bits, and a 128-bit type costs it calls.
struct Product {
    std::uint64_t high, low;

    static Product of(std::uint64_t a, std::uint64_t b)
    {
        constexpr std::uint64_t QUARTER = 0xFFFF'FFFF;
        const std::uint64_t a0 = a & QUARTER, a1 = a >> 32, b0 = b & QUARTER, b1 = b >> 32;
        const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0;
        const std::uint64_t middle = (p00 >> 32) + (p01 & QUARTER) + (p10 & QUARTER);
        return {a1 * b1 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & QUARTER)};
    }
    // Bits from `shift` (1 to 127) up; they fit in 64 here.
    std::uint64_t from(int shift) const
    {
        if (shift >= 64)
            return high >> (shift - 64);
        return (low >> shift) | (high << (64 - shift));
    }
    bool bit(int at) const { return ((at >= 64 ? high >> (at - 64) : low >> at) & 1) != 0; }
    // Whether any of the bits below `count` is set.
    bool anyBelow(int count) const
    {
        const auto below = [](std::uint64_t half, int n) {
            return n >= 64 ? half != 0 : (half & ((std::uint64_t(1) << n) - 1)) != 0;
        };
        return count > 64 ? low != 0 || below(high, count - 64) : below(low, count);
    }
};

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
// exact binary value; scale at most 20, the exponent of value from -127 to -1.
std::uint64_t scaledRounded(Binary value, int scale)
{
    // 10^20 is beyond 64 bits; the significand times 10 is not.
    const Product product = scale == 20 ? Product::of(value.significand * 10, POWERS_OF_TEN[19])
                                        : Product::of(value.significand, POWERS_OF_TEN[std::size_t(scale)]);
    const int shift = -value.exponent;
    const std::uint64_t whole = product.from(shift);
    // The rest above half, or half exactly with an odd whole: up.
    const bool up = product.bit(shift - 1) && (product.anyBelow(shift - 1) || (whole & 1));
    return whole + (up ? 1 : 0);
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
    int exponent = ((binary.exponent + 52) * 315653) >> 20; // floor(e · log10 2) for |e| < 1650
    std::uint64_t digits = scaledRounded(binary, 14 - exponent);
    if (digits > 10 * LEAST_OF_15_DIGITS) // a digit more than was thought
        digits = scaledRounded(binary, 14 - ++exponent);
    if (digits == 10 * LEAST_OF_15_DIGITS) { // rounded up to a power of ten
        digits = LEAST_OF_15_DIGITS;
        ++exponent;
    }
    if (value < 0)
        *at++ = '-';
    // The digits are put where they stand, then the few before the point
    // moved up a place for it: no copy of the whole, which the browser
    // makes a call of.
    const auto withoutTrailingZeros = [point](char* end) {
        while (end[-1] == '0')
            --end;
        return end[-1] == point ? end - 1 : end;
    };
    if (exponent < -4 || exponent >= 15) {
        putDigits(at + 16, digits, 15);
        at[0] = at[1];
        at[1] = point;
        at = withoutTrailingZeros(at + 16);
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int size = std::abs(exponent);
        *at++ = char('0' + size / 10);
        *at++ = char('0' + size % 10);
        return at;
    }
    if (exponent < 0) {
        *at++ = '0';
        *at++ = point;
        at = std::fill_n(at, -exponent - 1, '0');
        putDigits(at + 15, digits, 15);
        return withoutTrailingZeros(at + 15);
    }
    putDigits(at + 16, digits, 15);
    for (int i = 0; i <= exponent; ++i)
        at[i] = at[i + 1];
    at[exponent + 1] = point;
    return withoutTrailingZeros(at + 16);
}

char* putFixedText(char* at, double value, int decimals, char point)
{
    const double magnitude = std::abs(value);
    // From 2^-60 the scaled value keeps in 128 bits, and below 2^33 in 53.
    if (!(magnitude >= 0x1p-60 && magnitude < 0x1p33) || decimals < 0 || decimals > 6)
        return putPrinted(at, "%.*f", decimals, value, point);
    const std::uint64_t unit = POWERS_OF_TEN[std::size_t(decimals)];
    const std::uint64_t scaled = scaledRounded(binaryOf(magnitude), decimals);
    std::array<char, 24> text;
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
