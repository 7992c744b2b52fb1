#include "outputs/setup_link.h"

#include <map>
#include <optional>
#include <vector>

#include "calc/numeric_rules.h"
#include "calc/quantity.h"
#include "chart/plot.h"
#include "chart/scale.h"
#include "services/services.h"

namespace zarvelon {

namespace {

constexpr std::string_view SCALE_KEY = "scale";

// Letters, digits and -._~ stay as they are; every other byte is %XX.
std::string encoded(std::string_view text)
{
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += HEX[byte >> 4];
            out += HEX[byte & 15];
        }
    }
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Nothing when a % is not followed by two hexadecimal digits or the text
// is longer than a value may be.
std::optional<std::string> decoded(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
        } else {
            const int high = i + 2 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = high >= 0 ? hexDigit(text[i + 2]) : -1;
            if (low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
        if (out.size() > MAX_SETUP_VALUE)
            return std::nullopt;
    }
    return out;
}

std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

// Each key with its value; a key given twice is given no value at all.
std::map<std::string_view, std::optional<std::string_view>> pairsOf(std::string_view fragment)
{
    std::map<std::string_view, std::optional<std::string_view>> pairs;
    for (const std::string_view pair : split(fragment, '&')) {
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = pair.substr(0, equals);
        const auto [at, added] = pairs.emplace(key, pair.substr(equals + 1));
        if (!added)
            at->second.reset();
    }
    return pairs;
}

// A field's value: empty, or one number as Set scale would read an extent.
std::optional<std::string> fieldValue(std::string_view text)
{
    std::optional<std::string> value = decoded(text);
    if (value && !value->empty() && !strictNumber(*value))
        value.reset();
    return value;
}

// Set scale's four answers when each is one number by the extents' strict
// rule: Set scale itself reads a spacing leniently, which would carry words
// after the number on into the description and the next link.
std::optional<ChartExtents> scaleAnswers(std::string_view text)
{
    const std::vector<std::string_view> parts = split(text, ',');
    if (parts.size() != 4)
        return std::nullopt;
    std::optional<std::string> answers[4];
    for (std::size_t i = 0; i < 4; ++i)
        if (!(answers[i] = decoded(parts[i])) || !strictNumber(*answers[i]))
            return std::nullopt;
    ChartExtents scale{*answers[0], *answers[1], *answers[2], *answers[3]};
    if (scaleRefusal(scale))
        return std::nullopt;
    return scale;
}

} // namespace

std::string setupFragment()
{
    std::string out;
    for (const Quantity& q : quantities()) {
        if (!out.empty())
            out += '&';
        out += q.caption;
        out += '=';
        out += encoded(fieldText(q.field));
    }
    const ChartExtents e = chartExtents();
    if (!e.extentX.empty())
        out += "&" + std::string(SCALE_KEY) + "=" + encoded(e.extentX) + ',' + encoded(e.extentY) + ',' +
               encoded(e.spacingX) + ',' + encoded(e.spacingY);
    return out;
}

void openSetup(std::string_view fragment)
{
    if (fragment.size() > MAX_SETUP_FRAGMENT)
        return;
    const auto pairs = pairsOf(fragment);
    for (const Quantity& q : quantities()) {
        const auto given = pairs.find(q.caption);
        if (given == pairs.end() || !given->second)
            continue;
        if (const std::optional<std::string> value = fieldValue(*given->second))
            setFieldText(q.field, *value);
    }
    const auto scale = pairs.find(SCALE_KEY);
    if (scale == pairs.end() || !scale->second)
        return;
    if (const std::optional<ChartExtents> answers = scaleAnswers(*scale->second))
        drawScale(*answers);
}

void openSetupAfresh(std::string_view fragment)
{
    setChartExtents({});
    runClear();
    for (const Quantity& q : quantities())
        setFieldText(q.field, "");
    openSetup(fragment);
}

} // namespace zarvelon
