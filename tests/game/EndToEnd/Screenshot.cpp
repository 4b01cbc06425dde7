/*
 * Measures and saves pictures held as packed RGB bytes. The comparisons share one rule, Near(),
 * and first check that the buffers hold three bytes for each pixel, so that indexing stays in
 * range. Where a measure cannot be taken, ForegroundFraction() answers 0 as for a blank screen,
 * while the two difference functions answer as if everything differed.
 */
#include "Screenshot.h"

#include <algorithm>

#include <cstdlib>
#include <unordered_map>

#include "tests/support/StbImageWriter.h"

namespace EndToEnd {

namespace {

// The tolerance is inclusive and applies to each channel alone: with 8, a difference of 8 still
// counts as near and 9 in one channel does not.
bool Near(const std::uint8_t* a, const std::uint8_t* b, int tolerance) {
    for (int channel = 0; channel < 3; ++channel)
        if (std::abs(int(a[channel]) - int(b[channel])) > tolerance) return false;
    return true;
}

std::size_t PixelCount(const Screenshot& picture) {
    return static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
}

} // namespace

double Screenshot::ForegroundFraction(int tolerance) const {
    const std::size_t pixels = PixelCount(*this);
    if (Empty() || rgb.size() < pixels * 3) return 0.0;
    std::unordered_map<std::uint32_t, std::size_t> counts;
    std::uint32_t background = 0;
    std::size_t backgroundCount = 0;
    // Finds the most common exact colour in one pass; on a tie the colour that reached the count
    // first stays. For pixels A, B, B, A the background is B, and with colours further apart than
    // the tolerance the result is 2 / 4 = 0.5.
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = &rgb[i * 3];
        const std::uint32_t colour = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        const std::size_t count = ++counts[colour];
        if (count > backgroundCount) {
            backgroundCount = count;
            background = colour;
        }
    }
    const std::uint8_t reference[3] = {std::uint8_t(background >> 16), std::uint8_t(background >> 8),
                                       std::uint8_t(background)};
    std::size_t foreground = 0;
    for (std::size_t i = 0; i < pixels; ++i)
        if (!Near(&rgb[i * 3], reference, tolerance)) ++foreground;
    return double(foreground) / double(pixels);
}

double Screenshot::DifferenceFraction(const Screenshot& other, int tolerance) const {
    if (Empty() || width != other.width || height != other.height) return 1.0;
    const std::size_t pixels = PixelCount(*this);
    if (rgb.size() < pixels * 3 || other.rgb.size() < pixels * 3) return 1.0;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels; ++i)
        if (!Near(&rgb[i * 3], &other.rgb[i * 3], tolerance)) ++differing;
    return double(differing) / double(pixels);
}

std::string Screenshot::DifferenceBounds(const Screenshot& other, int tolerance) const {
    if (Empty() || width != other.width || height != other.height) return "everything";
    if (rgb.size() < PixelCount(*this) * 3 || other.rgb.size() < PixelCount(*this) * 3) return "everything";
    // Starts as an inside-out rectangle that the first differing pixel replaces; right stays -1 if
    // there is none. Differences at (3,2) and (5,1) give "3,1 to 5,2", both corners included.
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
            if (Near(&rgb[at], &other.rgb[at], tolerance)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return "nothing";
    return std::to_string(left) + "," + std::to_string(top) + " to " + std::to_string(right) + "," +
           std::to_string(bottom);
}

bool Screenshot::SavePng(const std::string& path) const {
    if (Empty()) return false;
    // Kept only for a reader of a failure: the fastest compression costs a tenth of the
    // default's time, and every case keeps several while its game runs beside it.
    stbi_write_png_compression_level = 1;
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

} // namespace EndToEnd
