/*
 * Checks how image files and raw surface files become the four-byte pixels of a Surface, and what
 * a load leaves behind when it is refused. Most tests write a small file into a fresh
 * TempDirectory, load it through the Surface constructor or DecodeImageFile, and read the result
 * back with PixelOf. Decoded pictures lie bottom row first in the buffer, so picture row y is
 * looked up at height - 1 - y. After a refused load, IsDefaultPattern recognises the 256 x 256
 * picture that the constructor supplies instead. Tests of colouring and scaling also build a
 * Bitmap directly in memory.
 */
#include "TestImages.h"

#include "renderer/ImageDecoder.h"
#include "renderer/Surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using RendererTest::Pixels;
using RendererTest::TempDirectory;

// Here row counts rows of the buffer, not of the picture, and rows are taken to follow each other
// without padding: in a surface 3 wide, x 2 in row 1 starts at byte (1 * 3 + 2) * 4 = 20. Nothing
// checks the range, so callers assert the size first.
std::array<int, 4> PixelOf(const Renderer::Surface& surface, int x, int row) {
    const std::uint8_t* p = surface.GetPixels() + (static_cast<std::size_t>(row) * surface.GetWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Samples the pattern in which red, green and blue all equal x ^ y and alpha is 255; at x 13, y 17
// that is 28. The steps 13 and 17 visit 20 columns and 16 rows with varied low bits, rather than
// all 65536 pixels.
bool IsDefaultPattern(const Renderer::Surface& surface) {
    // The size has to be settled first, because the loops read as far as row 255.
    if (surface.GetWidth() != 256 || surface.GetHeight() != 256) return false;
    for (int y = 0; y < 256; y += 17) {
        for (int x = 0; x < 256; x += 13) {
            const int v = x ^ y;
            if (PixelOf(surface, x, y) != (std::array<int, 4>{v, v, v, 255})) return false;
        }
    }
    return true;
}

TEST(ImageDecoding, PngRowsArriveBottomRowFirst) {
    TempDirectory directory;
    Pixels image(3, 2);
    image.Set(0, 0, 255, 0, 0, 255);  // top-left red
    image.Set(2, 1, 0, 0, 255, 255);  // bottom-right blue
    image.Set(1, 0, 10, 20, 30, 128);
    RendererTest::WritePng(directory.Path("rows.png"), image);

    Renderer::Surface surface(directory.Path("rows.png").c_str());
    ASSERT_EQ(surface.GetWidth(), 3);
    ASSERT_EQ(surface.GetHeight(), 2);
    EXPECT_EQ(surface.GetPitch(), 12);
    EXPECT_EQ(surface.GetFormat(), 0);
    // Picture row 0 of two is buffer row 1, so the top-left red is found there.
    EXPECT_EQ(PixelOf(surface, 0, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(surface, 2, 0), (std::array<int, 4>{0, 0, 255, 255}));
    // The colour must come through unscaled by its alpha; multiplied by 128/255, the 10 would
    // arrive as about 5.
    EXPECT_EQ(PixelOf(surface, 1, 1), (std::array<int, 4>{10, 20, 30, 128}));
}

TEST(ImageDecoding, ExtensionTestIgnoresLetterCase) {
    TempDirectory directory;
    Pixels image(2, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) image.Set(x, y, 40, 80, 120, 255);
    for (const char* name : {"a.png", "b.PNG", "c.Png"}) {
        RendererTest::WritePng(directory.Path(name), image);
        Renderer::Bitmap bitmap;
        EXPECT_TRUE(Renderer::DecodeImageFile(directory.Path(name).c_str(), bitmap)) << name;
        EXPECT_EQ(bitmap.width, 2);
    }
    RendererTest::WriteBmp(directory.Path("d.bmp"), image);
    Renderer::Surface bmp(directory.Path("d.bmp").c_str());
    ASSERT_EQ(bmp.GetWidth(), 2);
    EXPECT_EQ(PixelOf(bmp, 1, 1), (std::array<int, 4>{40, 80, 120, 255}));

    RendererTest::WriteJpg(directory.Path("g.JPG"), image);
    Renderer::Surface jpg(directory.Path("g.JPG").c_str());
    ASSERT_EQ(jpg.GetWidth(), 2);
    const std::array<int, 4> decoded = PixelOf(jpg, 0, 0);
    // JPEG is lossy, so colours may be off by up to 4. It stores no alpha, so that has to be
    // exactly 255.
    EXPECT_NEAR(decoded[0], 40, 4);
    EXPECT_NEAR(decoded[1], 80, 4);
    EXPECT_NEAR(decoded[2], 120, 4);
    EXPECT_EQ(decoded[3], 255);

    // A real PNG under a name the decoder does not take is not decoded.
    RendererTest::WritePng(directory.Path("e.jpeg"), image);
    RendererTest::WritePng(directory.Path("f.gif"), image);
    Renderer::Bitmap bitmap;
    EXPECT_FALSE(Renderer::DecodeImageFile(directory.Path("e.jpeg").c_str(), bitmap));
    EXPECT_FALSE(Renderer::DecodeImageFile(directory.Path("f.gif").c_str(), bitmap));
    EXPECT_TRUE(Renderer::HasImageExtension("x.JpG"));
    // A bare "png" without a dot is a name, not an extension.
    EXPECT_FALSE(Renderer::HasImageExtension("png"));
}

TEST(ImageDecoding, TransparentPixelsTakeTheMeanOfOpaqueNeighbours) {
    struct Case {
        const char* what;
        Pixels image;
        std::array<int, 4> centre;
    };
    Pixels allRed(3, 3);
    Pixels twoReds(3, 3);
    Pixels lonely(3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            // The loop also fills the centre of both pictures, so the centre pixels must be set
            // after it.
            allRed.Set(x, y, 255, 0, 0, 255);
            lonely.Set(x, y, 9, 9, 9, 0);
        }
    allRed.Set(1, 1, 7, 7, 7, 0);
    twoReds.Set(0, 0, 10, 0, 0, 255);
    // The two opaque corners average to (10 + 11) / 2 = 10.5, expected as 10. Counting the six
    // transparent neighbours as well would give 2.
    twoReds.Set(2, 2, 11, 0, 0, 255);
    twoReds.Set(1, 1, 50, 60, 70, 0);
    // The centre differs from its transparent neighbours, so averaging them by mistake would show
    // up as 9, 9, 9.
    lonely.Set(1, 1, 1, 2, 3, 0);
    const Case cases[] = {
        {"eight opaque neighbours", allRed, {255, 0, 0, 0}},
        {"mean truncates towards zero", twoReds, {10, 0, 0, 0}},
        {"no opaque neighbour keeps its colour", lonely, {1, 2, 3, 0}},
    };
    TempDirectory directory;
    for (const Case& c : cases) {
        RendererTest::WritePng(directory.Path("t.png"), c.image);
        Renderer::Surface surface(directory.Path("t.png").c_str());
        ASSERT_EQ(surface.GetWidth(), 3) << c.what;
        EXPECT_EQ(PixelOf(surface, 1, 1), c.centre) << c.what;
    }
    // Results never feed each other: a transparent row next to one opaque pixel.
    Pixels strip(3, 1);
    strip.Set(0, 0, 200, 100, 0, 255);
    RendererTest::WritePng(directory.Path("strip.png"), strip);
    Renderer::Surface surface(directory.Path("strip.png").c_str());
    EXPECT_EQ(PixelOf(surface, 1, 0), (std::array<int, 4>{200, 100, 0, 0}));
    // Pixel 2 touches only pixel 1, which is itself transparent, so it has nothing to average and
    // keeps 0, 0, 0 although pixel 1 has taken on 200, 100, 0.
    EXPECT_EQ(PixelOf(surface, 2, 0), (std::array<int, 4>{0, 0, 0, 0}));
}

// Compares the whole-picture result of CopyBitmapToSurface with AverageOpaqueNeighbours, called
// separately for each transparent pixel on the source bitmap.
TEST(ImageDecoding, TransparentColouringEqualsTheNeighbourMeanAtEveryPixel) {
    // Pseudo-random pictures, about half transparent (and some alphas small but not 0),
    // in shapes of one row, one column and more; one with every third row wholly
    // transparent; then wholly transparent and opaque ones.
    std::uint32_t seed = 2024;
    // The fixed seed gives the same pictures on every run, so a failure can be repeated. The top
    // byte is used because the low bits of such a generator repeat after short periods.
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<std::uint8_t>(seed >> 24);
    };
    struct Shape {
        int width;
        int height;
        int alpha;  // -1: random, -2: random but rows 1, 4, 7 ... transparent
    } shapes[] = {{1, 1, -1}, {1, 9, -1}, {9, 1, -1}, {2, 2, -1}, {17, 11, -1}, {64, 3, -1}, {6, 10, -2}, {5, 4, 0}, {5, 4, 255}};
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(testing::Message() << shape.width << " x " << shape.height << " alpha " << shape.alpha);
        Renderer::Bitmap bitmap;
        bitmap.width = shape.width;
        bitmap.height = shape.height;
        for (int i = 0; i < shape.width * shape.height; ++i) {
            const std::uint8_t r = next(), g = next(), b = next(), coin = next();
            const bool clearRow = shape.alpha == -2 && (i / shape.width) % 3 == 1;
            // An odd coin gives alpha 0. An even one is halved and made odd, giving 1 to 127 and
            // never 0: coin 4 becomes 2 | 1 = 3, and coin 0 becomes 1.
            const int alpha = shape.alpha >= 0 ? shape.alpha : (clearRow || (coin & 1)) ? 0 : (coin >> 1) | 1;
            bitmap.pixels.insert(bitmap.pixels.end(), {r, g, b, static_cast<std::uint8_t>(alpha)});
        }
        Core::SmartPointer<Renderer::Surface> surface = Renderer::CopyBitmapToSurface(bitmap);
        ASSERT_EQ(surface->GetWidth(), shape.width);
        ASSERT_EQ(surface->GetHeight(), shape.height);
        const int stride = shape.width * 4;
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < shape.width; ++x) {
                const std::uint8_t* source = bitmap.pixels.data() + y * stride + x * 4;
                // Starting from the source pixel covers those that are not transparent: they must
                // arrive unchanged.
                std::uint8_t expected[4] = {source[0], source[1], source[2], source[3]};
                if (source[3] == 0)
                    Renderer::AverageOpaqueNeighbours(bitmap.pixels.data(), shape.width, shape.height, stride, x, y,
                                                      expected);
                const std::array<int, 4> want = {expected[0], expected[1], expected[2], expected[3]};
                ASSERT_EQ(PixelOf(*surface, x, shape.height - 1 - y), want) << x << "," << y;
            }
    }
}

// A BMP file of `width` x `height` 24-bit pixels (a negative height stores the rows top
// first), followed by `pixels` as given: rows of blue, green, red padded to 4 bytes.
std::vector<std::uint8_t> Bmp24(std::int32_t width, std::int32_t height, const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> bytes = {'B', 'M'};
    // Stores the lowest byte first, as BMP requires: 54 becomes 54, 0, 0, 0.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The pixels start at byte 54, after a 14-byte file header and a 40-byte info header. The
    // length follows the bytes actually given, not width and height, so a test can announce more
    // pixels than it supplies.
    put32(static_cast<std::uint32_t>(54 + pixels.size()));
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<std::uint32_t>(width));
    // A negative height is stored in two's complement: -2 becomes 0xFFFFFFFE.
    put32(static_cast<std::uint32_t>(height));
    put16(1);
    put16(24);
    // Six zero fields complete the 40 bytes; the first of them, compression, marks the pixels as
    // uncompressed.
    for (int i = 0; i < 6; ++i) put32(0);
    bytes.insert(bytes.end(), pixels.begin(), pixels.end());
    return bytes;
}

TEST(ImageDecoding, TopDownBmpIsReadWithItsRowsInOrder) {
    TempDirectory directory;
    // Rows top first: top row red, green; bottom row blue, white (each row padded to 8 bytes).
    const std::vector<std::uint8_t> rows = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
    RendererTest::WriteBytes(directory.Path("topdown.bmp"), Bmp24(2, -2, rows));
    Renderer::Surface surface(directory.Path("topdown.bmp").c_str());
    ASSERT_EQ(surface.GetWidth(), 2);
    ASSERT_EQ(surface.GetHeight(), 2);
    EXPECT_EQ(PixelOf(surface, 0, 1), (std::array<int, 4>{255, 0, 0, 255})) << "top-left in the last buffer row";
    EXPECT_EQ(PixelOf(surface, 1, 1), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(PixelOf(surface, 0, 0), (std::array<int, 4>{0, 0, 255, 255}));

    // A height whose magnitude has no int: refused, not decoded.
    RendererTest::WriteBytes(directory.Path("minimum.bmp"), Bmp24(2, INT32_MIN, rows));
    Renderer::Bitmap bitmap;
    EXPECT_FALSE(Renderer::DecodeImageFile(directory.Path("minimum.bmp").c_str(), bitmap));
    // Unlike the minimum, -9000 does have a magnitude that fits an int, yet the file must still be
    // refused.
    RendererTest::WriteBytes(directory.Path("tall.bmp"), Bmp24(2, -9000, rows));
    EXPECT_FALSE(Renderer::DecodeImageFile(directory.Path("tall.bmp").c_str(), bitmap));
}

TEST(ImageDecoding, RefusesOversizedAndBrokenImages) {
    TempDirectory directory;
    // A BMP header announcing 9000 x 2 pixels, with almost no pixel data behind it.
    RendererTest::WriteBytes(directory.Path("wide.bmp"), Bmp24(9000, 2, std::vector<std::uint8_t>(16, 0)));
    RendererTest::WriteBytes(directory.Path("noise.png"), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    RendererTest::WriteBytes(directory.Path("empty.jpg"), {});

    // No file is written for missing.png, which covers a name that cannot be opened.
    for (const char* name : {"wide.bmp", "noise.png", "empty.jpg", "missing.png"}) {
        Renderer::Bitmap bitmap;
        EXPECT_FALSE(Renderer::DecodeImageFile(directory.Path(name).c_str(), bitmap)) << name;
        // Neither an image nor a raw surface file that holds its pixels: the pattern.
        Renderer::Surface surface(directory.Path(name).c_str());
        EXPECT_TRUE(IsDefaultPattern(surface)) << name;
    }
}

TEST(RawSurfaceFile, ReadWhenItHoldsThePixelsItAnnounces) {
    TempDirectory directory;
    std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24};
    RendererTest::WriteRawSurface(directory.Path("surface.raw"), 3, 2, pixels);
    Renderer::Surface surface(directory.Path("surface.raw").c_str());
    ASSERT_EQ(surface.GetWidth(), 3);
    ASSERT_EQ(surface.GetHeight(), 2);
    // Raw pixels keep their file order; the rows are not turned over as they are for decoded
    // pictures.
    EXPECT_EQ(std::vector<std::uint8_t>(surface.GetPixels(), surface.GetPixels() + 24), pixels);

    struct Case {
        const char* what;
        std::int32_t width;
        std::int32_t height;
        std::size_t bytes;
    };
    // The first case is one byte short of 3 * 2 * 4 = 24. For the huge size, a byte count kept in
    // 32 bits would wrap to 4 and seem to fit in the 24 present. The 9000 x 1 file does hold all
    // its 36000 bytes, so only its width can rule it out.
    const Case broken[] = {
        {"shorter than announced", 3, 2, 23},
        {"negative width", -3, 2, 24},
        {"huge size", 0x7FFFFFFF, 0x7FFFFFFF, 24},
        {"wider than any image", 9000, 1, 36000},
    };
    for (const Case& c : broken) {
        RendererTest::WriteRawSurface(directory.Path("broken.raw"), c.width, c.height,
                                      std::vector<std::uint8_t>(c.bytes, 7));
        Renderer::Surface fallback(directory.Path("broken.raw").c_str());
        EXPECT_TRUE(IsDefaultPattern(fallback)) << c.what;
    }
    // Three bytes end inside the first header field.
    RendererTest::WriteBytes(directory.Path("header.raw"), {1, 0, 0});
    EXPECT_TRUE(IsDefaultPattern(Renderer::Surface(directory.Path("header.raw").c_str())));
}

TEST(RawSurfaceFile, EmptyNameAndEscapingNamesGiveTheDefaultPattern) {
    EXPECT_TRUE(IsDefaultPattern(Renderer::Surface("")));

    TempDirectory directory;
    Pixels image(2, 2);
    RendererTest::WritePng(directory.Path("inside.png"), image);
    // The same file reached through "..": refused, whatever is behind it.
    const std::string escaping = directory.Path("sub/../inside.png");
    EXPECT_FALSE(Renderer::IsSafeResourcePath(escaping.c_str()));
    // Backslashes must count as separators too, or the ".." parts here would go unnoticed.
    EXPECT_FALSE(Renderer::IsSafeResourcePath("Resources\\..\\..\\etc\\passwd"));
    // Two dots matter only as a whole path component, not inside a longer name.
    EXPECT_TRUE(Renderer::IsSafeResourcePath("Resources/..hidden/a..png"));
    Renderer::Bitmap bitmap;
    EXPECT_FALSE(Renderer::DecodeImageFile(escaping.c_str(), bitmap));
    EXPECT_TRUE(IsDefaultPattern(Renderer::Surface(escaping.c_str())));
}

TEST(ImageResampling, WholeImageScaledAndTransparentColourDoesNotBleed) {
    Renderer::Bitmap source;
    source.width = 4;
    source.height = 4;
    source.pixels.assign(4 * 4 * 4, 0);
    for (int i = 0; i < 16; ++i) {
        std::uint8_t* p = source.pixels.data() + i * 4;
        const bool left = (i % 4) < 2;
        // Left half opaque green; right half fully transparent magenta.
        p[0] = left ? 0 : 255;
        p[1] = left ? 200 : 0;
        p[2] = left ? 0 : 255;
        p[3] = left ? 255 : 0;
    }
    Renderer::Bitmap half;
    Renderer::ResizeBitmap(source, 2, 2, half);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.pixels.size(), 16u);
    // The left column stays opaque green; no magenta reaches it.
    EXPECT_GT(half.pixels[3], 200);
    // Averaging colours without regard to alpha would let red from the transparent half into this
    // pixel. The loose bounds leave room for the filter to reach across the edge.
    EXPECT_LT(half.pixels[0], 30);
    EXPECT_GT(half.pixels[1], 150);

    Renderer::Bitmap same;
    Renderer::ResizeBitmap(source, 4, 4, same);
    // At equal size every byte must survive, including the magenta under alpha 0, which weighting
    // by alpha and dividing back could not restore.
    EXPECT_EQ(same.pixels, source.pixels);
}

} // namespace
