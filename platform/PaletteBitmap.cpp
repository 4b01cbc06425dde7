/*
 * Expands palette indices into RGBA pixels. ReadPalette must fill the Palette first, since a
 * default one has count 0 and the first pixel written would fail. Both decoders then write through
 * PutColour, so an index beyond the palette ends the decode with false and leaves the pixels
 * already written in the output. DecodePaletteRows proves its input size once before looping,
 * while DecodeRunLengthRows checks as it consumes the stream and accepts a truncated one.
 */
#include "platform/PaletteBitmap.h"

#include <algorithm>
#include <cstring>

namespace PAL {

namespace {

// Writes palette colour `index` at column x of output row `row`; false when the
// palette has no such colour.
inline bool PutColour(const Palette& palette, unsigned index, std::uint8_t* rgba, int width, int row, int x) {
    if (index >= static_cast<unsigned>(palette.count)) return false;
    // The cast comes first so that row times width is computed in size_t rather than int.
    std::memcpy(rgba + (static_cast<std::size_t>(row) * width + x) * 4, palette.rgba + index * 4, 4);
    return true;
}

} // namespace

bool ReadPalette(const std::uint8_t* data, std::size_t size, int count, int entrySize, Palette& palette) {
    if (count < 0 || count > 256 || (entrySize != 3 && entrySize != 4)) return false;
    if (static_cast<std::size_t>(count) * entrySize > size) return false;
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* entry = data + static_cast<std::size_t>(i) * entrySize;
        // Entries are stored blue first, so bytes 0 and 2 change places. A fourth stored byte is
        // ignored and alpha is always opaque.
        palette.rgba[i * 4 + 0] = entry[2];
        palette.rgba[i * 4 + 1] = entry[1];
        palette.rgba[i * 4 + 2] = entry[0];
        palette.rgba[i * 4 + 3] = 255;
    }
    return true;
}

std::uint64_t PaletteRowStride(int width, int bitCount) {
    // Rounds up to whole 32-bit words: 10 pixels at 4 bits are 40 bits, (40 + 31) / 32 = 2 words,
    // 8 bytes.
    return ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
}

bool DecodePaletteRows(const std::uint8_t* bits, std::size_t size, int width, int height, int bitCount, bool topDown,
                       const Palette& palette, std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || (bitCount != 1 && bitCount != 4 && bitCount != 8)) return false;
    const std::uint64_t stride = PaletteRowStride(width, bitCount);
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * bitCount + 7) / 8;
    // The last row needs only its pixel bytes: 10 pixels at 4 bits and 3 rows need 8 * 2 + 5 = 21
    // bytes, not 24.
    if (stride * (height - 1) + rowBytes > size) return false;
    const unsigned mask = (1u << bitCount) - 1;
    for (int stored = 0; stored < height; ++stored) {
        const std::uint8_t* source = bits + stride * stored;
        const int row = topDown ? stored : height - 1 - stored;
        for (int x = 0; x < width; ++x) {
            const std::uint64_t bit = static_cast<std::uint64_t>(x) * bitCount;
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 starts at bit 12: byte
            // 1, shift 8 - 4 - 4 = 0, the low half.
            const unsigned index = (source[bit / 8] >> (8 - bitCount - bit % 8)) & mask;
            if (!PutColour(palette, index, rgba, width, row, x)) return false;
        }
    }
    return true;
}

bool DecodeRunLengthRows(const std::uint8_t* bits, std::size_t size, int width, int height, int bitCount,
                         const Palette& palette, std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || (bitCount != 4 && bitCount != 8)) return false;
    // Column and row counted from the bottom, as stored. The column never passes the
    // width: whatever lies beyond is clipped, so it need not be counted further.
    int x = 0;
    int stored = 0;
    std::size_t at = 0;
    // At 4 bits one byte holds two colours, high half first, so a run of 3 with value 0x2A gives
    // 2, 10, 2.
    auto colourOf = [bitCount](unsigned value, int i) -> unsigned {
        if (bitCount == 8) return value;
        return (i % 2 == 0) ? value >> 4 : value & 15;
    };
    // A delta can carry the row past the top; this test ends the loop before a negative output row
    // is computed.
    while (stored < height && at + 2 <= size) {
        const unsigned count = bits[at];
        const unsigned value = bits[at + 1];
        at += 2;
        const int row = height - 1 - stored;
        if (count > 0) {
            // At x equal to width this is 0, so surplus pixels are dropped. A run never wraps:
            // only an end of line or a delta changes the row.
            const int written = std::min(static_cast<int>(count), width - x);
            for (int i = 0; i < written; ++i) {
                if (!PutColour(palette, colourOf(value, i), rgba, width, row, x + i)) return false;
            }
            x += written;
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++stored;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta: right and up
            if (at + 2 > size) break;
            x = std::min(width, x + bits[at]);
            stored += bits[at + 1];
            at += 2;
        } else {  // absolute: `value` pixels stored as they are, padded to 16 bits
            // Five 4-bit pixels take 3 bytes, and the odd count adds one padding byte, so the
            // stream advances by 4. If fewer bytes remain, only the pixels present are drawn.
            const std::size_t bytes = bitCount == 8 ? value : (value + 1) / 2;
            const std::size_t present = std::min(bytes, size - at);
            const int pixels = static_cast<int>(bitCount == 8 ? present : std::min<std::size_t>(value, present * 2));
            const int written = std::min(pixels, width - x);
            for (int i = 0; i < written; ++i) {
                const unsigned byte = bits[at + (bitCount == 8 ? i : i / 2)];
                if (!PutColour(palette, colourOf(byte, i), rgba, width, row, x + i)) return false;
            }
            x += written;
            // Advances by the whole stored run, including pixels clipped at the edge, so the next
            // code is read from the right position.
            at += std::min(size - at, bytes + (bytes & 1));
        }
    }
    return true;
}

} // namespace PAL
