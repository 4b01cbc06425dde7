// Image files (PNG, BMP, JPG) decoded to 8-bit RGBA, and whole-image rescaling.
// Image files are outside input: their header is checked before anything is allocated.
#pragma once

#include "core/String.h"

#include <cstdint>
#include <vector>

namespace Renderer {

// Larger images are refused, whatever the driver could take.
constexpr int kMaxImageSide = 8192;

// A decoded image: RGBA bytes, rows top row first, no padding.
struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
};

// True when the name ends in ".png", ".bmp" or ".jpg" in any letter case.
bool HasImageExtension(const Core::String& path);

// False for names with a ".." component: texture names come from saved games and
// scripts and must not reach outside the resource directories.
bool IsSafeResourcePath(const Core::String& path);

// Reads a whole file of at most `limit` bytes; false when it cannot be opened, is
// larger, or the path is not safe.
bool ReadWholeFile(const Core::String& path, std::vector<std::uint8_t>& bytes, std::uint64_t limit);

// Reads the whole of an image file with one of the three extensions; false when the name
// has none of them, or the file is missing, unsafe or too large for any image.
bool ReadImageFile(const Core::String& path, std::vector<std::uint8_t>& bytes);

// Decodes an image file with one of the three extensions; false when the name has
// none of them, the file is missing, unsafe, larger than kMaxImageSide on a side, or
// does not decode.
bool DecodeImageFile(const Core::String& path, Bitmap& image);
// The same from bytes already in memory.
bool DecodeImage(const std::uint8_t* data, std::size_t size, Bitmap& image);

// High-quality rescale of the whole image into width x height (both at least 1).
void ResizeBitmap(const Bitmap& source, int width, int height, Bitmap& result);

} // namespace Renderer
