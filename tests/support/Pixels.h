// Pixels read back from a window's back buffer, and the tolerant comparison the pixel
// tests of the engine and the GUI use.
#pragma once

#include "renderer/IRenderer.h"

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace TestSupport {

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& pixel) {
    return out << "(" << pixel.r << ", " << pixel.g << ", " << pixel.b << ")";
}

inline bool Near(const Rgb& actual, const Rgb& expected, int tolerance = 6) {
    return std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

// The RGB at (x, y), origin bottom-left, of a `width` x `height` back buffer (rows of
// three-byte pixels, each row padded to four bytes).
inline Rgb ReadPixel(Renderer::IRenderer& renderer, int width, int height, int x, int y) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride) * height);
    renderer.ReadPixels(buffer.data());
    const std::uint8_t* p = buffer.data() + y * stride + x * 3;
    return {p[0], p[1], p[2]};
}

} // namespace TestSupport
