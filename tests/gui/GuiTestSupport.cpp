// GUI test fixtures (see GuiTestSupport.h).
#include "GuiTestSupport.h"

#include "core/File.h"
#include "renderer/OGLRenderer.h"

#include <cstdlib>
#include <fstream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace GuiTest {

// Provides the files and the window that the GUI tests work with. Pictures, skins and font
// descriptions are built in memory and written under names unique to the running test.
// GuiWindowTest then opens a window, and a test queues its drawing, calls Render and reads colours
// back. Coordinates count from the bottom row in both Fill and the read-back, although a Picture
// stores its top row first: with a height of 32, y = 0 goes to row 31. Fill does not clip, so its
// rectangle must lie within the picture.
void Picture::Fill(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    for (int y = y0; y < y1; ++y) {
        const int row = height - 1 - y;
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(row) * width + x) * 4;
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = a;
        }
    }
}

// Works only while a test is running, since its suite and name go into the path: "font" in
// GlyphQuadsFollowThePen ends in gui_StringLayout_GlyphQuadsFollowThePen_font.
std::string TempPath(const std::string& name) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "gui_" + info->test_suite_name() + "_" + info->name() + "_" + name;
}

// A fatal assertion returns from this function alone; the calling test goes on with the failure
// recorded.
void WriteBytes(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

void WritePng(const std::string& path, const Picture& picture) {
    ASSERT_NE(stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(), picture.width * 4), 0)
        << path;
}

Bytes SkinFileBytes(const std::vector<GUI::SkinFrame>& frames) {
    Core::MemoryFile file;
    GUI::WriteSkinFile(file, frames);
    return Bytes(file.GetData(), file.GetData() + file.GetSize());
}

// Dividers are positions, not border widths: a 64 x 32 frame with 8-pixel borders takes 8, 56, 8,
// 24.
GUI::SkinFrame MakeFrame(float x, float y, float width, float height, float left, float right, float bottom, float top) {
    GUI::SkinFrame frame;
    frame.X = x;
    frame.Y = y;
    frame.Width = width;
    frame.Height = height;
    frame.LeftDivider = left;
    frame.RightDivider = right;
    frame.BottomDivider = bottom;
    frame.TopDivider = top;
    return frame;
}

Bytes FontDescription(std::int32_t cell, std::int32_t advance, float leftBearing, std::int32_t spacing,
                      std::int32_t spaceAdvance) {
    Core::MemoryFile out;
    out.WriteUInt32(4);
    for (char16_t unit : u"Test") {
        // The literal's terminating zero is skipped to match the length of 4 written above.
        if (unit != 0) out.WriteUInt16(static_cast<std::uint16_t>(unit));
    }
    const std::int32_t metrics[8] = {0, 0, 0, cell, 0, 0, cell, 0};
    for (std::int32_t metric : metrics) out.WriteInt32(metric);
    // Glyphs follow in code order from 32, so 'A', code 65, is glyph 33.
    for (int code = 32; code < 128; ++code) {
        const bool space = code == 32;
        out.WriteUInt16(static_cast<std::uint16_t>(code));
        out.WriteInt32(space ? 0 : cell);                   // width
        out.WriteInt32(space ? spaceAdvance : advance);     // advance
        out.WriteInt32(space ? 0 : cell);                   // height
        out.WriteInt32(0);
        out.WriteInt32(0);
        out.WriteFloat(leftBearing);
        out.WriteInt32(spacing);
        out.WriteInt32(0);
    }
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

void GuiWindowTest::Open(int width, int height) {
    m_Width = width;
    m_Height = height;
    try {
        m_Window = std::make_unique<PAL::Window>(width, height);
    } catch (const PAL::DisplayError& error) {
        FAIL() << "The GUI pixel tests need a display (run them under xvfb-run): " << error.what();
    }
    m_Window->SetVisible(true);
    Renderer::RendererSettings settings(width, height);
    // A raw pointer: the window has to outlive the renderer.
    settings.window = m_Window.get();
    m_Renderer = Renderer::OGLRenderer::Create(settings);
    m_Queue = std::make_unique<RenderQueue>();
    m_Queue->SetRenderer(m_Renderer.Get());
    m_Graphics = std::make_unique<GUI::Graphics>();
}

// Releases in the reverse order of Open, so nothing outlives what it draws with. Also works if
// Open was never called.
void GuiWindowTest::TearDown() {
    m_Graphics.reset();
    m_Queue.reset();
    m_Renderer = nullptr;
    m_Window.reset();
}

void GuiWindowTest::Render() {
    m_Renderer->ClearBuffers(Math::Color(0, 0, 0, 1), 1.0f, 0);
    // Drawing empties the queue, so a second Render shows only what was queued since.
    m_Queue->RenderScreenObjects();
}

Rgb GuiWindowTest::Pixel(int x, int y) {
    return TestSupport::ReadPixel(*m_Renderer, m_Width, m_Height, x, y);
}

void GuiWindowTest::Capture() {
    // Rows are padded to a multiple of 4 bytes: a width of 50 gives 150, rounded up to 152.
    m_Stride = (m_Width * 3 + 3) & ~3;
    m_Captured.assign(static_cast<std::size_t>(m_Stride) * m_Height, 0);
    m_Renderer->ReadPixels(m_Captured.data());
}

// Needs an earlier Capture and shows the picture as it was then, even after another Render.
Rgb GuiWindowTest::Captured(int x, int y) const {
    const std::uint8_t* p = m_Captured.data() + static_cast<std::size_t>(y) * m_Stride + static_cast<std::size_t>(x) * 3;
    return {p[0], p[1], p[2]};
}

} // namespace GuiTest
