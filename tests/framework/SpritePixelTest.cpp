// A framework sprite drawn through a framework viewport in a real window (run under
// xvfb-run): its frames cut from a sheet whose rows count from the bottom, the frame
// advancing with time, the mirrored frame, and whether the viewport's camera shows it.
#include "framework/Camera.h"
#include "framework/CurrentLevel.h"
#include "framework/Level.h"
#include "framework/Sprite.h"
#include "framework/SpriteAnimation.h"
#include "framework/Viewport.h"

#include "core/SmartPointer.h"
#include "engine/SceneGraph.h"
#include "engine/TransformationGroup.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"
#include "DrawFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace SpritePixelTestFile {

using Core::SmartPointer;
using DrawTest::Rgb;

namespace {

constexpr int kSize = 64;

class SpritePixels : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            m_Window = std::make_unique<PAL::Window>(kSize, kSize);
        } catch (const PAL::DisplayError& error) {
            FAIL() << "The pixel tests need a display (run them under xvfb-run): " << error.what();
        }
        m_Window->SetVisible(true);
        Renderer::RendererSettings settings(kSize, kSize);
        settings.window = m_Window.get();
        m_Renderer = Renderer::OGLRenderer::Create(settings);
        m_Scene = new Engine::SceneGraph(m_Renderer.Get());
        m_Layer = new Engine::TransformationGroup();
        m_Scene->AddChild(Engine::NodePtr(m_Layer.Get()));
        // A camera over the origin showing one world unit per pixel.
        m_Camera = new Kelvane::Camera(45.0f);
        m_Camera->SetZ(static_cast<float>(kSize) / (2.0f * std::tan(22.5f * 0.017453292f)));
        m_Camera->UpdateNodeTransform();
        m_Layer->AddChild(Engine::NodePtr(&m_Camera->GetNode()));
        m_View = new Kelvane::Viewport(0, 0, kSize, kSize);
        m_View->SetCamera(m_Camera.Get());
        m_View->SetClearColor(Math::Color(0.0f, 0.0f, 0.0f, 1.0f));
    }
    void TearDown() override {
        m_View = nullptr;
        m_Camera = nullptr;
        m_Layer = nullptr;
        m_Scene = nullptr;
        m_Renderer = nullptr;
        m_Window.reset();
    }

    // One frame as a level runs it: the object's frame step, the scene, the viewport.
    void Frame(Kelvane::Sprite& sprite, float dt) {
        sprite.FrameUpdate(dt);
        m_Scene->UpdateScene(dt);
        m_Scene->SetViewportCount(1);
        m_Scene->SetCurrentViewportIndex(0);
        m_View->Render(dt);
    }

    Rgb Pixel(int x, int y) { return TestSupport::ReadPixel(*m_Renderer, kSize, kSize, x, y); }

    std::unique_ptr<PAL::Window> m_Window;
    SmartPointer<Renderer::IRenderer> m_Renderer;
    SmartPointer<Engine::SceneGraph> m_Scene;
    SmartPointer<Engine::TransformationGroup> m_Layer;
    SmartPointer<Kelvane::Camera> m_Camera;
    SmartPointer<Kelvane::Viewport> m_View;
};

const Rgb kWhite{255, 255, 255};

} // namespace

TEST_F(SpritePixels, AnAnimatedSpriteShowsItsFramesFromTheBottomRowUpAndMirrorsThem) {
    // A 32 x 32 sheet of 2 x 2 frames of 16 pixels. The image's bottom row is the
    // texture's first: frame 0 is the bottom-left quarter (red left half, blue right
    // half), frame 1 the bottom-right (green), frame 2 the top-left (white).
    DrawTest::Picture sheet(32, 32);
    sheet.Fill(0, 16, 8, 32, 255, 0, 0, 255);
    sheet.Fill(8, 16, 16, 32, 0, 0, 255, 255);
    sheet.Fill(16, 16, 32, 32, 0, 255, 0, 255);
    sheet.Fill(0, 0, 16, 16, 255, 255, 255, 255);
    sheet.Fill(16, 0, 32, 16, 255, 255, 0, 255);
    const std::string path = DrawTest::TempPath("sheet.png");
    DrawTest::WritePng(path, sheet);

    SmartPointer<Kelvane::SpriteAnimation> animation(
        new Kelvane::SpriteAnimation(Core::String(path.c_str()), 2, 2, 3, 0.05f));
    ASSERT_NE(animation->GetEngineAnimation(), nullptr);
    EXPECT_EQ(animation->GetFrameWidth(), 16);
    SmartPointer<Kelvane::Sprite> sprite(new Kelvane::Sprite());
    sprite->SetAnimations({animation.Get()});
    m_Layer->AddChild(Engine::NodePtr(&sprite->GetNode()));
    sprite->SetLoop(false);
    sprite->Play(true);

    // The quad spans 24..40 in both directions around the window's centre.
    Frame(*sprite, 0.0f);
    EXPECT_PIXEL(28, 32, DrawTest::kRed);
    EXPECT_PIXEL(36, 32, DrawTest::kBlue);
    EXPECT_PIXEL(20, 32, DrawTest::kBlack);
    EXPECT_TRUE(sprite->IsInViewportOf(m_View.Get()));

    Frame(*sprite, 0.1f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 1);
    EXPECT_PIXEL(28, 32, DrawTest::kGreen);
    EXPECT_PIXEL(36, 32, DrawTest::kGreen);
    Frame(*sprite, 0.1f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 2);
    EXPECT_PIXEL(32, 32, kWhite);

    // Back to frame 0, stopped there, mirrored: blue on the left, red on the right.
    sprite->Pause();
    sprite->SetCurrentFrameIndex(0, true);
    sprite->SetFlipHorizontal(true);
    Frame(*sprite, 0.1f);
    EXPECT_EQ(sprite->GetCurrentFrameIndex(), 0);
    EXPECT_PIXEL(28, 32, DrawTest::kBlue);
    EXPECT_PIXEL(36, 32, DrawTest::kRed);

    // The object's colour and opacity reach the drawing at its next frame.
    sprite->SetColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    sprite->SetFlipHorizontal(false);
    Frame(*sprite, 0.0f);
    EXPECT_PIXEL(28, 32, DrawTest::kRed);
    EXPECT_PIXEL(36, 32, DrawTest::kBlack);

    // Moved far off, the camera no longer shows it; hidden, nothing is drawn.
    sprite->SetPosition(Math::Point2D(500.0f, 0.0f));
    Frame(*sprite, 0.0f);
    EXPECT_FALSE(sprite->IsInViewportOf(m_View.Get()));
    EXPECT_FALSE(sprite->IsInViewportOf(nullptr));
    SmartPointer<Kelvane::Viewport> blind(new Kelvane::Viewport(0, 0, kSize, kSize));
    sprite->SetPosition(Math::Point2D(0.0f, 0.0f));
    Frame(*sprite, 0.0f);
    EXPECT_TRUE(sprite->IsInViewportOf(m_View.Get()));
    EXPECT_FALSE(sprite->IsInViewportOf(blind.Get())) << "a viewport without a camera shows nothing";

    // By index, the current level's viewports.
    SmartPointer<Kelvane::Level> level(new Kelvane::Level());
    level->AppendViewport(*m_View);
    level->AppendViewport(*blind);
    EXPECT_FALSE(sprite->IsInViewport(0)) << "no current level";
    Kelvane::SetCurrentLevel(level.Get());
    EXPECT_TRUE(sprite->IsInViewport(0));
    EXPECT_FALSE(sprite->IsInViewport(1));
    EXPECT_FALSE(sprite->IsInViewport(2));
    Kelvane::SetCurrentLevel(nullptr);
    m_Layer->RemoveChild(Engine::NodePtr(&sprite->GetNode()));
}

} // namespace SpritePixelTestFile
