// Whole scenes drawn through the scene graph and the render queue, checked pixel by
// pixel: viewports with backgrounds, depth order and a HUD item, sprite frames and
// flips, bitmap text, an animated tile map and particles.
#include "core/File.h"
#include "engine/BitmapFont.h"
#include "engine/Circle.h"
#include "engine/Lines.h"
#include "engine/ParticleSystem.h"
#include "engine/Sprite.h"
#include "engine/Text.h"
#include "engine/TileMap.h"
#include "renderer/AlphaBlendingState.h"
#include "renderer/ScissorState.h"
#include "renderer/TextureManager.h"
#include "SceneFixture.h"

#include <algorithm>
#include <fstream>

namespace ScenePixelTestFile {

using namespace Engine;
using EngineTest::Image;
using EngineTest::Rgb;

namespace {

class ScenePixels : public EngineTest::SceneFixture {
protected:
    Core::SmartPointer<Renderer::ITexture> SolidTexture(const char* name, int w, int h, std::uint8_t r, std::uint8_t g,
                                                        std::uint8_t b) {
        Image image(w, h);
        image.Fill(0, 0, w, h, r, g, b, 255);
        const std::string path = TempPath(name);
        EngineTest::WritePng(path, image);
        return Renderer::TextureManager::GetTexture(path.c_str(), true);
    }

    Core::SmartPointer<Sprite> AddSprite(const Core::SmartPointer<Renderer::ITexture>& texture, int w, int h,
                                         float x, float y, float z) {
        Core::SmartPointer<SpriteAnimation> animation(
            new SpriteAnimation(texture, w, h, std::vector<SpriteFrame>{{0, 0, 1.0f}}));
        Core::SmartPointer<Sprite> sprite(new Sprite(std::vector<Core::SmartPointer<SpriteAnimation>>{animation}));
        AddGroup(x, y, z)->AddChild(NodePtr(sprite.Get()));
        return sprite;
    }

    // A font of 16-pixel cells, every glyph 16 wide with advance 16 and no bearing, whose
    // page is white in the cells of `inked` and transparent elsewhere.
    Core::SmartPointer<BitmapFont> WriteBlockFont(const char* name, const char* inked) {
        // Page: 10 cells of 16 pixels per row, counted from the top-left.
        Image page(160, 160);
        for (const char* c = inked; *c != 0; ++c) {
            const int glyph = *c - 32;
            const int x = 16 * (glyph % 10);
            const int y = 16 * (glyph / 10);
            page.Fill(x, y, x + 16, y + 16, 255, 255, 255, 255);
        }
        const std::string stem = TempPath(name);
        EngineTest::WritePng(stem + ".png", page);
        Core::MemoryFile description;
        description.WriteUInt32(1);
        description.WriteUInt16('F');
        const std::int32_t metrics[8] = {0, 0, 0, 16, 0, 0, 16, 0};
        for (std::int32_t metric : metrics) description.WriteInt32(metric);
        for (int code = 32; code < 128; ++code) {
            description.WriteUInt16(static_cast<std::uint16_t>(code));
            description.WriteInt32(16);  // width
            description.WriteInt32(16);  // advance
            description.WriteInt32(16);  // height
            description.WriteInt32(0);
            description.WriteInt32(0);
            description.WriteFloat(0.0f);  // left bearing
            description.WriteInt32(0);     // spacing
            description.WriteInt32(0);     // vertical offset
        }
        std::ofstream(stem + ".kbf", std::ios::binary)
            .write(reinterpret_cast<const char*>(description.GetData()),
                   static_cast<std::streamsize>(description.GetSize()));
        return Core::SmartPointer<BitmapFont>(new BitmapFont(stem.c_str()));
    }

    // A view's own state as a viewport's Begin leaves it: the renderer's viewport the
    // window's lower-left 32 x 32 pixels, the scissor test on for (10, 10, 20, 20).
    void NarrowViewportAndScissor() {
        Renderer::ScissorState scissor;
        scissor.m_X = 10;
        scissor.m_Y = 10;
        scissor.m_Width = 20;
        scissor.m_Height = 20;
        scissor.m_Enabled = 1;
        m_Renderer->SetScissor(scissor);
        m_Renderer->SetViewport(Renderer::Viewport{0, 0, 32, 32, 0.0f, 1.0f});
    }

    void ExpectNarrowViewportAndScissor() {
        Renderer::ScissorState scissor;
        m_Renderer->GetScissor(scissor);
        EXPECT_EQ(scissor.m_Enabled, 1);
        EXPECT_EQ(scissor.m_X, 10);
        EXPECT_EQ(scissor.m_Y, 10);
        EXPECT_EQ(scissor.m_Width, 20);
        EXPECT_EQ(scissor.m_Height, 20);
        const Renderer::Viewport viewport = m_Renderer->GetViewport();
        EXPECT_EQ(viewport.x, 0);
        EXPECT_EQ(viewport.width, 32);
        EXPECT_EQ(viewport.height, 32);
    }

    // One viewport over the whole window.
    void RenderWhole(const Core::SmartPointer<Camera>& camera, float dt = 0.0f) {
        Core::SmartPointer<Viewport> viewport(new Viewport(0, 0, m_Width, m_Height));
        viewport->SetClearColor(0, 0, 0, 1);
        m_Scene->UpdateScene(dt);
        m_Scene->SetViewportCount(1);
        m_Scene->SetCurrentViewportIndex(0);
        m_Scene->RenderView(camera, viewport);
    }
};

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

#define EXPECT_PIXEL(x, y, expected)                                                             \
    do {                                                                                         \
        const Rgb actual = Pixel(x, y);                                                          \
        EXPECT_TRUE(EngineTest::Near(actual, expected)) << "pixel (" << (x) << ", " << (y) << ") is " << actual \
                                                        << ", expected " << (expected);          \
    } while (0)

} // namespace

TEST_F(ScenePixels, TwoViewportsWithBackgroundDepthOrderAndOneHudItem) {
    Open(128, 64);
    auto camera = AddCamera(0, 0, 64);
    // Submitted near first: only the depth sort puts the far red quad underneath.
    AddSprite(SolidTexture("green.png", 16, 16, 0, 255, 0), 16, 16, 0, 0, 0);
    AddSprite(SolidTexture("red.png", 32, 32, 255, 0, 0), 32, 32, 12, 12, -20);
    auto hud = AddSprite(SolidTexture("yellow.png", 8, 8, 255, 255, 0), 8, 8, -56, 24, 0);
    hud->SetScreenSpace(true);

    Core::SmartPointer<Viewport> left(new Viewport(0, 0, 64, 64));
    Image backgroundImage(8, 8);
    backgroundImage.Fill(0, 0, 8, 8, 0, 0, 160, 255);
    EngineTest::WritePng(TempPath("background.png"), backgroundImage);
    left->SetBackground(TempPath("background.png").c_str());
    Core::SmartPointer<Viewport> right(new Viewport(64, 0, 64, 64));
    right->SetClearColor(0.5f, 0.5f, 0.5f, 1.0f);

    Renderer::ScissorState scissorBefore;
    m_Renderer->GetScissor(scissorBefore);
    m_Scene->UpdateScene(0.016f);
    m_Scene->ClearScreen(Math::Color(1, 0, 1, 1));
    m_Scene->SetViewportCount(2);
    m_Scene->SetCurrentViewportIndex(0);
    m_Scene->RenderView(camera, left);
    m_Scene->SetCurrentViewportIndex(1);
    m_Scene->RenderView(camera, right);
    SaveBackBuffer("scene_two_viewports.png");

    EXPECT_PIXEL(4, 4, (Rgb{0, 0, 160}));        // left background
    EXPECT_PIXEL(70, 4, (Rgb{128, 128, 128}));   // right clear colour
    EXPECT_PIXEL(32, 32, kGreen);                // near quad over the far one
    EXPECT_PIXEL(48, 48, kRed);                  // far quad, smaller by perspective
    EXPECT_PIXEL(56, 56, (Rgb{0, 0, 160}));      // beyond the far quad's 25 pixels
    EXPECT_PIXEL(96, 32, kGreen);                // the same scene through the right view
    EXPECT_PIXEL(112, 48, kRed);
    EXPECT_PIXEL(8, 56, (Rgb{255, 255, 0}));     // the HUD item, in window pixels

    // The views leave the renderer's viewport and scissor as they found them.
    const Renderer::Viewport after = m_Renderer->GetViewport();
    EXPECT_EQ(after.x, 0);
    EXPECT_EQ(after.width, 128);
    EXPECT_EQ(after.height, 64);
    Renderer::ScissorState scissorAfter;
    m_Renderer->GetScissor(scissorAfter);
    EXPECT_EQ(scissorAfter.m_Enabled, scissorBefore.m_Enabled);
    EXPECT_EQ(scissorAfter.m_Width, scissorBefore.m_Width);
    EXPECT_TRUE(m_Scene->GetRenderQueue().GetScreenSpaceItems().empty());
}

TEST_F(ScenePixels, SpriteShowsItsFrameAndMirrorsIt) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    // Frame 0 white; frame 1 red on its left half and blue on its right half.
    Image sheet(32, 16);
    sheet.Fill(0, 0, 16, 16, 255, 255, 255, 255);
    sheet.Fill(16, 0, 24, 16, 255, 0, 0, 255);
    sheet.Fill(24, 0, 32, 16, 0, 0, 255, 255);
    EngineTest::WritePng(TempPath("sheet.png"), sheet);
    Core::SmartPointer<Renderer::ITexture> texture = Renderer::TextureManager::GetTexture(TempPath("sheet.png").c_str(), true);
    Core::SmartPointer<SpriteAnimation> animation(
        new SpriteAnimation(texture, 16, 16, std::vector<SpriteFrame>{{0, 0, 1.0f}, {1, 0, 1.0f}}));
    Core::SmartPointer<Sprite> sprite(new Sprite(std::vector<Core::SmartPointer<SpriteAnimation>>{animation}));
    AddGroup(0, 0, 0)->AddChild(NodePtr(sprite.Get()));

    RenderWhole(camera);
    EXPECT_PIXEL(28, 32, (Rgb{255, 255, 255}));
    sprite->SetCurrentFrameIndex(1, false);
    RenderWhole(camera);
    EXPECT_PIXEL(28, 32, kRed);
    EXPECT_PIXEL(36, 32, kBlue);
    sprite->SetFlipHorizontal(true);
    RenderWhole(camera);
    EXPECT_PIXEL(28, 32, kBlue);
    EXPECT_PIXEL(36, 32, kRed);
    EXPECT_PIXEL(20, 32, kBlack);  // outside the 16-pixel quad
}

TEST_F(ScenePixels, TextFromAFontTheTestWrites) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    // Only 'A' is inked.
    Core::SmartPointer<BitmapFont> font = WriteBlockFont("font", "A");
    ASSERT_TRUE(font->IsDescriptionLoaded());
    Core::SmartPointer<Text> text(new Text("A A", false));
    text->SetFont(font);
    text->SetColor(0, 1, 0, 1);
    AddGroup(-24, -8, 0)->AddChild(NodePtr(text.Get()));

    RenderWhole(camera);
    EXPECT_PIXEL(16, 32, kGreen);
    EXPECT_PIXEL(32, 32, kBlack);  // the blank
    EXPECT_PIXEL(48, 32, kGreen);
    EXPECT_PIXEL(16, 44, kBlack);  // above the line
}

TEST_F(ScenePixels, TileMapDrawsItsCellsAndAnimatesATile) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    // Tile 0x00 (column 0, row 0 at the picture's bottom) red, tile 0x10 blue.
    Image picture(256, 256);
    picture.Fill(0, 240, 16, 256, 255, 0, 0, 255);
    picture.Fill(16, 240, 32, 256, 0, 0, 255, 255);
    EngineTest::WritePng(TempPath("bank.png"), picture);
    Core::SmartPointer<TileBank> bank(
        new TileBank(Renderer::TextureManager::GetTexture(TempPath("bank.png").c_str(), false)));
    bank->SetSlot(0x00, {{0x00, 0.1f}, {0x10, 0.1f}});
    auto map = TileMap::Create(2, 2, bank);
    ASSERT_TRUE(map);
    map->SetTile(0, 0, TileMapCell(0x00));
    map->SetTile(1, 0, TileMapCell(0x10));
    AddGroup(-16, -16, 0)->AddChild(NodePtr(map.Get()));

    RenderWhole(camera);
    EXPECT_PIXEL(24, 24, kRed);
    EXPECT_PIXEL(40, 24, kBlue);
    EXPECT_PIXEL(40, 40, kBlack);  // cell (1, 1) was never shown
    RenderWhole(camera, 0.2f);
    EXPECT_PIXEL(24, 24, kBlue);   // the animated tile moved on
    map->SetTileFlipHorizontal(1, 0, true);
    map->SetTileVisible(1, 0, false);
    RenderWhole(camera);
    EXPECT_PIXEL(40, 24, kBlack);
}

TEST_F(ScenePixels, ParticleBurstDrawsEveryParticleInItsColour) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    Core::SmartPointer<ParticleSystem> system(new ParticleSystem(SolidTexture("spark.png", 8, 8, 255, 255, 255), 3));
    system->SetBoundingSize(100.0f);
    auto& particles = system->GetParticles();
    particles[0] = Particle{-16, 0, 0, 1, 1, 0, 1, 0, 0, 1};
    particles[1] = Particle{16, 0, 0, 1, 1, 45, 0, 0, 1, 1};
    particles[2] = Particle{0, 0, 0, 0, 0, 0, 0, 1, 0, 1};  // scale 0: shows nothing
    AddGroup(0, 0, 0)->AddChild(NodePtr(system.Get()));

    RenderWhole(camera);
    EXPECT_PIXEL(16, 32, kRed);
    EXPECT_PIXEL(48, 32, kBlue);
    EXPECT_PIXEL(32, 32, kBlack);
    EXPECT_PIXEL(16, 40, kBlack);
}

TEST_F(ScenePixels, EmptyRootStillClearsAndDrawsTheBackgroundAndTheCameraFollowsItsParent) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    Core::SmartPointer<Viewport> viewport(new Viewport(0, 0, 64, 64));
    Image backgroundImage(4, 4);
    backgroundImage.Fill(0, 0, 4, 4, 0, 200, 0, 255);
    EngineTest::WritePng(TempPath("background.png"), backgroundImage);
    viewport->SetBackground(TempPath("background.png").c_str());
    m_Scene->UpdateScene(0.0f);
    m_Scene->SetViewportCount(1);
    m_Scene->RenderView(camera, viewport);
    EXPECT_PIXEL(10, 50, (Rgb{0, 200, 0}));

    // The camera's rig moves after the sprite was added: the same frame's view shows it.
    AddSprite(SolidTexture("red.png", 8, 8, 255, 0, 0), 8, 8, 0, 0, 0);
    static_cast<TransformationGroup*>(camera->GetParent())->SetLocalTransform(
        Math::Matrix4x4::Translation(16, 0, 77.2548f));
    RenderWhole(camera);
    EXPECT_PIXEL(16, 32, kRed);
    EXPECT_PIXEL(32, 32, kBlack);
}

TEST_F(ScenePixels, ScreenObjectsDrawInWindowPixelsByDepthAndLeaveTheList) {
    Open(64, 64);
    RenderQueue& queue = m_Scene->GetRenderQueue();
    auto makeQuad = [&](float x, float y, float size, float depth, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        Core::SmartPointer<TextRenderContext> quad(new TextRenderContext());
        quad->SetEffect(Renderer::Effect::CreateTexturedBlendedEffect());
        quad->SetTexture(SolidTexture("white.png", 4, 4, 255, 255, 255));
        quad->SetCorner(0, Math::Vector3(x, y, 0));
        quad->SetCorner(1, Math::Vector3(x + size, y, 0));
        quad->SetCorner(2, Math::Vector3(x + size, y + size, 0));
        quad->SetCorner(3, Math::Vector3(x, y + size, 0));
        quad->SetTexCoord(1, 1, 0);
        quad->SetTexCoord(2, 1, 1);
        quad->SetTexCoord(3, 0, 1);
        quad->SetColor(Math::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1));
        quad->SetDepth(depth);
        return quad;
    };
    m_Renderer->ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
    // Queued deepest last, drawn deepest last: the blue one covers the overlap.
    queue.AddScreenObject(Core::SmartPointer<ScreenObject>(makeQuad(20, 20, 20, 2.0f, 0, 0, 255).Get()));
    queue.AddScreenObject(Core::SmartPointer<ScreenObject>(makeQuad(10, 10, 20, 1.0f, 255, 0, 0).Get()));
    // A view's small viewport and scissor are set aside while the window is drawn.
    NarrowViewportAndScissor();
    queue.RenderScreenObjects();
    EXPECT_PIXEL(12, 12, kRed);
    EXPECT_PIXEL(25, 25, kBlue);
    EXPECT_PIXEL(38, 38, kBlue);
    EXPECT_PIXEL(50, 50, kBlack);
    EXPECT_TRUE(queue.GetScreenObjects().empty());
    ExpectNarrowViewportAndScissor();
}

TEST_F(ScenePixels, NodesOutsideTheViewAreCulledExceptScreenSpaceNodesLinesAndCircles) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    RenderQueue& queue = m_Scene->GetRenderQueue();
    auto texture = SolidTexture("white.png", 8, 8, 255, 255, 255);
    auto culled = AddSprite(texture, 8, 8, 5000, 0, 0);
    // Unbatched, every queued item that draws is one draw call.
    queue.SetBatching(false);
    auto drawnCount = [&]() {
        queue.ResetDrawCount();
        RenderWhole(camera);
        return queue.GetDrawCount();
    };
    EXPECT_EQ(drawnCount(), 0);
    culled->SetScreenSpace(true);
    EXPECT_EQ(drawnCount(), 1) << "a screen-space sprite is never culled";
    culled->SetVisible(false, false);
    EXPECT_EQ(drawnCount(), 0);

    Core::SmartPointer<Lines> lines(new Lines());
    lines->AddSegment(Math::Vector3(0, 0, 0), Math::Vector3(1, 0, 0));
    AddGroup(5000, 5000, 0)->AddChild(NodePtr(lines.Get()));
    EXPECT_EQ(drawnCount(), 1) << "lines are never culled";

    TileMap* map = nullptr;
    {
        Core::SmartPointer<TileBank> bank(new TileBank(texture));
        auto created = TileMap::Create(40, 40, bank);
        map = created.Get();
        AddGroup(-8, -8, 0)->AddChild(NodePtr(created.Get()));
    }
    // A 40 x 40 map is 3 x 3 chunks, one item each, all in view; far away, none is queued.
    EXPECT_EQ(drawnCount(), 1 + 9);
    queue.SetBatching(true);
    EXPECT_EQ(drawnCount(), 1 + 1) << "the chunks share effect and texture: one batch";
    queue.SetBatching(false);
    static_cast<TransformationGroup*>(map->GetParent())->SetLocalTransform(Math::Matrix4x4::Translation(-5000, 0, 0));
    EXPECT_EQ(drawnCount(), 1);
}

TEST_F(ScenePixels, LinesAndCirclesDrawInTheirColour) {
    Open(64, 64);
    auto camera = AddCamera(0, 0, 64);
    auto group = AddGroup(0, 0, 0);
    Core::SmartPointer<Lines> lines(new Lines());
    // Half a pixel up: the segment runs over the centres of pixel row 32.
    lines->AddSegment(Math::Vector3(-24, 0.5f, 0), Math::Vector3(-4, 0.5f, 0));
    lines->SetColor(1, 0, 0, 1);
    group->AddChild(NodePtr(lines.Get()));
    Core::SmartPointer<Circle> circle(new Circle(20.0f, 5));
    circle->SetColor(0, 0, 1, 1);
    AddGroup(0.5f, 0.5f, 0)->AddChild(NodePtr(circle.Get()));

    RenderWhole(camera);
    auto reddish = [](const Rgb& p) { return p.r > 100 && p.g < 60 && p.b < 60; };
    auto bluish = [](const Rgb& p) { return p.b > 100 && p.r < 60 && p.g < 60; };
    EXPECT_TRUE(reddish(Pixel(18, 32))) << Pixel(18, 32);
    EXPECT_TRUE(bluish(Pixel(52, 32))) << Pixel(52, 32);  // the circle's rightmost point
    EXPECT_TRUE(bluish(Pixel(32, 52))) << Pixel(32, 52);  // its top
    EXPECT_PIXEL(40, 40, kBlack);                          // inside the outline
    EXPECT_PIXEL(18, 36, kBlack);                          // off the line
}

TEST_F(ScenePixels, ClearScreenClearsTheWholeWindowAndRestoresViewportAndScissor) {
    Open(64, 64);
    NarrowViewportAndScissor();

    m_Scene->ClearScreen(Math::Color(0, 0, 1, 1));
    EXPECT_PIXEL(2, 2, kBlue);
    EXPECT_PIXEL(60, 60, kBlue);
    ExpectNarrowViewportAndScissor();
}

// Every kind of drawing node in one frame of two viewports, saved for people to look at.
TEST_F(ScenePixels, CompositeSceneOfEveryDrawingNode) {
    Open(192, 128);
    auto camera = AddCamera(0, 0, 128);
    const Rgb kYellow{255, 255, 0};
    const Rgb kDarkBlue{0, 0, 96};

    // Tile map: a row of four cells, red and blue tiles, the third mirrored.
    Image picture(256, 256);
    picture.Fill(0, 240, 16, 256, 255, 0, 0, 255);
    picture.Fill(16, 240, 24, 256, 0, 0, 255, 255);
    picture.Fill(24, 240, 32, 256, 0, 160, 255, 255);
    EngineTest::WritePng(TempPath("bank.png"), picture);
    Core::SmartPointer<TileBank> bank(
        new TileBank(Renderer::TextureManager::GetTexture(TempPath("bank.png").c_str(), false)));
    auto map = TileMap::Create(4, 2, bank);
    ASSERT_TRUE(map);
    for (int column = 0; column < 4; ++column) map->SetTile(column, 0, TileMapCell(column % 2 == 0 ? 0x00 : 0x10));
    map->SetTileFlipHorizontal(3, 0, true);
    map->SetTile(0, 1, TileMapCell(0x10));
    AddGroup(-60, -60, 0)->AddChild(NodePtr(map.Get()));

    // Sprite, text, lines, a circle and a particle burst.
    AddSprite(SolidTexture("green.png", 16, 16, 0, 255, 0), 16, 16, 40, -40, 0);
    Core::SmartPointer<Text> text(new Text("AB", false));
    text->SetFont(WriteBlockFont("font", "AB"));
    text->SetColor(1, 1, 0, 1);
    AddGroup(-60, 30, 0)->AddChild(NodePtr(text.Get()));
    Core::SmartPointer<Lines> lines(new Lines());
    lines->AddSegment(Math::Vector3(0, 0, 0), Math::Vector3(24, 24, 0));
    lines->AddSegment(Math::Vector3(0, 24, 0), Math::Vector3(24, 0, 0));
    lines->SetColor(0, 1, 1, 1);
    AddGroup(-10, 0, 0)->AddChild(NodePtr(lines.Get()));
    Core::SmartPointer<Circle> circle(new Circle(18.0f, 5));
    circle->SetColor(1, 0, 1, 1);
    AddGroup(40, 40, 0)->AddChild(NodePtr(circle.Get()));
    Core::SmartPointer<ParticleSystem> burst(new ParticleSystem(SolidTexture("spark.png", 8, 8, 255, 255, 255), 3));
    burst->SetBoundingSize(64.0f);
    burst->GetParticles()[0] = Particle{-8, 0, 0, 1, 1, 0, 1, 0, 0, 1};
    burst->GetParticles()[1] = Particle{8, 0, 0, 1, 1, 45, 0, 0, 1, 1};
    burst->GetParticles()[2] = Particle{0, 10, 0, 1, 1, 0, 0, 1, 0, 1};
    AddGroup(-30, -10, 0)->AddChild(NodePtr(burst.Get()));
    // A HUD item 8 pixels in from the window's top-left corner.
    AddSprite(SolidTexture("yellow.png", 8, 8, 255, 255, 0), 8, 8, -88, 52, 0)->SetScreenSpace(true);

    Image backgroundImage(8, 8);
    backgroundImage.Fill(0, 0, 8, 8, 0, 0, 96, 255);
    EngineTest::WritePng(TempPath("background.png"), backgroundImage);
    Core::SmartPointer<Viewport> left(new Viewport(0, 0, 128, 128));
    left->SetBackground(TempPath("background.png").c_str());
    Core::SmartPointer<Viewport> right(new Viewport(128, 0, 64, 128));
    right->SetClearColor(0.3f, 0.3f, 0.3f, 1.0f);

    m_Scene->UpdateScene(0.016f);
    m_Scene->ClearScreen(Math::Color(0, 0, 0, 1));
    m_Scene->SetViewportCount(2);
    m_Scene->SetCurrentViewportIndex(0);
    m_Scene->RenderView(camera, left);
    m_Scene->SetCurrentViewportIndex(1);
    m_Scene->RenderView(camera, right);
    SaveBackBuffer("scene_composite.png");

    EXPECT_PIXEL(60, 120, kDarkBlue);  // background
    // Tile map cells, 16 pixels from window (4, 4) on.
    EXPECT_PIXEL(12, 12, kRed);                 // (0, 0)
    EXPECT_PIXEL(24, 12, kBlue);                // (1, 0), the tile's left half
    EXPECT_PIXEL(8, 28, kBlue);                 // (0, 1)
    EXPECT_PIXEL(28, 28, kDarkBlue);            // (1, 1), never shown
    EXPECT_PIXEL(56, 12, (Rgb{0, 160, 255}));   // (3, 0) mirrored: the tile's right half on the left
    EXPECT_PIXEL(64, 12, kBlue);
    EXPECT_PIXEL(104, 24, kGreen);           // sprite
    EXPECT_PIXEL(12, 102, kYellow);          // 'A'
    EXPECT_PIXEL(28, 102, kYellow);          // 'B'
    EXPECT_PIXEL(26, 54, kRed);              // particles
    EXPECT_PIXEL(42, 54, kBlue);
    EXPECT_PIXEL(34, 64, kGreen);
    EXPECT_PIXEL(8, 116, kYellow);           // HUD item, once, in window pixels
    EXPECT_PIXEL(184, 10, (Rgb{77, 77, 77}));  // second viewport's clear colour
}

// Two thousand overlapping sprites from four sheets, in runs that share a sheet and
// with lines between some of them, drawn once batched and once item by item: the two
// pictures are the same to the last byte, and batching needs far fewer draws.
TEST_F(ScenePixels, BatchedSpritesMatchUnbatchedPixelForPixel) {
    Open(256, 192);
    auto camera = AddCamera(0, 0, 192);
    RenderQueue& queue = m_Scene->GetRenderQueue();

    // Frames with texel detail and transparent and half-transparent parts, so that a
    // wrong texture coordinate, colour or blend shows.
    Image quarters(64, 32);
    quarters.Fill(0, 0, 16, 16, 255, 0, 0, 255);
    quarters.Fill(16, 0, 32, 16, 0, 255, 0, 255);
    quarters.Fill(0, 16, 16, 32, 0, 0, 255, 128);
    quarters.Fill(32, 0, 64, 32, 255, 255, 0, 255);
    quarters.Fill(40, 8, 56, 24, 0, 0, 0, 0);
    EngineTest::WritePng(TempPath("quarters.png"), quarters);
    Image stripes(16, 16);
    for (int x = 0; x < 16; ++x) stripes.Fill(x, 0, x + 1, 16, static_cast<std::uint8_t>(16 * x), 80, 200, 255);
    EngineTest::WritePng(TempPath("stripes.png"), stripes);
    auto quartersTexture = Renderer::TextureManager::GetTexture(TempPath("quarters.png").c_str(), true);
    auto stripesTexture = Renderer::TextureManager::GetTexture(TempPath("stripes.png").c_str(), true);
    auto whiteTexture = SolidTexture("white.png", 8, 8, 255, 255, 255);
    using Animations = std::vector<Core::SmartPointer<SpriteAnimation>>;
    const Animations sheets[] = {
        {new SpriteAnimation(quartersTexture, 32, 32, std::vector<SpriteFrame>{{0, 0, 1.0f}, {1, 0, 1.0f}})},
        {new SpriteAnimation(stripesTexture, 16, 16, std::vector<SpriteFrame>{{0, 0, 1.0f}})},
        {new SpriteAnimation(whiteTexture, 8, 8, std::vector<SpriteFrame>{{0, 0, 1.0f}})},
        {new SpriteAnimation(quartersTexture, 16, 16, std::vector<SpriteFrame>{{0, 0, 1.0f}, {3, 1, 1.0f}})},
    };

    std::uint32_t seed = 12345;
    auto next = [&seed](std::uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const int kSprites = 2000;
    int sheet = 0;
    int runLeft = 0;
    for (int i = 0; i < kSprites; ++i) {
        if (runLeft-- == 0) {
            sheet = static_cast<int>(next(4));
            runLeft = static_cast<int>(next(40));
        }
        // Whole world units are whole pixels at z = 0, so both ways rasterise alike.
        const float x = static_cast<float>(next(288)) - 144.0f;
        const float y = static_cast<float>(next(224)) - 112.0f;
        Core::SmartPointer<Sprite> sprite(new Sprite(sheets[sheet]));
        sprite->SetCurrentFrameIndex(static_cast<std::int32_t>(next(2)), true);
        sprite->SetFlipHorizontal(next(2) == 0);
        sprite->SetFlipVertical(next(4) == 0);
        sprite->SetModulationColor(0.25f + next(4) * 0.25f, 0.5f + next(2) * 0.5f, 1.0f, 1.0f);
        sprite->SetOpacity(next(3) == 0 ? 0.5f : 1.0f);
        if (next(50) == 0) sprite->SetScreenSpace(true);
        AddGroup(x, y, 0)->AddChild(NodePtr(sprite.Get()));
        if (i % 300 == 150) {
            Core::SmartPointer<Lines> lines(new Lines());
            lines->AddSegment(Math::Vector3(-100, 0.5f, 0), Math::Vector3(100, 0.5f, 0));
            lines->SetColor(1, 0, 1, 1);
            AddGroup(0, y, 0)->AddChild(NodePtr(lines.Get()));
        }
    }

    const int stride = (m_Width * 3 + 3) & ~3;
    // What the renderer holds after the frame, which later drawing builds on.
    struct After {
        Math::Matrix4x4 world;
        Math::Color color;
        bool texture;
        bool blending;
    };
    auto draw = [&](bool batching, std::vector<std::uint8_t>& pixels, After& after) {
        queue.SetBatching(batching);
        queue.ResetDrawCount();
        RenderWhole(camera);
        pixels.assign(static_cast<std::size_t>(stride) * m_Height, 0);
        m_Renderer->ReadPixels(pixels.data());
        Renderer::AlphaBlendingState blending;
        m_Renderer->GetAlphaBlending(blending);
        after = After{m_Renderer->GetWorldMatrix(), m_Renderer->GetCurrentColor(),
                      static_cast<bool>(m_Renderer->GetTexture(0)), blending.m_Enabled != 0};
        return queue.GetDrawCount();
    };
    std::vector<std::uint8_t> batched;
    std::vector<std::uint8_t> unbatched;
    After batchedAfter;
    After unbatchedAfter;
    const int batchedDraws = draw(true, batched, batchedAfter);
    SaveBackBuffer("scene_batched_sprites.png");
    const int unbatchedDraws = draw(false, unbatched, unbatchedAfter);
    EXPECT_EQ(batchedAfter.world, unbatchedAfter.world);
    EXPECT_EQ(batchedAfter.color, unbatchedAfter.color);
    EXPECT_FALSE(batchedAfter.texture);
    EXPECT_FALSE(unbatchedAfter.texture);
    EXPECT_EQ(batchedAfter.blending, unbatchedAfter.blending);

    EXPECT_GT(unbatchedDraws, kSprites * 3 / 4) << "most sprites are in view, each drawn on its own";
    EXPECT_LT(batchedDraws, unbatchedDraws / 10);
    std::size_t differing = 0;
    std::size_t first = batched.size();
    for (std::size_t i = 0; i < batched.size(); ++i) {
        if (batched[i] == unbatched[i]) continue;
        ++differing;
        if (first == batched.size()) first = i;
    }
    EXPECT_EQ(differing, 0u) << "first differing byte at row " << first / stride << ", byte " << first % stride;
    // A picture of many colours, not an empty frame that would match trivially.
    std::vector<std::uint32_t> colours;
    for (int y = 0; y < m_Height; y += 3) {
        for (int x = 0; x < m_Width; x += 3) {
            const std::uint8_t* p = batched.data() + y * stride + x * 3;
            colours.push_back(static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2]);
        }
    }
    std::sort(colours.begin(), colours.end());
    EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 20);
}

} // namespace ScenePixelTestFile
