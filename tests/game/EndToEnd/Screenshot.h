// A window's pixels as the display showed them, and the measures the end-to-end test
// judges screens by: how much of a picture is not its background, and how much two differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace EndToEnd {

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // rows top first, three bytes a pixel

    bool Empty() const { return width <= 0 || height <= 0; }
    // The share of pixels (0..1) whose colour is not the picture's most common one, within
    // `tolerance` on every channel: 0 for a blank screen.
    double ForegroundFraction(int tolerance) const;
    // The share of pixels (0..1) that differ from `other` by more than `tolerance` on some
    // channel; 1 when the sizes differ.
    double DifferenceFraction(const Screenshot& other, int tolerance) const;
    // The smallest rectangle holding every pixel that differs from `other` by more than
    // `tolerance`, as "x0,y0 to x1,y1" ("nothing" when none, "everything" when the sizes differ).
    std::string DifferenceBounds(const Screenshot& other, int tolerance) const;
    // Writes the picture as a PNG file; false when it cannot.
    bool SavePng(const std::string& path) const;
};

} // namespace EndToEnd
