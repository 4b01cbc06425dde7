// Image files built byte by byte for the decoder tests: PNG (16-bit, interlaced or
// not, compressed) and deflate streams that unpack far beyond their size.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ImageFixtures {

using Bytes = std::vector<std::uint8_t>;

inline void PutU16(Bytes& out, unsigned value) {
    out.push_back(value & 0xFF);
    out.push_back((value >> 8) & 0xFF);
}

inline void PutU32(Bytes& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back((value >> (8 * i)) & 0xFF);
}

inline void PutU32BE(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Bits of a deflate stream, least significant first; Huffman codes go in most
// significant bit first.
struct BitWriter {
    Bytes bytes;
    int used = 8;
    void Put(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            if (used == 8) {
                bytes.push_back(0);
                used = 0;
            }
            bytes.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << used++);
        }
    }
    void PutCode(std::uint32_t code, int count) {
        for (int i = count - 1; i >= 0; --i) Put((code >> i) & 1, 1);
    }
};

inline std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

inline std::uint32_t Adler32(const Bytes& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

inline void PutChunk(Bytes& png, const char* type, const Bytes& data) {
    PutU32BE(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    const std::uint32_t crc = Crc32(body.data(), body.size());
    png.insert(png.end(), body.begin(), body.end());
    PutU32BE(png, crc);
}

// One symbol of deflate's fixed literal/length code.
inline void PutFixedSymbol(BitWriter& bits, unsigned symbol) {
    if (symbol < 144) bits.PutCode(0x30 + symbol, 8);
    else if (symbol < 256) bits.PutCode(0x190 + symbol - 144, 9);
    else if (symbol < 280) bits.PutCode(symbol - 256, 7);
    else bits.PutCode(0xC0 + symbol - 280, 8);
}

// A zlib stream holding `raw` compressed: one block of fixed codes, each match the
// latest earlier occurrence of its first three bytes. Enough for repetitive fixtures.
inline Bytes CompressedZlib(const Bytes& raw) {
    static const int kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
    static const int kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    static const int kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                          193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static const int kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    BitWriter bits;
    bits.Put(1, 1);  // final block
    bits.Put(1, 2);  // fixed Huffman codes
    std::vector<long> latest(1 << 16, -1);
    auto hashAt = [&raw](std::size_t at) { return ((raw[at] << 8) ^ (raw[at + 1] << 4) ^ raw[at + 2]) & 0xFFFF; };
    std::size_t at = 0;
    while (at < raw.size()) {
        std::size_t length = 0;
        std::size_t distance = 0;
        if (at + 3 <= raw.size()) {
            const unsigned hash = hashAt(at);
            const long candidate = latest[hash];
            latest[hash] = static_cast<long>(at);
            if (candidate >= 0 && at - candidate <= 32768) {
                while (length < 258 && at + length < raw.size() && raw[candidate + length] == raw[at + length]) ++length;
                distance = at - candidate;
            }
        }
        if (length < 3) {
            PutFixedSymbol(bits, raw[at]);
            ++at;
            continue;
        }
        int code = 28;
        while (kLengthBase[code] > static_cast<int>(length)) --code;
        PutFixedSymbol(bits, 257 + code);
        bits.Put(static_cast<std::uint32_t>(length - kLengthBase[code]), kLengthExtra[code]);
        code = 29;
        while (kDistanceBase[code] > static_cast<int>(distance)) --code;
        bits.PutCode(static_cast<std::uint32_t>(code), 5);
        bits.Put(static_cast<std::uint32_t>(distance - kDistanceBase[code]), kDistanceExtra[code]);
        for (std::size_t skipped = at + 1; skipped < at + length && skipped + 3 <= raw.size(); ++skipped)
            latest[hashAt(skipped)] = static_cast<long>(skipped);
        at += length;
    }
    PutFixedSymbol(bits, 256);  // end of block
    Bytes zlib = {0x78, 0x01};
    zlib.insert(zlib.end(), bits.bytes.begin(), bits.bytes.end());
    PutU32BE(zlib, Adler32(raw));
    return zlib;
}

// A zlib stream that inflates to `literals` zero bytes followed by `repeats` runs of 258
// more: 13 bits of stream per run, so a small file can unpack to any size.
inline Bytes InflatingZlib(int literals, int repeats) {
    BitWriter deflate;
    deflate.Put(1, 1);  // final block
    deflate.Put(1, 2);  // fixed Huffman codes
    for (int i = 0; i < literals; ++i) deflate.PutCode(0x30, 8);  // literal 0
    for (int i = 0; i < repeats; ++i) {
        deflate.PutCode(0xC5, 8);  // length 258
        deflate.PutCode(0, 5);     // distance 1
    }
    deflate.PutCode(0, 7);  // end of block
    const std::uint64_t inflated = static_cast<std::uint64_t>(literals) + 258ull * repeats;
    const std::uint32_t adler = static_cast<std::uint32_t>((inflated % 65521) << 16 | 1);
    Bytes zlib = {0x78, 0x01};
    zlib.insert(zlib.end(), deflate.bytes.begin(), deflate.bytes.end());
    PutU32BE(zlib, adler);
    return zlib;
}

// A PNG of the given header whose image data is `zlib`.
inline Bytes MakePng(std::uint32_t width, std::uint32_t height, int depth, int colourType, bool interlaced,
                     const Bytes& zlib) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Bytes header;
    PutU32BE(header, width);
    PutU32BE(header, height);
    header.push_back(static_cast<std::uint8_t>(depth));
    header.push_back(static_cast<std::uint8_t>(colourType));
    header.push_back(0);
    header.push_back(0);
    header.push_back(interlaced ? 1 : 0);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

// The unfiltered scanlines of a 16-bit image of `channels` samples a pixel (sample
// (x, y, c) from `sample`), in the seven passes of interlacing or as one image.
template <typename Sample>
Bytes Scanlines16(int width, int height, int channels, bool interlaced, Sample sample) {
    Bytes raw;
    auto putPass = [&](int startX, int startY, int stepX, int stepY) {
        for (int y = startY; y < height; y += stepY) {
            if (startX >= width) return;
            raw.push_back(0);  // filter: none
            for (int x = startX; x < width; x += stepX)
                for (int c = 0; c < channels; ++c) {
                    const std::uint16_t value = sample(x, y, c);
                    raw.push_back(static_cast<std::uint8_t>(value >> 8));
                    raw.push_back(static_cast<std::uint8_t>(value));
                }
        }
    };
    if (!interlaced) {
        putPass(0, 0, 1, 1);
        return raw;
    }
    const int startX[7] = {0, 4, 0, 2, 0, 1, 0};
    const int startY[7] = {0, 0, 4, 0, 2, 0, 1};
    const int stepX[7] = {8, 8, 4, 4, 2, 2, 1};
    const int stepY[7] = {8, 8, 8, 4, 4, 2, 2};
    for (int pass = 0; pass < 7; ++pass) putPass(startX[pass], startY[pass], stepX[pass], stepY[pass]);
    return raw;
}

} // namespace ImageFixtures
