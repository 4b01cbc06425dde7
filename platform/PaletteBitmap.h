// Pixels of 1-, 4- and 8-bit palette bitmaps as BMP files and icon entries store them:
// rows bottom row first, either uncompressed or run-length encoded. Shared by the image
// decoder and the icon reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace PAL {

// Colour table of a palette bitmap: `count` entries of straight RGBA.
struct Palette {
    int count = 0;
    std::uint8_t rgba[256 * 4] = {};
};

// Reads `count` (at most 256) entries of `entrySize` bytes (blue, green, red, then one
// unused byte when `entrySize` is 4) from `size` bytes. False when they are not all there.
bool ReadPalette(const std::uint8_t* data, std::size_t size, int count, int entrySize, Palette& palette);

// Bytes one uncompressed row of `width` pixels at `bitCount` bits takes, padded to 4.
std::uint64_t PaletteRowStride(int width, int bitCount);

// Uncompressed rows of `bitCount` (1, 4 or 8) bit indices to RGBA, top row first in
// `rgba` (width x height x 4 bytes). The rows are stored bottom row first unless `topDown`.
// False when `size` is short of the rows (only the last row's padding may be missing)
// or a pixel names a colour the palette does not have.
bool DecodePaletteRows(const std::uint8_t* bits, std::size_t size, int width, int height, int bitCount, bool topDown,
                       const Palette& palette, std::uint8_t* rgba);

// A run-length encoded stream (8-bit runs when `bitCount` is 8, 4-bit runs when it is 4),
// bottom row first, to RGBA top row first. Pixels the stream passes over (delta and
// end-of-line escapes, an early end) are not written: the caller clears `rgba` first.
// Runs are clipped at the end of their row, the stream ends at the top of the image or
// at the end of `size`. False when a written pixel names a colour the palette does not
// have, or for any other `bitCount`.
bool DecodeRunLengthRows(const std::uint8_t* bits, std::size_t size, int width, int height, int bitCount,
                         const Palette& palette, std::uint8_t* rgba);

} // namespace PAL
