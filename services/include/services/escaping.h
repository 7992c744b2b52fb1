#pragma once
// Text put into HTML or JavaScript, read as it is written, never as markup
// or code: the one escaping of both programs' C++ (the page's files filled in
// when it is built, the desktop's printed page, the tests' window table).

#include <string>
#include <string_view>

namespace zarvelon {

// As HTML text or an attribute's value.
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

// A JavaScript (and JSON) string literal, quotes included.
inline std::string jsString(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

} // namespace zarvelon
