// Shared by the pixel tests of the framework's drawing objects: a window with the OpenGL
// renderer and a scene graph, a camera showing one world unit per pixel, picture files
// the tests write themselves, and back-buffer reads.
#pragma once

#include "engine/Camera.h"
#include "engine/SceneGraph.h"
#include "engine/TransformationGroup.h"
#include "framework/GameObject.h"
#include "platform/Window.h"
#include "renderer/IRenderer.h"
#include "tests/support/Picture.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DrawTest {

using TestSupport::Near;
using TestSupport::Rgb;

using TestSupport::Picture;

void WritePng(const std::string& path, const Picture& picture);
void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
// A path in the test's temporary directory, unique to the running test.
std::string TempPath(const std::string& name);
// Writes `stem`.kbf and `stem`.png: a font of 16-pixel cells, every glyph 16 wide with
// advance 16 and no bearing, white in the cells of the characters of `inked`.
void WriteBlockFont(const std::string& stem, const char* inked);

class DrawFixture : public ::testing::Test {
protected:
    void Open(int width, int height);
    void TearDown() override;

    // A camera over (x, y) showing one world unit per pixel in the plane z = 0.
    void AddCamera(float x, float y);
    // Puts the object's node under the scene's root.
    void Show(Kelvane::GameObject& object);
    // One frame: every shown object's frame step, then the scene updated and drawn into
    // one viewport over the whole window, cleared black.
    void RenderFrame(float dt = 0.0f);
    Rgb Pixel(int x, int y);

    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<PAL::Window> m_Window;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    Core::SmartPointer<Engine::SceneGraph> m_Scene;
    Core::SmartPointer<Engine::Camera> m_Camera;
    std::vector<Core::SmartPointer<Kelvane::GameObject>> m_Shown;
};

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};

} // namespace DrawTest

#define EXPECT_PIXEL(x, y, expected)                                                                   \
    do {                                                                                               \
        const DrawTest::Rgb actual_ = Pixel(x, y);                                                     \
        EXPECT_TRUE(DrawTest::Near(actual_, expected))                                                 \
            << "pixel (" << (x) << ", " << (y) << ") is " << actual_ << ", expected " << (expected);   \
    } while (0)
