#include "collision/InterpolationLimit.h"

namespace Collision2D {

namespace {
std::int32_t s_MaximumInterpolationValue = kDefaultMaximumInterpolationValue;
}

std::int32_t GetMaximumInterpolationValue() { return s_MaximumInterpolationValue; }

// A bound above what a saved game may carry would make every later save unloadable.
void SetMaximumInterpolationValue(std::int32_t value) {
    if (value >= 2 && value <= kLargestMaximumInterpolationValue) s_MaximumInterpolationValue = value;
}

void RestoreMaximumInterpolationValue(std::int32_t value) { s_MaximumInterpolationValue = value; }

} // namespace Collision2D
