// The image decoder on files made here: JPEG Huffman tables, 16-bit interlaced PNGs, thin
// JPEG strips, palette and run-length BMPs, and files shorter than they announce.
#include "platform/ImageDecoding.h"

#include "ImageFixtures.h"
#include "JpegWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using ImageFixtures::Bytes;
using ImageFixtures::PutU16;
using ImageFixtures::PutU32;

struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    Bytes pixels;
    std::array<int, 4> At(int x, int y) const {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

Decoded Decode(const Bytes& file) {
    Decoded result;
    result.ok = PAL::DecodeImageRgba(file.data(), file.size(), result.width, result.height, result.pixels);
    if (result.ok) {
        EXPECT_EQ(result.pixels.size(), static_cast<std::size_t>(result.width) * result.height * 4);
    }
    return result;
}

// ---------------------------------------------------------------------------- JPEG

Bytes WriteJpeg(int width, int height, int quality, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return ImageFixtures::WriteFlatJpeg(width, height, quality, r, g, b);
}

// A marker segment: 0xFF, the marker, the big-endian length (itself included), the body.
Bytes Segment(std::uint8_t marker, const Bytes& body) {
    Bytes out = {0xFF, marker};
    const std::size_t length = body.size() + 2;
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A DHT body of one AC table whose code counts (lengths 9 to 16, 255 each) are a valid
// code but 2040 codes long: far past the 256 a table holds.
Bytes OversizedHuffmanTable() {
    Bytes body = {0x13};  // AC table 3
    for (int length = 1; length <= 16; ++length) body.push_back(length >= 9 ? 255 : 0);
    body.resize(body.size() + 8 * 255, 0x01);
    return body;
}

void Insert(Bytes& file, std::size_t at, const Bytes& bytes) { file.insert(file.begin() + at, bytes.begin(), bytes.end()); }

// A progressive grey JPEG whose only scan holds the DC coefficient of each block:
// block k (left to right, top to bottom) is the flat grey `grey(k)`. Sampled 2 x 2, so
// the decoder pads its planes to 16 rows.
template <typename Grey>
Bytes ProgressiveDcJpeg(int width, int height, Grey grey) {
    Bytes file = {0xFF, 0xD8};
    Bytes quant = {0x00};
    quant.resize(65, 1);
    const Bytes dqt = Segment(0xDB, quant);
    file.insert(file.end(), dqt.begin(), dqt.end());
    const Bytes sof = Segment(0xC2, {8, static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
                                     static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), 1, 1,
                                     0x22, 0});
    file.insert(file.end(), sof.begin(), sof.end());
    // DC table: categories 0 to 11, each a 4-bit code equal to the category.
    Bytes table = {0x00, 0, 0, 0, 12};
    table.resize(17, 0);
    for (int category = 0; category < 12; ++category) table.push_back(static_cast<std::uint8_t>(category));
    const Bytes dht = Segment(0xC4, table);
    file.insert(file.end(), dht.begin(), dht.end());
    const Bytes sos = Segment(0xDA, {1, 1, 0x00, 0, 0, 0});
    file.insert(file.end(), sos.begin(), sos.end());

    Bytes bits;
    int used = 8;
    auto put = [&](unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used == 8) {
                if (!bits.empty() && bits.back() == 0xFF) bits.push_back(0x00);  // stuffed
                bits.push_back(0);
                used = 0;
            }
            bits.back() |= static_cast<std::uint8_t>(((value >> i) & 1) << (7 - used++));
        }
    };
    int previous = 0;
    const int blocks = ((width + 7) / 8) * ((height + 7) / 8);
    for (int k = 0; k < blocks; ++k) {
        const int dc = (grey(k) - 128) * 8;  // a flat block of dc / 8 + 128
        const int diff = dc - previous;
        previous = dc;
        int category = 0;
        while ((diff < 0 ? -diff : diff) >> category) ++category;
        put(static_cast<unsigned>(category), 4);
        if (category > 0) put(static_cast<unsigned>(diff < 0 ? diff + (1 << category) - 1 : diff), category);
    }
    while (used != 8) put(1, 1);
    if (bits.back() == 0xFF) bits.push_back(0x00);
    file.insert(file.end(), bits.begin(), bits.end());
    file.insert(file.end(), {0xFF, 0xD9});
    return file;
}

int StripGrey(int block) { return 40 + (block * 37) % 180; }

TEST(ImageDecoding, RefusesJpegHuffmanTablesOfMoreThan256Codes) {
    const Bytes valid = WriteJpeg(16, 16, 90, 200, 40, 40);
    ASSERT_TRUE(Decode(valid).ok);
    const Bytes hostile = Segment(0xC4, OversizedHuffmanTable());

    Bytes beforeFrame = valid;
    Insert(beforeFrame, 2, hostile);  // straight after the start of image
    Bytes progressive = ProgressiveDcJpeg(64, 16, StripGrey);
    ASSERT_TRUE(Decode(progressive).ok);
    Bytes betweenScans = progressive;
    Insert(betweenScans, betweenScans.size() - 2, hostile);  // after the scan, before the end
    Bytes afterFill = valid;
    Bytes fill = {0x00, 0x17, 0xFF};  // bytes the reader skips after a segment, then fill
    fill.insert(fill.end(), hostile.begin(), hostile.end());
    Insert(afterFill, 20, fill);  // after the 18-byte JFIF segment

    for (const Bytes* file : {&beforeFrame, &betweenScans, &afterFill}) {
        SCOPED_TRACE(file == &beforeFrame ? "before the frame" : file == &betweenScans ? "between scans" : "after fill");
        int width = 0, height = 0;
        EXPECT_FALSE(PAL::ReadImageSize(file->data(), file->size(), width, height));
        EXPECT_FALSE(Decode(*file).ok);
    }

    // The same bytes inside another segment's data are not a table: the file decodes.
    Bytes app = {'X', 'Y', 0};
    app.insert(app.end(), hostile.begin(), hostile.end());
    Bytes carried = valid;
    Insert(carried, 2, Segment(0xE1, app));
    const Decoded decoded = Decode(carried);
    ASSERT_TRUE(decoded.ok);
    EXPECT_NEAR(decoded.At(5, 5)[0], 200, 8);
}

TEST(ImageDecoding, ThinJpegStripsDecode) {
    // Baseline, colour sampled 2 x 2: the decoder's planes are 16 rows for 1.
    const Decoded baseline = Decode(WriteJpeg(8192, 1, 90, 30, 160, 220));
    ASSERT_TRUE(baseline.ok);
    EXPECT_EQ(baseline.width, 8192);
    EXPECT_EQ(baseline.height, 1);
    for (int x : {0, 4000, 8191}) {
        EXPECT_NEAR(baseline.At(x, 0)[0], 30, 10) << x;
        EXPECT_NEAR(baseline.At(x, 0)[1], 160, 10) << x;
        EXPECT_NEAR(baseline.At(x, 0)[2], 220, 10) << x;
    }

    // Progressive: 16-bit coefficients for the padded planes besides.
    const Decoded progressive = Decode(ProgressiveDcJpeg(3000, 1, StripGrey));
    ASSERT_TRUE(progressive.ok);
    EXPECT_EQ(progressive.width, 3000);
    EXPECT_EQ(progressive.height, 1);
    for (int x = 0; x < 3000; x += 7) {
        const int grey = StripGrey(x / 8);
        ASSERT_NEAR(progressive.At(x, 0)[0], grey, 1) << x;
        ASSERT_EQ(progressive.At(x, 0)[1], progressive.At(x, 0)[0]);
        ASSERT_EQ(progressive.At(x, 0)[3], 255);
    }
}

// ----------------------------------------------------------------------------- PNG

// Samples that vary along every row and every 8 rows, so that the rows of a pass repeat
// and the data compresses as real pictures do; the low byte is dropped in decoding.
std::uint16_t Sample16(int x, int y, int c) {
    return static_cast<std::uint16_t>((((x * 5 + (y / 8) * 50 + c * 60) & 0xFF) << 8) | (0x11 * (c + 1)));
}

TEST(ImageDecoding, SixteenBitInterlacedPngsDecode) {
    // Sizes that are no multiple of 8, so every interlacing pass has ragged edges, and
    // large enough that the decoder's doubled inflate buffer (12 or 16 bytes a pixel)
    // passes any bound of 8 bytes a pixel plus twice the compressed file.
    struct Case {
        const char* what;
        int width;
        int height;
        int channels;
        bool interlaced;
    } cases[] = {
        {"RGB, interlaced", 203, 149, 3, true},
        {"RGBA, interlaced", 203, 149, 4, true},
        {"RGBA, one row, interlaced", 3001, 1, 4, true},
        {"RGBA, not interlaced", 61, 37, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes raw = ImageFixtures::Scanlines16(c.width, c.height, c.channels, c.interlaced, Sample16);
        const Bytes png = ImageFixtures::MakePng(c.width, c.height, 16, c.channels == 4 ? 6 : 2, c.interlaced,
                                                 ImageFixtures::CompressedZlib(raw));
        ASSERT_LT(png.size() * 3, raw.size());
        const Decoded decoded = Decode(png);
        ASSERT_TRUE(decoded.ok);
        ASSERT_EQ(decoded.width, c.width);
        ASSERT_EQ(decoded.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::array<int, 4> pixel = decoded.At(x, y);
                for (int ch = 0; ch < 4; ++ch) {
                    const int expected = ch < c.channels ? Sample16(x, y, ch) >> 8 : 255;
                    ASSERT_EQ(pixel[ch], expected) << x << "," << y << " channel " << ch;
                }
            }
    }
}

TEST(ImageDecoding, RefusesSixteenBitInterlacedPngsUnpackingFarBeyondTheirImage) {
    // 64 x 64 RGBA at 16 bits is 33 KB of image data; the stream unpacks to 20 MB.
    const Bytes bomb = ImageFixtures::MakePng(64, 64, 16, 6, true, ImageFixtures::InflatingZlib(1, 20 * 1024 * 1024 / 258));
    ASSERT_LT(bomb.size(), 200u * 1024u);
    EXPECT_FALSE(Decode(bomb).ok);
}

// ----------------------------------------------------------------------------- BMP

struct Bmp {
    int headerSize = 40;  // 12: the old header with two-byte sizes and 3-byte colours
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    int paletteEntries = 0;                // written after the header
    std::array<std::uint32_t, 4> masks{};  // red, green, blue, alpha (headers of 108 bytes)
    Bytes pixels;

    Bytes File() const {
        const int entrySize = headerSize == 12 ? 3 : 4;
        const std::uint32_t offset = 14 + headerSize + paletteEntries * entrySize;
        Bytes out = {'B', 'M'};
        PutU32(out, static_cast<std::uint32_t>(offset + pixels.size()));
        PutU32(out, 0);
        PutU32(out, offset);
        PutU32(out, headerSize);
        if (headerSize == 12) {
            PutU16(out, static_cast<unsigned>(width));
            PutU16(out, static_cast<unsigned>(height));
            PutU16(out, 1);
            PutU16(out, bitCount);
        } else {
            PutU32(out, static_cast<std::uint32_t>(width));
            PutU32(out, static_cast<std::uint32_t>(height));
            PutU16(out, 1);
            PutU16(out, bitCount);
            PutU32(out, compression);
            PutU32(out, static_cast<std::uint32_t>(pixels.size()));
            PutU32(out, 2835);
            PutU32(out, 2835);
            PutU32(out, coloursUsed);
            PutU32(out, 0);
            if (headerSize >= 108) {
                for (std::uint32_t mask : masks) PutU32(out, mask);
                out.resize(14 + headerSize, 0);
            }
        }
        for (int i = 0; i < paletteEntries; ++i) {
            const std::array<int, 4> colour = Colour(i);
            out.insert(out.end(), {static_cast<std::uint8_t>(colour[2]), static_cast<std::uint8_t>(colour[1]),
                                   static_cast<std::uint8_t>(colour[0])});
            if (entrySize == 4) out.push_back(0);
        }
        out.insert(out.end(), pixels.begin(), pixels.end());
        return out;
    }

    // Palette entry i of every fixture.
    static std::array<int, 4> Colour(int i) { return {(i * 11 + 5) & 0xFF, (i * 29 + 3) & 0xFF, 255 - i, 255}; }
};

const std::array<int, 4> kClear = {0, 0, 0, 0};

TEST(ImageDecoding, RefusesUncompressedBmpsShorterThanTheirPixels) {
    // A version-4 header announcing 4096 x 4096 pixels of 32 bits with an alpha mask,
    // and 3 bytes of them: 125 bytes in all.
    Bmp huge;
    huge.headerSize = 108;
    huge.width = 4096;
    huge.height = 4096;
    huge.bitCount = 32;
    huge.compression = 3;
    huge.masks = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    huge.pixels = {1, 2, 3};
    ASSERT_EQ(huge.File().size(), 125u);
    EXPECT_FALSE(Decode(huge.File()).ok);

    // 3 x 2 pixels of 24 bits: rows of 9 bytes padded to 12. The last row's padding may
    // be missing, nothing more.
    Bmp rgb;
    rgb.width = 3;
    rgb.height = 2;
    rgb.bitCount = 24;
    rgb.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const Decoded whole = Decode(rgb.File());
    ASSERT_TRUE(whole.ok);
    EXPECT_EQ(whole.At(0, 0), (std::array<int, 4>{12, 11, 10, 255}));  // last stored row on top
    EXPECT_EQ(whole.At(2, 1), (std::array<int, 4>{9, 8, 7, 255}));
    rgb.pixels.pop_back();
    EXPECT_FALSE(Decode(rgb.File()).ok);

    Bmp palette;
    palette.width = 5;
    palette.height = 3;
    palette.paletteEntries = 256;
    palette.pixels.assign(8 * 2 + 4, 0);  // the last row one byte short
    EXPECT_FALSE(Decode(palette.File()).ok);
}

// Rows of 8-bit indices, stored as given (each padded to 4 bytes).
Bytes IndexRows(const std::vector<std::vector<int>>& rows) {
    Bytes out;
    for (const std::vector<int>& row : rows) {
        for (int index : row) out.push_back(static_cast<std::uint8_t>(index));
        while (out.size() % 4 != 0) out.push_back(0);
    }
    return out;
}

void ExpectIndices(const Decoded& decoded, const std::vector<std::vector<int>>& topFirst) {
    ASSERT_TRUE(decoded.ok);
    ASSERT_EQ(decoded.height, static_cast<int>(topFirst.size()));
    ASSERT_EQ(decoded.width, static_cast<int>(topFirst[0].size()));
    for (int y = 0; y < decoded.height; ++y)
        for (int x = 0; x < decoded.width; ++x) {
            const int index = topFirst[y][x];
            EXPECT_EQ(decoded.At(x, y), index < 0 ? kClear : Bmp::Colour(index)) << x << "," << y;
        }
}

TEST(ImageDecoding, PaletteBmpsUseOnlyTheColoursTheyHold) {
    const std::vector<std::vector<int>> picture = {{0, 1, 1, 0, 1}, {1, 0, 1, 1, 0}, {0, 0, 0, 1, 1}};
    Bmp oneBit;
    oneBit.width = 5;
    oneBit.height = 3;
    oneBit.bitCount = 1;
    oneBit.paletteEntries = 2;
    oneBit.pixels = {0b00011000, 0, 0, 0, 0b10110000, 0, 0, 0, 0b01101000, 0, 0, 0};  // bottom row first
    ExpectIndices(Decode(oneBit.File()), picture);

    Bmp fourBit = oneBit;
    fourBit.bitCount = 4;
    fourBit.height = -2;  // rows stored top row first
    fourBit.paletteEntries = 16;
    fourBit.pixels = {0x0F, 0x3A, 0xC0, 0, 0x21, 0x00, 0x50, 0};
    ExpectIndices(Decode(fourBit.File()), {{0, 15, 3, 10, 12}, {2, 1, 0, 0, 5}});

    // The old header: 3-byte colours straight after its 12 bytes. All 256 are there, and
    // the last ones are used.
    Bmp old;
    old.headerSize = 12;
    old.width = 3;
    old.height = 2;
    old.paletteEntries = 256;
    old.pixels = IndexRows({{252, 253, 254}, {255, 0, 128}});
    ExpectIndices(Decode(old.File()), {{255, 0, 128}, {252, 253, 254}});

    // Fewer colours than the pixels name: refused, whichever header counts them.
    struct Refused {
        const char* what;
        Bmp bmp;
    };
    Bmp oldShort = old;
    oldShort.paletteEntries = 2;
    oldShort.pixels = IndexRows({{0, 1, 5}, {1, 1, 0}});
    Bmp usedShort;
    usedShort.width = 2;
    usedShort.height = 1;
    usedShort.paletteEntries = 256;
    usedShort.coloursUsed = 4;
    usedShort.pixels = IndexRows({{3, 4}});
    Bmp tableShort = usedShort;  // the header counts all 256, the file holds 4
    tableShort.coloursUsed = 0;
    tableShort.paletteEntries = 4;
    const Refused refused[] = {{"old header, 2 colours", oldShort},
                               {"4 colours used", usedShort},
                               {"4 colours present", tableShort}};
    for (const Refused& c : refused) EXPECT_FALSE(Decode(c.bmp.File()).ok) << c.what;
    usedShort.pixels = IndexRows({{3, 0}});
    ExpectIndices(Decode(usedShort.File()), {{3, 0}});
}

Bmp RunLength(int bitCount, int width, int height, const Bytes& stream) {
    Bmp bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = bitCount;
    bmp.compression = bitCount == 8 ? 1 : 2;
    bmp.paletteEntries = 16;
    bmp.pixels = stream;
    return bmp;
}

TEST(ImageDecoding, RunLengthBmpsDecode) {
    // 8-bit runs, bottom row first: a run and an absolute stretch (3 bytes, padded to 4);
    // a run past the row's end, clipped there; a delta two right and one up; a run; the
    // end of the bitmap, after which nothing counts.
    const Bytes rle8 = {3, 1, 0, 3, 2, 3, 4, 0, 0, 0,  // row 0
                        9, 5, 2, 6, 0, 0,              // row 1
                        0, 2, 2, 1,                    // row 2 left blank: to column 2 of row 3
                        2, 7, 0, 1,                    // row 3, end of bitmap
                        6, 9, 0, 0};
    ExpectIndices(Decode(RunLength(8, 6, 4, rle8).File()),
                  {{-1, -1, 7, 7, -1, -1}, {-1, -1, -1, -1, -1, -1}, {5, 5, 5, 5, 5, 5}, {1, 1, 1, 2, 3, 4}});

    // 4-bit runs alternate the two colours of their byte; an absolute stretch of 5
    // pixels takes 3 bytes, padded to 4.
    const Bytes rle4 = {5, 0x12, 0, 0,                      // row 0
                        0, 5, 0x34, 0x56, 0x70, 0, 2, 0x89,  // row 1
                        0, 1};
    ExpectIndices(Decode(RunLength(4, 7, 2, rle4).File()),
                  {{3, 4, 5, 6, 7, 8, 9}, {1, 2, 1, 2, 1, -1, -1}});
}

TEST(ImageDecoding, HostileRunLengthDataStaysInsideTheImage) {
    struct Case {
        const char* what;
        int bitCount;
        int width;
        int height;
        Bytes stream;
        std::vector<std::vector<int>> expected;  // empty: refused
    };
    const Case cases[] = {
        {"runs past the row never reach the next", 8, 2, 2, {255, 1, 255, 2, 255, 3, 0, 0, 1, 4}, {{4, -1}, {1, 1}}},
        {"delta past the top ends the image", 8, 2, 2, {1, 1, 0, 2, 255, 255, 1, 2, 1, 2}, {{-1, -1}, {1, -1}}},
        {"delta past the right edge", 8, 3, 1, {0, 2, 200, 0, 4, 3, 0, 0}, {{-1, -1, -1}}},
        {"more lines than the image", 8, 1, 2, {1, 1, 0, 0, 1, 2, 0, 0, 1, 3, 0, 0, 1, 4}, {{2}, {1}}},
        {"absolute stretch past the data", 8, 4, 1, {0, 200, 5, 6}, {{5, 6, -1, -1}}},
        {"absolute stretch past the row", 4, 3, 1, {0, 6, 0x12, 0x34, 0x56, 1, 0x70}, {{1, 2, 3}}},
        {"delta cut short", 8, 2, 1, {1, 3, 0, 2, 1}, {{3, -1}}},
        {"odd byte at the end", 8, 2, 1, {2, 3, 0}, {{3, 3}}},
        {"no data at all", 8, 2, 1, {}, {{-1, -1}}},
        {"colour past the table", 8, 2, 1, {1, 16, 0, 1}, {}},
        {"clipped colour past the table is never drawn", 8, 1, 1, {1, 1, 1, 200, 0, 1}, {{1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded decoded = Decode(RunLength(c.bitCount, c.width, c.height, c.stream).File());
        if (c.expected.empty()) {
            EXPECT_FALSE(decoded.ok);
        } else {
            ExpectIndices(decoded, c.expected);
        }
    }

    // Run-length data has no top-first order, and each bit count its own encoding.
    Bmp topDown = RunLength(8, 2, 2, {2, 1, 0, 1});
    topDown.height = -2;
    Bmp mismatched = RunLength(8, 2, 2, {2, 1, 0, 1});
    mismatched.compression = 2;
    for (const Bmp& bmp : {topDown, mismatched}) EXPECT_FALSE(Decode(bmp.File()).ok);
}

} // namespace

namespace {

// A PNG whose image data `zlib` is split over data chunks at the given cut points, with
// an empty data chunk wherever a cut repeats.
Bytes PngWithDataChunks(std::uint32_t width, std::uint32_t height, const Bytes& zlib,
                        const std::vector<std::size_t>& cuts) {
    Bytes png = ImageFixtures::MakePng(width, height, 8, 6, false, zlib);
    // Everything up to the one data chunk MakePng wrote: signature and header chunk.
    Bytes split(png.begin(), png.begin() + 8 + 12 + 13);
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        ImageFixtures::PutChunk(split, "IDAT", Bytes(zlib.begin() + from, zlib.begin() + cut));
        from = cut;
    }
    ImageFixtures::PutChunk(split, "IDAT", Bytes(zlib.begin() + from, zlib.end()));
    ImageFixtures::PutChunk(split, "IEND", {});
    return split;
}

} // namespace

TEST(ImageDecoding, EmptyPngDataChunksAddNothing) {
    const int width = 7;
    const int height = 5;
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) raw.push_back(static_cast<std::uint8_t>(x * 30 + y * 7 + c * 50));
    }
    const Bytes zlib = ImageFixtures::CompressedZlib(raw);
    const Decoded whole = Decode(PngWithDataChunks(width, height, zlib, {}));
    ASSERT_TRUE(whole.ok);
    // An empty first data chunk once made the reader copy into a buffer it had not made.
    const std::vector<std::vector<std::size_t>> splits = {
        {0}, {0, 0, 0}, {3, 3}, {0, 5, 5, zlib.size()}};
    for (const std::vector<std::size_t>& cuts : splits) {
        const Decoded split = Decode(PngWithDataChunks(width, height, zlib, cuts));
        ASSERT_TRUE(split.ok);
        EXPECT_EQ(split.width, width);
        EXPECT_EQ(split.height, height);
        EXPECT_EQ(split.pixels, whole.pixels);
    }
    // An empty first data chunk whose CRC the file cuts short is refused like any file cut
    // short, without the reader copying into its missing buffer.
    Bytes cut = PngWithDataChunks(width, height, zlib, {0});
    cut.resize(8 + 25 + 11);
    EXPECT_FALSE(Decode(cut).ok);
}
