// Baseline JPEG files of one flat colour, written in memory for the decoder tests.
#pragma once

#include <cstdint>
#include <vector>

namespace ImageFixtures {

// Quality 90 and below samples the colour 2 x 2; above, it keeps every sample.
std::vector<std::uint8_t> WriteFlatJpeg(int width, int height, int quality, std::uint8_t red, std::uint8_t green,
                                        std::uint8_t blue);

} // namespace ImageFixtures
