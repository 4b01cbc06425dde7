// Nearest display-mode choice on made-up mode lists, and the adapter on the test display.
#include "platform/Adapter.h"
#include "platform/DisplayModes.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Renderer::DisplayMode;
using Renderer::DisplayModes;

DisplayMode Mode(int width, int height, int bits, int rate) {
    DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.bitsPerPixel = bits;
    mode.refreshRate = rate;
    return mode;
}

void ExpectMode(const DisplayMode& actual, const DisplayMode& expected) {
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
    EXPECT_EQ(actual.bitsPerPixel, expected.bitsPerPixel);
    EXPECT_EQ(actual.refreshRate, expected.refreshRate);
}

TEST(DisplayModesTest, NearestModeTable) {
    // Listed out of order and with a duplicate, as drivers do.
    const DisplayModes modes({Mode(1024, 768, 32, 85), Mode(640, 480, 16, 60), Mode(800, 600, 32, 60),
                              Mode(640, 480, 32, 60), Mode(1024, 768, 32, 60), Mode(800, 600, 32, 75),
                              Mode(800, 600, 32, 85), Mode(800, 600, 32, 60), Mode(1024, 480, 16, 60)});
    struct Case {
        DisplayMode request;
        DisplayMode expected;
    } cases[] = {
        {Mode(800, 600, 32, 60), Mode(800, 600, 32, 60)},
        {Mode(800, 600, 24, 60), Mode(800, 600, 32, 60)},    // depth: first at least 24
        {Mode(800, 600, 48, 60), Mode(800, 600, 32, 60)},    // depth: none large enough, the largest
        {Mode(900, 700, 32, 60), Mode(1024, 768, 32, 60)},   // resolution: next larger
        {Mode(2048, 1536, 32, 90), Mode(1024, 768, 32, 85)}, // none large enough: the last, its top rate
        {Mode(800, 600, 32, 70), Mode(800, 600, 32, 75)},    // rate: first at least 70
        {Mode(800, 600, 32, 100), Mode(800, 600, 32, 85)},   // rate: none, the highest
        {Mode(320, 200, 8, 30), Mode(640, 480, 16, 60)},
        // A wider mode with a smaller height comes first in width-then-height order.
        {Mode(800, 600, 16, 60), Mode(1024, 480, 16, 60)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request.width << "x" << c.request.height << "x"
                                        << c.request.bitsPerPixel << "@" << c.request.refreshRate);
        ExpectMode(modes.FindNearestMode(c.request), c.expected);
    }
}

TEST(DisplayModesTest, NothingListedGivesTheFixedDefault) {
    const DisplayModes modes(std::vector<DisplayMode>{});
    EXPECT_TRUE(modes.IsEmpty());
    ExpectMode(modes.FindNearestMode(Mode(800, 600, 32, 60)), Mode(100, 100, 16, 60));
}

TEST(AdapterTest, FullScreenFallsBackToTheWindowWhenTheSizeIsNotOffered) {
    Renderer::AdapterUser user;
    Renderer::Adapter* adapter = user.Get();
    ASSERT_NE(adapter, nullptr);
    ASSERT_FALSE(adapter->GetDisplayModes().IsEmpty());
    const DisplayMode desktop = adapter->GetDesktopMode();
    EXPECT_GT(desktop.width, 100);

    PAL::Window window(320, 240);
    // Leaving full screen without having entered it does nothing.
    adapter->SetFullScreen(false);
    EXPECT_FALSE(adapter->IsFullScreen());

    // A size the display does not list: the test fails and nothing changes.
    adapter->SetRequestedMode(Mode(desktop.width + 7, desktop.height + 5, desktop.bitsPerPixel, 60));
    EXPECT_FALSE(adapter->TestRequestedMode());
    adapter->SetFullScreen(true);
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_EQ(adapter->ChoosePixelFormat(Renderer::PixelFormatRequest()), 1);
}

TEST(AdapterTest, EntersAndLeavesAnOfferedFullScreenModeOnce) {
    Renderer::AdapterUser user;
    Renderer::Adapter* adapter = user.Get();
    const DisplayMode desktop = adapter->GetDesktopMode();
    PAL::Window window(320, 240);
    window.SetVisible(true);
    adapter->SetRequestedMode(desktop);
    ASSERT_TRUE(adapter->TestRequestedMode());
    adapter->SetFullScreen(true);
    ASSERT_TRUE(adapter->IsFullScreen());
    SDL_Window* native = static_cast<SDL_Window*>(window.GetNativeHandle());
    EXPECT_TRUE(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN);
    int width = 0, height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, desktop.width);
    EXPECT_EQ(height, desktop.height);
    adapter->SetFullScreen(true);  // already full screen: nothing happens
    EXPECT_TRUE(adapter->IsFullScreen());
    adapter->SetFullScreen(false);
    EXPECT_FALSE(adapter->IsFullScreen());
    EXPECT_FALSE(SDL_GetWindowFlags(native) & SDL_WINDOW_FULLSCREEN);
}

TEST(AdapterTest, HoldersShareOneAdapterAndTheLastReleasesIt) {
    Renderer::Adapter* first = nullptr;
    {
        Renderer::AdapterUser a;
        Renderer::AdapterUser b;
        first = a.Get();
        EXPECT_EQ(first, b.Get());
        EXPECT_EQ(Renderer::Adapter::GetInstancePointer(), first);
        EXPECT_EQ(Renderer::AdapterUser::GetUserCount(), 2);
    }
    EXPECT_EQ(Renderer::AdapterUser::GetUserCount(), 0);
    EXPECT_EQ(Renderer::Adapter::GetInstancePointer(), nullptr);
}

} // namespace
