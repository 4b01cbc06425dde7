// The one image decoder of the program (PNG, BMP, JPEG to 8-bit RGBA). Image files are
// outside input: the header is read before anything is decoded, and no working buffer
// may grow far beyond what the header announces, so a small file cannot unpack to
// gigabytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace PAL {

// The size the header announces. A BMP stored top row first announces a negative
// height; it is reported as it stands. False when the data is no image of the three kinds,
// or is a JPEG with a Huffman table of more codes than the decoder holds (256).
bool ReadImageSize(const std::uint8_t* data, std::size_t size, int& width, int& height);

// Decodes to RGBA rows, top row first. False when the data does not decode, when its
// header announces no positive size or more than 8192 x 8192 pixels, when an
// uncompressed file is too short for the pixels it announces, or when decoding needs
// more memory than an image of the announced size and kind can (a compression bomb).
// Palette BMPs may be run-length encoded; pixels their data passes over are
// transparent black.
bool DecodeImageRgba(const std::uint8_t* data, std::size_t size, int& width, int& height,
                     std::vector<std::uint8_t>& pixels);

} // namespace PAL
