// .ico reading: directory, PNG entries through the image decoder, DIB entries by hand.
#include "platform/IconFile.h"

#include "platform/ImageDecoding.h"
#include "platform/PaletteBitmap.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace PAL {

namespace {

// Window icons are at most 256 pixels a side; anything far larger is hostile.
constexpr int kMaxIconSide = 1024;
constexpr std::size_t kDirectoryHeaderSize = 6;
constexpr std::size_t kDirectoryEntrySize = 16;
constexpr std::size_t kBitmapInfoHeaderSize = 40;

// Assembled byte by byte, so neither the host's byte order nor the alignment of p matters: 0x20,
// 0x01 gives 0x0120, or 288. The caller must have checked that two bytes are there.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One directory record whose byte range has been found to lie inside the file. Width, height and
// bitCount are only the directory's claims: they order the candidates, while the decoders take the
// real values from the image data.
struct Entry {
    int width;
    int height;
    int bitCount;
    std::uint32_t size;
    std::uint32_t offset;
};

bool DecodePng(const std::uint8_t* data, std::size_t size, IconImage& image) {
    int width = 0, height = 0;
    if (!ReadImageSize(data, size, width, height)) return false;
    // Checked between reading the header and decoding, so an oversized image is refused before its
    // pixels are unpacked.
    if (width <= 0 || height <= 0 || width > kMaxIconSide || height > kMaxIconSide) return false;
    if (!DecodeImageRgba(data, size, width, height, image.pixels)) return false;
    image.width = width;
    image.height = height;
    return true;
}

// The AND mask: set bits mark transparent pixels. Rows bottom-up, padded to 4 bytes.
void ApplyMask(const std::uint8_t* mask, int width, int height, IconImage& image) {
    // Rows are rounded up to whole 32-bit words: a width of 48 gives (48 + 31) / 32 = 2 words, 8
    // bytes, although 6 would hold the bits.
    const std::uint64_t maskStride = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = mask + maskStride * (height - 1 - row);
        std::uint8_t* target = image.pixels.data() + static_cast<std::size_t>(row) * width * 4;
        for (int x = 0; x < width; ++x) {
            // The highest bit of a byte is its leftmost pixel: x = 10 reads byte 1 and shifts by
            // 5.
            const bool transparent = (source[x / 8] >> (7 - x % 8)) & 1;
            // Replaces whatever alpha was there, so a 32-bit image with alpha of its own must not
            // be passed here.
            target[x * 4 + 3] = transparent ? 0 : 255;
        }
    }
}

// A DIB entry: BITMAPINFOHEADER, the colour table of a 1-, 4- or 8-bit image, colour
// rows bottom-up, then the 1-bit AND mask. The header's height counts both halves.
bool DecodeDib(const std::uint8_t* data, std::size_t size, IconImage& image) {
    if (size < kBitmapInfoHeaderSize) return false;
    // May exceed 40: the fields used here all lie in the first 40 bytes, and the colour table or
    // pixels are looked for after the announced size.
    const std::uint32_t headerSize = ReadU32(data);
    const std::int32_t width = static_cast<std::int32_t>(ReadU32(data + 4));
    const std::int32_t doubledHeight = static_cast<std::int32_t>(ReadU32(data + 8));
    const int bitCount = ReadU16(data + 14);
    const std::uint32_t compression = ReadU32(data + 16);
    const std::uint32_t coloursUsed = ReadU32(data + 32);
    if (headerSize < kBitmapInfoHeaderSize || headerSize > size) return false;
    const bool palette = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (compression != 0 || (bitCount != 32 && bitCount != 24 && !palette)) return false;
    // The height limit is doubled because the mask half is still included. These bounds also keep
    // the stride and buffer products below small, and a negative height (rows stored top first) is
    // refused.
    if (width <= 0 || doubledHeight <= 0 || width > kMaxIconSide || doubledHeight > 2 * kMaxIconSide)
        return false;
    // A stored height of 64 means 32 rows; a stored height of 1 leaves none and is refused next.
    const int height = doubledHeight / 2;
    if (height <= 0) return false;

    // The colour table holds the entries the header counts (all 2^bits when it says 0).
    Palette colours;
    std::size_t tableBytes = 0;
    if (palette) {
        const std::uint32_t most = 1u << bitCount;
        // For a 4-bit image, a count of 0 or 20 gives 16 entries and a count of 10 gives 10.
        const int count = static_cast<int>(coloursUsed == 0 || coloursUsed > most ? most : coloursUsed);
        if (!ReadPalette(data + headerSize, size - headerSize, count, 4, colours)) return false;
        tableBytes = static_cast<std::size_t>(count) * 4;
    }

    // At 24 bits a width of 17 needs 51 bytes, which rounds up to a stride of 52.
    const std::uint64_t colourStride = ((static_cast<std::uint64_t>(width) * bitCount + 31) / 32) * 4;
    const std::uint64_t maskStride = ((static_cast<std::uint64_t>(width) + 31) / 32) * 4;
    const std::uint64_t colourBytes = colourStride * height;
    const std::uint64_t maskBytes = maskStride * height;
    // Unsigned, so it must not go below zero: that rests on the headerSize check above and on
    // ReadPalette refusing a table longer than the bytes it is given.
    const std::uint64_t available = size - headerSize - tableBytes;
    if (colourBytes > available) return false;
    // Only a 32-bit image has transparency of its own and may omit the mask.
    const bool hasMask = colourBytes + maskBytes <= available;
    if (bitCount != 32 && !hasMask) return false;

    const std::uint8_t* colour = data + headerSize + tableBytes;
    // For a 32-bit image without a mask this points at no mask data; read it only when hasMask is
    // true.
    const std::uint8_t* mask = colour + colourBytes;
    // Built apart and moved out only on success, so a failure part-way leaves the caller's image
    // as it was.
    IconImage result;
    result.width = width;
    result.height = height;
    result.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    if (palette) {
        if (!DecodePaletteRows(colour, static_cast<std::size_t>(colourBytes), width, height, bitCount, false, colours,
                               result.pixels.data()))
            return false;
        ApplyMask(mask, width, height, result);
        image = std::move(result);
        return true;
    }
    bool anyAlpha = false;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = colour + colourStride * (height - 1 - row);
        std::uint8_t* target = result.pixels.data() + static_cast<std::size_t>(row) * width * 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* pixel = source + x * (bitCount / 8);
            // Pixels are stored blue, green, red, so the outer two swap places on the way to RGBA.
            target[x * 4 + 0] = pixel[2];
            target[x * 4 + 1] = pixel[1];
            target[x * 4 + 2] = pixel[0];
            target[x * 4 + 3] = bitCount == 32 ? pixel[3] : 255;
            if (bitCount == 32 && pixel[3] != 0) anyAlpha = true;
        }
    }
    // 32-bit icons of old tools leave alpha at zero and rely on the mask alone.
    if (hasMask && (bitCount == 24 || !anyAlpha)) ApplyMask(mask, width, height, result);
    image = std::move(result);
    return true;
}

} // namespace

bool DecodeIconFile(const std::uint8_t* data, std::size_t size, IconImage& image) {
    if (data == nullptr || size < kDirectoryHeaderSize) return false;
    if (ReadU16(data) != 0 || ReadU16(data + 2) != 1) return false;
    const std::size_t count = ReadU16(data + 4);
    // Dividing the space left avoids multiplying an unchecked count: a file of 38 bytes has room
    // for (38 - 6) / 16 = 2 entries, so a count of 3 is refused.
    if (count == 0 || count > (size - kDirectoryHeaderSize) / kDirectoryEntrySize) return false;

    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + kDirectoryHeaderSize + i * kDirectoryEntrySize;
        Entry entry;
        // One byte cannot hold 256, so the format writes it as 0.
        entry.width = p[0] == 0 ? 256 : p[0];
        entry.height = p[1] == 0 ? 256 : p[1];
        entry.bitCount = ReadU16(p + 6);
        entry.size = ReadU32(p + 8);
        entry.offset = ReadU32(p + 12);
        // The offset is compared first so that size - offset cannot wrap. In a file of 1000 bytes,
        // offset 900 with size 200 is skipped, and the other entries still get their chance.
        if (entry.offset > size || entry.size > size - entry.offset || entry.size == 0) continue;
        entries.push_back(entry);
    }
    // Largest first, then the deeper colour; the first entry that decodes wins.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const long areaA = static_cast<long>(a.width) * a.height;
        const long areaB = static_cast<long>(b.width) * b.height;
        if (areaA != areaB) return areaA > areaB;
        return a.bitCount > b.bitCount;
    });
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Entry& entry : entries) {
        const std::uint8_t* bytes = data + entry.offset;
        // The length test comes first, so the comparison never reads past a shorter entry.
        const bool png = entry.size >= 8 && std::memcmp(bytes, kPngSignature, 8) == 0;
        // Fresh for each attempt, so nothing from an entry that failed reaches the next one or the
        // caller.
        IconImage decoded;
        if (png ? DecodePng(bytes, entry.size, decoded) : DecodeDib(bytes, entry.size, decoded)) {
            image = std::move(decoded);
            return true;
        }
    }
    return false;
}

// An empty file needs no test here: its size of 0 is below the directory header size, and
// DecodeIconFile refuses it.
bool LoadIconFile(const char* path, IconImage& image) {
    std::vector<std::uint8_t> bytes;
    if (!ReadWholeFile(path, bytes)) return false;
    return DecodeIconFile(bytes.data(), bytes.size(), image);
}

} // namespace PAL
