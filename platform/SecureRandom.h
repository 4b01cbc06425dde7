// Unpredictable bytes from the operating system, for secrets a peer must not guess.
#pragma once

#include <cstddef>

namespace PAL {

// Fills `size` bytes from the kernel's random source (seeded at boot, never blocking once
// it is); false, with the bytes unusable, when it cannot be read.
bool FillSecureRandom(void* out, std::size_t size);

} // namespace PAL
