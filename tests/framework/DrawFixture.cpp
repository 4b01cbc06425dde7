// Window, renderer, scene and picture files for the framework's pixel tests.
#include "DrawFixture.h"

#include "core/File.h"
#include "engine/Viewport.h"
#include "platform/Video.h"
#include "renderer/OGLRenderer.h"

#include <cmath>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace DrawTest {

void WritePng(const std::string& path, const Picture& picture) {
    // The row stride is width * 4 bytes, so the picture's rows must be packed without padding.
    ASSERT_NE(stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4), 0)
        << path;
}

void WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps newline bytes untranslated. The temporary stream closes at the end of the
    // statement, so the file can be read as soon as this returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string TempPath(const std::string& name) {
    // There is test info only while a test runs, so this must be called from a test or its
    // fixture, not from a static initializer.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "draw_" + info->name() + "_" + name;
}

void WriteBlockFont(const std::string& stem, const char* inked) {
    // Page: 10 cells of 16 pixels per row, counted from the top-left.
    Picture page(160, 160);
    for (const char* c = inked; *c != 0; ++c) {
        // Cells start at the space, code 32. 'A' is 65, so glyph 33 lies in column 3, row 3, and
        // fills pixels 48 to 64 both ways. Characters of `inked` must be 32 or above.
        const int glyph = *c - 32;
        const int x = 16 * (glyph % 10);
        const int y = 16 * (glyph / 10);
        page.Fill(x, y, x + 16, y + 16, 255, 255, 255, 255);
    }
    WritePng(stem + ".png", page);
    Core::MemoryFile description;
    description.WriteUInt32(1);
    description.WriteUInt16('F');
    const std::int32_t metrics[8] = {0, 0, 0, 16, 0, 0, 16, 0};
    for (std::int32_t metric : metrics) description.WriteInt32(metric);
    // All 96 codes get a record, inked or not, so a character without ink still advances by 16 and
    // draws nothing. The fields have no tags: their order and widths are the format.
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
    WriteBytes(stem + ".kbf",
               std::vector<std::uint8_t>(description.GetData(), description.GetData() + description.GetSize()));
}

void DrawFixture::Open(int width, int height) {
    m_Width = width;
    m_Height = height;
    // Without a display the test fails with a hint instead of an uncaught exception. FAIL returns
    // from Open, so the renderer and the scene stay null then.
    try {
        m_Window = std::make_unique<PAL::Window>(width, height);
    } catch (const PAL::DisplayError& error) {
        FAIL() << "The pixel tests need a display (run them under xvfb-run): " << error.what();
    }
    m_Window->SetVisible(true);
    Renderer::RendererSettings settings(width, height);
    // The settings take a plain pointer; m_Window keeps ownership and must outlive the renderer.
    settings.window = m_Window.get();
    m_Renderer = Renderer::OGLRenderer::Create(settings);
    m_Scene = new Engine::SceneGraph(m_Renderer.Get());
}

void DrawFixture::TearDown() {
    // Release runs against the order of creation: the objects, camera and scene go while the
    // renderer exists, and the renderer goes while its window exists.
    m_Shown.clear();
    m_Camera = nullptr;
    m_Scene = nullptr;
    m_Renderer = nullptr;
    m_Window.reset();
}

void DrawFixture::AddCamera(float x, float y) {
    const float fieldOfView = 45.0f;
    // At this distance the view is exactly m_Height units high at z = 0. For a height of 64 it is
    // 64 / (2 * tan(22.5 degrees)), about 77.25. The factor 0.017453292 turns degrees into
    // radians.
    const float distance = static_cast<float>(m_Height) / (2.0f * std::tan(fieldOfView * 0.5f * 0.017453292f));
    Core::SmartPointer<Engine::TransformationGroup> rig(new Engine::TransformationGroup());
    rig->SetLocalTransform(Math::Matrix4x4::Translation(x, y, distance));
    m_Scene->AddChild(Engine::NodePtr(rig.Get()));
    m_Camera = new Engine::Camera(fieldOfView, 1.0f, 1000.0f);
    rig->AddChild(Engine::NodePtr(m_Camera.Get()));
}

void DrawFixture::Show(Kelvane::GameObject& object) {
    // The counted reference keeps the object alive until TearDown clears the list.
    m_Shown.emplace_back(&object);
    m_Scene->AddChild(Engine::NodePtr(&object.GetNode()));
}

void DrawFixture::RenderFrame(float dt) {
    // Objects step before UpdateScene, so the changes they make to their nodes are part of this
    // frame's picture.
    for (const auto& object : m_Shown) object->FrameUpdate(dt);
    Core::SmartPointer<Engine::Viewport> viewport(new Engine::Viewport(0, 0, m_Width, m_Height));
    viewport->SetClearColor(0, 0, 0, 1);
    m_Scene->UpdateScene(dt);
    m_Scene->SetViewportCount(1);
    m_Scene->SetCurrentViewportIndex(0);
    m_Scene->RenderView(m_Camera, viewport);
}

Rgb DrawFixture::Pixel(int x, int y) { return TestSupport::ReadPixel(*m_Renderer, m_Width, m_Height, x, y); }

} // namespace DrawTest
