// RGBA pictures the pixel tests draw by hand and write as image files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace TestSupport {

// RGBA pixels, rows top row first, as image files hold them.
struct Picture {
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}

    // Fills x in [x0, x1) and y in [y0, y1), y counted from the top row down.
    void Fill(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                p[0] = r;
                p[1] = g;
                p[2] = b;
                p[3] = a;
            }
        }
    }

    int width;
    int height;
    std::vector<std::uint8_t> rgba;
};

} // namespace TestSupport
