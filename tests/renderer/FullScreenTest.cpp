#include "RendererFixture.h"

#include "platform/Adapter.h"

namespace {

using RendererTest::RendererFixture;
using namespace Renderer;

using FullScreenTest = RendererFixture;

TEST_F(FullScreenTest, AModeTheDisplayCannotTakeChangesNothing) {
    AdapterUser adapterUser;
    int x = 0, y = 0, width = 0, height = 0;
    m_Window->GetPosition(x, y);
    m_Window->GetClientSize(width, height);
    m_Renderer->ToggleFullScreen();  // 64 x 64 is no display mode
    EXPECT_EQ(m_Renderer->GetSettings().fullScreen, 0);
    EXPECT_FALSE(adapterUser.Get()->IsFullScreen());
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
