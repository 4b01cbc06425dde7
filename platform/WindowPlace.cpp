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
    m_Returning = true;
    // SDL places the client area by the frame it last knew of; the window's later moves
    // correct what that frame got wrong.
    SDL_SetWindowPosition(Native(sdlWindow), m_X, m_Y);
    m_Course.Begin(m_X, m_Y, SDL_GetTicks64());
    Follow(sdlWindow);
}

void WindowPlace::Follow(void* sdlWindow) {
    if (!m_Returning || sdlWindow == nullptr) return;
    SDL_Window* window = Native(sdlWindow);
    PlaceSighting seen;
    ReadClientPlace(sdlWindow, seen.x, seen.y);
    // A frame still to come moves the client area once more; a window without a frame, or
    // one whose frame is there, stays.
    int top = 0, left = 0;
    const bool framed = SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0 && (top > 0 || left > 0);
    seen.settled = framed || (SDL_GetWindowFlags(window) & SDL_WINDOW_BORDERLESS) != 0;
    switch (m_Course.Look(seen, SDL_GetTicks64())) {
    case ReturnStep::Wait:
        break;
    case ReturnStep::MoveAgain:
        SDL_SetWindowPosition(window, m_Course.AskX(), m_Course.AskY());
        break;
    case ReturnStep::Arrived:
    case ReturnStep::GiveUp:
        m_Returning = false;
        break;
    }
}

} // namespace PAL
