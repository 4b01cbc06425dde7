// Float to integer conversion toward zero, as the collision rules convert, held inside
// the i32 range so that far-away or non-finite values cannot overflow the conversion.
#pragma once

#include <cstdint>

namespace Collision2D {

inline std::int32_t TruncateToInt(float value) {
    if (value != value) return 0;
    if (value >= 2147483520.0f) return 2147483647;
    if (value <= -2147483520.0f) return -2147483647;
    return static_cast<std::int32_t>(value);
}

} // namespace Collision2D
