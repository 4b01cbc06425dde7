// Draws handed to the driver with a position or a transform that is not a finite number:
// such a draw shows nothing (or garbage), so the game's tests count them to prove that
// nothing a script sets makes the world vanish without a word.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Renderer {

// Draws since the process started whose matrices or vertex positions held NaN or an infinity.
std::int64_t GetNonFiniteDrawCount();
void CountNonFiniteDraw();

// True when every one of the `count` values is finite.
bool AllFinite(const float* values, std::size_t count);

} // namespace Renderer
