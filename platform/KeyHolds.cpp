#include "platform/KeyHolds.h"

#include "platform/XlibFunction.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace PAL {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using QueryKeymap = int (*)(Display*, char[32]);

QueryKeymap FindQueryKeymap() {
    static const QueryKeymap query = FindXlibFunction<QueryKeymap>("XQueryKeymap");
    return query;
}

} // namespace

void KeyHolds::OnEvent(const SDL_Event& event) {
    // The key event made of a display press comes right after it; any other event ends
    // the pairing.
    m_LastPressRepeats = false;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        SDL_Window* window = SDL_GetWindowFromID(event.window.windowID);
        if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            ResyncFromDisplay(info.info.x11.display);
        return;
    }
    if (event.type != SDL_SYSWMEVENT || event.syswm.msg == nullptr || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& xevent = event.syswm.msg->msg.x11.event;
    if (xevent.type != KeyPress && xevent.type != KeyRelease) return;
    const unsigned code = xevent.xkey.keycode;
    if (code >= kKeyCodeCount) return;
    if (xevent.type == KeyPress) m_LastPressRepeats = m_Held[code];
    m_Held[code] = xevent.type == KeyPress;
}

void KeyHolds::ResyncFromDisplay(void* display) {
    const QueryKeymap query = FindQueryKeymap();
    if (display == nullptr || query == nullptr) return;
    char keys[kKeyCodeCount / 8] = {};
    query(static_cast<Display*>(display), keys);
    // Only releases are taken: a key pressed elsewhere and held into the window was never
    // pressed here, and its first press seen here is the player's.
    for (int code = 0; code < kKeyCodeCount; ++code)
        if (((keys[code / 8] >> (code % 8)) & 1) == 0) m_Held[code] = false;
}

#else

void KeyHolds::OnEvent(const SDL_Event&) {}
void KeyHolds::ResyncFromDisplay(void*) {}

#endif

} // namespace PAL
