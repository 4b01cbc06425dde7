// A window destroyed by another client of the X display (xdotool here): the run ends
// as after a close, and neither drawing into the gone window nor destroying it ends the
// process with an X error.
#include "platform/EventPump.h"
#include "platform/Video.h"
#include "platform/Window.h"
#include "tests/support/RequiredProgram.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

TEST(SdlDisplay, AWindowDestroyedFromOutsideEndsTheRunWithoutAnXError) {
    std::unique_ptr<PAL::Window> window;
    try {
        window.reset(new PAL::Window(64, 64));
    } catch (const PAL::DisplayError& error) {
        GTEST_SKIP() << error.what();
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) GTEST_SKIP() << "no X display";
    REQUIRE_PROGRAM("xdotool", "xdotool");
    window->SetVisible(true);
    ASSERT_TRUE(PAL::PumpMessages());
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window->GetHandle()), &info));
    const std::string command = "xdotool windowclose " + std::to_string(info.info.x11.window);
    ASSERT_EQ(std::system(command.c_str()), 0);

    // xdotool returns once the server destroyed the window, so its notice is on the way.
    // Up to 1000 pumps 5 ms apart (5 s): the notice needs one round of the server's, a
    // few milliseconds, so a machine at a third of its speed still sees it in time.
    bool quit = false;
    for (int pump = 0; pump < 1000 && !quit; ++pump) {
        // Requests about the window go on until the loop sees the quit, as a game's
        // frames would: each earns an error once the window is gone.
        window->SetTitle(("frame " + std::to_string(pump)).c_str());
        quit = !PAL::PumpMessages();
        if (!quit) SDL_Delay(5);
    }
    EXPECT_TRUE(quit) << "the run did not end";
    // Destroying what is gone, and the display's late answers to it, end nothing.
    window.reset();
    PAL::PumpMessages();
    SUCCEED();
}

} // namespace
