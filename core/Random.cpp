// state = state * 214013 + 2531011 (mod 2^32); the result is bits 16 to 30.
#include "core/Random.h"

#include <cmath>
#include <cstdint>

namespace Core {

namespace {
thread_local std::uint32_t t_State = 1;
} // namespace

int Rand() {
    t_State = t_State * 214013u + 2531011u;
    return static_cast<int>((t_State >> 16) & 0x7FFFu);
}

void SRand(unsigned seed) { t_State = static_cast<std::uint32_t>(seed); }

std::uint32_t GetRandState() { return t_State; }

std::uint32_t SeedFromNumber(double number) {
    std::int64_t whole = 0;
    if (std::isnan(number))
        whole = 0;
    else if (number >= 9223372036854775807.0)  // 2^63: the first double past the range
        whole = INT64_MAX;
    else if (number <= -9223372036854775808.0)
        whole = INT64_MIN;
    else
        whole = static_cast<std::int64_t>(number);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
}

} // namespace Core
