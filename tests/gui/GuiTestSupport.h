// Shared by the GUI tests: fixture files written by the tests themselves (skins, font
// descriptions, pictures), an in-memory texture, and a window whose back buffer the
// pixel tests read.
#pragma once

#include "core/SmartPointer.h"
#include "engine/RenderQueue.h"
#include "gui/Graphics.h"
#include "gui/SkinFrame.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "renderer/IRenderer.h"
#include "renderer/ITexture.h"
#include "tests/support/FakeTexture.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace GuiTest {

using Bytes = std::vector<std::uint8_t>;

using TestSupport::FakeTexture;

// RGBA pixels, rows top row first, as picture files hold them.
struct Picture {
    Picture(int w, int h) : width(w), height(h), rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
    // Fills x in [x0, x1) and y in [y0, y1), y counted from the BOTTOM row up.
    void Fill(int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    int width;
    int height;
    Bytes rgba;
};

// A path in the test's temporary directory, unique to the running test.
std::string TempPath(const std::string& name);
void WriteBytes(const std::string& path, const Bytes& bytes);
void WritePng(const std::string& path, const Picture& picture);
Bytes SkinFileBytes(const std::vector<GUI::SkinFrame>& frames);
GUI::SkinFrame MakeFrame(float x, float y, float width, float height, float left, float right, float bottom, float top);

// A font description whose glyphs all measure `cell` x `cell` with the given advance,
// left bearing and spacing (the space's advance is `spaceAdvance`); cell size and line
// height are both `cell`.
Bytes FontDescription(std::int32_t cell, std::int32_t advance, float leftBearing, std::int32_t spacing,
                      std::int32_t spaceAdvance);

using TestSupport::Near;
using TestSupport::Rgb;

// A window with the OpenGL renderer, a render queue drawing into it and the GUI graphics.
class GuiWindowTest : public ::testing::Test {
protected:
    void Open(int width, int height);
    void TearDown() override;
    // Clears to black and draws the queued screen objects.
    void Render();
    // The back buffer's RGB at (x, y), origin bottom-left.
    Rgb Pixel(int x, int y);
    // Reads the whole back buffer once, for tests that probe many pixels with Captured.
    void Capture();
    Rgb Captured(int x, int y) const;

    int m_Width = 0;
    int m_Height = 0;
    std::unique_ptr<PAL::Window> m_Window;
    Core::SmartPointer<Renderer::IRenderer> m_Renderer;
    std::unique_ptr<RenderQueue> m_Queue;
    std::unique_ptr<GUI::Graphics> m_Graphics;
    std::vector<std::uint8_t> m_Captured;
    int m_Stride = 0;
};

} // namespace GuiTest

#define EXPECT_PIXEL(x, y, expected)                                                   \
    do {                                                                               \
        const ::GuiTest::Rgb actual_ = Pixel(x, y);                                    \
        EXPECT_TRUE(::GuiTest::Near(actual_, expected)) << "at (" << (x) << ", " << (y) \
                                                        << "): " << actual_;           \
    } while (0)
