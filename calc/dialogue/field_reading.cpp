/*
 * Fills MotionInputs from the nine fields by position, so field order must match the struct's
 * member order.
 */
#include "calc/field_reading.h"

#include "calc/numeric_rules.h"
#include "services/services.h"

namespace zarvelon {

MotionInputs readMotionInputs()
{
    auto field = [](int position) { return readFieldNumber(fieldText(position)); };
    return {field(0), field(1), field(2), field(3), field(4), field(5), field(6), field(7), field(8)};
}

} // namespace zarvelon
