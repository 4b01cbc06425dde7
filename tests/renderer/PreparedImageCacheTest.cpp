// Pictures kept prepared for the rest of the process: a texture made from them holds, level
// by level, the very texels a fresh load makes, and a picture changed, broken or removed
// since loads as it would with nothing kept.
#include "RendererFixture.h"
#include "TestImages.h"

#include "renderer/PreparedImageCache.h"
#include "renderer/TextureManager.h"

#include <GL/gl.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Core::SmartPointer;
using RendererTest::Pixels;
using RendererTest::TempDirectory;
using namespace Renderer;

// Every level's texels, as the driver holds them.
std::vector<std::vector<std::uint8_t>> Texels(const TextureOGL& texture) {
    std::vector<std::vector<std::uint8_t>> levels;
    glBindTexture(GL_TEXTURE_2D, texture.GetHandle());
    for (int level = 0;; ++level) {
        GLint width = 0;
        GLint height = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &width);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &height);
        if (width <= 0 || height <= 0) break;
        levels.emplace_back(static_cast<std::size_t>(width) * height * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, levels.back().data());
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    return levels;
}

// An odd-sized picture, partly transparent, so that resampling and the recolouring of
// transparent pixels both shape the levels; `shade` tells two pictures of one size apart.
Pixels Picture(int width, int height, int shade) {
    Pixels picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool opaque = (x * 3 + y * 5 + shade) % 7 < 4;
            picture.Set(x, y, static_cast<std::uint8_t>(x * 7 + shade), static_cast<std::uint8_t>(y * 11),
                        static_cast<std::uint8_t>(shade * 29), opaque ? 255 : 0);
        }
    return picture;
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class PreparedImageCacheTest : public RendererTest::RendererFixture {
protected:
    void TearDown() override {
        PreparedImageCache::SetEnabled(false);
        RendererFixture::TearDown();
    }

    // A game's start as the game's tests make it: a renderer of its own, so a texture
    // cache of its own that holds nothing yet.
    void NewRenderer() {
        Renderer::RendererSettings settings(kWidth, kHeight);
        settings.window = m_Window.get();
        Recreate(settings);
    }

    // The levels of the picture at `path` loaded afresh while nothing is kept; none when
    // it does not load.
    std::vector<std::vector<std::uint8_t>> FreshLoad(const std::string& path, bool mipmaps, bool nonPowerOfTwo,
                                                     int maxSize) {
        EXPECT_FALSE(PreparedImageCache::IsEnabled()) << "a fresh load is made with nothing kept";
        SmartPointer<TextureOGL> texture = TextureManager::GetTexture("fresh.png", false);
        if (!texture->LoadImageLevels(path.c_str(), mipmaps, nonPowerOfTwo, maxSize)) return {};
        return Texels(*texture);
    }
};

// Each way a driver makes a picture's levels keeps an entry of its own, and a new renderer
// gets the same texels from it, at the same reported size, as a fresh load gives.
TEST_F(PreparedImageCacheTest, AKeptPictureGivesEveryLevelAFreshLoadGives) {
    struct Case {
        bool mipmaps;
        bool nonPowerOfTwo;
        int maxSize;
    };
    const Case cases[] = {{true, true, 4096}, {false, true, 4096}, {true, false, 4096}, {false, false, 16}};
    TempDirectory directory;
    const std::string path = directory.Path("odd.png");
    RendererTest::WritePng(path, Picture(37, 21, 1));
    std::vector<std::vector<std::vector<std::uint8_t>>> fresh;
    for (const Case& c : cases) fresh.push_back(FreshLoad(path, c.mipmaps, c.nonPowerOfTwo, c.maxSize));

    PreparedImageCache::SetEnabled(true);
    for (int round = 0; round < 2; ++round) {
        NewRenderer();
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SmartPointer<TextureOGL> texture = TextureManager::GetTexture("texture", false);
            ASSERT_TRUE(texture->LoadImageLevels(path.c_str(), c.mipmaps, c.nonPowerOfTwo, c.maxSize));
            EXPECT_EQ(texture->GetWidth(), 37) << "round " << round << ", case " << i;
            EXPECT_EQ(texture->GetHeight(), 21) << "round " << round << ", case " << i;
            EXPECT_EQ(texture->HasMipmaps(), c.mipmaps) << "round " << round << ", case " << i;
            ASSERT_FALSE(fresh[i].empty());
            EXPECT_EQ(Texels(*texture), fresh[i]) << "round " << round << ", case " << i;
        }
        EXPECT_EQ(PreparedImageCache::GetEntryCount(), std::size(cases));
        EXPECT_EQ(PreparedImageCache::GetHitCount(), round * std::size(cases))
            << "the first load of each goes the whole way, every later one is served";
    }

    // Through the texture manager, as the game asks: the texture of a name asked for again
    // by a new renderer.
    SmartPointer<TextureOGL> viaManager = TextureManager::GetTexture(path.c_str(), true);
    EXPECT_EQ(Texels(*viaManager), fresh[0]);
}

// A picture rewritten with other pixels (the same size, so perhaps the same time stamp) shows
// the new ones; one broken or removed fails as with nothing kept and is never kept; and a
// picture that comes back is right again.
TEST_F(PreparedImageCacheTest, AChangedBrokenOrMissingPictureLoadsAsWithNothingKept) {
    TempDirectory directory;
    // Uncompressed, so that both files have one length.
    const std::string path = directory.Path("changing.bmp");
    const std::string other = directory.Path("other.bmp");
    RendererTest::WriteBmp(path, Picture(24, 16, 2));
    RendererTest::WriteBmp(other, Picture(24, 16, 3));
    const std::vector<std::uint8_t> firstBytes = FileBytes(path);
    const std::vector<std::uint8_t> otherBytes = FileBytes(other);
    ASSERT_EQ(firstBytes.size(), otherBytes.size()) << "the fixture wants two files of one length";
    const auto first = FreshLoad(path, true, true, 4096);
    const auto second = FreshLoad(other, true, true, 4096);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    ASSERT_NE(first, second);
    // Broken: cut short, and its first byte spoilt; a fresh load refuses both.
    const std::vector<std::uint8_t> cut(otherBytes.begin(),
                                        otherBytes.begin() + static_cast<std::ptrdiff_t>(otherBytes.size() / 2));
    std::vector<std::uint8_t> spoilt = otherBytes;
    spoilt[0] = 0;
    for (const std::vector<std::uint8_t>& broken : {cut, spoilt}) {
        RendererTest::WriteBytes(path, broken);
        ASSERT_TRUE(FreshLoad(path, true, true, 4096).empty());
    }
    RendererTest::WriteBytes(path, firstBytes);

    PreparedImageCache::SetEnabled(true);
    auto load = [&](std::vector<std::vector<std::uint8_t>>* texels) {
        NewRenderer();
        SmartPointer<TextureOGL> texture = TextureManager::GetTexture("texture", false);
        const bool loaded = texture->LoadImageLevels(path.c_str(), true, true, 4096);
        if (texels != nullptr) *texels = Texels(*texture);
        return loaded;
    };
    std::vector<std::vector<std::uint8_t>> texels;
    ASSERT_TRUE(load(&texels));
    EXPECT_EQ(texels, first);

    RendererTest::WriteBytes(path, otherBytes);
    ASSERT_TRUE(load(&texels));
    EXPECT_EQ(texels, second) << "the file's bytes changed, so its picture did";
    EXPECT_EQ(PreparedImageCache::GetHitCount(), 0u);

    for (const std::vector<std::uint8_t>& broken : {cut, spoilt}) {
        RendererTest::WriteBytes(path, broken);
        EXPECT_FALSE(load(nullptr)) << "a broken picture is refused";
        NewRenderer();
        SmartPointer<TextureOGL> standIn = TextureManager::GetTexture(path.c_str(), true);
        EXPECT_EQ(standIn->GetWidth(), 256) << "the renderer's stand-in, as with nothing kept";
    }

    std::remove(path.c_str());
    EXPECT_FALSE(load(nullptr)) << "a missing picture is refused";
    EXPECT_EQ(PreparedImageCache::GetEntryCount(), 1u) << "nothing that failed is kept";

    RendererTest::WriteBytes(path, otherBytes);
    ASSERT_TRUE(load(&texels));
    EXPECT_EQ(texels, second);
    EXPECT_EQ(PreparedImageCache::GetHitCount(), 1u) << "the bytes kept before are back";
    RendererTest::WriteBytes(path, firstBytes);
    ASSERT_TRUE(load(&texels));
    EXPECT_EQ(texels, first);
}

// Off, as in the game: nothing is kept, and turning it off forgets what was.
TEST_F(PreparedImageCacheTest, OffKeepsNothing) {
    TempDirectory directory;
    const std::string path = directory.Path("plain.png");
    RendererTest::WritePng(path, Picture(8, 8, 4));
    for (int round = 0; round < 2; ++round) {
        NewRenderer();
        SmartPointer<TextureOGL> texture = TextureManager::GetTexture(path.c_str(), true);
        EXPECT_EQ(texture->GetWidth(), 8);
    }
    EXPECT_EQ(PreparedImageCache::GetEntryCount(), 0u);
    EXPECT_EQ(PreparedImageCache::GetHitCount(), 0u);

    PreparedImageCache::SetEnabled(true);
    NewRenderer();
    EXPECT_EQ(TextureManager::GetTexture(path.c_str(), true)->GetWidth(), 8);
    EXPECT_EQ(PreparedImageCache::GetEntryCount(), 1u);
    PreparedImageCache::SetEnabled(false);
    EXPECT_EQ(PreparedImageCache::GetEntryCount(), 0u);
}

} // namespace
