#pragma once
// The nine fields read through the port, each with readFieldNumber.

#include "calc/motion.h"

namespace zarvelon {

MotionInputs readMotionInputs();

} // namespace zarvelon
