/*
 * Fills an RGB buffer with one colour and has stb_image_write encode it as a JPEG in memory, its
 * callback gathering the output in the returned vector.
 */
#include "JpegWriter.h"

#include "tests/support/StbImageWriter.h"

namespace ImageFixtures {

std::vector<std::uint8_t> WriteFlatJpeg(int width, int height, int quality, std::uint8_t red, std::uint8_t green,
                                        std::uint8_t blue) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(static_cast<std::size_t>(width) * height * 3);
    for (int i = 0; i < width * height; ++i) rgb.insert(rgb.end(), {red, green, blue});
    std::vector<std::uint8_t> out;
    // The encoder may deliver the file in several pieces, so each call appends; `out` arrives as
    // `context` because a lambda passed as a C callback cannot capture.
    stbi_write_jpg_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
            bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &out, width, height, 3, rgb.data(), quality);
    return out;
}

} // namespace ImageFixtures
