// The process-wide upper bound of a moving object's sub-steps per frame.
#pragma once

#include <cstdint>

namespace Collision2D {

constexpr std::int32_t kDefaultMaximumInterpolationValue = 20;
// Saved games may restore the bound; values outside this range are refused.
constexpr std::int32_t kLargestMaximumInterpolationValue = 1 << 16;

std::int32_t GetMaximumInterpolationValue();
// Scripts' setter: stored only when it is 2 or more and no larger than a saved game
// may carry.
void SetMaximumInterpolationValue(std::int32_t value);
// Restores a value read from a saved game (already checked).
void RestoreMaximumInterpolationValue(std::int32_t value);

} // namespace Collision2D
