// Where a window's client area was on the desktop before it went full screen, and getting
// it back there. A window manager carries a return out later and in steps (the state, the
// old frame, the decorations again), and the frame's size is known only once it is back:
// a place taken with the frame, or put back with a frame not yet there, is off by the
// title bar. So the client area's own place is kept, the window is put back there each
// time the manager moves it elsewhere until it has stayed there framed (ReturnCourse),
// and a switch made before it arrived keeps the place it was going back to.
#pragma once

#include "platform/ReturnCourse.h"

namespace PAL {

class WindowPlace {
public:
    // Takes where the SDL window's client area is, as the display has it; while a return
    // is still under way, the place it goes back to stays kept instead.
    void Keep(void* sdlWindow);
    // Puts the client area back at the kept place (nothing kept: it stays), and goes on
    // doing so at the window's later moves (OnWindowChanged, Follow) until it is there.
    void Return(void* sdlWindow);
    // The window moved or changed its size: while a return is under way, it is looked at.
    void OnWindowChanged(void* sdlWindow) { Follow(sdlWindow); }
    // While a return is under way, looks where the window is and puts it back again, or
    // ends the return. Called between events too: SDL reports a move only when the place
    // differs from the one it last knew, and it takes the place a move asked for as known.
    void Follow(void* sdlWindow);
    bool IsReturning() const { return m_Returning; }
    // The program places the window itself: the return ends where it is.
    void EndReturn() { m_Returning = false; }

private:
    bool m_Kept = false;
    bool m_Returning = false;
    ReturnCourse m_Course;
    int m_X = 0;
    int m_Y = 0;
};

// The SDL window's client area's top-left on the desktop, asked of the display itself
// (SDL's own answer where that cannot be asked): SDL's copy follows the window manager's
// moves only as their events are taken.
void ReadClientPlace(void* sdlWindow, int& x, int& y);

} // namespace PAL
