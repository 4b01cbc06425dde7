#include "RendererFixture.h"

#include "platform/Adapter.h"
#include "platform/EventPump.h"

#include <GL/gl.h>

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
