// stb_image behind a bounded allocator, with the checks it lacks made before it runs, and
// the palette BMPs it cannot read decoded here.
#include "platform/ImageDecoding.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Largest working buffer the decoder may take for the image being decoded; set per call.
thread_local std::size_t t_DecoderBufferLimit = 0;

void* BoundedAllocate(std::size_t size) {
    return size <= t_DecoderBufferLimit ? std::malloc(size) : nullptr;
}

void* BoundedReallocate(void* block, std::size_t size) {
    return size <= t_DecoderBufferLimit ? std::realloc(block, size) : nullptr;
}

} // namespace

#define STBI_MALLOC(size) BoundedAllocate(size)
#define STBI_REALLOC(block, size) BoundedReallocate(block, size)
#define STBI_FREE(block) std::free(block)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif


#include "platform/PaletteBitmap.h"

#include <algorithm>

namespace PAL {

namespace {

// No image of more pixels is decoded (8192 x 8192): nothing in the program draws one.
constexpr std::uint64_t kMaxPixels = 8192ull * 8192ull;
// The decoder's own state beside the image buffers (the JPEG reader's is about 18 KB).
constexpr std::uint64_t kDecoderStateBytes = 64 * 1024;
constexpr std::size_t kBmpFileHeaderSize = 14;

std::uint32_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

enum class Kind { Png, Jpeg, Bmp, Other };

Kind KindOf(const std::uint8_t* data, std::size_t size) {
    static const std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (size >= 8 && std::equal(kPngSignature, kPngSignature + 8, data)) return Kind::Png;
    // The JPEG reader takes any run of 0xFF before the start-of-image marker.
    if (size >= 1 && data[0] == 0xFF) return Kind::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Kind::Bmp;
    return Kind::Other;
}

// The JPEG reader builds each Huffman table into arrays of 256 codes without checking
// that the code counts of its DHT segment stay within them. This walks the segments the
// way the reader does (lengths skipped, entropy-coded data searched for its next marker)
// and is false when any table announces more than 256 codes. Files that the reader
// would stop on earlier may be looked at further than it would; that only costs time.
bool JpegHuffmanTablesFit(const std::uint8_t* data, std::size_t size) {
    auto byteAt = [data, size](std::size_t at) -> unsigned { return at < size ? data[at] : 0u; };
    std::size_t at = 0;
    while (at < size && data[at] == 0xFF) ++at;
    if (at == 0 || at >= size || data[at] != 0xD8) return true;  // not a JPEG to the reader
    ++at;
    while (at < size) {
        if (data[at] != 0xFF) {  // padding between segments, or entropy-coded data
            ++at;
            continue;
        }
        while (at < size && data[at] == 0xFF) ++at;
        if (at >= size) break;
        const unsigned marker = data[at++];
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // stuffed byte, restart
        if (marker == 0xD9) break;                                           // end of image
        if (marker == 0xD8 || marker == 0x01) continue;                      // no length follows
        const std::size_t length = (byteAt(at) << 8) | byteAt(at + 1);
        if (marker == 0xC4) {
            std::size_t table = at + 2;
            long left = static_cast<long>(length) - 2;
            while (left > 0 && table < size) {
                const unsigned kind = byteAt(table);
                if ((kind >> 4) > 1 || (kind & 15) > 3) break;  // the reader stops here
                unsigned codes = 0;
                for (int i = 1; i <= 16; ++i) codes += byteAt(table + i);
                if (codes > 256) return false;
                table += 17 + codes;
                left -= 17 + static_cast<long>(codes);
            }
        }
        // Segments are skipped by their length; the scan data after a start-of-scan
        // header is walked byte by byte by the loop above.
        at += std::max<std::size_t>(length, 2);
    }
    return true;
}

struct BmpHeader {
    std::uint32_t offset = 0;
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows stored top row first
    int bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
};

// The file header and the information header, of the sizes the decoder knows.
bool ReadBmpHeader(const std::uint8_t* data, std::size_t size, BmpHeader& header) {
    if (size < kBmpFileHeaderSize + 4 || data[0] != 'B' || data[1] != 'M') return false;
    header.offset = ReadU32(data + 10);
    header.headerSize = ReadU32(data + 14);
    const std::uint32_t hsz = header.headerSize;
    if (hsz != 12 && hsz != 40 && hsz != 56 && hsz != 108 && hsz != 124) return false;
    if (size < kBmpFileHeaderSize + hsz) return false;
    const std::uint8_t* info = data + kBmpFileHeaderSize;
    if (hsz == 12) {  // the old two-byte sizes, always positive
        header.width = static_cast<std::int32_t>(ReadU16(info + 4));
        header.height = static_cast<std::int32_t>(ReadU16(info + 6));
        if (ReadU16(info + 8) != 1) return false;
        header.bitCount = static_cast<int>(ReadU16(info + 10));
        return true;
    }
    header.width = static_cast<std::int32_t>(ReadU32(info + 4));
    header.height = static_cast<std::int32_t>(ReadU32(info + 8));
    if (ReadU16(info + 12) != 1) return false;
    header.bitCount = static_cast<int>(ReadU16(info + 14));
    header.compression = ReadU32(info + 16);
    header.coloursUsed = ReadU32(info + 32);
    return true;
}

bool IsPaletteBmp(const BmpHeader& header) { return header.bitCount <= 8; }

// The image library fills the pixels a BMP lacks with zeros; a file that cannot hold the
// rows it announces is refused instead (only the last row's padding may be missing).
bool BmpHoldsItsPixels(const BmpHeader& header, std::size_t size) {
    const std::uint64_t rows = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(header.width) * header.bitCount + 7) / 8;
    const std::uint64_t stride = (rowBytes + 3) & ~static_cast<std::uint64_t>(3);
    return rows > 0 && header.offset + stride * (rows - 1) + rowBytes <= size;
}

// 1-, 4- and 8-bit BMPs, uncompressed or run-length encoded, decoded here: the image
// library reads no run-length data, and takes palette entries the file does not hold.
bool DecodePaletteBmp(const std::uint8_t* data, std::size_t size, const BmpHeader& header, int& width, int& height,
                      std::vector<std::uint8_t>& pixels) {
    const int bitCount = header.bitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8) return false;
    const bool runLength = header.compression == 1 || header.compression == 2;
    if (header.compression > 2 || (header.compression == 1 && bitCount != 8) ||
        (header.compression == 2 && bitCount != 4))
        return false;
    if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN) return false;
    const bool topDown = header.height < 0;
    if (runLength && topDown) return false;
    const int rows = topDown ? -header.height : header.height;
    if (static_cast<std::uint64_t>(header.width) * static_cast<std::uint64_t>(rows) > kMaxPixels) return false;

    // The colour table lies between the headers and the pixels; only the entries that
    // are really there count, however many the header claims.
    const bool old = header.headerSize == 12;
    const int entrySize = old ? 3 : 4;
    const std::size_t start = kBmpFileHeaderSize + header.headerSize;
    if (header.offset < start || header.offset > size) return false;
    const std::uint32_t most = 1u << bitCount;
    const std::uint32_t announced = (!old && header.coloursUsed != 0) ? std::min(header.coloursUsed, most) : most;
    const int count = static_cast<int>(std::min<std::uint64_t>(announced, (header.offset - start) / entrySize));
    Palette palette;
    if (count == 0 || !ReadPalette(data + start, header.offset - start, count, entrySize, palette)) return false;

    std::vector<std::uint8_t> decoded(static_cast<std::size_t>(header.width) * rows * 4, 0);
    const std::uint8_t* bits = data + header.offset;
    const std::size_t available = size - header.offset;
    const bool decodedAll =
        runLength ? DecodeRunLengthRows(bits, available, header.width, rows, bitCount, palette, decoded.data())
                  : DecodePaletteRows(bits, available, header.width, rows, bitCount, topDown, palette, decoded.data());
    if (!decodedAll) return false;
    width = header.width;
    height = rows;
    pixels.swap(decoded);
    return true;
}

// The first buffer the PNG reader inflates into is its guess at the image data; it
// doubles that buffer until the data fits. Interlaced images carry more filter bytes
// than the guess allows for, so genuine files may need up to twice the data's size.
// Zero when the header is not one the reader takes.
std::uint64_t PngInflateBufferNeed(const std::uint8_t* data, std::size_t size, std::uint64_t width,
                                   std::uint64_t height) {
    if (size < 29) return 0;
    const unsigned depth = data[24];
    const unsigned colour = data[25];
    const bool interlaced = data[28] != 0;
    unsigned channels = 0;
    switch (colour) {
    case 0: channels = 1; break;
    case 2: channels = 3; break;
    case 3: channels = 1; break;
    case 4: channels = 2; break;
    case 6: channels = 4; break;
    default: return 0;
    }
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16) return 0;
    auto lineBytes = [&](std::uint64_t pixels) { return (pixels * channels * depth + 7) / 8 + 1; };
    std::uint64_t expected = 0;
    if (!interlaced) {
        expected = lineBytes(width) * height;
    } else {
        static const int kStartX[7] = {0, 4, 0, 2, 0, 1, 0};
        static const int kStartY[7] = {0, 0, 4, 0, 2, 0, 1};
        static const int kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
        static const int kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
        for (int pass = 0; pass < 7; ++pass) {
            const std::uint64_t passWidth = (width + kStepX[pass] - 1 - kStartX[pass]) / kStepX[pass];
            const std::uint64_t passHeight = (height + kStepY[pass] - 1 - kStartY[pass]) / kStepY[pass];
            if (passWidth != 0 && passHeight != 0) expected += lineBytes(passWidth) * passHeight;
        }
    }
    std::uint64_t buffer = ((width * depth + 7) / 8) * height * channels + height;
    if (buffer == 0) buffer = 1;
    while (buffer < expected) buffer *= 2;
    return buffer;
}

// Largest single buffer the decoder may take for an image of the announced size and
// kind: enough for every buffer a genuine image needs, so that data unpacking beyond
// it (a compression bomb) is refused.
std::size_t DecoderBufferLimit(Kind kind, const std::uint8_t* data, std::size_t size, int width, int height) {
    const std::uint64_t x = static_cast<std::uint64_t>(width);
    const std::uint64_t y = static_cast<std::uint64_t>(height);
    std::uint64_t need = x * y * 4;  // the RGBA result
    switch (kind) {
    case Kind::Png:
        // Pixels at 16 bits a channel, the inflated data, the compressed data gathered.
        need = std::max({need, x * y * 8, PngInflateBufferNeed(data, size, x, y),
                         static_cast<std::uint64_t>(size) * 2 + 4096});
        break;
    case Kind::Jpeg:
        // Planes padded to whole blocks of up to 32 x 32 pixels, with 16-bit
        // coefficients in progressive files.
        need = std::max(need, (x + 31) * (y + 31) * 2 + 16);
        break;
    case Kind::Bmp:
    case Kind::Other:
        break;
    }
    return static_cast<std::size_t>(need + kDecoderStateBytes);
}

} // namespace

// The PNG reader copies each data chunk into its growing buffer; for an empty first data
// chunk that buffer does not exist yet, and it copies zero bytes into a null pointer. An
// empty data chunk adds nothing to the image, so a copy of the file without such chunks
// decodes to the same pixels. Empty when the file has none (the usual case: no copy).
std::vector<std::uint8_t> WithoutEmptyPngDataChunks(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kChunkHead = 8;   // length, type
    constexpr std::size_t kChunkFrame = 12; // length, type, CRC
    std::vector<std::uint8_t> kept;
    bool found = false;
    std::size_t at = 8;
    // The reader copies a data chunk as soon as it has read its length and type, before
    // its CRC: an empty one cut short is as harmful as a whole one.
    while (size - at >= kChunkHead) {
        const std::uint64_t length = (static_cast<std::uint64_t>(data[at]) << 24) | (data[at + 1] << 16) |
                                     (data[at + 2] << 8) | data[at + 3];
        const std::uint64_t whole = kChunkFrame + length;
        const std::size_t chunkSize = whole < size - at ? static_cast<std::size_t>(whole) : size - at;
        const bool emptyData = length == 0 && std::equal(data + at + 4, data + at + 8, "IDAT");
        if (emptyData && !found) {
            found = true;
            kept.assign(data, data + at);
        } else if (found && !emptyData) {
            kept.insert(kept.end(), data + at, data + at + chunkSize);
        }
        at += chunkSize;
    }
    // Whatever follows the last chunk head stays as it was, for the reader to judge.
    if (found) kept.insert(kept.end(), data + at, data + size);
    return kept;
}

bool ReadImageSize(const std::uint8_t* data, std::size_t size, int& width, int& height) {
    if (data == nullptr || size == 0 || size > static_cast<std::size_t>(INT32_MAX)) return false;
    const Kind kind = KindOf(data, size);
    if (kind == Kind::Jpeg && !JpegHuffmanTablesFit(data, size)) return false;
    if (kind == Kind::Bmp) {
        BmpHeader header;
        if (ReadBmpHeader(data, size, header) && IsPaletteBmp(header)) {
            width = header.width;
            height = header.height;
            return true;
        }
    }
    int channels = 0;
    // Reading a header takes only the decoder's own state and, for a PNG, its chunks.
    t_DecoderBufferLimit = static_cast<std::size_t>(static_cast<std::uint64_t>(size) * 2 + kDecoderStateBytes);
    const bool known = stbi_info_from_memory(data, static_cast<int>(size), &width, &height, &channels) != 0;
    t_DecoderBufferLimit = 0;
    return known;
}

bool DecodeImageRgba(const std::uint8_t* data, std::size_t size, int& width, int& height,
                     std::vector<std::uint8_t>& pixels) {
    int announcedWidth = 0;
    int announcedHeight = 0;
    if (!ReadImageSize(data, size, announcedWidth, announcedHeight)) return false;
    if (announcedWidth <= 0 || announcedHeight == 0 || announcedHeight == INT32_MIN) return false;
    const int rows = announcedHeight < 0 ? -announcedHeight : announcedHeight;
    if (static_cast<std::uint64_t>(announcedWidth) * static_cast<std::uint64_t>(rows) > kMaxPixels) return false;

    const Kind kind = KindOf(data, size);
    if (kind == Kind::Bmp) {
        BmpHeader header;
        if (!ReadBmpHeader(data, size, header)) return false;
        if (IsPaletteBmp(header)) return DecodePaletteBmp(data, size, header, width, height, pixels);
        if (header.compression != 0 && header.compression != 3) return false;
        if (!BmpHoldsItsPixels(header, size)) return false;
    }

    std::vector<std::uint8_t> withoutEmptyChunks;
    if (kind == Kind::Png) {
        withoutEmptyChunks = WithoutEmptyPngDataChunks(data, size);
        if (!withoutEmptyChunks.empty()) {
            data = withoutEmptyChunks.data();
            size = withoutEmptyChunks.size();
        }
    }

    t_DecoderBufferLimit = DecoderBufferLimit(kind, data, size, announcedWidth, rows);
    int channels = 0;
    int decodedWidth = 0;
    int decodedHeight = 0;
    stbi_uc* decoded = stbi_load_from_memory(data, static_cast<int>(size), &decodedWidth, &decodedHeight, &channels, 4);
    t_DecoderBufferLimit = 0;
    if (decoded == nullptr) return false;
    if (decodedWidth <= 0 || decodedHeight <= 0) {
        stbi_image_free(decoded);
        return false;
    }
    width = decodedWidth;
    height = decodedHeight;
    pixels.assign(decoded, decoded + static_cast<std::size_t>(decodedWidth) * decodedHeight * 4);
    stbi_image_free(decoded);
    return true;
}

} // namespace PAL
