// Scene fixture: window, renderer, scene graph, cameras and pixel read-back.
#include "SceneFixture.h"

#include <cmath>
#include <cstdlib>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace EngineTest {

// Gives scene tests a real window, renderer and scene graph, plus helpers to place cameras and
// groups and to read the drawn picture back. Open must succeed before the other scene helpers are
// used, since they work on the renderer and scene it creates. Saved pictures go through Image and
// WritePng, which reports a failed write as a test failure.
void WritePng(const std::string& path, const Image& image) {
    ASSERT_NE(stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4), 0)
        << path;
}

// FAIL returns from this function but not from the calling test, leaving renderer and scene unset,
// so a caller has to check for a fatal failure before going on.
void SceneFixture::Open(int width, int height) {
    m_Width = width;
    m_Height = height;
    try {
        m_Window = std::make_unique<PAL::Window>(width, height);
    } catch (const PAL::DisplayError& error) {
        FAIL() << "The scene tests need a display (run them under xvfb-run): " << error.what();
    }
    m_Window->SetVisible(true);
    Renderer::RendererSettings settings(width, height);
    settings.window = m_Window.get();
    m_Renderer = Renderer::OGLRenderer::Create(settings);
    m_Scene = new Engine::SceneGraph(m_Renderer.Get());
}

// Releases in the reverse order of Open: the scene was given the renderer, and the renderer the
// window, as raw pointers.
void SceneFixture::TearDown() {
    m_Scene = nullptr;
    m_Renderer = nullptr;
    m_Window.reset();
}

// Places the camera so that one unit at z = 0 covers one pixel. For a height of 480 the distance
// is 480 / (2 * tan 22.5°), about 579. Above a height of about 828 that plane would pass the far
// limit of 1000.
Core::SmartPointer<Engine::Camera> SceneFixture::AddCamera(float x, float y, int viewportHeight) {
    const float fieldOfView = 45.0f;
    const float distance = static_cast<float>(viewportHeight) / (2.0f * std::tan(fieldOfView * 0.5f * 0.017453292f));
    auto rig = AddGroup(x, y, distance);
    Core::SmartPointer<Engine::Camera> camera(new Engine::Camera(fieldOfView, 1.0f, 1000.0f));
    rig->AddChild(Engine::NodePtr(camera.Get()));
    return camera;
}

Core::SmartPointer<Engine::TransformationGroup> SceneFixture::AddGroup(float x, float y, float z) {
    Core::SmartPointer<Engine::TransformationGroup> group(new Engine::TransformationGroup());
    group->SetLocalTransform(Math::Matrix4x4::Translation(x, y, z));
    m_Scene->AddChild(Engine::NodePtr(group.Get()));
    return group;
}

Rgb SceneFixture::Pixel(int x, int y) {
    return TestSupport::ReadPixel(*m_Renderer, m_Width, m_Height, x, y);
}

void SceneFixture::SaveBackBuffer(const std::string& path) {
    // Rows of three-byte pixels are padded to a multiple of 4: a width of 5 needs 15 bytes and
    // takes 16.
    const int stride = (m_Width * 3 + 3) & ~3;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(stride) * m_Height);
    m_Renderer->ReadPixels(buffer.data());
    Image image(m_Width, m_Height);
    for (int y = 0; y < m_Height; ++y) {
        // The buffer starts with the bottom row, so image row 0 is read from the last one.
        const std::uint8_t* row = buffer.data() + (m_Height - 1 - y) * stride;
        for (int x = 0; x < m_Width; ++x) image.Fill(x, y, x + 1, y + 1, row[3 * x], row[3 * x + 1], row[3 * x + 2], 255);
    }
    WritePng(path, image);
}

// The running test's name keeps files of different tests apart; outside a running test there is no
// such info to read.
std::string SceneFixture::TempPath(const std::string& name) const {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "scene_" + info->name() + "_" + name;
}

} // namespace EngineTest

