// The pointer's place asked of the X server itself, through Xlib as SDL loaded it.
#include "platform/DesktopPointer.h"

#include "platform/XlibFunction.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace PAL {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using QueryPointer = Bool (*)(Display*, ::Window, ::Window*, ::Window*, int*, int*, int*, int*, unsigned int*);

// Looked up on the first call and kept, a null result included, so a failed lookup is not
// repeated.
QueryPointer FindQueryPointer() {
    static const QueryPointer query = FindXlibFunction<QueryPointer>("XQueryPointer");
    return query;
}

} // namespace

void ReadDesktopPointer(void* sdlWindow, int& x, int& y) {
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo checks this version, so it must be filled in first.
    SDL_VERSION(&info.version);
    const QueryPointer query = FindQueryPointer();
    if (sdlWindow != nullptr && query != nullptr && SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info) &&
        info.subsystem == SDL_SYSWM_X11) {
        ::Window root = 0, child = 0;
        int windowX = 0, windowY = 0;
        unsigned int buttons = 0;
        // x and y receive root-window coordinates, which are the desktop's; the window-relative
        // pair is discarded. A false answer means the pointer is on another X screen, and SDL's
        // position then overwrites both.
        if (query(info.info.x11.display, info.info.x11.window, &root, &child, &x, &y, &windowX, &windowY, &buttons))
            return;
    }
    SDL_GetGlobalMouseState(&x, &y);
}

#else

void ReadDesktopPointer(void*, int& x, int& y) {
    SDL_GetGlobalMouseState(&x, &y);
}

#endif

} // namespace PAL
