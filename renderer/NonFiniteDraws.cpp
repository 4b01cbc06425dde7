#include "renderer/NonFiniteDraws.h"

#include <atomic>
#include <cmath>

namespace Renderer {

namespace {

// Atomic: the tests' threads read it while the game thread draws.
std::atomic<std::int64_t> s_NonFiniteDraws{0};

} // namespace

std::int64_t GetNonFiniteDrawCount() { return s_NonFiniteDraws.load(); }

void CountNonFiniteDraw() { ++s_NonFiniteDraws; }

bool AllFinite(const float* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

} // namespace Renderer
