#include "calc/numeric_rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "calc/decimal_text.h"

namespace zarvelon {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// A number found at the start of a text, rewritten in the form decimalValue reads.
struct ScannedNumber {
    std::string text;           // "-12.5e3"
    std::size_t length = 0;     // characters of the source it took; 0 if none
    long decimalMagnitude = 0;  // roughly log10 of the value: tells overflow from underflow
};

std::size_t skipDigits(std::string_view s, std::size_t i)
{
    while (i < s.size() && isDigit(s[i]))
        ++i;
    return i;
}

// Sign, digits, one separator ('.' or ','), digits, and an exponent letter
// (E e D d) with sign and digits. The exponent is taken only with its digits.
ScannedNumber scanNumber(std::string_view s)
{
    ScannedNumber n;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t intBegin = i;
    i = skipDigits(s, i);
    const std::size_t intEnd = i;
    std::size_t fracBegin = i, fracEnd = i;
    if (i < s.size() && (s[i] == '.' || s[i] == ',')) {
        fracBegin = i + 1;
        fracEnd = skipDigits(s, fracBegin);
        if (fracEnd == fracBegin && intEnd == intBegin)
            return n; // a lone separator is no number
        i = fracEnd;
    }
    if (intEnd == intBegin && fracEnd == fracBegin)
        return n;

    std::string_view expDigits;
    bool expNegative = false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        const std::size_t expEnd = skipDigits(s, j);
        if (expEnd > j) {
            expDigits = s.substr(j, expEnd - j);
            i = expEnd;
        }
    }

    n.length = i;
    if (s[0] == '-')
        n.text += '-';
    n.text.append(s.substr(intBegin, intEnd - intBegin));
    if (intEnd == intBegin)
        n.text += '0';
    if (fracEnd > fracBegin) {
        n.text += '.';
        n.text.append(s.substr(fracBegin, fracEnd - fracBegin));
    }
    long exponent = 0;
    for (char c : expDigits)
        exponent = std::min(exponent * 10 + (c - '0'), 100'000'000L);
    if (expNegative)
        exponent = -exponent;
    if (!expDigits.empty()) {
        n.text += 'e';
        n.text += std::to_string(exponent);
    }

    const std::string_view whole = s.substr(intBegin, intEnd - intBegin);
    const std::size_t firstNonZero = whole.find_first_not_of('0');
    if (firstNonZero != std::string_view::npos) {
        n.decimalMagnitude = exponent + static_cast<long>(whole.size() - firstNonZero);
    } else {
        const std::string_view frac = s.substr(fracBegin, fracEnd - fracBegin);
        n.decimalMagnitude = exponent - static_cast<long>(std::min(frac.find_first_not_of('0'), frac.size()));
    }
    return n;
}

// Beyond the range of a double the value saturates: ±infinity or ±0.
double valueOf(const ScannedNumber& n)
{
    if (const std::optional<double> value = decimalValue(n.text))
        return *value;
    const double magnitude = n.decimalMagnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return n.text[0] == '-' ? -magnitude : magnitude;
}

double readWholeNumber(std::string_view digits, int base)
{
    double value = 0;
    for (char c : digits) {
        int d;
        if (isDigit(c))
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            break;
        if (d >= base)
            break;
        value = value * base + d;
    }
    return value;
}

} // namespace

double readFieldNumber(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (!isBlank(c))
            compact += c;

    if (compact.size() >= 2 && compact[0] == '&') {
        const char radix = compact[1];
        if (radix == 'H' || radix == 'h')
            return readWholeNumber(std::string_view(compact).substr(2), 16);
        if (radix == 'O' || radix == 'o')
            return readWholeNumber(std::string_view(compact).substr(2), 8);
        return 0;
    }
    const ScannedNumber n = scanNumber(compact);
    return n.length == 0 ? 0.0 : valueOf(n);
}

std::optional<double> strictNumber(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto last = text.find_last_not_of(" \t");
    const std::string_view body = text.substr(first, last - first + 1);
    const ScannedNumber n = scanNumber(body);
    if (n.length == 0 || n.length != body.size())
        return std::nullopt;
    const double value = valueOf(n);
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

double roundResult(double value, double k)
{
    // nearbyint follows the default rounding mode, round-half-to-even.
    return std::nearbyint(value * k) / k;
}

std::string formatNumber(double value)
{
    if (value == 0)
        return "0"; // also for -0
    // Rounded to 15 digits, the largest doubles (from 1.797693134862315e308)
    // would be written as 1.79769313486232e+308, beyond the range of a double,
    // and read back as infinity. They are written as the largest 15-digit
    // number that reads back.
    constexpr double LARGEST_WRITTEN = 1.79769313486231e308;
    if (std::isfinite(value))
        value = std::clamp(value, -LARGEST_WRITTEN, LARGEST_WRITTEN);
    return decimalText15(value);
}

double toRadians(double degrees) { return degrees * PI_APPROX / 180; }
double toDegrees(double radians) { return radians * 180 / PI_APPROX; }

} // namespace zarvelon
