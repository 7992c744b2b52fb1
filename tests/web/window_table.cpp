// The window's table (services/window_layout.h with the quantity table) as
// JSON on standard output, for the browser tests to hold the page's controls
// to: the page's window and its canvas, finger-sized targets, the guide's
// controls, and each control's place, size, text and accessible name and
// description, in the window's focus order. Fonts and colours are left out:
// the tests hold those to numbers of their own.
#include <cstdio>
#include <string>
#include <string_view>

#include "calc/quantity.h"
#include "services/escaping.h"
#include "services/window_layout.h"

namespace {

namespace window = zarvelon::window;
constexpr auto json = zarvelon::jsString;

std::string box(window::Box b)
{
    return "[" + std::to_string(b.x) + ", " + std::to_string(b.y) + ", " + std::to_string(b.width) + ", " +
           std::to_string(b.height) + "]";
}

std::string pair(window::Size s) { return "[" + std::to_string(s.width) + ", " + std::to_string(s.height) + "]"; }

std::string control(const char* id, const char* kind, window::Box place, std::string_view rest)
{
    return "{\"id\": " + json(id) + ", \"kind\": " + json(kind) + ", \"box\": " + box(place) + std::string(rest) + "}";
}

std::string named(std::string_view name, std::string_view description)
{
    return ", \"name\": " + json(name) + ", \"description\": " + json(description);
}

} // namespace

int main()
{
    std::string rows;
    const auto row = [&rows](const std::string& control) { rows += (rows.empty() ? "\n    " : ",\n    ") + control; };
    for (std::size_t i = 0; i < std::size(window::FIELDS); ++i) {
        const window::Field& field = window::FIELDS[i];
        const zarvelon::Quantity& quantity = zarvelon::quantities()[i];
        row(control(field.caption.name, "label", field.caption.box, ", \"text\": " + json(quantity.caption)));
        row(control(field.name, "field", field.box,
                    named(window::fieldAccessibleName(quantity.caption, field, quantity.unit), field.description)));
        row(control(field.unit.name, "label", field.unit.box, ", \"text\": " + json(quantity.unit)));
    }
    const auto button = [&row](const window::Button* button) {
        row(control(button->name, "button", button->box,
                    ", \"text\": " + json(button->text) + named(button->accessibleName, button->description)));
    };
    for (const window::Button* above : window::BUTTONS_ABOVE_CHART)
        button(above);
    const window::Chart& chart = window::CHART;
    row(control(chart.name, "chart", chart.box, named(chart.accessibleName, chart.description)));
    for (const window::Button* drawing : window::CHART_BUTTONS)
        button(drawing);
    const window::Guide& guide = window::GUIDE;
    std::printf("{\n  \"client\": %s,\n  \"canvas\": %s,\n  \"form\": %s,\n  \"finger\": %d,\n  \"fingerText\": %d,\n"
                "  \"menuItem\": %d,\n  \"guide\": {\"open\": %s, \"titleButton\": %s, \"notFound\": %s, \"touchFindHint\": %s},\n"
                "  \"controls\": [%s\n  ]\n}\n",
                pair(window::CLIENT).c_str(), pair(window::CANVAS).c_str(), pair(window::PAGE_FORM).c_str(),
                window::FINGER_PX, window::FINGER_TEXT_PX, window::MENU_ITEM_PX, json(guide.openButton).c_str(),
                json(guide.titleButton).c_str(), json(guide.notFound).c_str(), json(guide.touchFindHint).c_str(),
                rows.c_str());
    return 0;
}
