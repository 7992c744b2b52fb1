#pragma once
// A property that does not hold is a finding: libFuzzer saves the input that
// broke it and stops.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void require(bool holds, const char* property, std::string_view input)
{
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\ninput: \"%.*s\"\n", property, int(input.size()), input.data());
    std::abort();
}

// Equal as values and in sign, so that -0 and +0 are told apart.
inline bool sameNumber(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}
