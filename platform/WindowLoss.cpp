// Loss of a window to another client of the X display: its DestroyNotify, and the errors
// that drawing into the window, or destroying it, earn once it is gone. Xlib's default
// error handler ends the process with code 1 on any of them; the handler here absorbs
// those about a watched window and passes every other error on.
#include "platform/WindowLoss.h"

#include "platform/EventPump.h"
#include "platform/XlibFunction.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace PAL {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

// X window ids: watched (live), and lost (gone from the display while the program held
// them). Only the main thread talks to the display, so the handler runs there too.
std::vector<unsigned long> s_Watched;
std::vector<unsigned long> s_Lost;
bool s_LossPending = false;
bool s_HandlerInstalled = false;
ErrorHandler s_PreviousHandler = nullptr;

bool Contains(const std::vector<unsigned long>& ids, unsigned long id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

void MarkLost(unsigned long id) {
    if (!Contains(s_Lost, id)) s_Lost.push_back(id);
    if (Contains(s_Watched, id)) {
        s_Watched.erase(std::remove(s_Watched.begin(), s_Watched.end(), id), s_Watched.end());
        s_LossPending = true;
    }
}

extern "C" int OnXError(Display* display, XErrorEvent* error) {
    // A window or drawable that no longer exists: the request named a window of ours
    // that another client destroyed.
    const bool gone = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (gone && (Contains(s_Watched, error->resourceid) || Contains(s_Lost, error->resourceid))) {
        MarkLost(error->resourceid);
        return 0;
    }
    return s_PreviousHandler != nullptr ? s_PreviousHandler(display, error) : 0;
}

unsigned long XWindowOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

// The window's own DestroyNotify, which the display sends before any error about it.
void OnEvent(const SDL_Event& event, void*) {
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr) return;
    if (event.syswm.msg->subsystem != SDL_SYSWM_X11) return;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    if (xevent.type == DestroyNotify) MarkLost(xevent.xdestroywindow.window);
}

void InstallHandler() {
    if (s_HandlerInstalled) return;
    const auto setHandler = FindXlibFunction<SetErrorHandler>("XSetErrorHandler");
    if (setHandler == nullptr) return;
    s_PreviousHandler = setHandler(&OnXError);
    s_HandlerInstalled = true;
    // The DestroyNotify comes with the display's own events, which Video.cpp turns on.
    AddEventListener(&OnEvent, nullptr);
    // The library stays loaded with the handler in it for the rest of the process.
}

} // namespace

void WatchForWindowLoss(void* sdlWindow) {
    const unsigned long id = XWindowOf(static_cast<SDL_Window*>(sdlWindow));
    if (id == 0) return;
    InstallHandler();
    if (!Contains(s_Watched, id)) s_Watched.push_back(id);
    s_Lost.erase(std::remove(s_Lost.begin(), s_Lost.end(), id), s_Lost.end());
}

void StopWatchingForWindowLoss(void* sdlWindow) {
    const unsigned long id = XWindowOf(static_cast<SDL_Window*>(sdlWindow));
    s_Watched.erase(std::remove(s_Watched.begin(), s_Watched.end(), id), s_Watched.end());
}

bool TakeWindowLoss() {
    const bool lost = s_LossPending;
    s_LossPending = false;
    return lost;
}

#else

void WatchForWindowLoss(void*) {}
void StopWatchingForWindowLoss(void*) {}
bool TakeWindowLoss() { return false; }

#endif

} // namespace PAL
