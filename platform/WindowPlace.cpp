// The client area's place kept through full screen and put back after it.
#include "platform/WindowPlace.h"

#include "platform/XlibFunction.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace PAL {

namespace {

// A manager that keeps moving the window elsewhere (one that tiles, say) is let have its
// way after this many moves back.
constexpr int kMostCorrections = 8;

SDL_Window* Native(void* handle) {
    return static_cast<SDL_Window*>(handle);
}

#if defined(SDL_VIDEO_DRIVER_X11)
using TranslateCoordinates = Bool (*)(Display*, ::Window, ::Window, int, int, int*, int*, ::Window*);

TranslateCoordinates FindTranslateCoordinates() {
    static const TranslateCoordinates translate = FindXlibFunction<TranslateCoordinates>("XTranslateCoordinates");
    return translate;
}
#endif

} // namespace

void ReadClientPlace(void* sdlWindow, int& x, int& y) {
    x = y = 0;
    if (sdlWindow == nullptr) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    const TranslateCoordinates translate = FindTranslateCoordinates();
    if (translate != nullptr && SDL_GetWindowWMInfo(Native(sdlWindow), &info) && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        ::Window child = 0;
        if (translate(display, info.info.x11.window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) return;
    }
#endif
    SDL_GetWindowPosition(Native(sdlWindow), &x, &y);
}

void WindowPlace::Keep(void* sdlWindow) {
    if (sdlWindow == nullptr || m_Returning) return;
    ReadClientPlace(sdlWindow, m_X, m_Y);
    m_Kept = true;
}

void WindowPlace::Return(void* sdlWindow) {
    if (sdlWindow == nullptr || !m_Kept) return;
    m_Corrections = 0;
    m_Returning = true;
    // SDL places the client area by the frame it last knew of; the window's later moves
    // correct what that frame got wrong.
    SDL_SetWindowPosition(Native(sdlWindow), m_X, m_Y);
    OnWindowChanged(sdlWindow);
}

void WindowPlace::OnWindowChanged(void* sdlWindow) {
    if (!m_Returning || sdlWindow == nullptr) return;
    if (PlaceAgain(sdlWindow) || m_Corrections >= kMostCorrections) m_Returning = false;
}

bool WindowPlace::PlaceAgain(void* sdlWindow) {
    SDL_Window* window = Native(sdlWindow);
    int x = 0, y = 0;
    ReadClientPlace(sdlWindow, x, y);
    if (x == m_X && y == m_Y) {
        // A frame still to come moves the client area once more; a window without a
        // frame, or one whose frame is there, stays.
        int top = 0, left = 0;
        const bool framed = SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0 && (top > 0 || left > 0);
        const bool frameless = (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0;
        return framed || frameless;
    }
    // Asked for the kept place itself, not moved by the difference: SDL may have learnt
    // the frame's size since, and the move it makes of this is then right.
    ++m_Corrections;
    SDL_SetWindowPosition(window, m_X, m_Y);
    return false;
}

} // namespace PAL
