// strictNumber on any text: what it accepts is finite, and the lenient field
// rule reads the same text as the same number.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "calc/numeric_rules.h"
#include "require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto strict = zarvelon::strictNumber(text);
    if (!strict)
        return 0;
    require(std::isfinite(*strict), "an accepted extent is finite", text);
    require(sameNumber(zarvelon::readFieldNumber(text), *strict), "readFieldNumber agrees with strictNumber", text);
    return 0;
}
