// Writes the page's window from the window's table, as the page is built:
// run with node, it reads the page's own files that hold @WORDS@ (the site
// folder of the sources), fills each word in and writes them to the built
// site. A word it does not know fails the build.
// Usage: node zarvelon-window-page.js SOURCE_FOLDER SITE_FOLDER FILE...

#include <array>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>

#include "calc/quantity.h"
#include "outputs/printed_page.h"
#include "progress/progress_policy.h"
#include "services/escaping.h"
#include "services/window_layout.h"

namespace {

namespace window = zarvelon::window;

using window::BUTTONS;
using zarvelon::htmlEscaped;
using zarvelon::jsString;

// windowControls and printSheet use one index for both FIELDS and quantities(), so a field and its
// quantity must stand at the same place in tables of equal length.
static_assert(std::size(window::FIELDS) == zarvelon::QUANTITY_COUNT);
// The buttons' markup comes from the two lists by position and their colour rules from BUTTONS.
// Comparing the counts catches a button added to BUTTONS alone, which would have a colour and no
// element.
static_assert(std::size(window::BUTTONS_ABOVE_CHART) + std::size(window::CHART_BUTTONS) == std::size(BUTTONS),
              "the page shows every button once");

// Two hex digits a component, padded with a zero, as CSS reads them: red 0, green 128, blue 255
// gives #0080ff.
std::string css(window::Colour c)
{
    // Room for exactly the hash, six digits and the ending zero, which holds while each component
    // is at most 255.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.red, c.green, c.blue);
    return text;
}

std::string number(double value)
{
    // The longest %g result, such as -1.23457e-308, takes 13 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// CSS pixels are 96 to the inch, points 72.
std::string pixels(double points) { return number(points * 4 / 3); }

// The declarations for an element's style attribute. The callers put them between double quotes
// unescaped, so they must hold no quote.
std::string place(window::Box b)
{
    return "left:" + std::to_string(b.x) + "px;top:" + std::to_string(b.y) + "px;width:" + std::to_string(b.width) +
           "px;height:" + std::to_string(b.height) + "px";
}

// The client area's markup, in focus order.
std::string windowControls()
{
    // Nothing here has a positive tabindex, so Tab follows the order of these appends, wherever
    // the boxes put the elements on the screen. Moving an append moves its control in the focus
    // order.
    std::string html;
    // The text is escaped but the name is not: it goes into the id as it stands, so names in the
    // window's table must be plain identifiers. The same holds for fields and buttons below.
    const auto label = [&](const window::Label& label, std::string_view view) {
        const std::string text(view);
        html += "    <span class=\"label\" id=\"" + std::string(label.name) + "\" style=\"" + place(label.box) + "\">" +
                htmlEscaped(text) + "</span>\n";
    };
    // The layout, the name and the description come from the field, the words and the unit from
    // the quantity at the same index. The caption, the input and the unit are written in that
    // order.
    for (std::size_t i = 0; i < std::size(window::FIELDS); ++i) {
        const window::Field& field = window::FIELDS[i];
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        // The caption and the unit are plain spans, not tied to the input, so the input carries
        // both in its own accessible name.
        const std::string name = window::fieldAccessibleName(quantity.caption, field, quantity.unit);
        label(field.caption, quantity.caption);
        // Phones: the full text keyboard, the only one with a minus, a decimal
        // comma or point and an exponent on every phone; nothing corrected.
        html += "    <input class=\"field\" id=\"" + std::string(field.name) + "\" style=\"" + place(field.box) +
                "\" autocomplete=\"off\" spellcheck=\"false\" autocapitalize=\"none\" autocorrect=\"off\""
                " inputmode=\"text\" enterkeyhint=\"go\"\n           aria-label=\"" +
                htmlEscaped(name) + "\" aria-description=\"" + htmlEscaped(field.description) + "\">\n";
        label(field.unit, quantity.unit);
        html += "\n";
    }
    // The buttons that draw on the chart are marked, so that the page can
    // bring the chart into view after them.
    const auto button = [&](const window::Button* button, const char* classes) {
        // The id is the button's name in the window's table, the same name by which zarvelon_click
        // chooses a handler. The type keeps a button from submitting a form, which is what a
        // button without one does.
        html += "    <button type=\"button\" class=\"" + std::string(classes) + "\" id=\"" + button->name +
                "\" style=\"" + place(button->box) + "\"\n            aria-label=\"" +
                htmlEscaped(button->accessibleName) + "\" aria-description=\"" + htmlEscaped(button->description) + "\">" +
                htmlEscaped(button->text) + "</button>\n";
    };
    for (const window::Button* above : window::BUTTONS_ABOVE_CHART)
        button(above, "command");
    // The chart's box places the outer div, while the canvas takes its pixel count from
    // window::CANVAS, as the engine's backing image does, so one pixel of that image is one of the
    // canvas. aria-describedby names the two hidden divs by id, the state before the usage, and
    // that is the order in which they are read. The walked point's div is left out of it, being
    // announced only when its text changes.
    const window::Chart& chart = window::CHART;
    const window::ChartAlone& alone = window::CHART_ALONE;
    // The control that shows the chart alone, in the chart's corner: its
    // icon the four corners of a screen, pointing out (or, while the chart
    // is alone, in).
    html += "\n    <div id=\"" + std::string(chart.name) + "\" style=\"" + place(chart.box) + "\">\n" +
            "      <canvas id=\"chart\" width=\"" + std::to_string(window::CANVAS.width) + "\" height=\"" +
            std::to_string(window::CANVAS.height) + "\" tabindex=\"0\" role=\"img\" aria-label=\"" +
            htmlEscaped(chart.accessibleName) + "\"\n              aria-describedby=\"chart-state chart-usage\"></canvas>\n" +
            // What it shows, which the engine writes after every handler and
            // a screen reader is told of when it changes, then what it is.
            "      <div id=\"chart-state\" class=\"visually-hidden\" aria-live=\"polite\"></div>\n" +
            "      <div id=\"chart-usage\" class=\"visually-hidden\">" + htmlEscaped(chart.description) + "</div>\n" +
            // The point of the path walked to, said politely.
            "      <div id=\"path-said\" class=\"visually-hidden\" aria-live=\"polite\"></div>\n" +
            "      <button type=\"button\" id=\"chart-alone\" aria-pressed=\"false\" aria-label=\"" +
            htmlEscaped(alone.name) + "\"\n              aria-description=\"" + htmlEscaped(alone.description) + "\">" +
            "<svg viewBox=\"0 0 16 16\" aria-hidden=\"true\"><path class=\"out\" d=\"M1 6V1h5M10 1h5v5M15 "
            "10v5h-5M6 15H1v-5\"/><path class=\"in\" d=\"M6 1v5H1M15 6h-5V1M10 15v-5h5M1 10h5v5\"/></svg></button>\n"
            "    </div>\n\n";
    // These come after the chart in the markup, hence also in the focus order. The second class is
    // the mark that tells them from the buttons above.
    for (const window::Button* drawing : window::CHART_BUTTONS)
        button(drawing, "command chart-command");
    return html;
}

// The chart's menu, one button an item, in order; the items that copy also
// hold what they say once copied, and the link's what it says when the
// browser refuses.
std::string chartMenu()
{
    std::string html;
    for (const window::MenuItem* item : window::PAGE_CHART_MENU) {
        // The tag is left open here, so that the attributes of the copying items can still be
        // added before it is closed below.
        html += "  <button type=\"button\" role=\"menuitem\" id=\"" + std::string(item->name) + "\"";
        // Items are told apart by address, not by name: the menu's list holds pointers to the
        // table's own objects. A copy of COPY_CHART in the list would get no data-copied.
        if (item == &window::COPY_CHART)
            html += " data-copied=\"" + htmlEscaped(window::CHART_COPIED) + "\"";
        if (item == &window::COPY_LINK)
            html += " data-copied=\"" + htmlEscaped(window::LINK_COPIED) + "\" data-refused=\"" +
                    htmlEscaped(window::LINK_REFUSED) + "\"";
        html += ">" + htmlEscaped(item->text) + "</button>\n";
    }
    return html;
}

// A button's colour, and its colour while held down.
std::string buttonColours()
{
    // Two rules a button, found by its id. An id outweighs classes in CSS, so these colours hold
    // against a background set for the class command, and the :active rule outweighs the plain one
    // whatever their order.
    std::string rules;
    for (const window::Button* button : BUTTONS)
        rules += "#" + std::string(button->name) + " { background: " + css(button->colour) + "; }\n#" +
                 button->name + ":active { background: " + css(button->pressed) + "; }\n";
    return rules;
}

// Each family is quoted and followed by a comma, and the generic name ends the list: A and B give
// "A", "B", sans-serif. That last one must stay unquoted, or CSS would take it for the name of a
// font. With no families the result is still a valid list.
std::string fontFamilies()
{
    std::string families;
    for (const char* family : window::FONT_FAMILIES)
        families += "\"" + std::string(family) + "\", ";
    return families + "sans-serif";
}

// What Print puts on paper, as the printed page's description lays it out;
// only the print style shows it. The page fills in the date, the values, the
// scale line, the plots and the drawing as it is printed.
std::string printSheet()
{
    namespace page = zarvelon::page;
    // The drawing's viewBox has the canvas's size, so its units are canvas pixels and the
    // positions in the drawing record need no conversion; the browser scales the whole to the
    // paper.
    const window::Size canvas = window::CANVAS;
    std::string rows;
    for (int row = 0; row < page::FIELD_ROWS; ++row) {
        rows += "    <tr>";
        for (int column = 0; column < page::FIELDS_PER_ROW; ++column) {
            // The printed grid has its own order, which fieldAt turns into a quantity's index.
            // That index is used on both tables, so each cell of the grid must map to one below
            // QUANTITY_COUNT.
            const int at = page::fieldAt(row, column);
            const zarvelon::Quantity& quantity = zarvelon::quantities()[std::size_t(at)];
            // The value's cell is empty as built; its id, print- and the field's name, is how it
            // can be found and filled when printing.
            rows += "<td class=\"print-caption\">" + htmlEscaped(std::string(quantity.caption)) + "</td><td class=\"print-value\" id=\"print-" +
                    window::FIELDS[at].name + "\"></td><td class=\"print-unit\">" + htmlEscaped(std::string(quantity.unit)) + "</td>";
        }
        rows += "</tr>\n";
    }
    const std::string size = std::to_string(canvas.width) + " " + std::to_string(canvas.height);
    // data-font is a CSS font shorthand, the size in points and then the families; the families
    // bring double quotes, so the whole is escaped for the attribute. data-width-mm is the paper's
    // width without its two margins, the same width from which zarvelon_printed_page works out its
    // line. The scale line starts as the text for no scale. The frame's rectangle follows the
    // group for the drawing, because SVG paints later elements on top, and its non-scaling stroke
    // keeps its thickness however much the drawing is scaled.
    return "<section id=\"print-sheet\" hidden data-font=\"" + htmlEscaped(number(page::TEXT_POINTS) + "pt " + fontFamilies()) +
           "\" data-width-mm=\"" + number(page::WIDTH_MM - 2 * page::MARGIN_MM) + "\">\n  <div class=\"print-heading\"><span><b>" + htmlEscaped(window::TITLE) + "</b>&nbsp;&nbsp;" +
           htmlEscaped(page::HEADING) + "</span><span id=\"print-date\"></span></div>\n  <table class=\"print-fields\">\n" +
           rows + "  </table>\n  <p id=\"print-scale\">" + htmlEscaped(page::NO_SCALE) + "</p>\n  <p id=\"print-note\" hidden>" +
           htmlEscaped(page::SCREEN_IMAGE_NOTE) + "</p>\n  <div id=\"print-plots\"></div>\n  <div id=\"print-room\">\n" +
           "    <svg id=\"print-drawing\" viewBox=\"0 0 " + size +
           "\" preserveAspectRatio=\"xMidYMin meet\" role=\"img\" aria-label=\"" + htmlEscaped(window::CHART.accessibleName) +
           "\">\n      <g id=\"print-drawn\"></g>\n      <rect width=\"" + std::to_string(canvas.width) + "\" height=\"" +
           std::to_string(canvas.height) + "\" fill=\"none\" stroke=\"" + css(window::CHART.frameColour) +
           "\" stroke-width=\"" + std::to_string(window::CHART.frame) +
           "\" vector-effect=\"non-scaling-stroke\"/>\n    </svg>\n  </div>\n</section>";
}

// Keys are the words without their @ signs, and may hold only capital letters and underscores,
// since fillIn's pattern sees no others. A key ending in _JS has its value from jsString, for use
// in script; single texts without that ending are escaped for HTML. A word must therefore be used
// in the kind of place its value was made for.
std::map<std::string, std::string> words()
{
    namespace page = zarvelon::page;
    // Sizes are worked out here from the shared constants, so the page cannot drift from them: a
    // text of 9 points becomes 12 pixels, and a page 297 mm high with margins of 10 mm would leave
    // a sheet of 277.
    return {
        {"TITLE", htmlEscaped(window::TITLE)},
        {"TITLE_JS", jsString(window::TITLE)},
        {"PAGE_HEADLINE", htmlEscaped(window::PAGE_HEADLINE)},
        {"PAGE_SUMMARY", htmlEscaped(window::PAGE_SUMMARY)},
        {"APP_NAME_JS", jsString(std::string(window::TITLE) + " — " + window::APP_NAME_REST)},
        {"APP_SUMMARY_JS", jsString(window::APP_SUMMARY)},
        {"ERROR_ICON_JS", jsString(window::ERROR_ICON_NAME)},
        {"WARNING_ICON_JS", jsString(window::WARNING_ICON_NAME)},
        {"QUESTION_ICON_JS", jsString(window::QUESTION_ICON_NAME)},
        {"CHART_MENU_NAME", htmlEscaped(window::CHART_MENU_NAME)},
        {"QR_NAME", htmlEscaped(window::QR_NAME)},
        {"CHART_SMOOTHED_JS", jsString(window::CHART_SMOOTHED)},
        {"GUIDE_FAILED_JS", jsString(window::GUIDE.failed)},
        {"CONTROLS", windowControls()},
        {"PROGRESS_STEPS", std::to_string(zarvelon::PROGRESS_STEPS)},
        {"PROGRESS_REFRESH_MS", number(zarvelon::PROGRESS_REFRESH_MS)},
        {"CHART_NAME", htmlEscaped(window::CHART.accessibleName)},
        {"CHART_MENU", chartMenu()},
        {"PRINT_SHEET", printSheet()},
        {"PAGE_WIDTH_MM", number(page::WIDTH_MM)},
        {"PAGE_HEIGHT_MM", number(page::HEIGHT_MM)},
        {"PAGE_MARGIN_MM", number(page::MARGIN_MM)},
        {"SHEET_HEIGHT_MM", number(page::HEIGHT_MM - 2 * page::MARGIN_MM)},
        {"PAGE_TEXT_PT", number(page::TEXT_POINTS)},
        {"PAGE_TITLE_PT", number(page::TITLE_POINTS)},
        {"FIELDS_TOP_PX", std::to_string(page::FIELDS_TOP_PX)},
        {"CELL_SPACING_PX", std::to_string(page::CELL_SPACING_PX)},
        {"CELL_PADDING_TOP_PX", std::to_string(page::CELL_PADDING_TOP_PX)},
        {"CELL_PADDING_PX", std::to_string(page::CELL_PADDING_PX)},
        {"VALUE_BORDER_PX", std::to_string(page::VALUE_BORDER_PX)},
        {"UNIT_GAP_PX", std::to_string(page::UNIT_GAP_PX)},
        {"SCALE_TOP_PX", std::to_string(page::SCALE_TOP_PX)},
        {"CHART_GAP_PT", number(page::CHART_GAP_POINTS)},
        {"OK", htmlEscaped(window::OK_TEXT)},
        {"CANCEL", htmlEscaped(window::CANCEL_TEXT)},
        {"CHART_FILE_NAME_JS", jsString(window::CHART_FILE_NAME)},
        {"TABLE_FILE_NAME_JS", jsString(window::TABLE_FILE_NAME)},
        {"WORKBOOK_FILE_NAME_JS", jsString(window::WORKBOOK_FILE_NAME)},
        {"WORKBOOK_NOT_LOADED_JS", jsString(window::PAGE_WORKBOOK_NOT_LOADED)},
        {"WORKBOOK_FAILED_JS", jsString(window::PAGE_WORKBOOK_FAILED)},
        {"SAVING_TITLE_JS", jsString(window::SAVING_TITLE)},
        {"LABEL_PIXEL_SIZE", std::to_string(window::LABEL_PIXEL_SIZE)},
        {"TICK_ALPHABET_JS", jsString(window::TICK_ALPHABET)},
        {"COPY_REFUSED_JS", jsString(window::COPY_REFUSED)},
        {"COPY_ALLOW_JS", jsString(window::COPY_ALLOW)},
        {"PAGE_LOADING", htmlEscaped(window::PAGE_LOADING)},
        {"PAGE_LOAD_FAILED", htmlEscaped(window::PAGE_LOAD_FAILED)},
        {"PAGE_FROM_FILE", htmlEscaped(window::PAGE_FROM_FILE)},
        {"PAGE_INSECURE", htmlEscaped(window::PAGE_INSECURE)},
        {"GUIDE_OPEN", htmlEscaped(window::GUIDE.openButton)},
        {"GUIDE_BUTTON", htmlEscaped(window::GUIDE.titleButton)},
        {"GUIDE_TITLE", htmlEscaped(window::GUIDE.title)},
        {"GUIDE_TEXT_NAME", htmlEscaped(window::GUIDE.textName)},
        {"GUIDE_FIND_LABEL", htmlEscaped(window::GUIDE.findLabel)},
        {"GUIDE_FIND_NAME", htmlEscaped(window::GUIDE.findName)},
        {"GUIDE_FIND_HINT", htmlEscaped(window::GUIDE.findHint)},
        {"GUIDE_TOUCH_FIND_HINT", htmlEscaped(window::GUIDE.touchFindHint)},
        {"GUIDE_NOT_FOUND", htmlEscaped(window::GUIDE.notFound)},
        {"GUIDE_CLOSE", htmlEscaped(window::GUIDE.close)},
        {"FINGER_PX", std::to_string(window::FINGER_PX)},
        {"FINGER_TEXT_PX", std::to_string(window::FINGER_TEXT_PX)},
        {"MENU_ITEM_PX", std::to_string(window::MENU_ITEM_PX)},
        {"BOX_TEXT_PX", std::to_string(window::PAGE_BOXES.textPx)},
        {"TIP_TEXT_PX", std::to_string(window::PAGE_BOXES.tipTextPx)},
        {"BOX_MIN_WIDTH", std::to_string(window::PAGE_BOXES.minWidth)},
        {"BOX_MAX_WIDTH", std::to_string(window::PAGE_BOXES.maxWidth)},
        {"GUIDE_WIDTH", std::to_string(window::PAGE_BOXES.guideWidth)},
        {"GUIDE_TEXT_PX", std::to_string(window::PAGE_BOXES.guideTextPx)},
        {"MENU_HIGHLIGHT", css(window::MENU_HIGHLIGHT)},
        {"FORM_WIDTH", std::to_string(window::PAGE_FORM.width)},
        {"FORM_HEIGHT", std::to_string(window::PAGE_FORM.height)},
        {"CAPTION_HEIGHT", std::to_string(window::PAGE_CAPTION)},
        {"CLIENT_WIDTH", std::to_string(window::CLIENT.width)},
        {"CLIENT_HEIGHT", std::to_string(window::CLIENT.height)},
        {"PAGE_BORDER", std::to_string(window::PAGE_BORDER)},
        // Narrower than the window with its border: the controls flow instead.
        {"FLOW_BELOW_WIDTH", number(window::PAGE_FORM.width - 0.02)},
        {"FONT", fontFamilies()},
        {"LABEL_PX", pixels(window::LABEL_POINTS)},
        {"CONTROL_PX", pixels(window::CONTROL_POINTS)},
        {"CYAN", css(window::CYAN)},
        {"BLACK", css(window::BLACK)},
        {"BUTTON_BORDER", css(window::BUTTON_BORDER)},
        {"BUTTON_HOVER_BORDER", css(window::BUTTON_HOVER_BORDER)},
        {"FOCUS_BORDER", css(window::FOCUS_BORDER)},
        {"BUTTON_COLOURS", buttonColours()},
        {"FRAME", std::to_string(window::CHART.frame)},
        {"FRAME_COLOUR", css(window::CHART.frameColour)},
        {"CANVAS_WIDTH", std::to_string(window::CANVAS.width)},
        {"CANVAS_HEIGHT", std::to_string(window::CANVAS.height)},
        {"POINTER_REACH", number(window::POINTER_REACH)},
        {"FINGER_REACH_PX", number(window::FINGER_REACH_PX)},
        {"PATH_MARK_PX", std::to_string(window::PATH_MARK_PX)},
        {"PATH_MARK_LINE_PX", std::to_string(window::PATH_MARK_LINE_PX)},
        {"PATH_MARK", css(window::PATH_MARK)},
    };
}

// Fills one file, and on failure says why on the error stream and returns false. The output is
// opened only after the whole text has been filled, so an unreadable source or an unknown word
// leaves any earlier output as it was.
bool fillIn(const std::string& from, const std::string& to, const std::map<std::string, std::string>& words)
{
    // Binary on both sides, so that line endings and UTF-8 bytes pass through unchanged on every
    // platform.
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        std::cerr << "window_page: cannot read " << from << "\n";
        return false;
    }
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Static, so the pattern is compiled once for all the files. It needs an @ at both ends and
    // capitals or underscores between, so a style sheet's @media is left alone.
    static const std::regex word("@([A-Z_]+)@");
    std::string out;
    // The start of what has not been copied yet. It and the matches point into text, which must
    // not change while they are in use.
    auto at = text.cbegin();
    // For "a @FRAME@px" the one match copies "a ", adds the value and moves at to "px", which is
    // copied after the loop. Values go straight to the output and are not searched again, so a
    // word inside a value would stay as it is.
    for (std::sregex_iterator it(text.cbegin(), text.cend(), word), end; it != end; ++it) {
        const auto known = words.find((*it)[1].str());
        if (known == words.end()) {
            std::cerr << from << ": unknown word " << it->str() << "\n";
            return false;
        }
        out.append(at, (*it)[0].first);
        out += known->second;
        at = (*it)[0].second;
    }
    // The tail after the last word, or the whole file when it has none.
    out.append(at, text.cend());
    std::ofstream file(to, std::ios::binary | std::ios::trunc);
    file << out;
    // Closed before the test, because the stream buffers: a full disk may show only when the last
    // bytes are written out. A file that could not be opened fails the same test.
    file.close();
    if (!file) {
        std::cerr << "window_page: cannot write " << to << "\n";
        return false;
    }
    return true;
}

} // namespace

// Exits with 0 when all the files were written, 1 when one or more failed and 2 when the arguments
// are too few.
int main(int argc, char** argv)
{
    // The program's own name counts as one, so four means the two folders and at least one file.
    if (argc < 4) {
        std::cerr << "usage: zarvelon-window-page SOURCE_FOLDER SITE_FOLDER FILE...\n";
        return 2;
    }
    const std::string source = argv[1], site = argv[2];
    const auto filled = words();
    bool ok = true;
    // fillIn stands before && so that it runs even after an earlier failure, and one build reports
    // the trouble in all the files. Each file keeps its relative path under the site folder, whose
    // folders must already exist, since opening a file creates none.
    for (int i = 3; i < argc; ++i)
        ok = fillIn(source + "/" + argv[i], site + "/" + argv[i], filled) && ok;
    return ok ? 0 : 1;
}
