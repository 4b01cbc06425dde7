// The resampler behind texture loading: every texture whose size is not a power of two goes
// through it at load, so it is a file of its own that sanitized builds can optimise.
#include "renderer/ImageResampler.h"

#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb_image_resize.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace Renderer {

void ResampleRgba(const std::uint8_t* source, int sourceWidth, int sourceHeight,
                  std::uint8_t* destination, int width, int height) {
    // Alpha-weighted, so the colour of fully transparent pixels does not bleed into
    // their neighbours; edges clamp so borders keep their colour.
    stbir_resize_uint8_generic(source, sourceWidth, sourceHeight, sourceWidth * 4,
                               destination, width, height, width * 4, 4, 3, 0,
                               STBIR_EDGE_CLAMP, STBIR_FILTER_DEFAULT, STBIR_COLORSPACE_LINEAR, nullptr);
}

} // namespace Renderer
