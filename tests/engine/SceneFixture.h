// A window with the OpenGL renderer and a scene graph on it, for scene tests that read
// pixels back, plus image fixtures the tests write themselves.
#pragma once

#include "engine/Camera.h"
#include "engine/SceneGraph.h"
#include "engine/TransformationGroup.h"
#include "engine/Viewport.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/OGLRenderer.h"
#include "tests/support/Picture.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace EngineTest {

using TestSupport::Near;
using TestSupport::Rgb;

using Image = TestSupport::Picture;

void WritePng(const std::string& path, const Image& image);

class SceneFixture : public ::testing::Test {
protected:
    void Open(int width, int height);
    void TearDown() override;

    // A camera at height `distance` over (x, y) that shows one world unit per pixel in
    // the plane z = 0 of a viewport `viewportHeight` pixels high.
    Core::SmartPointer<Engine::Camera> AddCamera(float x, float y, int viewportHeight);
    // A transformation group under the root at (x, y, z).
    Core::SmartPointer<Engine::TransformationGroup> AddGroup(float x, float y, float z);
    // The back buffer's RGB at (x, y), origin bottom-left.
    Rgb Pixel(int x, int y);
    // The back buffer as an image file, for people to look at.
    void SaveBackBuffer(const std::string& path);
    // A fresh file name in the test's temporary directory.
    std::string TempPath(const std::string& name) const;

    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<PAL::Window> m_Window;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    Core::SmartPointer<Engine::SceneGraph> m_Scene;
};

} // namespace EngineTest
