// A level drawn through two viewports side by side, each through its own camera: each
// shows its own part of the world on its own clear colour.
#include "DrawFixture.h"

#include "framework/Camera.h"
#include "framework/Layer.h"
#include "framework/Level.h"
#include "framework/Line.h"
#include "framework/Viewport.h"

#include <cmath>

namespace LevelPixelTestFile {

using Core::SmartPointer;

namespace {

class LevelPixels : public DrawTest::DrawFixture {
protected:
    // A camera at (x, y) showing one world unit per pixel of a viewport `height` high.
    SmartPointer<Kelvane::Camera> MakeCamera(float x, float y, int height) {
        SmartPointer<Kelvane::Camera> camera(new Kelvane::Camera());
        const float half = camera->GetFOV() * 0.5f * 0.017453292f;
        camera->SetZ(static_cast<float>(height) / (2.0f * std::tan(half)));
        camera->SetPosition(Math::Point2D(x, y));
        return camera;
    }
    SmartPointer<Kelvane::Line> MakeLine(float x0, float y0, float x1, float y1, const Math::Color& color) {
        SmartPointer<Kelvane::Line> line(new Kelvane::Line(Math::Point2D(x0, y0), Math::Point2D(x1, y1)));
        line->SetColor(color);
        return line;
    }
};

} // namespace

TEST_F(LevelPixels, TwoViewportsDrawTheirCamerasViews) {
    Open(128, 64);
    SmartPointer<Kelvane::Level> level(new Kelvane::Level());
    SmartPointer<Kelvane::Layer> layer(new Kelvane::Layer());
    level->AppendLayer(*layer);
    ASSERT_EQ(m_Scene->GetChildCount(), 1u) << "the layer's group joins the scene graph";

    // Left: around the origin, a red horizontal line. Right: around (1000, 0), a green
    // vertical one. Half-pixel offsets put the lines through pixel centres.
    auto left = MakeCamera(0.0f, 0.0f, 64);
    auto right = MakeCamera(1000.0f, 0.0f, 64);
    layer->AddGameObject(left.Get());
    layer->AddGameObject(right.Get());
    auto red = MakeLine(-10.0f, 0.5f, 10.0f, 0.5f, Math::Color{1.0f, 0.0f, 0.0f, 1.0f});
    auto green = MakeLine(1000.5f, -10.0f, 1000.5f, 10.0f, Math::Color{0.0f, 1.0f, 0.0f, 1.0f});
    layer->AddGameObject(red.Get());
    layer->AddGameObject(green.Get());

    SmartPointer<Kelvane::Viewport> leftView(new Kelvane::Viewport(0, 0, 64, 64));
    leftView->SetCamera(left.Get());
    leftView->SetClearColor(Math::Color{0.0f, 0.0f, 1.0f, 1.0f});
    SmartPointer<Kelvane::Viewport> rightView(new Kelvane::Viewport(64, 0, 64, 64));
    rightView->SetCamera(right.Get());
    level->AppendViewport(*leftView);
    level->AppendViewport(*rightView);

    level->FrameUpdate(0.0f);
    m_Scene->UpdateScene(0.0f);
    level->RenderViewports(0.0f);
    EXPECT_EQ(m_Scene->GetViewportCount(), 2);
    EXPECT_EQ(m_Scene->GetCurrentViewportIndex(), 1);

    EXPECT_PIXEL(4, 4, DrawTest::kBlue);
    EXPECT_PIXEL(36, 32, DrawTest::kRed);
    EXPECT_PIXEL(28, 32, DrawTest::kRed);
    EXPECT_PIXEL(32, 40, DrawTest::kBlue);
    EXPECT_PIXEL(68, 4, DrawTest::kBlack);
    EXPECT_PIXEL(96, 36, DrawTest::kGreen);
    EXPECT_PIXEL(96, 28, DrawTest::kGreen);
    EXPECT_PIXEL(104, 32, DrawTest::kBlack);  // the red line is not in the right view

    // A viewport taken out draws no more.
    level->RemoveViewport(*leftView);
    m_Scene->ClearScreen(Math::Color{0.0f, 0.0f, 0.0f, 1.0f});
    level->RenderViewports(0.0f);
    EXPECT_PIXEL(36, 32, DrawTest::kBlack);
    EXPECT_PIXEL(96, 36, DrawTest::kGreen);
    level->TearDown();
    EXPECT_EQ(m_Scene->GetChildCount(), 0u);
}

} // namespace LevelPixelTestFile
