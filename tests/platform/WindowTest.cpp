// The window under the test's X display: creation, decorations, close requests and the pump.
#include "platform/EventPump.h"
#include "platform/Video.h"
#include "platform/Window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

// Aims the event at the window by its id, the way SDL itself names a window in its events.
// SDL_PushEvent answers 1 only when the event was queued; 0 means a filter dropped it. A failed
// ASSERT here leaves this helper, not the calling test.
void PushWindowEvent(const PAL::Window& window, Uint8 kind) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.GetWindowId();
    event.window.event = kind;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

// Drains everything queued so far; true when the quit message was among it.
bool DrainUntilQuit() {
    // The bound keeps the loop finite: with no quit to be found it makes 50 pump calls and answers
    // false.
    for (int i = 0; i < 50; ++i)
        if (!PAL::PumpMessages()) return true;
    return false;
}

// The close callback is a plain function without a user pointer, so its count and its answer have
// to be static. Set cancel before pumping; OnClose copies it into the window's flag.
struct CloseCounter {
    static int calls;
    static bool cancel;
    static void OnClose(PAL::Window*, bool* cancelFlag) {
        ++calls;
        *cancelFlag = cancel;
    }
};
int CloseCounter::calls = 0;
bool CloseCounter::cancel = false;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        DrainUntilQuit();  // nothing from an earlier test may leak in
        // The statics outlive each test, so the counts expected below hold only when every test
        // starts from zero.
        CloseCounter::calls = 0;
        CloseCounter::cancel = false;
    }
};

TEST_F(WindowTest, OpensHiddenWithTheRequestedClientAreaCentred) {
    PAL::Window window(800, 600);
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    ASSERT_NE(window.GetNativeHandle(), nullptr);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_HIDDEN);
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_OPENGL);
    int width = 0, height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    SDL_Rect area;
    ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0);
    int x = 0, y = 0;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window.GetNativeHandle()), &x, &y);
    // The centring leaves half of the spare space on each side: a usable area of 1280 x 1024 at
    // (0, 0) gives x = (1280 - 800) / 2 = 240 and y = (1024 - 600) / 2 = 212.
    EXPECT_EQ(x, area.x + (area.w - 800) / 2);
    EXPECT_EQ(y, area.y + (area.h - 600) / 2);
    EXPECT_EQ(PAL::Window::GetMainWindow(), &window);
}

TEST_F(WindowTest, AWindowLargerThanTheScreenStartsAtItsTopLeft) {
    SDL_Rect area{0, 0, 0, 0};
    {
        // SDL answers the bounds query only while its video subsystem is up, so a window is open
        // during it. The scope ends the probe before the window under test is created.
        PAL::Window probe(100, 100);
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &area), 0);
    }
    // As wide as the area, so centring would give area.x as well; y is the telling one. In an area
    // 1024 high, centring would put the window 412 below the top, yet the top itself is expected.
    PAL::Window window(area.w, 200);
    int x = -1, y = -1;
    SDL_GetWindowPosition(static_cast<SDL_Window*>(window.GetNativeHandle()), &x, &y);
    EXPECT_EQ(x, area.x);
    EXPECT_EQ(y, area.y);
}

TEST_F(WindowTest, DecorationsKeepTheClientSize) {
    PAL::Window window(320, 240);
    window.SetVisible(true);
    window.SetBorder(false);
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_BORDERLESS);
    window.SetResizable(true);  // no sizing frame without a border, whatever the flag says
    EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_RESIZABLE);
    int width = 0, height = 0;
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // Bringing the border back must also apply the resizable request made while there was none, so
    // that request has to be remembered.
    window.SetBorder(true);
    EXPECT_FALSE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_RESIZABLE);

    window.SetClientSize(400, 300);
    window.GetClientSize(width, height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    // Position is the outer corner; without a window manager there is no frame.
    window.SetPosition(10, 20);
    int x = -1, y = -1;
    window.GetPosition(x, y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    window.SetTitle("Test title");
    EXPECT_STREQ(window.GetTitle(), "Test title");
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window.GetNativeHandle())), "Test title");
}

TEST_F(WindowTest, CloseRequestPostsQuitUnlessTheCallbackCancels) {
    PAL::Window window(200, 150);

    // No callback: the window posts the quit message itself.
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::PumpMessages());

    // A cancelling callback keeps the loop running and posts nothing.
    window.SetCloseCallback(&CloseCounter::OnClose);
    CloseCounter::cancel = true;
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(PAL::PumpMessages());
    // The second pump would return false if the cancelled close had left a quit message in the
    // queue.
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(CloseCounter::calls, 1);
    EXPECT_NE(window.GetNativeHandle(), nullptr);

    // A callback that leaves cancel unset: the quit message ends the same pump call.
    CloseCounter::cancel = false;
    PushWindowEvent(window, SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(CloseCounter::calls, 2);
}

TEST_F(WindowTest, QuitMessageStopsThePumpAndLeavesLaterEventsQueued) {
    // Static, so the listener can use it without a capture and still convert to a function
    // pointer. It survives a repeated run of the test, hence the clear.
    static std::vector<Uint32> seen;
    seen.clear();
    // Only the test's own two events: the window system's (the window's own showing, focus
    // and exposure) may reach the queue before or between them on a slow machine.
    auto listener = [](const SDL_Event& event, void*) {
        if (event.type == SDL_QUIT || event.type == SDL_USEREVENT) seen.push_back(event.type);
    };
    // Unregisters the listener even when an ASSERT leaves the test early. After a full run the
    // removal below has already happened, so removing a listener twice must do no harm.
    struct Registration {
        PAL::EventListener listener;
        explicit Registration(PAL::EventListener l) : listener(l) {
            PAL::AddEventListener(listener, &seen);
            PAL::AddEventListener(listener, &seen);  // added once only
        }
        ~Registration() { PAL::RemoveEventListener(listener, &seen); }
    } registration(listener);

    // Queue order is clipboard, quit, user: the first pump has to get past an ordinary event,
    // report the quit and stop before the user event.
    SDL_Event other{};
    other.type = SDL_CLIPBOARDUPDATE;
    ASSERT_EQ(SDL_PushEvent(&other), 1);
    SDL_Event user{};
    user.type = SDL_USEREVENT;
    PAL::PostQuit();
    ASSERT_EQ(SDL_PushEvent(&user), 1);
    EXPECT_FALSE(PAL::PumpMessages());
    // Also proves the single registration: a listener added twice would have recorded the quit
    // twice.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], static_cast<Uint32>(SDL_QUIT));
    // The quit is used up by the pump that reported it, so the next one delivers the user event
    // and returns true.
    EXPECT_TRUE(PAL::PumpMessages());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], static_cast<Uint32>(SDL_USEREVENT));

    PAL::RemoveEventListener(listener, &seen);
    PAL::PostQuit();
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WindowTest, QuitSignalActsAsACloseRequestOfTheMainWindow) {
    PAL::Window window(200, 150);
    window.SetCloseCallback(&CloseCounter::OnClose);
    PAL::InstallQuitSignalHandlers();

    CloseCounter::cancel = true;
    // raise returns only after the handler has run, so the signal is already pending on the next
    // line. Without the installed handler, SIGTERM would end the test process.
    std::raise(SIGTERM);
    EXPECT_TRUE(PAL::IsQuitSignalPending());
    EXPECT_TRUE(PAL::PumpMessages());
    EXPECT_EQ(CloseCounter::calls, 1);

    CloseCounter::cancel = false;
    std::raise(SIGINT);
    EXPECT_FALSE(PAL::PumpMessages());
    EXPECT_EQ(CloseCounter::calls, 2);
    EXPECT_FALSE(PAL::IsQuitSignalPending());
    // Signal handlers belong to the whole process and would otherwise stay in place for later
    // tests.
    PAL::RemoveQuitSignalHandlers();
}

TEST_F(WindowTest, MultisamplingTheDisplayLacksFallsBackToAPlainVisual) {
    PAL::Window window(64, 64, 16);
    ASSERT_NE(window.GetNativeHandle(), nullptr);
    EXPECT_TRUE(SDL_GetWindowFlags(static_cast<SDL_Window*>(window.GetNativeHandle())) & SDL_WINDOW_OPENGL);
}

TEST_F(WindowTest, DestroyIsSafeTwiceAndForgetsTheWindow) {
    PAL::Window window(100, 100);
    // Id and handle are taken while the window exists, because the lookups after its destruction
    // need the old values as keys.
    const unsigned id = window.GetWindowId();
    EXPECT_EQ(PAL::Window::FromWindowId(id), &window);
    EXPECT_EQ(window.GetDeviceContext(), window.GetHandle());
    EXPECT_EQ(PAL::Window::FromHandle(window.GetHandle()), &window);
    void* const handle = window.GetHandle();
    window.Destory();
    // The destructor at the end of the test then meets an already destroyed window too.
    window.Destory();
    EXPECT_EQ(window.GetNativeHandle(), nullptr);
    EXPECT_EQ(PAL::Window::FromWindowId(id), nullptr);
    EXPECT_EQ(PAL::Window::FromHandle(handle), nullptr);
    EXPECT_EQ(window.GetDeviceContext(), nullptr);
}

} // namespace
