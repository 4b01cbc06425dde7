// SDL event pump, listener seam, quit message and quit signals.
#include "platform/EventPump.h"

#include "platform/Video.h"
#include "platform/Window.h"
#include "platform/WindowLoss.h"

#include <algorithm>
#include <csignal>
#include <utility>
#include <vector>

namespace PAL {

namespace {

std::vector<std::pair<EventListener, void*>>& Listeners() {
    static std::vector<std::pair<EventListener, void*>> listeners;
    return listeners;
}

// SDL's internal end-of-pump marker (SDL_POLLSENTINEL in newer headers); never dispatched.
constexpr Uint32 kPollSentinel = 0x7F00;

volatile std::sig_atomic_t s_QuitSignal = 0;
bool s_HandlersInstalled = false;
struct sigaction s_OldInterrupt;
struct sigaction s_OldTerminate;

extern "C" void OnQuitSignal(int) {
    s_QuitSignal = 1;
}

void Dispatch(const SDL_Event& event) {
    if (event.type == SDL_WINDOWEVENT) {
        if (Window* window = Window::FromWindowId(event.window.windowID))
            window->HandleWindowEvent(event.window.event, event.window.data1, event.window.data2);
    }
    // A listener may remove itself while being called: walk a copy.
    std::vector<std::pair<EventListener, void*>> listeners = Listeners();
    for (const auto& entry : listeners) entry.first(event, entry.second);
}

} // namespace

void AddEventListener(EventListener listener, void* user) {
    if (listener == nullptr) return;
    auto& listeners = Listeners();
    auto entry = std::make_pair(listener, user);
    if (std::find(listeners.begin(), listeners.end(), entry) == listeners.end())
        listeners.push_back(entry);
}

void RemoveEventListener(EventListener listener, void* user) {
    auto& listeners = Listeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), std::make_pair(listener, user)),
                    listeners.end());
}

bool PumpMessages() {
    if (!EnsureEventQueue()) return false;
    if (s_QuitSignal) {
        s_QuitSignal = 0;
        if (Window* window = Window::GetMainWindow())
            window->RequestClose();
        else
            PostQuit();
    }
    // Read the queue directly rather than through SDL_PollEvent, which stops at the
    // marker of its last pump: an event posted while dispatching (the quit message
    // that a close request posts) must be taken by this same call.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
        if (event.type == kPollSentinel) continue;
        Dispatch(event);
        if (event.type == SDL_QUIT) return false;
        // A window destroyed from outside asks nobody: there is nothing left to ask in.
        if (TakeWindowLoss()) PostQuit();
    }
    Window::FollowReturns();
    if (TakeWindowLoss()) {
        PostQuit();
        return PumpMessages();
    }
    return true;
}

void PostQuit() {
    if (!EnsureEventQueue()) return;
    SDL_Event event{};
    event.type = SDL_QUIT;
    event.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

void InstallQuitSignalHandlers() {
    if (s_HandlersInstalled) return;
    struct sigaction action{};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &s_OldInterrupt);
    sigaction(SIGTERM, &action, &s_OldTerminate);
    s_HandlersInstalled = true;
}

void RemoveQuitSignalHandlers() {
    if (!s_HandlersInstalled) return;
    sigaction(SIGINT, &s_OldInterrupt, nullptr);
    sigaction(SIGTERM, &s_OldTerminate, nullptr);
    s_HandlersInstalled = false;
}

bool IsQuitSignalPending() {
    return s_QuitSignal != 0;
}

} // namespace PAL
