/*
 * Checks textures from image file to driver and screen: loading, sharing by name, mipmap chains,
 * size limits, unit state, and what happens when the renderer goes away. Many tests write a small
 * image to a temporary directory and fetch it through TextureManager, then either draw a quad and
 * read pixels back or ask OpenGL what it holds. Raw gl calls and the fixture's m_Renderer act on
 * the same context, so bindings and enables set by one carry over to the other, and the order of
 * calls within a test matters.
 */
#include "RendererFixture.h"
#include "TestImages.h"

#include "renderer/Extensions.h"
#include "renderer/States.h"
#include "renderer/TextureManager.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Core::SmartPointer;
using Math::Color;
using RendererTest::Pixels;
using RendererTest::RendererFixture;
using RendererTest::TempDirectory;
using namespace Renderer;

using TextureTest = RendererFixture;

// Leaves `handle` bound on the active unit, so a caller that cares about the binding has to reset
// it. The -1 survives when the query fails with an OpenGL error, and matches no real size.
GLint LevelSize(GLuint handle, int level, GLenum which) {
    glBindTexture(GL_TEXTURE_2D, handle);
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, which, &value);
    return value;
}

// Four different corner colours tell a vertical flip, a mirrored image and swapped colour channels
// apart from a correct draw.
TEST_F(TextureTest, ATexturedQuadShowsTheImageTheRightWayUp) {
    TempDirectory directory;
    Pixels image(2, 2);
    image.Set(0, 0, 255, 0, 0, 255);    // top-left red
    image.Set(1, 0, 0, 255, 0, 255);    // top-right green
    image.Set(0, 1, 0, 0, 255, 255);    // bottom-left blue
    image.Set(1, 1, 255, 255, 255, 255);
    RendererTest::WritePng(directory.Path("quad.png"), image);

    SmartPointer<TextureOGL> texture = TextureManager::GetTexture(directory.Path("quad.png").c_str(), false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 2);
    EXPECT_NE(texture->GetHandle(), 0u);
    SmartPointer<Effect> effect = Effect::CreateTileMapEffect();  // nearest filtering
    effect->SetTexture(kEffectDrawTextureSlot, texture.Get());
    m_Renderer->ClearBuffers(Color(0, 0, 0, 1), 1.0f, 0);
    DrawWithEffect(*effect, [&] { DrawQuad(0, 0, 64, 64, Color(1, 1, 1, 1)); });

    // Screen y counts up from the bottom while image rows count down, so the image's top row is
    // looked for at y = 48 and its bottom row at y = 16. The points are the centres of the quad's
    // four quarters, far from any texel edge, which lets the tolerance be 0.
    EXPECT_TRUE(Near(Pixel(16, 48), {255, 0, 0}, 0)) << Pixel(16, 48);
    EXPECT_TRUE(Near(Pixel(48, 48), {0, 255, 0}, 0)) << Pixel(48, 48);
    EXPECT_TRUE(Near(Pixel(16, 16), {0, 0, 255}, 0)) << Pixel(16, 16);
    EXPECT_TRUE(Near(Pixel(48, 16), {255, 255, 255}, 0)) << Pixel(48, 16);
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0) << "unit 0 is unbound after the draw";
}

// The same quad is drawn twice, with the alpha test on and then off, so the difference at one
// pixel can only come from that test.
TEST_F(TextureTest, AlphaTestDropsFullyTransparentTexels) {
    TempDirectory directory;
    Pixels image(2, 1);
    image.Set(0, 0, 255, 255, 0, 255);  // left opaque yellow
    image.Set(1, 0, 255, 0, 255, 0);    // right fully transparent
    RendererTest::WritePng(directory.Path("alpha.png"), image);
    SmartPointer<TextureOGL> texture = TextureManager::GetTexture(directory.Path("alpha.png").c_str(), false);
    SmartPointer<Effect> effect = Effect::CreateTileMapEffect();
    effect->SetTexture(kEffectDrawTextureSlot, texture.Get());
    // Blending off, so only the alpha test can keep the transparent half off the screen.
    static_cast<AlphaBlendingState&>(*effect->GetTechnique(0)->GetPass(0)->GetState(2)).m_Enabled = 0;

    // Blue appears in neither texel as stored, so a pure blue pixel on the right half means that
    // nothing was drawn there.
    m_Renderer->ClearBuffers(Color(0, 0, 1, 1), 1.0f, 0);
    DrawWithEffect(*effect, [&] { DrawQuad(0, 0, 64, 64, Color(1, 1, 1, 1)); });
    EXPECT_TRUE(Near(Pixel(10, 32), {255, 255, 0}, 0)) << Pixel(10, 32);
    EXPECT_TRUE(Near(Pixel(54, 32), {0, 0, 255}, 0)) << Pixel(54, 32);

    // There is no clear before the second draw: the right half still holds the blue background,
    // which has to be overwritten for the last check to pass. The file stores magenta in that
    // texel, so yellow also shows that its colour was replaced on loading.
    static_cast<AlphaTestingState&>(*effect->GetTechnique(0)->GetPass(0)->GetState(3)).m_Enabled = 0;
    DrawWithEffect(*effect, [&] { DrawQuad(0, 0, 64, 64, Color(1, 1, 1, 1)); });
    // Without the test the transparent texel is drawn, in the colour of its opaque neighbour.
    EXPECT_TRUE(Near(Pixel(54, 32), {255, 255, 0}, 0)) << Pixel(54, 32);
}

TEST_F(TextureTest, CacheSharesByExactNameWhileHeld) {
    TempDirectory directory;
    Pixels image(4, 4);
    RendererTest::WritePng(directory.Path("shared.png"), image);
    const Core::String name = directory.Path("shared.png").c_str();
    TextureManager* manager = TextureManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    // Counts are compared with this starting value, so textures already in the cache do not upset
    // the test.
    const std::size_t before = manager->GetCachedCount();

    SmartPointer<TextureOGL> first = TextureManager::GetTexture(name, false);
    SmartPointer<TextureOGL> second = TextureManager::GetTexture(name, true);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_FALSE(second->HasMipmaps()) << "the later request's flag is ignored";
    EXPECT_EQ(first->GetName(), name);
    EXPECT_EQ(manager->GetCachedCount(), before + 1);
    // The two references are `first` and `second`; a third would mean that the cache keeps
    // textures alive by itself.
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the cache holds no reference";

    // No file is written under this name. The request only has to yield an object other than the
    // cached one.
    const Core::String otherCase = directory.Path("SHARED.png").c_str();
    SmartPointer<TextureOGL> upper = TextureManager::GetTexture(otherCase, false);
    EXPECT_NE(upper.Get(), first.Get()) << "names compare with their letter case";

    // All three pointers have to go before the count is checked, since `upper` may hold an entry
    // of its own.
    first = nullptr;
    second = nullptr;
    upper = nullptr;
    EXPECT_EQ(manager->GetCachedCount(), before) << "the last release leaves the cache";

    // The new image has another size under the old name, so a width of 8 can only come from
    // reading the file again; a stale entry would report 4.
    Pixels changed(8, 2);
    RendererTest::WritePng(directory.Path("shared.png"), changed);
    SmartPointer<TextureOGL> again = TextureManager::GetTexture(name, false);
    EXPECT_EQ(again->GetWidth(), 8) << "a name asked for after its release is loaded again";
}

// A bad name still yields a usable texture, not null. The three names cover an empty one, a path
// that climbs out of its starting directory, and a plain missing file.
TEST_F(TextureTest, EscapingMissingAndEmptyNamesGiveTheDefaultPattern) {
    for (const char* name : {"", "Resources/../../secret.png", "no/such/file.png"}) {
        SmartPointer<TextureOGL> texture = TextureManager::GetTexture(name, false);
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->GetWidth(), 256) << name;
        EXPECT_EQ(texture->GetHeight(), 256) << name;
        // Asks the driver too, since the object could report 256 without having uploaded anything.
        EXPECT_EQ(LevelSize(texture->GetHandle(), 0, GL_TEXTURE_WIDTH), 256) << name;
    }
}

// Each level is filtered from the one above it: down to one texel, the chain keeps the
// opaque colour and the share of coverage, and no transparent texel's colour bleeds in.
TEST_F(TextureTest, MipmapChainKeepsColourAndCoverageDownToOneTexel) {
    TempDirectory directory;
    Pixels image(64, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
            // The hidden cyan is far from the visible colour, so even a small share of it in an
            // average would push a channel past the tolerance of 3 used below.
            if (x < 32)
                image.Set(x, y, 200, 40, 20, 255);  // left half opaque
            else
                image.Set(x, y, 0, 255, 255, 0);  // right half transparent, its colour never shown
        }
    RendererTest::WritePng(directory.Path("half.png"), image);
    SmartPointer<TextureOGL> texture = TextureManager::GetTexture(directory.Path("half.png").c_str(), true);
    ASSERT_TRUE(texture->LoadImageLevels(directory.Path("half.png").c_str(), true, true, 4096));
    glBindTexture(GL_TEXTURE_2D, texture->GetHandle());
    // Halving 64 x 32 until both sides are 1 gives widths 64, 32, 16, 8, 4, 2, 1: seven levels,
    // with the height staying at 1 once it gets there.
    const int levels = static_cast<int>(ComputeLevelSizes(64, 32, true).size());
    ASSERT_EQ(levels, 7);
    for (int level = 1; level < levels; ++level) {
        const int width = LevelSize(texture->GetHandle(), level, GL_TEXTURE_WIDTH);
        const int height = LevelSize(texture->GetHandle(), level, GL_TEXTURE_HEIGHT);
        // Four-byte texels fill OpenGL's default four-byte row alignment exactly, so the rows come
        // back without padding and the buffer can be indexed as one run.
        std::vector<std::uint8_t> texels(static_cast<std::size_t>(width) * height * 4);
        glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        double alpha = 0.0;
        for (int i = 0; i < width * height; ++i) {
            const std::uint8_t* t = &texels[static_cast<std::size_t>(i) * 4];
            alpha += t[3];
            // A texel without coverage shows no colour, so only its alpha counts towards the
            // average.
            if (t[3] == 0) continue;
            EXPECT_NEAR(t[0], 200, 3) << "level " << level << " texel " << i;
            EXPECT_NEAR(t[1], 40, 3) << "level " << level << " texel " << i;
            EXPECT_NEAR(t[2], 20, 3) << "level " << level << " texel " << i;
        }
        // Half the texels at 255 and half at 0 average 127.5. At 2 x 1 that can be one opaque and
        // one empty texel; at 1 x 1 the single texel has to carry about 127 itself.
        EXPECT_NEAR(alpha / (width * height), 127.5, 12.0) << "half covered at level " << level;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Two sizes are kept apart here: GetWidth and GetHeight give the source image's size, while
// LevelSize gives what the driver stores. Layout code that relies on the former is unaffected by
// rescaling. One texture object is reloaded throughout, so each step also replaces the previous
// contents.
TEST_F(TextureTest, SizesFollowTheDriverButTheImageSizeIsReported) {
    TempDirectory directory;
    Pixels image(300, 200);
    RendererTest::WritePng(directory.Path("odd.png"), image);
    SmartPointer<TextureOGL> texture = TextureManager::GetTexture(directory.Path("odd.png").c_str(), false);

    // As on a driver without non-power-of-two textures.
    ASSERT_TRUE(texture->LoadImageLevels(directory.Path("odd.png").c_str(), false, false, 4096));
    EXPECT_EQ(texture->GetWidth(), 300);
    EXPECT_EQ(texture->GetHeight(), 200);
    // Each side goes to its nearest power of two: 300 is 44 from 256 but 212 from 512, and 200 is
    // 56 from 256 but 72 from 128.
    EXPECT_EQ(LevelSize(texture->GetHandle(), 0, GL_TEXTURE_WIDTH), 256);
    EXPECT_EQ(LevelSize(texture->GetHandle(), 0, GL_TEXTURE_HEIGHT), 256);

    Pixels strip(1000, 10);
    RendererTest::WritePng(directory.Path("strip.png"), strip);
    ASSERT_TRUE(texture->LoadImageLevels(directory.Path("strip.png").c_str(), true, true, 4096));
    EXPECT_TRUE(texture->HasMipmaps());
    // Sides halve rounding down and stop at 1: the width runs 1000, 500, 250, 125, and the height
    // 10, 5, 2, 1. By level 9 the width is 1 as well.
    EXPECT_EQ(LevelSize(texture->GetHandle(), 3, GL_TEXTURE_WIDTH), 125);
    EXPECT_EQ(LevelSize(texture->GetHandle(), 3, GL_TEXTURE_HEIGHT), 1);
    EXPECT_EQ(LevelSize(texture->GetHandle(), 9, GL_TEXTURE_WIDTH), 1);

    EXPECT_FALSE(texture->LoadImageLevels(directory.Path("missing.png").c_str(), false, true, 4096));

    // One surface the driver takes as it stands is uploaded at its own size.
    Surface big(100, 60, 0);
    texture->Upload(big, false);
    EXPECT_EQ(texture->GetWidth(), 100);
    EXPECT_EQ(LevelSize(texture->GetHandle(), 0, GL_TEXTURE_WIDTH), 100);

    // Wider than the driver takes: scaled down to fit, the surface's own size still reported.
    GLint maxSize = 0;
    // The limit is read from the driver, so the surface below is one texel too wide on whatever
    // machine runs the test.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    Surface wide(maxSize + 1, 3, 0);
    texture->Upload(wide, false);
    EXPECT_EQ(texture->GetWidth(), maxSize + 1);
    EXPECT_EQ(texture->GetHeight(), 3);
    EXPECT_FALSE(texture->HasMipmaps());
    EXPECT_EQ(LevelSize(texture->GetHandle(), 0, GL_TEXTURE_WIDTH), maxSize);
    // A height of 3 lies equally far from 2 and 4; the tie goes up.
    EXPECT_EQ(LevelSize(texture->GetHandle(), 0, GL_TEXTURE_HEIGHT), 4) << "the nearest power of two";

    // With mipmaps the library builds the whole chain from the one surface.
    Surface square(8, 8, 0);
    // The chain for 8 x 8 is 8, 4, 2, 1, so level 3 is the last.
    texture->Upload(square, true);
    EXPECT_TRUE(texture->HasMipmaps());
    EXPECT_EQ(LevelSize(texture->GetHandle(), 3, GL_TEXTURE_WIDTH), 1);
}

TEST_F(TextureTest, UnitStateChoosesMipmappedFiltersByTheTexture) {
    TempDirectory directory;
    Pixels image(8, 8);
    RendererTest::WritePng(directory.Path("a.png"), image);
    // A second name keeps the case without mipmaps apart from a.png: a cached texture ignores the
    // flag of a later request, so sharing one name could hand back the mipmapped one.
    RendererTest::WritePng(directory.Path("b.png"), image);
    struct Case {
        const char* file;
        bool mipmaps;
        int filter;
        GLint minification;
        GLint magnification;
    };
    // Filter 1 is linear, while 0 and 5 both come out as nearest. Mipmaps alter only the minifying
    // filter, as OpenGL has no mipmapped magnification.
    const Case cases[] = {
        {"a.png", true, 1, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
        {"a.png", true, 0, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
        {"b.png", false, 1, GL_LINEAR, GL_LINEAR},
        {"b.png", false, 5, GL_NEAREST, GL_NEAREST},
    };
    for (const Case& c : cases) {
        SmartPointer<TextureOGL> texture = TextureManager::GetTexture(directory.Path(c.file).c_str(), c.mipmaps);
        // The texture goes on the unit before the state, because the filter choice depends on its
        // mipmaps and a state set on an empty unit does not reach the driver.
        m_Renderer->SetTexture(0, texture.Get());
        TextureUnit0State unit;
        unit.m_Filter = c.filter;
        unit.m_Enabled = 1;
        unit.m_WrapS = 4;
        m_Renderer->SetTextureUnit0(unit);
        GLint value = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &value);
        EXPECT_EQ(value, c.minification) << c.file << " filter " << c.filter;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &value);
        EXPECT_EQ(value, c.magnification) << c.file << " filter " << c.filter;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &value);
        EXPECT_EQ(value, GL_CLAMP) << "wrap code 4 clamps";
        EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    }

    // Without a texture on the unit the state is kept but nothing reaches the driver.
    m_Renderer->SetTexture(0, nullptr);
    // Switched off by hand first, so that an enable sent by SetTextureUnit0 would show.
    glDisable(GL_TEXTURE_2D);
    TextureUnit0State unit;
    unit.m_Enabled = 1;
    m_Renderer->SetTextureUnit0(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    TextureUnit0State kept;
    m_Renderer->GetTextureUnit0(kept);
    EXPECT_EQ(kept.m_Enabled, 1);
}

// One `unit` is changed step by step, so each SetTextureUnit0 call also has to undo what the one
// before switched on.
TEST_F(TextureTest, CoordinateGenerationFollowsTheUnitsTarget) {
    SmartPointer<TextureOGL> texture = TextureManager::GetTexture("", false);
    m_Renderer->SetTexture(0, texture.Get());
    auto generating = [] {
        return std::array<bool, 4>{glIsEnabled(GL_TEXTURE_GEN_S) == GL_TRUE, glIsEnabled(GL_TEXTURE_GEN_T) == GL_TRUE,
                                   glIsEnabled(GL_TEXTURE_GEN_R) == GL_TRUE, glIsEnabled(GL_TEXTURE_GEN_Q) == GL_TRUE};
    };
    TextureUnit0State unit;
    unit.m_Enabled = 1;
    unit.m_GenerateCoordinates = 1;
    m_Renderer->SetTextureUnit0(unit);
    EXPECT_EQ(generating(), (std::array<bool, 4>{true, true, true, true}));
    GLint mode = 0;
    glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);

    unit.m_GenerateCoordinates = 2;  // anything but 1 switches generation off
    m_Renderer->SetTextureUnit0(unit);
    EXPECT_EQ(generating(), (std::array<bool, 4>{false, false, false, false}));

    // One-dimensional: S alone, from the renderer's plane in object space.
    m_Renderer->SetTextureGenerationPlane(Math::Vector4(0.5f, 0.0f, 0.0f, 0.25f));
    // With this plane OpenGL computes S as 0.5x + 0.25w, so a vertex at x = 2 with w = 1 gets
    // 1.25.
    unit.m_GenerateCoordinates = 1;
    unit.m_OneDimensional = 1;
    m_Renderer->SetTextureUnit0(unit);
    EXPECT_EQ(generating(), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_1D));
    GLfloat plane[4] = {};
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
    EXPECT_EQ(plane[0], 0.5f);
    EXPECT_EQ(plane[3], 0.25f);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_OBJECT_LINEAR);
    // Both the generation and the one-dimensional target have to be off again, although
    // m_OneDimensional is still 1.
    unit.m_GenerateCoordinates = 0;
    unit.m_Enabled = 0;
    m_Renderer->SetTextureUnit0(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    m_Renderer->SetTexture(0, nullptr);
}

} // namespace

namespace {

TEST_F(TextureTest, ATextureHeldPastItsRendererLeavesTheNextContextAlone) {
    SmartPointer<TextureOGL> old = TextureManager::GetTexture("", false);
    const unsigned int oldHandle = old->GetHandle();
    // Copied while the renderer exists, since it is needed after the renderer is gone.
    RendererSettings settings = m_Renderer->GetSettings();
    // Both of the fixture's pointers are cleared; either one left set could keep the renderer, and
    // with it the texture manager, alive.
    m_Renderer = nullptr;
    m_RendererHolder = nullptr;
    EXPECT_EQ(TextureManager::GetInstance(), nullptr);
    EXPECT_FALSE(TextureManager::GetTexture("", false)) << "no cache without a renderer";

    Recreate(settings);
    SmartPointer<TextureOGL> fresh = TextureManager::GetTexture("", false);
    EXPECT_NE(fresh.Get(), old.Get());
    // The equal number gives the test its force: if releasing `old` deleted its handle in the
    // current context, it would take `fresh` with it.
    EXPECT_EQ(fresh->GetHandle(), oldHandle) << "the new context numbers its textures afresh";
    old = nullptr;
    EXPECT_TRUE(glIsTexture(fresh->GetHandle())) << "releasing the old texture deleted nothing here";
}

} // namespace

namespace {

TEST_F(TextureTest, UnitStatesReachTheirOwnUnitAndReloadUploadsAgain) {
    ASSERT_TRUE(m_Renderer->HasMultitexture()) << "the software rasteriser offers several units";
    ASSERT_GE(m_Renderer->GetTextureUnitCount(), 2);
    SmartPointer<TextureOGL> texture = TextureManager::GetTexture("", false);
    m_Renderer->SetTexture(1, texture.Get());
    TextureUnit1State unit;
    unit.m_Enabled = 1;
    m_Renderer->SetTextureUnit1(unit);
    const auto& entry = GetExtensionEntryPoints();
    // glIsEnabled answers for the active unit, so the unit is selected before each question; unit
    // 0 is left active afterwards.
    entry.glActiveTextureARB(GL_TEXTURE1_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    entry.glActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit 0 untouched";
    EXPECT_EQ(m_Renderer->GetTexture(1).Get(), texture.Get());
    m_Renderer->SetTexture(1, nullptr);

    // After the release the object lives on with handle 0, and Reload has to give it a working
    // handle and the same size again.
    texture->ReleaseHandle();
    EXPECT_EQ(texture->GetHandle(), 0u);
    texture->Reload();
    ASSERT_NE(texture->GetHandle(), 0u);
    EXPECT_TRUE(glIsTexture(texture->GetHandle()));
    EXPECT_EQ(texture->GetWidth(), 256);
}

} // namespace
