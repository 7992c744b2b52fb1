#pragma once
// The best of repeated runs: on a shared machine other work only ever adds
// time, so the fastest run is the one nearest the code's own cost.

#include <algorithm>
#include <vector>

inline double bestOf(const std::vector<double>& runs)
{
    return runs.empty() ? 0.0 : *std::min_element(runs.begin(), runs.end());
}
