// .ico reading on small files made here: PNG and DIB entries, the largest chosen, hostile sizes.
#include "platform/IconFile.h"
#include "platform/ImageDecoding.h"

#include "ImageFixtures.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

using ImageFixtures::Bytes;
using ImageFixtures::PutU16;
using ImageFixtures::PutU32;

void SetU32(Bytes& out, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = (value >> (8 * i)) & 0xFF;
}

struct Image {
    int width;
    int height;
    int bitCount;  // 0 = PNG
    Bytes data;
};

// Pixel colour of the fixtures: red encodes x, green encodes y, blue the image width.
std::uint8_t Red(int x) { return static_cast<std::uint8_t>(10 + x); }
std::uint8_t Green(int y) { return static_cast<std::uint8_t>(20 + y); }

Image MakePng(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgba.push_back(Red(x));
            rgba.push_back(Green(y));
            rgba.push_back(static_cast<std::uint8_t>(width));
            rgba.push_back(x == 0 ? 0 : 200);
        }
    Image image{width, height, 0, {}};
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<Bytes*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
        },
        &image.data, width, height, 4, rgba.data(), width * 4);
    return image;
}

// The 40-byte header of an icon's DIB entry: the height counts the image and its mask;
// `tableSize` is the number of colour-table entries announced (0: none, or all for palettes).
void PutDibHeader(Bytes& out, int width, int height, int bitCount, int tableSize) {
    PutU32(out, 40);
    PutU32(out, width);
    PutU32(out, height * 2);
    PutU16(out, 1);
    PutU16(out, bitCount);
    for (int i = 0; i < 4; ++i) PutU32(out, 0);
    PutU32(out, tableSize);
    PutU32(out, 0);
}

// A DIB entry: bottom-up BGR(A) rows padded to 4 bytes, then the AND mask. The mask
// marks column 0 transparent; 32-bit pixels carry alpha 0 in column 0 and `alpha` elsewhere.
Image MakeDib(int width, int height, int bitCount, bool withMask, std::uint8_t alpha = 255) {
    Image image{width, height, bitCount, {}};
    Bytes& out = image.data;
    PutDibHeader(out, width, height, bitCount, 0);
    const int stride = ((width * bitCount + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row) {
        Bytes line;
        for (int x = 0; x < width; ++x) {
            line.push_back(static_cast<std::uint8_t>(width));
            line.push_back(Green(row));
            line.push_back(Red(x));
            if (bitCount == 32) line.push_back(x == 0 ? 0 : alpha);
        }
        line.resize(stride, 0);
        out.insert(out.end(), line.begin(), line.end());
    }
    if (withMask) {
        const int maskStride = ((width + 31) / 32) * 4;
        for (int row = 0; row < height; ++row) {
            Bytes line(maskStride, 0);
            line[0] = 0x80;  // column 0 transparent
            out.insert(out.end(), line.begin(), line.end());
        }
    }
    return image;
}

Bytes MakeIco(const std::vector<Image>& images) {
    Bytes out;
    PutU16(out, 0);
    PutU16(out, 1);
    PutU16(out, images.size());
    std::uint32_t offset = 6 + 16 * images.size();
    for (const Image& image : images) {
        out.push_back(image.width >= 256 ? 0 : image.width);
        out.push_back(image.height >= 256 ? 0 : image.height);
        out.push_back(0);
        out.push_back(0);
        PutU16(out, 1);
        PutU16(out, image.bitCount == 0 ? 32 : image.bitCount);
        PutU32(out, image.data.size());
        PutU32(out, offset);
        offset += image.data.size();
    }
    for (const Image& image : images) out.insert(out.end(), image.data.begin(), image.data.end());
    return out;
}

void ExpectPixels(const PAL::IconImage& image, int width, int height) {
    ASSERT_EQ(image.width, width);
    ASSERT_EQ(image.height, height);
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &image.pixels[(y * width + x) * 4];
            ASSERT_EQ(p[0], Red(x)) << x << "," << y;
            ASSERT_EQ(p[1], Green(y)) << x << "," << y;  // top row first
            ASSERT_EQ(p[2], width);
            ASSERT_EQ(p[3] == 0, x == 0) << x << "," << y;
        }
}

TEST(IconFileTest, DecodesEachEntryKind) {
    struct Case {
        const char* name;
        Image image;
    } cases[] = {
        {"png", MakePng(5, 3)},
        {"32-bit with mask", MakeDib(5, 3, 32, true)},
        {"32-bit without mask", MakeDib(7, 2, 32, false)},
        {"32-bit, alpha left at zero: the mask decides", MakeDib(6, 4, 32, true, 0)},
        {"24-bit with mask", MakeDib(3, 5, 24, true)},  // rows padded to 4 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeIco({c.image});
        PAL::IconImage image;
        ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
        ExpectPixels(image, c.image.width, c.image.height);
    }
}

TEST(IconFileTest, TakesTheLargestEntryThatDecodes) {
    const Bytes file = MakeIco({MakeDib(4, 4, 32, true), MakePng(9, 9), MakeDib(6, 6, 24, true)});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
    ExpectPixels(image, 9, 9);

    // The largest entry is broken (compressed DIB), so the next largest is used.
    Image compressed = MakeDib(16, 16, 24, true);
    compressed.data[16] = 1;  // run-length encoded: not an icon entry
    const Bytes second = MakeIco({MakeDib(4, 4, 32, true), compressed});
    ASSERT_TRUE(PAL::DecodeIconFile(second.data(), second.size(), image));
    ExpectPixels(image, 4, 4);
}

// Colour table entry i of the palette fixtures, and the index each pixel takes.
std::array<std::uint8_t, 3> PaletteColour(int i) {
    return {static_cast<std::uint8_t>(i * 7 + 1), static_cast<std::uint8_t>(i * 3 + 2), static_cast<std::uint8_t>(255 - i)};
}
int PaletteIndex(int x, int y, int colours) { return (x + 3 * y) % colours; }

// A palette DIB entry: header (colours used = `tableSize`, 0 for all), the table, rows
// of indices bottom-up padded to 4 bytes, then the AND mask marking column 0 transparent.
// Pixels take PaletteIndex(x, y, colours) unless `index` says otherwise.
Image MakePaletteDib(int width, int height, int bitCount, int tableSize, int colours,
                     int (*index)(int, int, int) = PaletteIndex) {
    Image image{width, height, bitCount, {}};
    Bytes& out = image.data;
    PutDibHeader(out, width, height, bitCount, tableSize);
    const int entries = tableSize == 0 ? 1 << bitCount : tableSize;
    for (int i = 0; i < entries; ++i) {
        const std::array<std::uint8_t, 3> colour = PaletteColour(i);
        out.insert(out.end(), {colour[2], colour[1], colour[0], 0});
    }
    const int stride = ((width * bitCount + 31) / 32) * 4;
    for (int row = height - 1; row >= 0; --row) {
        Bytes line(stride, 0);
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitCount;
            line[bit / 8] |= static_cast<std::uint8_t>(index(x, row, colours) << (8 - bitCount - bit % 8));
        }
        out.insert(out.end(), line.begin(), line.end());
    }
    const int maskStride = ((width + 31) / 32) * 4;
    for (int row = 0; row < height; ++row) {
        Bytes line(maskStride, 0);
        line[0] = 0x80;
        out.insert(out.end(), line.begin(), line.end());
    }
    return image;
}

TEST(IconFileTest, DecodesPaletteEntriesWithTheirMask) {
    struct Case {
        const char* name;
        Image image;
        int colours;
    } cases[] = {
        {"1-bit", MakePaletteDib(5, 3, 1, 0, 2), 2},
        {"4-bit, whole table", MakePaletteDib(5, 4, 4, 0, 16), 16},
        {"4-bit, three colours used", MakePaletteDib(3, 3, 4, 3, 3), 3},
        {"8-bit", MakePaletteDib(33, 9, 8, 0, 256), 256},  // rows padded, mask rows of 8 bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file = MakeIco({c.image});
        PAL::IconImage image;
        ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
        ASSERT_EQ(image.width, c.image.width);
        ASSERT_EQ(image.height, c.image.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const std::uint8_t* p = &image.pixels[(y * image.width + x) * 4];
                const std::array<std::uint8_t, 3> colour = PaletteColour(PaletteIndex(x, y, c.colours));
                ASSERT_EQ((std::array<std::uint8_t, 3>{p[0], p[1], p[2]}), colour) << x << "," << y;
                ASSERT_EQ(p[3], x == 0 ? 0 : 255) << x << "," << y;
            }
    }

    // A pixel naming a colour past the table, or a table cut short: the entry is passed
    // over for the next one that decodes.
    Image pastTable = MakePaletteDib(8, 8, 4, 3, 3, [](int x, int y, int) { return x == 5 && y == 2 ? 9 : 0; });
    Image shortTable = MakePaletteDib(8, 8, 8, 0, 256);
    shortTable.data.resize(40 + 100);
    for (const Image& broken : {pastTable, shortTable}) {
        const Bytes file = MakeIco({broken, MakeDib(4, 4, 32, true)});
        PAL::IconImage image;
        ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
        ExpectPixels(image, 4, 4);
    }
}

TEST(IconFileTest, RefusesTruncatedAndHostileFiles) {
    const Bytes good = MakeIco({MakeDib(4, 4, 24, true)});
    std::vector<std::pair<const char*, Bytes>> cases;
    cases.push_back({"empty", Bytes()});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 6)});
    cases.push_back({"cut inside the entry table", Bytes(good.begin(), good.begin() + 15)});
    cases.push_back({"cut inside the pixels", Bytes(good.begin(), good.end() - 40)});
    Bytes mask = good;
    mask.resize(mask.size() - 4);  // 24-bit without its whole mask
    SetU32(mask, 6 + 8, static_cast<std::uint32_t>(mask.size() - 22));
    cases.push_back({"24-bit without the mask", mask});
    Bytes count = good;
    count[4] = 0xFF;
    count[5] = 0xFF;  // 65535 entries claimed
    cases.push_back({"entry count past the end", count});
    Bytes offset = good;
    SetU32(offset, 6 + 12, 0xFFFFFFF0u);
    cases.push_back({"offset past the end", offset});
    Bytes size = good;
    SetU32(size, 6 + 8, 0xFFFFFFFFu);
    cases.push_back({"size past the end", size});
    Bytes huge = good;
    SetU32(huge, 22 + 4, 0x7FFFFFFF);  // DIB width
    cases.push_back({"huge width", huge});
    Bytes negative = good;
    SetU32(negative, 22 + 8, 0xFFFFFFF8u);  // DIB height -8
    cases.push_back({"negative height", negative});
    Bytes headerSize = good;
    SetU32(headerSize, 22, 0x7FFFFFFF);
    cases.push_back({"header size past the entry", headerSize});
    Bytes type = good;
    type[2] = 2;  // a cursor file
    cases.push_back({"not an icon", type});
    Bytes png = MakeIco({MakePng(4, 4)});
    png.resize(png.size() - 10);
    SetU32(png, 6 + 8, static_cast<std::uint32_t>(png.size() - 22));
    cases.push_back({"truncated png", png});

    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        PAL::IconImage image;
        image.width = 77;
        EXPECT_FALSE(PAL::DecodeIconFile(c.second.data(), c.second.size(), image));
        EXPECT_EQ(image.width, 77);  // unchanged
    }
}

// A 1 x 1 grey PNG whose image data inflates to `literals` zero bytes followed by
// `repeats` runs of 258 more. Two literals and no runs are exactly the image.
Bytes MakeInflatingPng(int literals, int repeats) {
    return ImageFixtures::MakePng(1, 1, 8, 0, false, ImageFixtures::InflatingZlib(literals, repeats));
}

TEST(IconFileTest, RefusesAPngWhoseDataUnpacksFarBeyondItsImage) {
    Image exact{1, 1, 0, MakeInflatingPng(2, 0)};
    Bytes file = MakeIco({exact});
    PAL::IconImage image;
    ASSERT_TRUE(PAL::DecodeIconFile(file.data(), file.size(), image));
    EXPECT_EQ(image.pixels, (Bytes{0, 0, 0, 255}));

    // About 500 KB that unpack to 100 MB for one pixel: refused, not unpacked.
    Image bomb{1, 1, 0, MakeInflatingPng(1, 100 * 1024 * 1024 / 258)};
    ASSERT_LT(bomb.data.size(), 1024u * 1024u);
    file = MakeIco({bomb});
    image.width = 77;
    EXPECT_FALSE(PAL::DecodeIconFile(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 77);
}

// The decoder every image goes through (icons and textures alike) bounds its buffers by
// what the header announces.
TEST(ImageDecoding, RefusesDataUnpackingFarBeyondTheAnnouncedImage) {
    int width = 0, height = 0;
    Bytes pixels;
    const Bytes exact = MakeInflatingPng(2, 0);
    ASSERT_TRUE(PAL::DecodeImageRgba(exact.data(), exact.size(), width, height, pixels));
    EXPECT_EQ(pixels, (Bytes{0, 0, 0, 255}));

    const Bytes bomb = MakeInflatingPng(1, 100 * 1024 * 1024 / 258);
    ASSERT_TRUE(PAL::ReadImageSize(bomb.data(), bomb.size(), width, height));
    EXPECT_EQ(width, 1);
    pixels.assign(3, 7);
    EXPECT_FALSE(PAL::DecodeImageRgba(bomb.data(), bomb.size(), width, height, pixels));
    EXPECT_EQ(pixels, (Bytes{7, 7, 7}));
}

TEST(IconFileTest, LoadsFromAFileWhateverTheLetterCase) {
    const std::string directory = testing::TempDir() + "IconFileTest_" + std::to_string(getpid());
    std::string command = "mkdir -p '" + directory + "/Icons'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const Bytes file = MakeIco({MakeDib(3, 3, 32, true)});
    std::FILE* out = std::fopen((directory + "/Icons/Game.ico").c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(file.data(), 1, file.size(), out);
    std::fclose(out);

    PAL::IconImage image;
    EXPECT_TRUE(PAL::LoadIconFile((directory + "\\ICONS\\game.ICO").c_str(), image));
    ExpectPixels(image, 3, 3);
    EXPECT_FALSE(PAL::LoadIconFile((directory + "/Icons/missing.ico").c_str(), image));
    command = "rm -rf '" + directory + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

} // namespace
