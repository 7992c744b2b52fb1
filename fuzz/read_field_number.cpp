// readFieldNumber on any text: it returns a number, never NaN; blanks put
// anywhere change nothing; whatever follows the number is ignored.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "calc/numeric_rules.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const double value = zarvelon::readFieldNumber(text);
    require(!std::isnan(value), "a field never reads as NaN", text);

    // A blank, tab or line feed after every character.
    std::string spread;
    for (std::size_t i = 0; i < text.size(); ++i) {
        spread += text[i];
        spread += " \t\n"[i % 3];
    }
    require(sameNumber(zarvelon::readFieldNumber(spread), value), "blanks anywhere are ignored", text);

    // 'x' continues no number, not even a hexadecimal one: the text after it
    // is never read.
    require(sameNumber(zarvelon::readFieldNumber(text + "x" + text), value), "the rest after the number is ignored",
            text);
    return 0;
}
