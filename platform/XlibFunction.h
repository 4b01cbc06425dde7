// An Xlib function from the library SDL loaded: the program does not link Xlib itself, so
// what it asks of the X server directly goes through SDL's copy.
#pragma once

#include <SDL.h>

namespace PAL {

// SDL's libX11, loaded once for the process and kept; null where there is none.
inline void* XlibLibrary() {
    static void* const xlib = SDL_LoadObject("libX11.so.6");
    return xlib;
}

// The function `name` of libX11 as type `Function`, or null where it cannot be had.
template <class Function>
Function FindXlibFunction(const char* name) {
    void* const xlib = XlibLibrary();
    return xlib != nullptr ? reinterpret_cast<Function>(SDL_LoadFunction(xlib, name)) : nullptr;
}

} // namespace PAL
