// Where the display has the pointer now, asked of the display itself. SDL answers from a
// copy it renews only when the input extension reports a device's motion, so a pointer
// placed by a warp (another program's, a remote desktop's) reads where it was before.
#pragma once

namespace PAL {

// The pointer's place on the desktop, asked through `sdlWindow`'s display connection;
// SDL's own answer where the display is not X11 or does not answer.
void ReadDesktopPointer(void* sdlWindow, int& x, int& y);

} // namespace PAL
