#pragma once
// Text put into HTML, as text or an attribute's value: read as it is written,
// never as markup. The one escaping of both programs' C++: the page's window
// filled in when it is built, the desktop's printed page.

#include <string>
#include <string_view>

namespace zarvelon {

inline std::string htmlEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace zarvelon
