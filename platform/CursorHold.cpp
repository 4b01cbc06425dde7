// The pointer held over a pixel of a window's picture through a change of mode.
#include "platform/CursorHold.h"

#include "platform/DesktopPointer.h"
#include "platform/PictureMapping.h"
#include "platform/Window.h"

#include <SDL.h>

namespace PAL {

void CursorHold::Begin(const Window& window) {
    End();
    SDL_Window* native = static_cast<SDL_Window*>(window.GetHandle());
    if (native == nullptr) return;
    int screenX = 0, screenY = 0, left = 0, top = 0;
    ReadDesktopPointer(native, screenX, screenY);
    SDL_GetWindowPosition(native, &left, &top);
    int x = screenX - left;
    int y = screenY - top;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    window.GetPictureArea(areaX, areaY, areaWidth, areaHeight);
    // A pointer beside the picture (outside the window, or on a bar) stays where it is.
    if (x < areaX || x >= areaX + areaWidth || y < areaY || y >= areaY + areaHeight) return;
    ClientToPicture(&window, x, y);
    m_Window = window.GetHandle();
    m_PictureX = x;
    m_PictureY = y;
    m_ScreenX = screenX;
    m_ScreenY = screenY;
}

bool CursorHold::Place(bool endIfMoved, int& clientX, int& clientY) {
    const Window* window = Window::FromHandle(m_Window);
    if (window == nullptr) {
        End();
        return false;
    }
    SDL_Window* native = static_cast<SDL_Window*>(window->GetHandle());
    if (endIfMoved) {
        int x = 0, y = 0;
        ReadDesktopPointer(native, x, y);
        if (x != m_ScreenX || y != m_ScreenY) {
            End();
            return false;
        }
    }
    clientX = m_PictureX;
    clientY = m_PictureY;
    PictureToClient(window, clientX, clientY);
    // Placed on the desktop where SDL has the window: a change the window manager has not
    // carried out yet lands where it will, and the window's next move places it again.
    int left = 0, top = 0;
    SDL_GetWindowPosition(native, &left, &top);
    SDL_WarpMouseGlobal(left + clientX, top + clientY);
    // Where the display now has it (read back: the warp is done once the answer comes).
    ReadDesktopPointer(native, m_ScreenX, m_ScreenY);
    return true;
}

} // namespace PAL
