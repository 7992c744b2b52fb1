#pragma once
// A benchmark that cannot measure what it claims is skipped with an error;
// the program then exits non-zero, so a script never reads a hollow table.

#include <benchmark/benchmark.h>

inline bool& benchmarkFailed()
{
    static bool failed = false;
    return failed;
}

inline void failBenchmark(benchmark::State& state, const char* why)
{
    benchmarkFailed() = true;
    state.SkipWithError(why);
}
