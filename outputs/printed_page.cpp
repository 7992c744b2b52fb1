/*
 * Makes the text of a printed page: the date, the scale and a line for each plot, with typed
 * values shortened to fit. cut does the fitting, measuring with the caller's advance, whose unit
 * must be that of the widths passed in. scaleLine allows each answer a tenth of the line, while
 * plotLines first measures a line without values and shares out what is left.
 */
#include "outputs/printed_page.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "calc/quantity.h"
#include "services/filled_text.h"

namespace zarvelon::page {

namespace {

// An inch is 72 points or 96 CSS pixels, so 8 px are 6 points.
constexpr double POINTS_PER_PX = 72.0 / 96;

// Where each character of a UTF-8 text begins, and its end last.
std::vector<std::size_t> characterStarts(std::string_view utf8)
{
    std::vector<std::size_t> starts;
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
    for (std::size_t i = 0; i < utf8.size(); ++i)
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80)
            starts.push_back(i);
    // With the end added, starts[n] is the byte length of the first n characters, and the
    // character count is one less than the size. An empty text gives just 0.
    starts.push_back(utf8.size());
    return starts;
}

// Between U+2068 and U+2069: a direction mark typed into a field (a
// right-to-left override left open) turns nothing after the text.
std::string isolated(std::string_view text) { return "\u2068" + std::string(text) + "\u2069"; }

// A plot's line with each value as `value` gives it.
template <typename Value>
std::string plotLine(std::size_t number, const Value& value)
{
    std::string line = filled(PLOT_ROW, {std::to_string(number)});
    for (std::size_t i = 0; i < PLOT_FIELDS.size(); ++i) {
        const Quantity& quantity = quantities()[std::size_t(PLOT_FIELDS[i])];
        line += filled(INPUT, {std::string(quantity.caption), value(i), std::string(quantity.unit)});
        if (i + 1 < PLOT_FIELDS.size())
            line += INPUTS_APART;
    }
    return line;
}

} // namespace

std::string dateText(int year, int month, int day)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", day, month, year);
    return text;
}

std::string charactersSaid(std::size_t count)
{
    // Russian picks the word by the last digit, except that 11 to 14 take the third form: 21 знак,
    // 22 знака, but 11, 12 and 25 знаков. `tens` holds the last two digits, so 111 follows 11.
    const std::size_t tens = count % 100, ones = count % 10;
    const char* word = ones == 1 && tens != 11                              ? "знак"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "знака"
                                                                            : "знаков";
    std::string digits = std::to_string(count);
    // Groups are split from the right, so the places still to come do not shift: 1234567 becomes
    // 1234 567, then 1 234 567.
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, "\u00A0");
    return digits + ' ' + word;
}

std::string cut(std::string_view utf8, double width, const Advance& advance)
{
    if (advance(utf8) <= width)
        return isolated(utf8);
    const std::vector<std::size_t> starts = characterStarts(utf8);
    const std::size_t letters = starts.size() - 1;
    const std::string note = "… (" + charactersSaid(letters) + ")";
    const auto shown = [&](std::size_t n) { return isolated(utf8.substr(0, starts[n])) + note; };
    // `fits` is the longest beginning known to fit and `tooLong` one that does not. If 6 of 10
    // characters fit, it tries 5, 7 and 6 and stops at 6. Zero is taken without measuring, so in a
    // very narrow width the note alone is returned, even if it is wider.
    std::size_t fits = 0, tooLong = letters;
    while (tooLong - fits > 1) {
        const std::size_t middle = (fits + tooLong) / 2;
        (advance(shown(middle)) <= width ? fits : tooLong) = middle;
    }
    return shown(fits);
}

double valueWidth(double lineWidth, double widestCaptionAndUnit)
{
    constexpr int CELLS = 3; // caption, value, unit
    constexpr double roomPx = CELLS * (2 * CELL_PADDING_PX + CELL_SPACING_PX) + 2 * VALUE_BORDER_PX + UNIT_GAP_PX;
    // The paddings and borders are in pixels and are converted to points first. The lower limit of
    // a tenth of the line keeps the width positive when captions and units use up the row.
    return std::max(lineWidth / FIELDS_PER_ROW - widestCaptionAndUnit - roomPx * POINTS_PER_PX, lineWidth / 10);
}

double scaleAnswerWidth(double lineWidth) { return lineWidth / 10; }

std::string scaleLine(const std::string& extentX, const std::string& extentY, const std::string& spacingX,
                      const std::string& spacingY, double lineWidth, const Advance& advance)
{
    // An empty extentX alone stands for no scale; the other three are not looked at.
    if (extentX.empty())
        return NO_SCALE;
    const double room = scaleAnswerWidth(lineWidth);
    return filled(SCALE, {cut(extentX, room, advance), cut(extentY, room, advance), cut(spacingX, room, advance),
                          cut(spacingY, room, advance)});
}

std::vector<std::string> plotLines(const std::vector<PlotEntry>& plots, double lineWidth, const Advance& advance)
{
    // When there are too many plots, one line is given up for the closing note: one plot over the
    // limit leaves out the two earliest, and the total with the note is MOST_PLOT_LINES.
    const std::size_t shown = plots.size() <= MOST_PLOT_LINES ? plots.size() : MOST_PLOT_LINES - 1;
    const std::size_t first = plots.size() - shown;
    std::vector<std::string> lines;
    // The latest plots are listed, each under its number in the whole list, so the numbering may
    // begin above 1.
    for (std::size_t n = first; n < plots.size(); ++n) {
        const auto& typed = plots[n].typed;
        // What the line leaves its values, shared equally; the marks that
        // isolate each value are part of its share.
        const double frame = advance(plotLine(n + 1, [](std::size_t) { return std::string(); }));
        const double room = (lineWidth - frame) / double(typed.size());
        lines.push_back(plotLine(n + 1, [&](std::size_t i) { return cut(typed[i], room, advance); }));
    }
    if (first > 0)
        lines.push_back(filled(MORE_PLOTS, {std::to_string(first)}));
    return lines;
}

} // namespace zarvelon::page
