#pragma once
// The window table's texts with marks (%1, %2, …) for the values they hold.

#include <initializer_list>
#include <string>
#include <string_view>

namespace zarvelon {

// The text with each mark replaced once, in order: a mark typed into a
// value stays as typed.
inline std::string filled(std::string_view text, std::initializer_list<std::string> values)
{
    std::string line(text), out;
    int n = 0;
    for (const std::string& value : values) {
        const std::string mark = "%" + std::to_string(++n);
        const std::size_t at = line.find(mark);
        if (at == std::string::npos)
            break;
        out += line.substr(0, at) + value;
        line.erase(0, at + mark.size());
    }
    return out + line;
}

} // namespace zarvelon
