// The pointer kept over one pixel of a window's picture while the window changes its mode.
// Going to full screen or back moves and scales the picture under a pointer that does not
// move with it, and SDL itself puts the pointer back at its old offset from the window's
// corner; a window manager carries the change out later still, a step at a time. So the
// picture's pixel under the pointer is taken before the change, and the pointer is put
// back over it after the change and after every later move of the window, until the
// player moves it.
#pragma once

namespace PAL {

class Window;

class CursorHold {
public:
    // Takes the picture's pixel under the system pointer, when the pointer is over the
    // window's picture; nothing is held otherwise.
    void Begin(const Window& window);
    // The window (its handle) the pointer is held over, or null.
    const void* GetWindow() const { return m_Window; }
    // While a hold goes on, puts the system pointer over the held pixel as the window now
    // shows it and gives its place in the client area; false when nothing is held.
    // `endIfMoved`: on the window's later events, a pointer that is no longer where the
    // hold put it was moved by the player, which ends the hold. Right after the change it
    // is not asked: SDL itself moved the pointer during the change.
    bool Place(bool endIfMoved, int& clientX, int& clientY);
    void End() { m_Window = nullptr; }

private:
    const void* m_Window = nullptr;
    int m_PictureX = 0;
    int m_PictureY = 0;
    int m_ScreenX = 0;  // where the hold last put the pointer
    int m_ScreenY = 0;
};

} // namespace PAL
