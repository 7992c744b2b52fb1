#pragma once

#include <cstdint>

// How many points the tracks have computed so far.
extern std::uint64_t trackPointsLookedAt;
