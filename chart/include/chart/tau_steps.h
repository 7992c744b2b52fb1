#pragma once
// Many steps of Plot's τ counter at once, for what computes a long plot's
// points again (its table) without walking every step.

#include <cstdint>

namespace zarvelon {

// τ after `steps` more steps of advanceTau: the very same bits. Within a
// binade [2^e, 2^(e+1)) every step adds TIME_STEP rounded to that binade's
// spacing, the same amount each time unless the rounding is a tie, so the
// steps that stay inside it are one multiplication and one sum, both exact.
// Where they are not (ties, the binade's end, τ = 0) it steps one by one.
double tauAfterSteps(double tau, std::uint64_t steps);

} // namespace zarvelon
