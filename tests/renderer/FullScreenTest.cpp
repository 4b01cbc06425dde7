// Full screen on the test's display: the desktop's own size with the picture scaled between
// black bars where no mode of its size is offered, what is drawn and read back there, and
// the pointer across a change of mode.
#include "RendererFixture.h"

#include "input/InputSource.h"
#include "input/MouseImp.h"
#include "platform/Adapter.h"
#include "platform/EventPump.h"
#include "tests/support/RequiredProgram.h"
#include "tests/support/ServerPointer.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>

namespace RendererTest {
bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
} // namespace RendererTest

namespace {

using RendererTest::RendererFixture;
using namespace Renderer;

using FullScreenTest = RendererFixture;

// The back buffer's RGB at (x, y) of the whole window, origin bottom-left.
RendererTest::Rgb WindowPixel(int x, int y) {
    std::uint8_t rgba[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

TEST_F(FullScreenTest, WithoutTheModeTheDesktopsFullScreenShowsThePictureScaledBetweenBlackBars) {
    AdapterUser adapterUser;
    const DisplayMode& desktop = adapterUser.Get()->GetDesktopMode();
    int x = 0, y = 0, width = 0, height = 0;
    m_Window->GetPosition(x, y);
    m_Window->GetClientSize(width, height);
    m_Renderer->ToggleFullScreen();  // 64 x 64 is no display mode
    ASSERT_EQ(m_Renderer->GetSettings().fullScreen, 1);
    EXPECT_TRUE(adapterUser.Get()->IsFullScreen());
    int fullWidth = 0, fullHeight = 0;
    m_Window->GetClientSize(fullWidth, fullHeight);
    EXPECT_EQ(fullWidth, desktop.width);
    EXPECT_EQ(fullHeight, desktop.height);

    // A square picture on a wider desktop: bars left and right, the picture centred.
    ASSERT_GT(desktop.width, desktop.height);
    // The drawable takes the window's new size at the next frame.
    m_Renderer->Present();
    PAL::PumpMessages();
    m_Renderer->ClearColorBuffer(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    const int barWidth = (desktop.width - desktop.height) / 2;
    EXPECT_EQ(WindowPixel(barWidth / 2, desktop.height / 2), (RendererTest::Rgb{0, 0, 0}));
    EXPECT_EQ(WindowPixel(desktop.width - barWidth / 2, desktop.height / 2), (RendererTest::Rgb{0, 0, 0}));
    EXPECT_EQ(WindowPixel(barWidth + 2, 2), (RendererTest::Rgb{255, 0, 0}));
    EXPECT_EQ(WindowPixel(desktop.width / 2, desktop.height - 2), (RendererTest::Rgb{255, 0, 0}));
    // The viewport covers the picture: its pixels, scaled.
    EXPECT_EQ(m_Renderer->GetViewport().width, kWidth);
    GLint output[4] = {};
    glGetIntegerv(GL_VIEWPORT, output);
    EXPECT_EQ(output[0], barWidth);
    EXPECT_EQ(output[2], desktop.height);
    EXPECT_EQ(output[3], desktop.height);

    m_Renderer->ToggleFullScreen();
    EXPECT_EQ(m_Renderer->GetSettings().fullScreen, 0);
    EXPECT_FALSE(adapterUser.Get()->IsFullScreen());
    EXPECT_FALSE(m_Window->HasPictureSize());
    int afterX = -1, afterY = -1, afterWidth = 0, afterHeight = 0;
    m_Window->GetPosition(afterX, afterY);
    m_Window->GetClientSize(afterWidth, afterHeight);
    EXPECT_EQ(afterX, x);
    EXPECT_EQ(afterY, y);
    EXPECT_EQ(afterWidth, width);
    EXPECT_EQ(afterHeight, height);
}

// The desktop's full screen with the 64 x 64 picture scaled, once the drawable has taken
// the window's new size (at the next frame).
void EnterScaledFullScreen(Renderer::OGLRenderer& renderer, PAL::Window& window) {
    renderer.ToggleFullScreen();  // 64 x 64 is no display mode
    ASSERT_EQ(renderer.GetSettings().fullScreen, 1);
    ASSERT_TRUE(window.HasPictureSize());
    renderer.Present();
    PAL::PumpMessages();
}

// The picture's pixels as ReadPixels gives them: width x height, bottom row first.
std::vector<RendererTest::Rgb> ReadPicture(Renderer::IRenderer& renderer, int width, int height) {
    const int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * height);
    renderer.ReadPixels(bytes.data());
    std::vector<RendererTest::Rgb> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = bytes.data() + y * stride + x * 3;
            pixels.push_back({p[0], p[1], p[2]});
        }
    }
    return pixels;
}

// A screenshot of the scaled picture is the picture at its own size: each column drawn in
// its own red, then each row in its own green, every pixel read back is its own column's
// or row's, and none is a bar's or the desktop's corner.
TEST_F(FullScreenTest, AScaledPictureIsReadBackAtItsOwnSize) {
    AdapterUser adapterUser;
    EnterScaledFullScreen(*m_Renderer, *m_Window);
    for (const bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        m_Renderer->ClearColorBuffer(Math::Color(0.0f, 0.0f, 1.0f, 1.0f));
        for (int i = 0; i < kWidth; ++i) {
            const float level = static_cast<float>(i * 4) / 255.0f;
            const auto at = static_cast<float>(i);
            if (columns)
                DrawQuad(at, 0.0f, at + 1.0f, kHeight, Math::Color(level, 0.0f, 0.0f, 1.0f));
            else
                DrawQuad(0.0f, at, kWidth, at + 1.0f, Math::Color(0.0f, level, 0.0f, 1.0f));
        }
        const std::vector<RendererTest::Rgb> pixels = ReadPicture(*m_Renderer, kWidth, kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const RendererTest::Rgb expected =
                    columns ? RendererTest::Rgb{x * 4, 0, 0} : RendererTest::Rgb{0, y * 4, 0};
                const RendererTest::Rgb& actual = pixels[static_cast<std::size_t>(y * kWidth + x)];
                ASSERT_TRUE(Near(actual, expected, 1)) << "(" << x << ", " << y << "): " << actual;
            }
        }
    }
}

// Two views side by side, each clearing its own rectangle before it draws, as two cameras
// do: the second's clear leaves the first's drawing, and the bars are black in every frame
// whatever the last frame left there.
TEST_F(FullScreenTest, EachViewOfAScaledPictureKeepsItsDrawingAndTheBarsAreBlack) {
    AdapterUser adapterUser;
    const DisplayMode& desktop = adapterUser.Get()->GetDesktopMode();
    EnterScaledFullScreen(*m_Renderer, *m_Window);
    ASSERT_GT(desktop.width, desktop.height);
    const int barWidth = (desktop.width - desktop.height) / 2;
    const double scale = static_cast<double>(desktop.height) / kHeight;
    // The window pixel at the centre of picture pixel (x, y).
    const auto shown = [&](int x, int y) {
        return WindowPixel(barWidth + static_cast<int>((x + 0.5) * scale), static_cast<int>((y + 0.5) * scale));
    };
    const auto view = [this](int x, int width, const Math::Color& clear) {
        m_Renderer->SetViewport(Viewport{x, 0, width, kHeight, 0.0f, 1.0f});
        ScissorState scissor;
        scissor.m_X = x;
        scissor.m_Y = 0;
        scissor.m_Width = width;
        scissor.m_Height = kHeight;
        scissor.m_Enabled = 1;
        m_Renderer->SetScissor(scissor);
        m_Renderer->SetProjectionMatrix(
            Math::Matrix4x4::Orthographic2D(0.0f, static_cast<float>(width), 0.0f, kHeight));
        m_Renderer->ClearBuffers(clear, 1.0f, 0);
    };
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        // What an earlier frame may have left anywhere in the window.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);

        view(0, kWidth / 2, Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
        DrawQuad(4.0f, 8.0f, 12.0f, 16.0f, Math::Color(0.0f, 1.0f, 0.0f, 1.0f));
        view(kWidth / 2, kWidth / 2, Math::Color(0.0f, 0.0f, 1.0f, 1.0f));

        EXPECT_EQ(shown(2, 32), (RendererTest::Rgb{255, 0, 0})) << "the first view's clear";
        EXPECT_EQ(shown(8, 12), (RendererTest::Rgb{0, 255, 0})) << "the first view's drawing";
        EXPECT_EQ(shown(48, 32), (RendererTest::Rgb{0, 0, 255})) << "the second view's clear";
        EXPECT_EQ(WindowPixel(barWidth / 2, desktop.height / 2), (RendererTest::Rgb{0, 0, 0})) << "left bar";
        EXPECT_EQ(WindowPixel(barWidth - 1, 0), (RendererTest::Rgb{0, 0, 0})) << "left bar";
        EXPECT_EQ(WindowPixel(barWidth + desktop.height, desktop.height - 1), (RendererTest::Rgb{0, 0, 0}))
            << "right bar";
        m_Renderer->Present();
        PAL::PumpMessages();
    }
}

// The pointer across changes of mode: the window moves and is scaled under a pointer that
// need not move with it, and no motion event says where it now lies in the window. It is
// read again at once, so the first frame after the change hovers what is under it, and the
// events the change makes later leave it there.
using FullScreenDisplay = RendererFixture;

TEST_F(FullScreenDisplay, ThePointerIsReadAgainAfterEveryChangeOfMode) {
    REQUIRE_PROGRAM("xdotool", "xdotool");
    AdapterUser adapterUser;
    Input::MouseImp mouse(Input::MouseImp::kLocal);
    mouse.SetWindow(m_Window->GetHandle());
    for (int update = 0; update < 3 && mouse.IsSettling(); ++update) mouse.Update();
    ASSERT_FALSE(mouse.IsSettling());

    // The mouse reads the system's pointer in the picture as the window shows it now: in
    // the first frame, before any event of the change is taken, and once they are.
    const auto expectSystemPointer = [&] {
        int pointerX = 0, pointerY = 0;
        ASSERT_TRUE(TestSupport::ReadServerPointer(pointerX, pointerY));
        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_TRUE(Input::GetInputSource().GetClientArea(m_Window->GetHandle(), left, top, width, height));
        int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
        m_Window->GetPictureArea(areaX, areaY, areaWidth, areaHeight);
        const double x = static_cast<double>(pointerX - left - areaX) * kWidth / areaWidth;
        const double y = static_cast<double>(pointerY - top - areaY) * kHeight / areaHeight;
        const bool inside = x >= 0.0 && x < kWidth && y >= 0.0 && y < kHeight;
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            mouse.Update();
            EXPECT_EQ(mouse.IsInWindow(), inside) << pointerX << ", " << pointerY;
            if (!inside) return;
            EXPECT_NEAR(mouse.GetPositionX(), x, 1.0);
            EXPECT_NEAR(kHeight - 1 - mouse.GetPositionY(), y, 1.0);
        };
        check("the first frame");
        ASSERT_TRUE(PAL::PumpMessages());
        check("once the change's events came");
    };
    const auto placePointer = [&mouse](int x, int y) {
        mouse.SetPosition(x, y);
        ASSERT_TRUE(PAL::PumpMessages());  // the warp's own motion
        mouse.Update();
        ASSERT_EQ(mouse.GetPositionX(), x);
        ASSERT_EQ(mouse.GetPositionY(), y);
    };

    placePointer(16, 15);
    m_Renderer->ToggleFullScreen();
    ASSERT_EQ(m_Renderer->GetSettings().fullScreen, 1);
    ASSERT_TRUE(m_Window->HasPictureSize());
    {
        SCOPED_TRACE("into the desktop's full screen");
        expectSystemPointer();
    }
    // Over the picture's centre, which stays where the centred window shows it.
    placePointer(kWidth / 2, kHeight / 2);
    m_Renderer->ToggleFullScreen();
    ASSERT_EQ(m_Renderer->GetSettings().fullScreen, 0);
    {
        SCOPED_TRACE("back into the window");
        expectSystemPointer();
    }
}

TEST_F(FullScreenTest, TogglingTwiceGoesToFullScreenAndBack) {
    AdapterUser adapterUser;
    const DisplayMode desktop = adapterUser.Get()->GetDesktopMode();
    RendererSettings settings = m_Renderer->GetSettings();
    settings.width = desktop.width;
    settings.height = desktop.height;
    settings.colorBits = desktop.bitsPerPixel;
    settings.refreshRate = desktop.refreshRate;
    m_Renderer->SetSettings(settings);

    m_Renderer->ToggleFullScreen();
    EXPECT_EQ(m_Renderer->GetSettings().fullScreen, 1);
    EXPECT_TRUE(adapterUser.Get()->IsFullScreen());
    m_Renderer->ToggleFullScreen();
    EXPECT_EQ(m_Renderer->GetSettings().fullScreen, 0);
    EXPECT_FALSE(adapterUser.Get()->IsFullScreen());
    int width = 0, height = 0;
    m_Window->GetClientSize(width, height);
    EXPECT_EQ(width, desktop.width) << "back in the window at the settings' size";
    EXPECT_EQ(height, desktop.height);
}

} // namespace
