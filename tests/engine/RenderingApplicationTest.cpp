// The rendering application on the test's display: window, full-screen fall-back, close
// request and the frame-rate limiter.
#include "core/Clock.h"
#include "engine/EngineMain.h"
#include "engine/RenderingApplication.h"
#include "tests/input/FakeInputSource.h"
#include "tests/support/RequiredProgram.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

namespace RenderingApplicationTestFile {

namespace {

void DrainQueue() {
    for (int i = 0; i < 20 && !PumpMessages(); ++i) {
    }
}

// A windowed rendering application that counts its idle yields.
class CountingApplication : public Engine::RenderingApplication {
public:
    explicit CountingApplication(const Engine::ApplicationSettings& settings) : RenderingApplication(settings) {}
    void Idle() override {
        ++m_Idles;
        RenderingApplication::Idle();
    }
    int TakeIdles() {
        const int idles = m_Idles;
        m_Idles = 0;
        return idles;
    }

private:
    int m_Idles = 0;
};

class RenderingApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { DrainQueue(); }
    Core::CoreScope m_Core;
};

TEST_F(RenderingApplicationTest, FullScreenNotOfferedFallsBackToAShownWindowOfTheRequestedSize) {
    // Xvfb offers only its screen size, so 800 x 600 full screen runs in a window.
    CountingApplication application(Engine::ApplicationSettings(800, 600, 60, 0, true, true));
    EXPECT_EQ(Engine::Application::GetInstance(), &application);
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), &application);
    ASSERT_NE(application.GetRenderer(), nullptr);
    EXPECT_NE(application.GetKeyboard(), nullptr);
    EXPECT_NE(application.GetMouse(), nullptr);
    EXPECT_EQ(BitmapFontCache::GetInstance(), application.GetFontCache());
    EXPECT_FALSE(application.IsFullScreen());

    PAL::Window* window = application.GetWindow();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(window->HasBorder());
    EXPECT_FALSE(window->IsResizable());
    EXPECT_FALSE(window->HasMaximizeBox());
    EXPECT_FALSE(window->HasPictureSize());
    int width = 0, height = 0;
    window->GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    // The close request reaches the application's callback, which ends the run.
    window->RequestClose();
    EXPECT_FALSE(PumpMessages());
}

// What another X client (a window manager) reads of the window named `title`: xprop's
// and xwininfo's output, empty when the tools are missing.
std::string ReadFromX(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    pclose(pipe);
    return output;
}

struct XWindowFacts {
    bool above = false;        // _NET_WM_STATE_ABOVE: kept over every other window
    bool undecorated = false;  // _MOTIF_WM_HINTS asks for no decorations
    int x = -1, y = -1, width = 0, height = 0;
};

XWindowFacts ReadXWindow(const std::string& title) {
    XWindowFacts facts;
    const std::string properties = ReadFromX("xprop -name '" + title + "' _NET_WM_STATE _MOTIF_WM_HINTS 2>&1");
    facts.above = properties.find("_NET_WM_STATE_ABOVE") != std::string::npos;
    // "_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = flags, functions, decorations, ...": decorations
    // count only when flag bit 1 says they are given.
    const std::size_t hints = properties.find("_MOTIF_WM_HINTS(");
    if (hints != std::string::npos) {
        unsigned long flags = 0, functions = 0, decorations = 0;
        const std::size_t values = properties.find("= ", hints);
        if (values != std::string::npos &&
            std::sscanf(properties.c_str() + values + 2, "%lx, %lx, %lx", &flags, &functions, &decorations) == 3)
            facts.undecorated = (flags & 2u) != 0 && decorations == 0;
    }
    const std::string geometry = ReadFromX("xwininfo -name '" + title + "' 2>&1");
    const auto number = [&geometry](const char* label) {
        const std::size_t at = geometry.find(label);
        return at == std::string::npos ? -1 : std::atoi(geometry.c_str() + at + std::strlen(label));
    };
    facts.x = number("Absolute upper-left X:");
    facts.y = number("Absolute upper-left Y:");
    facts.width = number("Width:");
    facts.height = number("Height:");
    return facts;
}

// The display offers no 800 x 600 mode: the game gets an ordinary window (framed, centred,
// not kept above others), and full screen at the desktop's own size with the picture
// scaled, and back, as another client on the display sees it.
TEST_F(RenderingApplicationTest, WithoutTheModeAnOrdinaryWindowAndTheDesktopsFullScreenOnRequest) {
    REQUIRE_PROGRAM("xprop", "x11-utils");
    REQUIRE_PROGRAM("xwininfo", "x11-utils");
    CountingApplication application(Engine::ApplicationSettings(800, 600, 60, 0, true, true));
    PAL::Window* window = application.GetWindow();
    const std::string title = "RenderingApplicationTest ordinary window";
    window->SetTitle(title.c_str());
    PumpMessages();
    int desktopWidth = 0, desktopHeight = 0;
    {
        Renderer::AdapterUser user;
        desktopWidth = user.Get()->GetDesktopMode().width;
        desktopHeight = user.Get()->GetDesktopMode().height;
    }
    ASSERT_GT(desktopWidth, 800) << "the test needs a display larger than the picture";

    // An ordinary window: framed, not kept above others, centred, at the picture's size.
    const auto expectOrdinaryWindow = [&](const XWindowFacts& windowed) {
        EXPECT_FALSE(windowed.above);
        EXPECT_FALSE(windowed.undecorated);
        EXPECT_EQ(windowed.width, 800);
        EXPECT_EQ(windowed.height, 600);
        EXPECT_EQ(windowed.x, (desktopWidth - 800) / 2);
        EXPECT_EQ(windowed.y, (desktopHeight - 600) / 2);
    };
    expectOrdinaryWindow(ReadXWindow(title));

    application.ToggleFullScreen();
    PumpMessages();
    ASSERT_TRUE(application.IsFullScreen());
    EXPECT_TRUE(window->HasPictureSize());
    const XWindowFacts full = ReadXWindow(title);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, desktopWidth);
    EXPECT_EQ(full.height, desktopHeight);
    // The picture keeps its proportions: 4:3 fills a 4:3 desktop.
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    window->GetPictureArea(areaX, areaY, areaWidth, areaHeight);
    EXPECT_EQ(static_cast<long long>(areaWidth) * 600, static_cast<long long>(areaHeight) * 800);

    application.ToggleFullScreen();
    PumpMessages();
    EXPECT_FALSE(application.IsFullScreen());
    EXPECT_FALSE(window->HasPictureSize());
    expectOrdinaryWindow(ReadXWindow(title));
}

TEST_F(RenderingApplicationTest, FullScreenAtAnOfferedSizeSwitchesOnlyWhenAskedForAChange) {
    // The test display offers exactly its own size.
    int width = 0, height = 0;
    {
        Renderer::AdapterUser user;
        width = user.Get()->GetDesktopMode().width;
        height = user.Get()->GetDesktopMode().height;
    }
    CountingApplication application(Engine::ApplicationSettings(width, height, 60, 0, true, false));
    ASSERT_TRUE(application.IsFullScreen());
    EXPECT_FALSE(application.GetWindow()->HasBorder());
    application.SetFullScreen(true);  // already: nothing happens
    EXPECT_TRUE(application.IsFullScreen());
    application.ToggleFullScreen();
    EXPECT_FALSE(application.IsFullScreen());
    EXPECT_TRUE(application.GetWindow()->HasBorder());
    int clientWidth = 0, clientHeight = 0;
    application.GetWindow()->GetClientSize(clientWidth, clientHeight);
    EXPECT_EQ(clientWidth, width);
    EXPECT_EQ(clientHeight, height);
    application.SetFullScreen(false);  // already windowed: nothing happens
    EXPECT_FALSE(application.IsFullScreen());
    application.SetFullScreen(true);
    EXPECT_TRUE(application.IsFullScreen());
}

TEST_F(RenderingApplicationTest, LockedFramesLastTheFramePeriodAndAreMeasured) {
    CountingApplication application(Engine::ApplicationSettings(320, 240, 60, 0, false, false));
    // The defaults: 1000 fps, unlocked.
    EXPECT_DOUBLE_EQ(application.GetDesiredFrameRate(), 1000.0);
    EXPECT_DOUBLE_EQ(application.GetFramePeriod(), 1.0);
    EXPECT_FALSE(application.IsFrameRateLocked());

    application.SetDesiredFrameRate(60.0);
    application.LockFrameRate(true);
    EXPECT_NEAR(application.GetFramePeriod(), 1000.0 / 60.0, 1e-9);

    const int frames = 30;
    const double start = Core::GetTime();
    for (int i = 0; i < frames; ++i) {
        const double frameStart = Core::GetTime();
        application.BeginFrame();
        application.Update();
        application.EndFrame();
        const double duration = Core::GetTime() - frameStart;
        ASSERT_GE(duration, 1000.0 / 60.0) << "frame " << i;
        // The measured rate is that of the frame just ended: at most 60, and the frame
        // lies inside the span measured here, so its rate is not below this span's.
        ASSERT_LE(application.GetCurrentFrameRate(), 60.0 + 1e-6);
        ASSERT_GE(application.GetCurrentFrameRate(), 1000.0 / duration - 1e-6);
    }
    const double total = Core::GetTime() - start;
    EXPECT_GE(total, frames * 1000.0 / 60.0);
    // No bound of degree: the 30 frames took 0.5 s on a quiet machine but 17 s on one loaded
    // far past a third of its speed, where each frame's swap waited on a starved X server.
    // This catches a period waited in the wrong unit (seconds for milliseconds): 500 s.
    EXPECT_LT(total, frames * 1000.0 / 60.0 * 1000.0);
    // A frame idles only when its own work, the swap included, ends inside the period; on a
    // starved X server every swap may outlast it, so frames go on until one idles (on a
    // quiet machine, the first frames all do).
    int idles = application.TakeIdles();
    for (int extra = 0; idles == 0 && extra < 300; ++extra) {
        application.BeginFrame();
        application.Update();
        application.EndFrame();
        idles += application.TakeIdles();
    }
    EXPECT_GT(idles, 0);

    // A frame whose work already took longer than the period does not wait.
    application.BeginFrame();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    application.EndFrame();
    EXPECT_EQ(application.TakeIdles(), 0);
    EXPECT_LT(application.GetCurrentFrameRate(), 1000.0 / 25.0 + 1e-6);

    // Unlocked, a frame never waits.
    application.LockFrameRate(false);
    application.SetDesiredFrameRate(1000.0);
    for (int i = 0; i < 5; ++i) {
        application.BeginFrame();
        application.EndFrame();
    }
    EXPECT_EQ(application.TakeIdles(), 0);
    EXPECT_GT(application.GetCurrentFrameRate(), 0.0);
}

TEST_F(RenderingApplicationTest, ADesiredRateBelowOneFramePerSecondIsRefused) {
    CountingApplication application(Engine::ApplicationSettings(160, 120, 60, 0, false, false));
    application.SetDesiredFrameRate(30.0);
    // 1e-6 fps would lock a frame for eleven days without pumping a message.
    for (double refused : {1e-6, 0.999, 0.0, -60.0, std::nan(""), static_cast<double>(INFINITY)}) {
        SCOPED_TRACE(refused);
        application.SetDesiredFrameRate(refused);
        EXPECT_DOUBLE_EQ(application.GetDesiredFrameRate(), 30.0);
        EXPECT_NEAR(application.GetFramePeriod(), 1000.0 / 30.0, 1e-9);
    }
    application.SetDesiredFrameRate(1.0);  // the slowest rate taken
    EXPECT_DOUBLE_EQ(application.GetDesiredFrameRate(), 1.0);
    EXPECT_DOUBLE_EQ(application.GetFramePeriod(), 1000.0);
    application.SetDesiredFrameRate(30.0);
    // A locked frame still ends.
    application.LockFrameRate(true);
    application.BeginFrame();
    application.EndFrame();
    EXPECT_GT(application.GetCurrentFrameRate(), 0.0);
}

TEST_F(RenderingApplicationTest, AConstructionThatFailsLeavesNothingPublished) {
    // The mouse is made after the application published itself; here it cannot read
    // the cursor, so the construction fails part-way.
    struct CursorlessSource : InputTest::FakeInputSource {
        void GetCursorPosition(int&, int&) const override { throw std::runtime_error("no cursor"); }
    } source;
    EXPECT_THROW(CountingApplication(Engine::ApplicationSettings(160, 120, 60, 0, false, false)),
                 std::runtime_error);
    EXPECT_EQ(Engine::Application::GetInstance(), nullptr);
    EXPECT_EQ(Engine::RenderingApplication::GetInstance(), nullptr);
    EXPECT_EQ(BitmapFontCache::GetInstance(), nullptr);
}

TEST_F(RenderingApplicationTest, ALockedFrameThatWasNeverBegunDoesNotWait) {
    // A derived application whose BeginFrame skips the base one: EndFrame must not spin on
    // a stopwatch that never started.
    CountingApplication application(Engine::ApplicationSettings(160, 120, 60, 0, false, false));
    application.SetDesiredFrameRate(60.0);
    application.LockFrameRate(true);
    application.EndFrame();
    EXPECT_EQ(application.TakeIdles(), 0);
    // A begun frame waits out its period unless the test was held past it between the two
    // calls, as a crowded machine may: such a frame must have taken the period, and frames
    // go on until one waits.
    int idles = 0;
    for (int frame = 0; idles == 0 && frame < 300; ++frame) {
        const auto started = std::chrono::steady_clock::now();
        application.BeginFrame();
        application.EndFrame();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        idles = application.TakeIdles();
        if (idles == 0) {
            EXPECT_GE(took, 1.0 / 60.0) << "a begun frame of " << took << " s ended without waiting";
        }
    }
    EXPECT_GT(idles, 0);
}

} // namespace

} // namespace RenderingApplicationTestFile
