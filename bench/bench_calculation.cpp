// The Calculate handler, one case per sought letter, through the scripted
// services: the fields are read, the questions answered from the queue and
// the result written back, as in the window minus the toolkit.
#include <benchmark/benchmark.h>

#include <string>

#include "best_of.h"
#include "failure.h"
#include "calc/calculation.h"
#include "testing/scripted_port.h"

namespace {

struct Case {
    const char* name;
    const char* letter;
    const char* route; // empty for the letters that take none
};

// Every letter, with a route for the five that ask one.
constexpr Case CASES[] = {
    {"calculation/v by x", "v", "x"}, {"calculation/a by y", "a", "y"}, {"calculation/h", "h", ""},
    {"calculation/s", "s", ""},       {"calculation/t", "t", ""},       {"calculation/f by x", "f", "x"},
    {"calculation/b by y", "b", "y"}, {"calculation/m by x", "m", "x"}, {"calculation/c", "c", ""},
};

void calculate(benchmark::State& state, const Case& c)
{
    scripted::reset();
    // V = 10, A = 30, t = 1, F = 2, B = 60, m = 1 and the S and h they give:
    // every formula has a value, and no formula reads the field it writes,
    // so repeating the call keeps the same inputs.
    scripted::setFields({"10", "30", "0.966", "9.16", "1", "2", "60", "1", ""});
    auto& s = scripted::state();
    for (auto _ : state) {
        s.answers.emplace_back(c.letter);
        if (*c.route)
            s.answers.emplace_back(c.route);
        zarvelon::runCalculation();
        s.prompts.clear();
    }
    if (!s.messages.empty())
        failBenchmark(state, s.messages.front().text.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    for (const Case& c : CASES)
        benchmark::RegisterBenchmark(c.name, calculate, c)
            ->ComputeStatistics("min", bestOf)
            ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return benchmarkFailed() ? 1 : 0;
}
