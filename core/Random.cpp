// state = state * 214013 + 2531011 (mod 2^32); the result is bits 16 to 30.
#include "core/Random.h"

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

} // namespace Core
