// Framework viewports drawing a scene through their cameras in a real window (run under
// xvfb-run): two views of one scene side by side, a background, a viewport without a
// camera that draws nothing, and a view whose camera every other holder let go of.
#include "framework/Camera.h"
#include "framework/Viewport.h"

#include "core/SmartPointer.h"
#include "engine/SceneGraph.h"
#include "engine/Sprite.h"
#include "engine/SpriteAnimation.h"
#include "engine/TransformationGroup.h"
#include "engine/Viewport.h"
#include "math/Matrix4x4.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"
#include "renderer/TextureManager.h"
#include "tests/support/Pixels.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace ViewportPixelTestFile {

using Core::SmartPointer;
using TestSupport::Rgb;

namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 64;

class ViewportPixels : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            m_Window = std::make_unique<PAL::Window>(kWidth, kHeight);
        } catch (const PAL::DisplayError& error) {
            FAIL() << "The pixel tests need a display (run them under xvfb-run): " << error.what();
        }
        m_Window->SetVisible(true);
        Renderer::RendererSettings settings(kWidth, kHeight);
        settings.window = m_Window.get();
        m_Renderer = Renderer::OGLRenderer::Create(settings);
        m_Scene = new Engine::SceneGraph(m_Renderer.Get());
        // Stands for a level's layer: the objects' nodes hang below it.
        m_Layer = new Engine::TransformationGroup();
        m_Scene->AddChild(Engine::NodePtr(m_Layer.Get()));
    }
    void TearDown() override {
        m_Layer = nullptr;
        m_Scene = nullptr;
        m_Renderer = nullptr;
        m_Window.reset();
    }

    // A solid square image file of `size` pixels, written for the test.
    std::string SolidImage(const char* name, int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgba[i] = r;
            rgba[i + 1] = g;
            rgba[i + 2] = b;
            rgba[i + 3] = 255;
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string path = ::testing::TempDir() + "viewport_" + info->name() + "_" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), size, size, 4, rgba.data(), size * 4), 0) << path;
        return path;
    }

    // A square of `size` world units centred on (x, y) in the plane z = 0.
    void AddSquare(const char* name, float x, float y, int size, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        auto texture = Renderer::TextureManager::GetTexture(SolidImage(name, size, r, g, b).c_str(), true);
        SmartPointer<Engine::SpriteAnimation> animation(
            new Engine::SpriteAnimation(texture, size, size, std::vector<Engine::SpriteFrame>{{0, 0, 1.0f}}));
        SmartPointer<Engine::Sprite> sprite(
            new Engine::Sprite(std::vector<SmartPointer<Engine::SpriteAnimation>>{animation}));
        SmartPointer<Engine::TransformationGroup> place(new Engine::TransformationGroup());
        place->SetLocalTransform(Math::Matrix4x4::Translation(x, y, 0.0f));
        place->AddChild(Engine::NodePtr(sprite.Get()));
        m_Layer->AddChild(Engine::NodePtr(place.Get()));
    }

    // A camera object over (x, y) that shows one world unit per pixel of a 64-pixel-high view.
    SmartPointer<Kelvane::Camera> AddCamera(float x, float y) {
        SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera(45.0f));
        camera->SetPosition(Math::Point2D(x, y));
        camera->SetZ(static_cast<float>(kHeight) / (2.0f * std::tan(22.5f * 0.017453292f)));
        camera->UpdateNodeTransform();
        m_Layer->AddChild(Engine::NodePtr(&camera->GetNode()));
        return camera;
    }

    // One frame as a level draws its viewports: update, then each viewport in order.
    void DrawFrame(const std::vector<Kelvane::Viewport*>& viewports) {
        m_Scene->UpdateScene(1.0f / 60.0f);
        m_Scene->ClearScreen(Math::Color(1.0f, 0.0f, 1.0f, 1.0f));
        m_Scene->SetViewportCount(static_cast<std::int32_t>(viewports.size()));
        for (std::size_t i = 0; i < viewports.size(); ++i) {
            m_Scene->SetCurrentViewportIndex(static_cast<std::int32_t>(i));
            viewports[i]->Render(1.0f / 60.0f);
        }
    }

    Rgb Pixel(int x, int y) { return TestSupport::ReadPixel(*m_Renderer, kWidth, kHeight, x, y); }

    std::unique_ptr<PAL::Window> m_Window;
    SmartPointer<Renderer::IRenderer> m_Renderer;
    SmartPointer<Engine::SceneGraph> m_Scene;
    SmartPointer<Engine::TransformationGroup> m_Layer;
};

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kMagenta{255, 0, 255};
const Rgb kBackground{0, 0, 160};
const Rgb kGrey{128, 128, 128};

#define EXPECT_VIEWPORT_PIXEL(x, y, expected)                                                                   \
    do {                                                                                               \
        const Rgb actual = Pixel(x, y);                                                                \
        EXPECT_TRUE(TestSupport::Near(actual, expected))                                               \
            << "pixel (" << (x) << ", " << (y) << ") is " << actual << ", expected " << (expected);    \
    } while (0)

} // namespace

TEST_F(ViewportPixels, TwoViewportsShowTheSceneThroughTheirOwnCameras) {
    AddSquare("red.png", 0.0f, 0.0f, 16, 255, 0, 0);
    AddSquare("green.png", 300.0f, 10.0f, 16, 0, 255, 0);
    auto left = AddCamera(0.0f, 0.0f);
    auto right = AddCamera(300.0f, 0.0f);

    SmartPointer<Kelvane::Viewport> leftView(new Kelvane::Viewport(0, 0, 64, 64));
    leftView->SetCamera(left.Get());
    leftView->SetBackground(SolidImage("background.png", 8, 0, 0, 160).c_str());
    SmartPointer<Kelvane::Viewport> rightView(new Kelvane::Viewport(64, 0, 64, 64));
    rightView->SetCamera(right.Get());
    rightView->SetClearColor(Math::Color(0.5f, 0.5f, 0.5f, 1.0f));
    // Over the left view's corner, drawn last: without a camera it neither draws nor clears.
    SmartPointer<Kelvane::Viewport> blind(new Kelvane::Viewport(0, 0, 12, 12));
    blind->SetClearColor(Math::Color(1.0f, 1.0f, 1.0f, 1.0f));

    DrawFrame({leftView.Get(), rightView.Get(), blind.Get()});
    EXPECT_VIEWPORT_PIXEL(32, 32, kRed);          // the red square, centred in the left view
    EXPECT_VIEWPORT_PIXEL(44, 32, kBackground);   // beside it the background
    EXPECT_VIEWPORT_PIXEL(4, 4, kBackground);     // under the viewport without a camera
    EXPECT_VIEWPORT_PIXEL(96, 42, kGreen);        // the green square, 10 units up in the right view
    EXPECT_VIEWPORT_PIXEL(96, 28, kGrey);         // below it the right view's clear colour
    EXPECT_VIEWPORT_PIXEL(96, 32 + 10 + 10, kGrey);

    // The right camera moves with its object: the green square comes to the view's centre.
    right->SetPosition(Math::Point2D(300.0f, 10.0f));
    DrawFrame({leftView.Get(), rightView.Get()});
    EXPECT_VIEWPORT_PIXEL(96, 32, kGreen);
    EXPECT_VIEWPORT_PIXEL(32, 32, kRed);

    // Swapping the cameras swaps the views.
    leftView->SetCamera(right.Get());
    rightView->SetCamera(left.Get());
    DrawFrame({leftView.Get(), rightView.Get()});
    EXPECT_VIEWPORT_PIXEL(32, 32, kGreen);
    EXPECT_VIEWPORT_PIXEL(96, 32, kRed);
}

TEST_F(ViewportPixels, AViewportWithoutACameraLeavesTheScreenAsItWas) {
    AddSquare("red.png", 0.0f, 0.0f, 16, 255, 0, 0);
    SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(0, 0, kWidth, kHeight));
    view->SetClearColor(Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
    DrawFrame({view.Get()});
    EXPECT_VIEWPORT_PIXEL(64, 32, kMagenta);
    EXPECT_VIEWPORT_PIXEL(5, 5, kMagenta);
}

TEST_F(ViewportPixels, AViewDrawsThroughACameraThatItsLayerToreDownAndReleased) {
    AddSquare("red.png", 0.0f, 0.0f, 16, 255, 0, 0);
    SmartPointer<Kelvane::Viewport> view(new Kelvane::Viewport(32, 0, 64, 64));
    view->SetClearColor(Math::Color(0.5f, 0.5f, 0.5f, 1.0f));
    {
        auto camera = AddCamera(0.0f, 0.0f);
        view->SetCamera(camera.Get());
        DrawFrame({view.Get()});
        EXPECT_VIEWPORT_PIXEL(64, 32, kRed);
        // What a layer does with an object that leaves it.
        m_Layer->RemoveChild(Engine::NodePtr(&camera->GetNode()));
        camera->TearDown();
    }
    ASSERT_NE(view->GetCamera(), nullptr);
    DrawFrame({view.Get()});
    EXPECT_VIEWPORT_PIXEL(64, 32, kRed);
    EXPECT_VIEWPORT_PIXEL(34, 4, kGrey);
    EXPECT_VIEWPORT_PIXEL(4, 4, kMagenta);  // outside the view
}

} // namespace ViewportPixelTestFile
