// Resampling of RGBA images, alpha-weighted, edges clamped; the image decoder's resize is
// built on it.
#pragma once

#include <cstdint>

namespace Renderer {

// Resamples `source` (sourceWidth x sourceHeight, 4 bytes a pixel, rows packed) into
// `destination` (width x height, likewise), which the caller sized.
void ResampleRgba(const std::uint8_t* source, int sourceWidth, int sourceHeight,
                  std::uint8_t* destination, int width, int height);

} // namespace Renderer
