// The drawing objects as the game shows them: objects of a level's layer, drawn through
// the level's viewport and its camera.
#include "DrawFixture.h"

#include "engine/BitmapFontCache.h"
#include "framework/Camera.h"
#include "framework/Circle.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Line.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/Text.h"
#include "framework/TileMap.h"
#include "framework/Viewport.h"
#include "renderer/TextureManager.h"

#include <cmath>

namespace DrawingLevelPixelTestFile {

using Core::SmartPointer;

namespace {

class DrawingLevelPixels : public DrawTest::DrawFixture {
protected:
    void Frame(Kelvane::Level& level, float dt) {
        level.FrameUpdate(dt);
        m_Scene->UpdateScene(dt);
        level.RenderViewports(dt);
    }

    // A 64 x 64 window on a level of one layer, whose camera over the origin shows one world
    // unit per pixel through a viewport cleared to black.
    SmartPointer<Kelvane::Level> OpenLevel(SmartPointer<Kelvane::Layer>& layer) {
        Open(64, 64);
        SmartPointer<Kelvane::Level> level(new Kelvane::Level());
        layer = new Kelvane::Layer();
        level->AppendLayer(*layer);
        SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera());
        camera->SetZ(64.0f / (2.0f * std::tan(camera->GetFOV() * 0.5f * 0.017453292f)));
        camera->SetPosition(Math::Point2D(0.0f, 0.0f));  // places the node at its new height
        layer->AddGameObject(camera.Get());
        SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(0, 0, 64, 64));
        view->SetCamera(camera.Get());
        view->SetClearColor(Math::Color{0.0f, 0.0f, 0.0f, 1.0f});
        level->AppendViewport(*view);
        return level;
    }
};

} // namespace

TEST_F(DrawingLevelPixels, TextTileMapCircleAndLineThroughALevelsViewport) {
    BitmapFontCache fonts;
    SmartPointer<Kelvane::Layer> layer;
    SmartPointer<Kelvane::Level> level = OpenLevel(layer);

    // Bank tile (1, 0) red, (2, 0) green; tile (1, 0) alternates with (2, 0).
    DrawTest::Picture picture(256, 256);
    picture.Fill(16, 240, 32, 256, 255, 0, 0, 255);
    picture.Fill(32, 240, 48, 256, 0, 255, 0, 255);
    const std::string bankPath = DrawTest::TempPath("bank.png");
    DrawTest::WritePng(bankPath, picture);
    Kelvane::TileBank bank(SmartPointer<Engine::TileBank>(
        new Engine::TileBank(Renderer::TextureManager::GetTexture(bankPath.c_str(), false))));
    const Kelvane::TileBankEntry red(1, 0);
    const Kelvane::TileBankEntry green(2, 0);
    bank.SetAnimation(red, {red, green}, {0.5f, 0.25f});
    SmartPointer<Kelvane::TileMap> map(new Kelvane::TileMap(2, 1, bank.GetEngineBank()));
    map->SetTile(0, 0, red);
    map->SetTile(1, 0, green);
    map->SetPosition(Math::Point2D(-32.0f, -32.0f));  // cells at pixels (0..16, 0..16), (16..32, 0..16)
    layer->AddGameObject(map.Get());

    const std::string fontStem = DrawTest::TempPath("font");
    DrawTest::WriteBlockFont(fontStem, "A");
    SmartPointer<Kelvane::Text> text(new Kelvane::Text("A", fontStem.c_str()));
    text->SetColor(Math::Color{1.0f, 1.0f, 0.0f, 1.0f});
    text->SetPosition(Math::Point2D(8.0f, 8.0f));  // the glyph at pixels (40..56, 40..56)
    layer->AddGameObject(text.Get());

    // Half-pixel places put the outlines through pixel centres.
    SmartPointer<Kelvane::Circle> circle(new Kelvane::Circle(10.0f));
    circle->SetColor(Math::Color{1.0f, 0.0f, 1.0f, 1.0f});
    circle->SetPosition(Math::Point2D(16.5f, -15.5f));  // centre pixel (48, 16)
    layer->AddGameObject(circle.Get());
    SmartPointer<Kelvane::Line> line(new Kelvane::Line(Math::Point2D(-30.0f, 0.0f), Math::Point2D(-10.0f, 0.0f)));
    line->SetColor(Math::Color{0.0f, 0.0f, 1.0f, 1.0f});
    line->SetPosition(Math::Point2D(0.0f, 20.5f));  // pixels (2..22, 52)
    layer->AddGameObject(line.Get());

    Frame(*level, 0.0f);
    EXPECT_PIXEL(8, 8, DrawTest::kRed);
    EXPECT_PIXEL(24, 8, DrawTest::kGreen);
    EXPECT_PIXEL(40, 8, DrawTest::kBlack);
    EXPECT_PIXEL(48, 48, (DrawTest::Rgb{255, 255, 0}));
    EXPECT_PIXEL(36, 48, DrawTest::kBlack);
    EXPECT_PIXEL(12, 52, DrawTest::kBlue);
    EXPECT_PIXEL(12, 46, DrawTest::kBlack);
    const DrawTest::Rgb rim = Pixel(58, 16);
    EXPECT_TRUE(rim.r >= 128 && rim.b >= 128 && rim.g <= 16) << rim;
    EXPECT_PIXEL(48, 16, DrawTest::kBlack);  // inside the outline

    Frame(*level, 0.6f);
    EXPECT_PIXEL(8, 8, DrawTest::kGreen);  // the animated tile moved on
    level->TearDown();
}

TEST_F(DrawingLevelPixels, AnAnimatedSpriteOfALayerStepsItsFramesAndMirrorsThroughALevelsViewport) {
    SmartPointer<Kelvane::Layer> layer;
    SmartPointer<Kelvane::Level> level = OpenLevel(layer);
    // A 32 x 16 sheet of two 16-pixel frames: frame 0 red on its left half and blue on its
    // right, frame 1 green.
    DrawTest::Picture sheet(32, 16);
    sheet.Fill(0, 0, 8, 16, 255, 0, 0, 255);
    sheet.Fill(8, 0, 16, 16, 0, 0, 255, 255);
    sheet.Fill(16, 0, 32, 16, 0, 255, 0, 255);
    const std::string path = DrawTest::TempPath("level_sheet.png");
    DrawTest::WritePng(path, sheet);
    SmartPointer<Kelvane::SpriteAnimation> animation(
        new Kelvane::SpriteAnimation(Core::String(path.c_str()), 2, 1, 2, 0.05f));
    SmartPointer<Kelvane::Sprite> sprite(new Kelvane::Sprite());
    sprite->SetAnimations({animation.Get()});
    sprite->SetLoop(false);
    sprite->Play(true);
    layer->AddGameObject(sprite.Get());

    // The quad spans pixels 24..40 both ways around the window's centre.
    Frame(*level, 0.0f);
    EXPECT_PIXEL(28, 32, DrawTest::kRed);
    EXPECT_PIXEL(36, 32, DrawTest::kBlue);
    EXPECT_PIXEL(20, 32, DrawTest::kBlack);
    Frame(*level, 0.1f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
    EXPECT_PIXEL(28, 32, DrawTest::kGreen);
    EXPECT_PIXEL(36, 32, DrawTest::kGreen);

    sprite->Pause();
    sprite->SetCurrentFrameIndex(0, true);
    sprite->SetFlipHorizontal(true);
    Frame(*level, 0.0f);
    EXPECT_PIXEL(28, 32, DrawTest::kBlue);
    EXPECT_PIXEL(36, 32, DrawTest::kRed);
    level->TearDown();
}

} // namespace DrawingLevelPixelTestFile
